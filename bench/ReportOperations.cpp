/*
 * Builds the report operations. The cash flow report and the customer list printed by the program
 * are set against hand-drawn QPainter versions of the same rows, and the customer list's preview
 * window against a drawing of its first and last pages. PdfPrinting and PreviewOpening are
 * installed as the program's Printing while the app side clicks a print button, so the report goes
 * to a PDF or to an opened preview, and they keep rows and pages for the answer. Both sides of the
 * PDF operations write the same file in one temporary directory.
 */
#include "ReportOperations.h"

#include "HandDrawnReports.h"
#include "ScreenOperations.h"
#include "app/uBrolavi.h"
#include "consultation/uConsulta.h"
#include "customers/uCadCli.h"
#include "data/CashFlow.h"
#include "data/Ledger.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/Connection.h"
#include "platform/core/Query.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/RadioGroup.h"
#include "reports/PageView.h"
#include "reports/PreparedReport.h"
#include "reports/Printing.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <memory>

namespace Bench {

namespace {

// How many of the matching entries the chosen period should hold.
constexpr int CashFlowRows = 10'000;

// Instead of the preview: the prepared pages written as a PDF, and how many rows they print.
class PdfPrinting : public Printing {
public:
    void preview(Report::Document& report, QWidget*) override {
        // held, the most pages laid out at once, is only logged.
        Report::writePdf(report, path());
        pages = report.pageCount();
        held = report.mostPagesHeld();
        rows = report.rowsPrinted(QStringLiteral("MasterData1"));
    }
    QString path() const { return m_dir.filePath(QStringLiteral("report.pdf")); }
    QString answer(const std::function<void()>& print) {
        // Reset so that a print that never reaches preview answers rows=-1.
        rows = -1;
        // Installed just around the print and removed on both the normal and the exception path,
        // so later operations get the usual printing.
        Printing::install(this);
        try {
            print();
        } catch (...) {
            Printing::install(nullptr);
            throw;
        }
        Printing::install(nullptr);
        return QStringLiteral("rows=%1 pages=%2").arg(rows).arg(pages);
    }
    int rows = -1;
    int pages = 0;
    int held = 0;

private:
    // The directory and its PDF last as long as the PdfPrinting the operations share.
    QTemporaryDir m_dir;
};

// The preview window as the program opens it: the first page shown, then the last.
class PreviewOpening : public Printing {
public:
    void preview(Report::Document& report, QWidget* parent) override {
        QElapsedTimer clock;
        clock.start();
        ReportPreview window(report, parent);
        window.show();
        PageView* view = window.view();
        // Grabbing forces the viewport to paint, so the time covers the first page actually drawn.
        view->viewport()->grab();
        firstPageMs = double(clock.nsecsElapsed()) / 1e6;
        const QList<QAction*> actions = window.findChild<QToolBar*>()->actions();
        for (QAction* action : actions) {
            // Triggers the toolbar action titled "Última", and the second grab paints the page it
            // shows.
            if (action->text() == QStringLiteral("Última"))
                action->trigger();
        }
        view->viewport()->grab();
        pages = view->pageCount();
        painted = view->paintedPages();
        label = window.findChild<QLabel*>()->text();
        rows = report.rowsPrinted(QStringLiteral("MasterData1"));
        // Kept for the baseline's image size; 1000 by 700 until a preview has run.
        viewportSize = view->viewport()->size();
        window.close();
    }
    int rows = -1;
    int pages = 0;
    QVector<int> painted;
    QString label;
    double firstPageMs = 0;
    QSize viewportSize{1000, 700};
};

struct CashFlowState {
    QDate from;
    QDate to;
};

// The customer screen on its search page ("Todos"), where F10 prints the list.
void withCustomerSearch(TDM& dm, const std::function<void()>& inside) {
    screens(dm);
    onNextShow(FCadCli, [&inside] {
        // The search button runs before inside, so printing starts from the search page.
        FCadCli->BPesquisarClick();
        inside();
    });
    ModalHost::show(FCadCli);
}

} // namespace

QVector<Operation> reportOperations() {
    auto printing = std::make_shared<PdfPrinting>();
    auto range = std::make_shared<CashFlowState>();
    QVector<Operation> ops;
    // Every customer's unpaid entries sold over the custom period that holds about 10,000 of them.
    ops << Operation{
        QStringLiteral("report_cashflow"),
        [range](TDM& dm) {
            range->to = Clock::today();
            // The date of the entry CashFlowRows entries back from today, so the period up to
            // today holds about that many; with fewer entries the date is invalid and 1900-01-01
            // takes every one.
            range->from =
                dm.FDConnection1
                    .selectValue(QStringLiteral("select first 1 skip %1 DATA from TABDIVIDAS where "
                                                "STATUS_PAG = 'NP' and DATA <= ? order by DATA desc")
                                     .arg(CashFlowRows),
                                 {range->to})
                    .toDate();
            if (!range->from.isValid())
                range->from = QDate(1900, 1, 1);
        },
        [printing](TDM&) {
            return printing->answer([printing] {
                FConsulta->BConsultarClick();
                FConsulta->BImprimirClick();
                // Logged after the print, when preview has set pages and held.
                qInfo("# report_cashflow: %d pages, at most %d laid out at once", printing->pages,
                      printing->held);
            });
        },
        [range, printing](TDM& dm) {
            QStringList names;
            const QString sql = replaceNamedParameters(
                CashFlow::plannedStatement(CashFlow::statementNumber(
                    CashFlow::Scope::AllCustomers, CashFlow::Kind::Unpaid, CashFlow::Period::Custom)),
                names);
            QVariantList params;
            for (const QString& n : names)
                params << (n == QLatin1String("PINICIAL") ? QVariant(range->from) : QVariant(range->to));
            const HandDrawn::Answer a =
                HandDrawn::cashFlow(dm.FDConnection1, sql, params, range->from, range->to, printing->path());
            return QStringLiteral("rows=%1 pages=%2").arg(a.rows).arg(a.pages);
        },
        [range](TDM& dm, const std::function<void()>& inside) {
            screens(dm);
            onNextShow(FConsulta, [range, &inside] {
                // All customers, the unpaid kind and the custom period set to the chosen range, as
                // the consultation's selectors.
                FConsulta->RadioGroup1->setItemIndex(0);
                FConsulta->RadioGroup1Click();
                FConsulta->RadioGroup2->setItemIndex(int(CashFlow::Kind::Unpaid));
                FConsulta->ComboBox1->setCurrentIndex(int(CashFlow::Period::Custom));
                FConsulta->DateTimePicker1->setDate(range->from);
                FConsulta->DateTimePicker2->setDate(range->to);
                inside();
            });
            TelaInicial->BConsultarClick();
        }};
    // Every customer the search page lists ("Todos").
    ops << Operation{QStringLiteral("report_customers"), [](TDM&) {},
                     [printing](TDM&) {
                         return printing->answer([printing] {
                             FCadCli->BImprimirClick();
                             qInfo("# report_customers: %d pages, at most %d laid out at once",
                                   printing->pages, printing->held);
                         });
                     },
                     [printing](TDM& dm) {
                         const HandDrawn::Answer a =
                             HandDrawn::customerList(dm.FDConnection1, printing->path());
                         return QStringLiteral("rows=%1 pages=%2").arg(a.rows).arg(a.pages);
                     },
                     withCustomerSearch};
    // The customer list's preview: opened on its first page, then on its last.
    auto opening = std::make_shared<PreviewOpening>();
    ops << Operation{QStringLiteral("report_customers_preview"), [](TDM&) {},
                     [opening](TDM&) {
                         // Installed only around the click; the preview fills the figures read
                         // below.
                         Printing::install(opening.get());
                         try {
                             FCadCli->BImprimirClick();
                         } catch (...) {
                             Printing::install(nullptr);
                             throw;
                         }
                         Printing::install(nullptr);
                         qInfo("# report_customers_preview: first page in %.0f ms, then %s",
                               opening->firstPageMs, qPrintable(opening->label));
                         return QStringLiteral("rows=%1 pages=%2").arg(opening->rows).arg(opening->pages);
                     },
                     [opening](TDM& dm) {
                         // The image has the preview viewport's size, so both sides paint the same
                         // area.
                         QImage image(opening->viewportSize, QImage::Format_ARGB32_Premultiplied);
                         const HandDrawn::Answer a = HandDrawn::customerListEnds(dm.FDConnection1, image);
                         return QStringLiteral("rows=%1 pages=%2").arg(a.rows).arg(a.pages);
                     },
                     withCustomerSearch};
    return ops;
}

} // namespace Bench
