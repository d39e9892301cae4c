/*
 * Paints laid-out pages by turning each item's millimetre rectangle into device units and drawing
 * its frames, lines, pictures and texts in the page's own order. The Document overloads fetch one
 * page at a time, so print and writePdf step through pages while has() holds instead of asking for
 * a count first. A TextState shared across one page lets texts skip setting a font or pen that is
 * already in place, and each item that sets the pen itself marks that state unset.
 */
#include "reports/ReportPainter.h"

#include "platform/core/Errors.h"
#include "reports/TextMetrics.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <limits>

namespace Report {

namespace {

// In millimetres and scaled like every other size, so a frame is as thick in a 1200 dpi PDF as in
// the preview.
constexpr double FramePenMm = 0.25;

// A page that follows its content comes off a roll lengthwise, however short it is: never turned.
QPageLayout pageLayout(const QSizeF& size, bool followsContent) {
    // A 210×100 mm page becomes 100×210 paper turned landscape, unless it follows content, when it
    // stays 210 wide in portrait.
    const bool landscape = !followsContent && size.width() > size.height();
    const QPageSize paper(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
                          QPageSize::ExactMatch);
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

// The font and pen last set, so that a page of texts in a few styles does not set them again for each: a PDF
// writes every change of state into the page.
struct TextState {
    bool set = false;
    TextStyle style;
};

// Draws the item's lines, or its text alone when it has none, one under another, each one line
// height tall, with the block placed in the box by its vertical alignment.
void paintText(QPainter& painter, const Item& item, double scale, TextState& state) {
    const QRectF box(item.rect.left() * scale, item.rect.top() * scale, item.rect.width() * scale,
                     item.rect.height() * scale);
    const QStringList single{item.text};
    const QStringList& lines = item.lines.isEmpty() ? single : item.lines;
    const double lineMm = TextMetrics::lineHeight(item.style);
    // Cut at its box only when it does not fit there: a clip is a change of state too.
    bool cut = false;
    if (item.clip) {
        // The 0.001 mm slack keeps a text that exactly fills its box from counting as overflow
        // through rounding.
        cut = lineMm * double(lines.size()) > item.rect.height() + 0.001;
        for (qsizetype i = 0; i < lines.size() && !cut; ++i)
            cut = TextMetrics::width(item.style, lines[i]) > item.rect.width() + 0.001;
    }
    if (cut) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    // Only size and weight choose the font, so a change of colour alone sets the pen and keeps the
    // font.
    if (!state.set || state.style.points != item.style.points || state.style.bold != item.style.bold) {
        painter.setFont(TextMetrics::font(item.style));
    }
    if (!state.set || state.style.color != item.style.color)
        painter.setPen(item.style.color);
    state.set = true;
    state.style = item.style;
    const double line = lineMm * scale;
    const double block = line * double(lines.size());
    double top = box.top();
    // With a 10 mm box and two 4 mm lines, a centred block starts 1 mm down and a bottom-aligned
    // one 2 mm down; a block taller than its box starts above it.
    if (item.align & Qt::AlignVCenter)
        top += (box.height() - block) / 2;
    else if (item.align & Qt::AlignBottom)
        top += box.height() - block;
    const int horizontal = int(item.align & Qt::AlignHorizontal_Mask);
    for (const QString& text : lines) {
        // Each line is drawn unclipped in its own strip, so only the cut above ever limits it.
        painter.drawText(QRectF(box.left(), top, box.width(), line),
                         horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
        top += line;
    }
    if (cut) {
        painter.restore();
        state.set = false; // the restore put back whatever stood before the cut
    }
}

} // namespace

void paintPage(QPainter& painter, const Page& page, const QVector<QImage>& pictures) {
    // Device units per millimetre: at 1200 dpi, 1200 / 25.4 ≈ 47.2.
    const double scale = painter.device()->logicalDpiX() / 25.4;
    // Saved and restored so the caller gets its painter back as it was, whatever the items set.
    painter.save();
    TextState text;
    for (const Item& item : page.items) {
        switch (item.kind) {
        case Item::Kind::Frame: {
            // The pen set here is not the one the text state remembers, so the next text must set
            // its own again.
            text.set = false;
            painter.setPen(QPen(Qt::black, FramePenMm * scale));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(item.rect.topLeft() * scale, item.rect.size() * scale));
            break;
        }
        case Item::Kind::Line: {
            text.set = false;
            QPen pen(Qt::black, FramePenMm * scale);
            if (item.dashed)
                pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(item.rect.topLeft() * scale, item.rect.bottomRight() * scale);
            break;
        }
        case Item::Kind::Picture: {
            // value() gives a null image for an index out of range, and such a picture is skipped.
            const QImage& image = pictures.value(item.picture);
            if (image.isNull())
                break;
            const QRectF box(item.rect.topLeft() * scale, item.rect.size() * scale);
            // A 100×50 image in a 40×40 box fits at 40×20 and is centred 10 down.
            QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - fitted.width()) / 2,
                                box.top() + (box.height() - fitted.height()) / 2, fitted.width(),
                                fitted.height());
            // Smoothed only when made smaller: a picture made larger keeps its pixels sharp, as a QR symbol's
            // modules must be.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, fitted.width() < double(image.width()));
            painter.drawImage(target, image);
            break;
        }
        case Item::Kind::Text:
            paintText(painter, item, scale, text);
            break;
        }
    }
    painter.restore();
}

void paintPage(QPainter& painter, const Prepared& report, int page) {
    paintPage(painter, report.pages.at(page), report.pictures);
}

void paintPage(QPainter& painter, Document& report, int page) {
    // Holding the shared pointer keeps the page alive for the whole call, whatever the document
    // does with its own copy.
    const std::shared_ptr<const Page> laidOut = report.page(page);
    paintPage(painter, *laidOut, report.pictures());
}

void setUpPrinter(const Document& report, QPrinter& printer) {
    // Full page puts the painter's origin at the paper's corner, as paintPage expects.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report.pageSize(), report.followsContent()));
}

void print(Document& report, QPrinter& printer) {
    setUpPrinter(report, printer);
    int from = 0;
    int to = std::numeric_limits<int>::max();
    // Dialog pages count from 1: a range of 3 to 5 paints indexes 2 to 4, and an open end runs
    // until the document has no more pages.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage()) - 1;
        if (printer.toPage() > 0)
            to = printer.toPage() - 1;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw BrolaviError(
            QStringLiteral("Não foi possível imprimir na impressora %1").arg(printer.printerName()));
    // has() decides the end, so a range past the last page stops there without error.
    for (int p = from; p <= to && report.has(p); ++p) {
        if (p > from)
            printer.newPage();
        paintPage(painter, report, p);
    }
    painter.end();
}

void writePdf(Document& report, const QString& path) {
    // QSaveFile writes to a temporary file that only commit() puts in place; if anything throws
    // first, the old file stays untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw BrolaviError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setTitle(report.name());
        writer.setCreator(QStringLiteral("Brolavi"));
        writer.setResolution(1200);
        writer.setPageLayout(pageLayout(report.pageSize(), report.followsContent()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw BrolaviError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
        for (int p = 0; report.has(p); ++p) {
            if (p > 0)
                writer.newPage();
            paintPage(painter, report, p);
        }
        painter.end();
    }
    if (!file.commit())
        throw BrolaviError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

void writePdf(const Prepared& report, const QString& path) {
    // Wrapped in a Document so that one writer serves both kinds of report.
    Document pages(report);
    writePdf(pages, path);
}

} // namespace Report
