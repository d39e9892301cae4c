#pragma once

#include <QDialog>

class QLabel;
class PageView;

namespace Report {
class Document;
}

// The preview window: the report's pages one by one or side by side, zoomed, printed on a printer the user
// chooses in the system's print dialog, or saved as a PDF. Only the pages in sight are laid out.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(Report::Document& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    void printReport();
    void savePdf();
    PageView* view() const { return m_view; }

private:
    void showPageNumber();

    Report::Document& m_report;
    PageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};
