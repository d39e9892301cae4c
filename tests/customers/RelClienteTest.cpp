/*
 * Prints and exports the customer list from the customer screen. The checks read the prepared
 * report rather than paper: the printing and messages fakes record each report with its pages and
 * items, and each dialog shown. Setup inserts six customers in the same city and opens FCadCli as
 * the active screen. F2 brings up the list, F10 prints it and F12 exports it as a spreadsheet,
 * while RadioGroup1 chooses between the listed customers and the selected one alone. PreviewWindow
 * replaces the fake printing so that one test drives the real preview widget over a list of
 * hundreds of customers.
 */
#include "Printers.h"
#include "ScreenTest.h"
#include "XlsxReading.h"
#include "customers/uCadCli.h"
#include "data/uDM.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/RadioGroup.h"
#include "reports/PageView.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"
#include "reports/TextMetrics.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// The customer list printed from the customer screen; the pages are read as the preview would show them.
class CustomerList : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const QStringList names = {QStringLiteral("CARLOS"), QStringLiteral("CLIENTE AVULSO"),
                                   QStringLiteral("ANA"),    QStringLiteral("CÉLIA"),
                                   QStringLiteral("BRUNO"),  QStringLiteral("CAIO")};
        for (int i = 0; i < names.size(); ++i) {
            // Code i+1 is registered on day i+1 of the same month at 08:30:15, so BRUNO (code 5)
            // prints day 05.
            sql(QStringLiteral(
                    "insert into TABCADCLI (CODIGO, NOME, CIDADE, DATA) values (?, ?, 'RECIFE', ?)"),
                {i + 1, names[i], QDateTime(QDate(2025, 1, i + 1), QTime(8, 30, 15))});
        }
        showActive(FCadCli);
    }
    // Names in the order the last report printed them, one per DBClienteNOME item.
    QStringList printedNames() const {
        QStringList out;
        for (const Report::Item* i : printing.last().itemsOf(QStringLiteral("DBClienteNOME")))
            out << i->text;
        return out;
    }
    QString printed(const QString& object) const {
        const Report::Item* i = printing.last().first(object);
        return i ? i->text : QStringLiteral("<none>");
    }
};

TEST_F(CustomerList, WithNothingListedItWarnsAndPrintsNothing) {
    press(Qt::Key_F10); // the data page, the table closed
    press(Qt::Key_F2);
    FCadCli->Edit1->setText(QStringLiteral("ZZ"));
    press(Qt::Key_F10);

    // One warning from the data page and one from the empty ZZ search: two identical entries, and
    // no report.
    EXPECT_EQ(messages.log(), QStringList(2, QStringLiteral("warning|AVISO !|BANCO DE DADOS VAZIO")));
    EXPECT_TRUE(printing.shown.isEmpty());
}

TEST_F(CustomerList, TodosPrintsWhatTheListShowsAndCountsTheBlocks) {
    press(Qt::Key_F2);
    press(Qt::Key_F10);
    ASSERT_EQ(printing.shown.size(), 1);
    // With an empty search the walk-in customer is left out, giving five names in code order and
    // five blocks.
    EXPECT_EQ(printedNames(),
              (QStringList{QStringLiteral("CARLOS"), QStringLiteral("ANA"), QStringLiteral("CÉLIA"),
                           QStringLiteral("BRUNO"), QStringLiteral("CAIO")}));
    EXPECT_EQ(printing.last().framesOf(QStringLiteral("MasterData1")), 5);
    EXPECT_EQ(printed(QStringLiteral("Count")), QStringLiteral("5"));
    EXPECT_EQ(printed(QStringLiteral("Memo1")), QStringLiteral("RELATÓRIO DE CLIENTES"));
    EXPECT_EQ(printed(QStringLiteral("DBClienteDATA")), QStringLiteral("01/01/2025 08:30:15"))
        << "the first printed customer's";
    // Three blocks a page under the title, the rest on the second, each page numbered.
    ASSERT_EQ(printing.last().pages.size(), 2);
    // The second page carries the number 2 in its Page item.
    EXPECT_EQ(printing.last().pages[1].itemsOf(QStringLiteral("Page"))[0]->text, QStringLiteral("2"));

    // With the prefix C the walk-in customer is printed, unlike with the empty search: the filter
    // becomes plain NOME LIKE'C%' with no exclusion clause.
    FCadCli->Edit1->setText(QStringLiteral("C"));
    DM->TabCadCli.locate(QStringLiteral("NOME"), QStringLiteral("CÉLIA"));
    press(Qt::Key_F10);
    EXPECT_EQ(printedNames(), (QStringList{QStringLiteral("CARLOS"), QStringLiteral("CLIENTE AVULSO"),
                                           QStringLiteral("CÉLIA"), QStringLiteral("CAIO")}));
    EXPECT_EQ(printed(QStringLiteral("Count")), QStringLiteral("4"));
    EXPECT_EQ(DM->TabCadCli.value(QStringLiteral("NOME")).toString(), QStringLiteral("CÉLIA"))
        << "the list stays on the chosen customer";
    EXPECT_EQ(DM->TabCadCli.filter(), QStringLiteral("NOME LIKE'C%'"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(CustomerList, NomePrintsTheSelectedCustomerAloneAndLeavesTheListUnfiltered) {
    press(Qt::Key_F2);
    ASSERT_TRUE(DM->TabCadCli.locate(QStringLiteral("NOME"), QStringLiteral("BRUNO")));
    // Index 1 selects printing the current customer alone.
    FCadCli->RadioGroup1->click(1);
    bool filteredWhilePreviewing = false;
    // Runs while the preview is open, recording whether the table was filtered down to that one
    // customer at that moment.
    printing.whilePreviewing = [&](const Report::Prepared&) {
        filteredWhilePreviewing = DM->TabCadCli.filtered();
    };
    press(Qt::Key_F10);

    EXPECT_EQ(printedNames(), QStringList{QStringLiteral("BRUNO")});
    EXPECT_EQ(printing.last().framesOf(QStringLiteral("MasterData1")), 1);
    EXPECT_EQ(printed(QStringLiteral("Count")), QStringLiteral("1"));
    EXPECT_EQ(printed(QStringLiteral("DBClienteDATA")), QStringLiteral("05/01/2025 08:30:15"));
    EXPECT_EQ(printed(QStringLiteral("DBClienteCIDADE")), QStringLiteral("RECIFE"));
    // Edit2 is left holding BRUNO's code.
    EXPECT_EQ(FCadCli->Edit2->text(), QStringLiteral("5"));
    EXPECT_TRUE(filteredWhilePreviewing);
    EXPECT_FALSE(DM->TabCadCli.filtered());
    // The single-customer filter text stays, but it is switched off. recordCount therefore counts
    // all six rows, and Label14 keeps the (5) from before the print.
    EXPECT_EQ(DM->TabCadCli.filter(), QStringLiteral("Codigo LIKE'5'"));
    EXPECT_EQ(DM->TabCadCli.recordCount(), 6) << "every customer, the walk-in one too";
    EXPECT_EQ(FCadCli->Label14->text(), QStringLiteral("(5)")) << "the count is not refreshed";
}

TEST_F(CustomerList, ALongObservationIsCutAtItsBoxAndTheBlockKeepsItsHeight) {
    QString obs;
    // Sixty numbered phrases make an observation far longer than its box can show.
    for (int i = 1; i <= 60; ++i)
        obs += QStringLiteral("OBSERVAÇÃO NÚMERO %1 ").arg(i);
    sql(QStringLiteral("update TABCADCLI set OBS = ? where CODIGO = 3"), {obs.trimmed()});
    press(Qt::Key_F2);
    press(Qt::Key_F10);

    // Code 3 is ANA, the second printed customer, so her item is at index 1.
    const Report::Item* cut = printing.last().itemsOf(QStringLiteral("DBClienteOBS"))[1];
    ASSERT_EQ(cut->text, obs.trimmed());
    const double line = Report::TextMetrics::lineHeight(cut->style);
    // Only as many whole lines as fit in 25 units are kept. For example, a line height of 8 keeps
    // 3 lines.
    EXPECT_EQ(cut->lines.size(), qsizetype(25 / line));
    EXPECT_DOUBLE_EQ(cut->rect.height(), 25);
    EXPECT_TRUE(cut->clip);
    // Every block on the first page stays 78 units high, however long its observation is.
    for (const Report::Item* block : printing.last().pages[0].framesOf(QStringLiteral("MasterData1")))
        EXPECT_DOUBLE_EQ(block->rect.height(), 78);
}

// The preview window itself, as the shopkeeper uses it: to the last page, then saved as a PDF.
class PreviewWindow : public Printing {
public:
    // The window acts as the printing service for its own lifetime. Copying is deleted so that
    // only one object is installed and later uninstalled.
    PreviewWindow() { Printing::install(this); }
    ~PreviewWindow() override { Printing::install(nullptr); }
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    void preview(Report::Document& report, QWidget* parent) override {
        ReportPreview window(report, parent);
        window.show();
        // Grabbing the viewport paints the first page before the toolbar actions run.
        window.view()->viewport()->grab();
        // Actions are matched by their text: first the last page, then saving as PDF. The page
        // label read below therefore names the last page.
        for (const QString& button : {QStringLiteral("Última"), QStringLiteral("Salvar PDF")}) {
            for (QAction* action : window.findChild<QToolBar*>()->actions()) {
                if (action->text() == button)
                    action->trigger();
            }
        }
        label = window.findChild<QLabel*>()->text();
        // mostPagesHeld and rowsPrinted are read from the report after both actions have run.
        mostHeld = report.mostPagesHeld();
        customers = report.rowsPrinted(QStringLiteral("MasterData1"));
    }

    QString label;
    int mostHeld = 0;
    int customers = 0;
};

TEST_F(CustomerList, AListOfManyCustomersIsShownAndSavedAFewPagesAtATime) {
    // 600 more customers plus the five printable ones make 605. At three to a page that is 202
    // pages, the last holding two.
    for (int code = 7; code <= 606; ++code)
        sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME, CIDADE) values (?, ?, 'RECIFE')"),
            {code, QStringLiteral("CLIENTE %1").arg(code)});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clientes.pdf"));
    // The path the save dialog will answer with.
    files.answers.enqueue(path);
    press(Qt::Key_F2);
    ASSERT_TRUE(DM->TabCadCli.locate(QStringLiteral("NOME"), QStringLiteral("ANA")));
    {
        PreviewWindow window;
        press(Qt::Key_F10);

        EXPECT_EQ(window.label, QStringLiteral("202 de 202")) << "605 customers, three to a page";
        EXPECT_EQ(window.customers, 605);
        EXPECT_LE(window.mostHeld, 12) << "never every page at once";
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The three separators count single page objects while skipping "/Type /Pages", whose next
    // character is "s".
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 202);
    EXPECT_EQ(DM->TabCadCli.value(QStringLiteral("NOME")).toString(), QStringLiteral("ANA"))
        << "the list stays on the chosen customer";
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(CustomerList, NothingPrintsWhileACustomerIsBeingTyped) {
    press(Qt::Key_F4);
    // F4 opens a new record and the name is typed into it but not saved.
    type(QStringLiteral("NOVO"));
    press(Qt::Key_F10);

    EXPECT_TRUE(printing.shown.isEmpty());
    // The six setup rows are still the only ones.
    EXPECT_EQ(count(QStringLiteral("TABCADCLI")), 6) << "the new customer is not saved by printing";
}

TEST_F(CustomerList, F12SavesTheListedCustomersWithWhatThePrintedListHoldsOfEach) {
    press(Qt::Key_F12); // the data page lists no one
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("warning|AVISO !|NADA PARA EXPORTAR: A LISTA ESTÁ VAZIA")});
    EXPECT_TRUE(files.asked.isEmpty());
    messages.clear();

    press(Qt::Key_F2);
    EXPECT_TRUE(FCadCli->BPlanilha->isVisibleTo(FCadCli)) << "beside the printing, with the list";
    // CA matches CARLOS and CAIO only; the walk-in name starts with CL.
    FCadCli->Edit1->setText(QStringLiteral("CA"));
    QTemporaryDir dir;
    // The uppercase extension is kept as given, and the confirmation message repeats this exact
    // path.
    const QString path = dir.filePath(QStringLiteral("lista.XLSX"));
    files.answers << path;
    press(Qt::Key_F12);
    // The save dialog starts in the user's documents folder with a default file name.
    EXPECT_EQ(files.startedAt,
              QStringList{QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(QStringLiteral("clientes.xlsx"))});
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("plain|Brolavi|Planilha gravada em ") + path});

    const ReadSheet sheet = readOneSheet(path);
    EXPECT_EQ(sheet.title, QStringLiteral("Clientes"));
    const QVector<QStringList> grid = shownByGrid(*FCadCli->DBGrid1);
    // The header row plus two customers.
    ASSERT_EQ(grid.size(), 3) << "CARLOS and CAIO";
    ASSERT_EQ(sheet.rows.size(), 3) << "no money, no total";
    const int shownColumns = int(grid[0].size());
    QVector<QStringList> asListed;
    QStringList rest;
    // Each sheet row is split into the grid's own columns and the extra columns appended after
    // them.
    for (const QStringList& row : sheet.shownRows()) {
        asListed << row.mid(0, shownColumns);
        rest << row.mid(shownColumns).join(u'|');
    }
    EXPECT_EQ(asListed, grid);
    // The extra columns are headed after the grid's, and empty fields stay blank between the
    // separators.
    EXPECT_EQ(rest, (QStringList{QStringLiteral("CPF|RG|Bairro|Cidade|Estado|CEP|Cadastro"),
                                 QStringLiteral("|||RECIFE|||01/01/2025 08:30:15"),
                                 QStringLiteral("|||RECIFE|||06/01/2025 08:30:15")}));
    EXPECT_EQ(sheet.rows[1][0].type, QStringLiteral("n")) << "the code is a number";
    EXPECT_EQ(sheet.rows[1].last().type, QStringLiteral("d")) << "the registration is a date";

    messages.clear();
    // F6 puts the record into editing, so export is refused before any file is asked for; asked
    // stays at the single earlier question.
    press(Qt::Key_F6);
    press(Qt::Key_F12);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("warning|AVISO !|SALVE OU CANCELE O CADASTRO ANTES DE EXPORTAR")});
    EXPECT_EQ(files.asked.size(), 1);
}

} // namespace
