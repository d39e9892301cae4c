/*
 * A scroll area that lays a report's pages in a grid of one or two columns, sized from the page's
 * millimetres times a zoom in pixels per millimetre. A zero-interval timer counts an incomplete
 * report in short slices between events; each slice relays out and emits previewChanged, so the
 * page count grows while the user reads. In a fit mode the zoom is recomputed on every relayout;
 * an explicit zoom leaves fit mode. Each change of mode, zoom or size relays out and then scrolls
 * back to the current page, while user scrolling sets the current page from the window's middle.
 * Painting draws only the rows in the exposed area.
 */
#include "reports/PageView.h"

#include "platform/widgets/Messages.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPainter.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Gap = 10; // pixels around and between pages
// Five steps in multiply the zoom by about 1.61.
constexpr double ZoomStep = 1.1;
constexpr double SmallestZoom = 0.2;
constexpr double LargestZoom = 20;
// Times the device's pixels per millimetre: at 96 dpi, actual size is about 3.78 px/mm, so the cap
// is about 7.56.
constexpr double RollZoom = 2;
// Counting pages in the background yields to the user this often.
constexpr int CountingSliceMs = 30;
// Enough laid-out pages for a screen of small pages side by side.
constexpr int PagesHeld = 12;

} // namespace

PageView::PageView(Report::Document& report, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_report(report)
    , m_counter(new QTimer(this)) {
    setObjectName(QStringLiteral("PageView"));
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // Caps the document's cache of laid-out pages.
    m_report.setPagesHeld(PagesHeld);
    // Interval 0: the timer fires each time the event loop has handled what was pending.
    m_counter->setInterval(0);
    connect(m_counter, &QTimer::timeout, this, &PageView::countSome);
    // A report laid out beforehand is already complete, so no counting starts.
    if (!m_report.complete())
        m_counter->start();
    relayout();
}

int PageView::pageCount() const {
    return m_report.knownPages();
}

void PageView::countSome() {
    try {
        QElapsedTimer slice;
        slice.start();
        // The time check comes first, but elapsed is near zero then, so each tick counts at least
        // one page.
        while (!m_report.complete() && slice.elapsed() < CountingSliceMs)
            m_report.countFurther(1);
    } catch (...) {
        // Stopped so that the failure is reported once rather than on every tick.
        m_counter->stop();
        reportCurrentException();
        return;
    }
    if (m_report.complete())
        m_counter->stop();
    relayout();
    emit previewChanged();
}

int PageView::rows() const {
    // Ceiling division: 5 pages in 2 columns give 3 rows; no pages give 0.
    return (pageCount() + columns() - 1) / columns();
}

QSizeF PageView::pagePixels() const {
    return m_report.pageSize() * m_zoom;
}

double PageView::rowHeight() const {
    return pagePixels().height() + Gap;
}

QRectF PageView::pageRect(int page) const {
    const QSizeF size = pagePixels();
    const int row = page / columns();
    const int column = page % columns();
    const double width = columns() * size.width() + (columns() - 1) * Gap;
    // Pages are centred; a window narrower than the pages pins them at Gap and the horizontal bar
    // covers the rest. For example, a 210 mm page at 2 px/mm is 420 px, so in a 600 px viewport
    // left is 90.
    const double left = std::max<double>(Gap, (viewport()->width() - width) / 2);
    return QRectF(left + column * (size.width() + Gap), Gap + row * rowHeight(), size.width(), size.height());
}

void PageView::relayout() {
    const QSizeF mm = m_report.pageSize();
    // With no page size known, the zoom stays as it was.
    if (m_fit != Fit::None && mm.width() > 0 && mm.height() > 0) {
        // Width fit, for example: a 640 px viewport, one column and 210 mm give (640 - 20) / 210,
        // about 2.95 px/mm.
        const double across = (viewport()->width() - (columns() + 1) * Gap) / (columns() * mm.width());
        double zoom = across;
        // A narrow page from a roll would fill the window many times its size: no more than twice its size.
        if (m_report.followsContent())
            zoom = std::min(zoom, RollZoom * viewport()->logicalDpiX() / 25.4);
        if (m_fit == Fit::Page)
            zoom = std::min(across, (viewport()->height() - 2.0 * Gap) / mm.height());
        m_zoom = std::clamp(zoom, SmallestZoom, LargestZoom);
    }
    const QSizeF size = pagePixels();
    // Each row counts its trailing gap, so the bottom gap is included.
    const int contentHeight = int(std::ceil(Gap + rows() * rowHeight()));
    const int contentWidth = int(std::ceil(columns() * (size.width() + Gap) + Gap));
    // Never below 0, so content shorter than the window does not scroll.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // A scroll-arrow step is a twentieth of a page, and at least 1 px.
    verticalScrollBar()->setSingleStep(std::max(1, int(size.height() / 20)));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, int(size.width() / 20)));
    viewport()->update();
}

void PageView::setCurrentPage(int page) {
    if (pageCount() == 0)
        return;
    // From 1: 0 or less gives the first page, and past the end gives the last page known.
    m_current = std::clamp(page - 1, 0, pageCount() - 1);
    // setValue scrolls through scrollContentsBy, which would otherwise replace the chosen page
    // with whatever page crosses the middle.
    m_placing = true;
    // Minus Gap leaves the gap above the page in sight; the scroll bar clamps this value near the
    // end, so the last pages may not reach the top.
    verticalScrollBar()->setValue(int(pageRect(m_current).top()) - Gap);
    m_placing = false;
    viewport()->update();
    emit previewChanged();
}

void PageView::showLastPage() {
    // Counts to the end (the result is unused), so the timer has nothing left to do.
    m_report.pageCount();
    m_counter->stop();
    relayout();
    setCurrentPage(pageCount());
}

void PageView::setZoom(double pixelsPerMm) {
    m_fit = Fit::None;
    // Leaving fit mode keeps this zoom through later resizes.
    m_zoom = std::clamp(pixelsPerMm, SmallestZoom, LargestZoom);
    relayout();
    // The scroll geometry has changed, so the view scrolls back to the same page.
    setCurrentPage(currentPage());
}

void PageView::zoomIn() {
    setZoom(m_zoom * ZoomStep);
}

void PageView::zoomOut() {
    setZoom(m_zoom / ZoomStep);
}

void PageView::fitToWidth() {
    m_fit = Fit::Width;
    relayout();
    setCurrentPage(currentPage());
}

void PageView::fitInView() {
    m_fit = Fit::Page;
    relayout();
    setCurrentPage(currentPage());
}

void PageView::setSinglePageViewMode() {
    m_facing = false;
    relayout();
    setCurrentPage(currentPage());
}

void PageView::setFacingPagesViewMode() {
    m_facing = true;
    relayout();
    setCurrentPage(currentPage());
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    // In a fit mode this rescales the pages to the new size.
    setCurrentPage(currentPage());
}

// dx and dy are unused: the whole viewport is repainted instead of the pixels being shifted.
void PageView::scrollContentsBy(int, int) {
    if (!m_placing && pageCount() > 0) {
        // The page across the middle of the window is the current one.
        const double middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
        // For example, with a 604 px row, scroll value 1500 and a 600 px window: middle 1800,
        // (1800 - 5) / 604 truncates to row 2.
        const int row = std::clamp(int((middle - Gap / 2.0) / rowHeight()), 0, rows() - 1);
        // With facing pages, the current page is the left page of the row.
        const int page = std::min(row * columns(), pageCount() - 1);
        if (page != m_current) {
            m_current = page;
            emit previewChanged();
        }
    }
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent* event) {
    // Cleared first, so an empty report or an earlier failure leaves it empty.
    m_painted.clear();
    QPainter painter(viewport());
    // Once a page fails, nothing is painted again.
    if (pageCount() == 0 || m_failed)
        return;
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = event->rect().translated(offset);
    // Visible is in content coordinates; truncation rounds to whole rows.
    const int firstRow = std::max(0, int((visible.top() - Gap) / rowHeight()));
    const int lastRow = std::min(rows() - 1, int(visible.bottom() / rowHeight()));
    // The report is measured in millimetres at the device's resolution: scale that to the zoom.
    const double deviceMm = viewport()->logicalDpiX() / 25.4;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns(); ++column) {
            const int page = row * columns() + column;
            // The last row of facing pages may hold one page only.
            if (page >= pageCount())
                break;
            const QRectF rect = pageRect(page).translated(-offset);
            if (!rect.intersects(event->rect()))
                continue;
            // A translucent shadow 3 px down and to the right.
            painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 90));
            painter.fillRect(rect, Qt::white);
            // Saved so that the clip, transform and render hints stay with this page only.
            painter.save();
            painter.setClipRect(rect);
            painter.translate(rect.topLeft());
            painter.scale(m_zoom / deviceMm, m_zoom / deviceMm);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            try {
                Report::paintPage(painter, m_report, page);
            } catch (...) {
                // Shown once, outside the paint.
                m_failed = true;
                m_counter->stop();
                // The exception_ptr outlives the catch block; it is rethrown inside guarded on a
                // later turn of the event loop, so it reaches the standard error box.
                QTimer::singleShot(0, this, [error = std::current_exception()] {
                    guarded([error] { std::rethrow_exception(error); });
                });
                painter.restore();
                return;
            }
            painter.restore();
            // Only pages drawn whole are recorded for paintedPages.
            m_painted << page;
        }
    }
}
