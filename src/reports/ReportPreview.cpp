/*
 * A dialog that shows a Document through a PageView, with a toolbar to print, save a PDF, move
 * between pages and change zoom and layout. The page label follows the view's previewChanged
 * signal. Actions that may have to reach pages not yet counted, such as printing, saving, next and
 * last, run inside guarded. First, previous and the zoom and layout actions call the view
 * directly.
 */
#include "reports/ReportPreview.h"

#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Messages.h"
#include "reports/PageView.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPainter.h"

#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreview::ReportPreview(Report::Document& report, QWidget* parent)
    : QDialog(parent)
    , m_report(report) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Visualizar Impressão - %1").arg(report.name()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QToolBar(this);
    layout->addWidget(tools);
    m_view = new PageView(report, this);
    layout->addWidget(m_view, 1);
    // Any change in the view, such as turning pages or learning of more pages, updates the label.
    connect(m_view, &PageView::previewChanged, this, &ReportPreview::showPageNumber);

    tools->addAction(QStringLiteral("Imprimir"), this, [this] { guarded([this] { printReport(); }); });
    tools->addAction(QStringLiteral("Salvar PDF"), this, [this] { guarded([this] { savePdf(); }); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Primeira"), m_view, [this] { m_view->setCurrentPage(1); });
    tools->addAction(QStringLiteral("Anterior"), m_view,
                     [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    m_pageLabel = new QLabel(tools);
    m_pageLabel->setMinimumWidth(90);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    tools->addWidget(m_pageLabel);
    tools->addAction(QStringLiteral("Próxima"), m_view, [this] {
        guarded([this] {
            // The next page may be past what is counted yet.
            if (m_report.has(m_view->currentPage()))
                m_view->setCurrentPage(m_view->currentPage() + 1);
        });
    });
    tools->addAction(QStringLiteral("Última"), m_view,
                     [this] { guarded([this] { m_view->showLastPage(); }); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Aumentar"), m_view, [this] { m_view->zoomIn(); });
    tools->addAction(QStringLiteral("Diminuir"), m_view, [this] { m_view->zoomOut(); });
    tools->addAction(QStringLiteral("Largura"), m_view, [this] { m_view->fitToWidth(); });
    tools->addAction(QStringLiteral("Página Inteira"), m_view, [this] { m_view->fitInView(); });
    tools->addAction(QStringLiteral("Uma Página"), m_view, [this] { m_view->setSinglePageViewMode(); });
    tools->addAction(QStringLiteral("Várias Páginas"), m_view, [this] { m_view->setFacingPagesViewMode(); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Fechar"), this, &QDialog::accept);
    resize(1000, 760);
    // Filled in once here, since no signal has come yet.
    showPageNumber();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPageNumber() {
    m_pageLabel->setText(QStringLiteral("%1 de %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreview::printReport() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The dialog only offers pages from 1 to the document's page count.
    dialog.setMinMax(1, m_report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    Report::print(m_report, printer);
}

void ReportPreview::savePdf() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested file takes the report's name in the user's documents folder.
    const QString path = FileDialogs::instance().saveFile(
        this, QStringLiteral("Salvar PDF"), QDir(dir).filePath(m_report.name() + QStringLiteral(".pdf")),
        QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // The extension is added only when missing, ignoring case: "relatorio.PDF" stays as it is and
    // "relatorio" becomes "relatorio.pdf".
    Report::writePdf(m_report, path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                   ? path
                                   : path + QStringLiteral(".pdf"));
}
