#pragma once

#include <QAbstractScrollArea>
#include <QVector>

class QTimer;

namespace Report {
class Document;
}

// The pages of a report one under the other (or two side by side), zoomed; only the pages in sight are laid
// out and painted. A long report is counted a little at a time while it is shown, so the first page shows
// at once and the page count grows until the last page is known.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(Report::Document& report, QWidget* parent = nullptr);

    // From 1, as the page label shows them.
    int currentPage() const { return m_current + 1; }
    void setCurrentPage(int page);
    // The pages known so far; all of them once the count is complete.
    int pageCount() const;
    // Counts to the end and shows the last page.
    void showLastPage();

    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    void setSinglePageViewMode();
    void setFacingPagesViewMode();

    // The pages (from 0) the last paint drew.
    const QVector<int>& paintedPages() const { return m_painted; }

signals:
    // The current page or the page count changed.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { Width, Page, None };
    void countSome();
    void relayout();
    int columns() const { return m_facing ? 2 : 1; }
    int rows() const;
    QSizeF pagePixels() const;
    double rowHeight() const;
    QRectF pageRect(int page) const; // in the scrolled contents
    void setZoom(double pixelsPerMm);

    Report::Document& m_report;
    QTimer* m_counter = nullptr;
    Fit m_fit = Fit::Width;
    double m_zoom = 1; // pixels to the millimetre
    bool m_facing = false;
    int m_current = 0;
    bool m_placing = false; // the view scrolls to a page it was told to show
    bool m_failed = false;
    QVector<int> m_painted;
};
