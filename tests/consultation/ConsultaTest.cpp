/*
 * Tests the consultation screen FConsulta from end to end over a small ledger. The fixture writes
 * five entries of two customers into TABDIVIDAS and three purchase lines into TABDESC_COMPRAS.
 * Each test then picks a scope, a kind and a period, consults with F4, and checks the listed
 * codes, the total label, row colours, deletion, the customer search, the purchases dialog and the
 * spreadsheet export. CashFlowPrint builds on the same fixture to check the cash-flow report
 * printed with F10. Rows are read from the query through listed(), and every dialog is answered by
 * a handler or answer queued before the key that raises it.
 */
#include "Printers.h"
#include "ReportFit.h"
#include "ScreenTest.h"
#include "XlsxReading.h"
#include "app/uBrolavi.h"
#include "consultation/uConsulta.h"
#include "credit/uCompras.h"
#include "customers/uPesquisaCli.h"
#include "data/uDM.h"
#include "platform/core/Formats.h"
#include "platform/core/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/RadioGroup.h"
#include "reports/Spreadsheet.h"
#include "reports/TextMetrics.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The consultation over a few customers and entries. Its statements compare with the database's own date,
// so the clock stands on the real day.
class Consultation : public ScreenTest {
protected:
    // The clock is set before users log in and rows are written, so every screen reads the same
    // noon. Entry values come from Currency::fromUnits(code), so entry 3 is worth 3,00 and entry 4
    // is worth 4,00, and the totals below add these up.
    void SetUp() override {
        ScreenTest::SetUp();
        clock.set(QDateTime(today, QTime(12, 0)));
        // MASTER has the type M and ANA the type N; the parameterised test logs in as each to see
        // the delete shown or hidden.
        createUsers({{QStringLiteral("MASTER"), QStringLiteral("907438"), QStringLiteral("M")},
                     {QStringLiteral("ANA"), QStringLiteral("111111"), QStringLiteral("N")}});
        logInAs(QStringLiteral("MASTER"));
        addCustomer(1, QStringLiteral("ANA"));
        addCustomer(2, QStringLiteral("BETO"));
        // code, customer, sale day, due day, paid at
        entry(1, 1, today.addDays(-40), today.addDays(-10), QDateTime(today, QTime(9, 0))); // paid late
        entry(2, 2, today.addDays(-40), today.addDays(5), QDateTime(today, QTime(10, 0)));  // paid in time
        entry(3, 1, today, today, {});                                                      // due today
        entry(4, 2, today, today.addDays(1), {});                                           // due tomorrow
        entry(5, 1, today.addDays(-3), today.addDays(20), {});
        line(1, 1, today, 4, "CAMISA", "30,00");
        line(2, 1, today, 3, "MEIA", "5,50");
        line(3, 1, today.addDays(-3), 5, "CINTO", "12,00");
    }
    // Inserts one entry with a quantity of 1, whose unit value and value both equal the code in
    // whole units. A valid paidAt makes the entry paid (PG) at that moment; otherwise it is unpaid
    // (NP) with a null payment time.
    void entry(int code, int customer, const QDate& sold, const QDate& due, const QDateTime& paidAt) {
        sql(QStringLiteral(
                "insert into TABDIVIDAS (CODIGO, CLIENTE, DATA, DESCRICAO, QUANTIDADE, VALOR_UN, VALOR, "
                "DATA_VENC, DATA_PAG, STATUS_PAG, CONTA, PARCELA) values (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, "
                "'N', 'À Prazo')"),
            {code, customer, sold, QStringLiteral("ITEM %1").arg(code),
             QVariant::fromValue(Currency::fromUnits(code)), QVariant::fromValue(Currency::fromUnits(code)),
             due, paidAt.isValid() ? QVariant(paidAt) : QVariant(),
             paidAt.isValid() ? QStringLiteral("PG") : QStringLiteral("NP")});
    }
    // The value is a Brazilian-format text such as "5,50", parsed into both the value and the unit
    // value. The sale number goes to COD_VENDA.
    void line(int code, int customer, const QDate& day, int sale, const char* description,
              const char* value) {
        sql(QStringLiteral("insert into TABDESC_COMPRAS (CODIGO, CLIENTE, DATA, DESCRICAO, VALOR, VALOR_UN, "
                           "QUANTIDADE, STATUS, COD_VENDA) values (?, ?, ?, ?, ?, ?, 1, 'À Prazo', ?)"),
            {code, customer, day, QString::fromUtf8(description),
             QVariant::fromValue(Currency::parse(QString::fromUtf8(value))),
             QVariant::fromValue(Currency::parse(QString::fromUtf8(value))), sale});
    }
    void open() { showActive(FConsulta); }
    // The codes the grid lists, top to bottom.
    QList<int> listed() {
        // Walks the rows from the first until rowAt returns an empty row. A closed query therefore
        // yields an empty list, and the count follows the query, not what the grid has painted.
        QList<int> codes;
        Query& q = *FConsulta->QConsulta;
        for (int i = 0; q.isOpen() && !q.rowAt(i).isEmpty(); ++i)
            codes << q.rowAt(i).value(q.columnIndex(QStringLiteral("CODIGO"))).toInt();
        return codes;
    }
    // kind is the RadioGroup2 index: 0 unpaid, 1 paid, 2 overdue, as the headline test prints
    // them. period is the ComboBox1 index: 0 today, 1 current month, 2 all time, 3 the two date
    // pickers. Neither choice consults by itself.
    void choose(int kind, int period) {
        FConsulta->RadioGroup2->click(kind);
        FConsulta->ComboBox1->setCurrentIndex(period);
    }
    void pickCustomer(const QString& name) {
        // The handler is registered before F2 because the search dialog is modal and runs inside
        // the key press. It finds the customer by NOME in DM->TabCadCli and double-clicks the
        // search grid to choose it.
        modal.onShow(QStringLiteral("FPesquisaCli"), [name](QDialog*) {
            ASSERT_TRUE(DM->TabCadCli.locate(QStringLiteral("NOME"), name));
            FPesquisaCli->DBGrid1DblClick();
        });
        press(Qt::Key_F2);
    }

    // Initialised when the fixture is built, before SetUp sets the clock, so it is the real day
    // the database compares against.
    QDate today = QDate::currentDate();
};

// Opened from the main screen, the consultation starts on everyone, unpaid and today, with both
// pickers disabled and nothing listed. F4 inside the modal lists entries 4 and 3, worth 4,00 +
// 3,00 = R$ 7,00.
TEST_F(Consultation, OpensFromTheMainScreenOnTodaysUnpaidEntriesOfEveryone) {
    modal.onShow(QStringLiteral("FConsulta"), [this](QDialog*) {
        EXPECT_EQ(FConsulta->RadioGroup1->itemIndex(), 0);
        EXPECT_EQ(FConsulta->RadioGroup2->itemIndex(), 0);
        EXPECT_EQ(FConsulta->ComboBox1->currentText(), QStringLiteral("Hoje"));
        for (QDateEdit* picker : {FConsulta->DateTimePicker1, FConsulta->DateTimePicker2}) {
            EXPECT_EQ(picker->date(), today);
            EXPECT_FALSE(picker->isEnabled());
        }
        EXPECT_FALSE(FConsulta->BPesquisar->isVisible());
        EXPECT_FALSE(FConsulta->Label3->isVisible());
        EXPECT_EQ(FConsulta->DBGrid1->model()->rowCount(), 0);
        EXPECT_TRUE(FConsulta->DBText2->text().isEmpty());
        press(Qt::Key_F4);
        EXPECT_EQ(listed(), (QList<int>{4, 3}));
        EXPECT_EQ(FConsulta->DBText2->text(), QStringLiteral("R$ 7,00"));
    });
    // The click returns only after the modal closes, so the checks below see the screen already
    // shut.
    TelaInicial->BConsultar->click();
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("FConsulta")});
    EXPECT_FALSE(FConsulta->QConsulta->isOpen()) << "closing the screen closes the consultation";
}

// Column 1 holds the customer's name and carries the colour, column 7 the value, and column 9 the
// payment moment with seconds. Entry 3, due today, is red while still unpaid; entry 4, due
// tomorrow, is blue.
TEST_F(Consultation, PaintsLatePaymentsAndDueEntriesRedAndTheOthersGreenOrBlue) {
    open();
    choose(1, 2); // paid, all time
    press(Qt::Key_F4);
    ASSERT_EQ(listed(), (QList<int>{2, 1}));
    DBGrid* grid = FConsulta->DBGrid1;
    EXPECT_EQ(grid->cellTextColor(0, 1), QColor(Qt::darkGreen)) << "paid before it was due";
    EXPECT_EQ(grid->cellTextColor(1, 1), QColor(Qt::red)) << "paid after its due day";
    EXPECT_EQ(grid->cellText(1, 9),
              QLocale().toString(QDateTime(today, QTime(9, 0)), QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // The paid entries 2 and 1 add up to 2,00 + 1,00.
    EXPECT_EQ(FConsulta->DBText2->text(), QStringLiteral("R$ 3,00"));
    choose(0, 2); // unpaid, all time
    press(Qt::Key_F4);
    ASSERT_EQ(listed(), (QList<int>{5, 4, 3}));
    EXPECT_EQ(grid->cellTextColor(1, 1), QColor(Qt::blue)) << "due tomorrow";
    EXPECT_EQ(grid->cellTextColor(2, 1), QColor(Qt::red)) << "due today, from midnight on";
    EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("ANA"));
    EXPECT_EQ(grid->cellText(2, 7), QStringLiteral("R$ 3,00"));
}

// The total label is filled in after the rows, and a newer consultation must never show an older
// one's total.
TEST_F(Consultation, ALongConsultationsTotalFollowsItsRowsAndIsAlwaysTheOneListed) {
    // More unpaid and more paid entries than the screen first reads.
    for (int code = 10; code < 360; ++code)
        entry(code, 1 + code % 2, today, today.addDays(3), {});
    // Copies each of them as a paid entry with code + 1000 and a value one higher. The paid
    // consultation thus has those 350 rows plus entries 1 and 2, which gives the 352 checked at
    // the end.
    sql(QStringLiteral(
            "insert into TABDIVIDAS (CODIGO, CLIENTE, DATA, DESCRICAO, QUANTIDADE, VALOR_UN, VALOR, "
            "DATA_VENC, DATA_PAG, STATUS_PAG, CONTA, PARCELA) select CODIGO + 1000, CLIENTE, DATA, "
            "DESCRICAO, QUANTIDADE, VALOR_UN, VALOR + 1, DATA_VENC, ?, 'PG', CONTA, PARCELA from "
            "TABDIVIDAS where CODIGO >= 10"),
        {QDateTime(today, QTime(8, 0))});
    // Builds the expected label from the database's own sum of VALOR for one status. The sum is
    // read as text, turned into Currency and shown through the same display formatting as the
    // screen, so the two agree to the cent.
    const auto total = [this](const QString& status) {
        return Formats::displayText(QVariant::fromValue(Currency::fromDbText(
            sqlValue(
                QStringLiteral("select cast(sum(VALOR) as varchar(40)) from TABDIVIDAS where STATUS_PAG = ?"),
                {status})
                .toString())));
    };
    open();
    choose(0, 2); // unpaid, all time
    press(Qt::Key_F4);
    // Column 3 is the description, and the highest code comes first.
    EXPECT_EQ(FConsulta->DBGrid1->cellText(0, 3), QStringLiteral("ITEM 359"));
    EXPECT_TRUE(FConsulta->DBText2->text().isEmpty()) << "the rows come before the total";
    // The total arrives after the rows, so the label is polled until it matches.
    QTRY_COMPARE(FConsulta->DBText2->text(), total(QStringLiteral("NP")));
    FConsulta->DBGrid1->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(FConsulta->QConsulta->recordNo(), 1);
    EXPECT_EQ(FConsulta->DBText2->text(), total(QStringLiteral("NP"))) << "moving along the rows keeps it";

    // Another consultation asked for before the last one's total came shows its own total.
    press(Qt::Key_F4);
    // F4 was pressed once more just above, and now the kind changes and F4 runs again. The empty
    // label and the later wait check that no earlier request's total lands on this newer listing.
    choose(1, 2); // paid, all time
    press(Qt::Key_F4);
    EXPECT_TRUE(FConsulta->DBText2->text().isEmpty());
    QTRY_COMPARE(FConsulta->DBText2->text(), total(QStringLiteral("PG")));
    // Leaves time for any late total of the earlier requests to arrive before the label is checked
    // once more.
    QTest::qWait(50);
    EXPECT_EQ(FConsulta->DBText2->text(), total(QStringLiteral("PG")));
    EXPECT_EQ(listed().size(), 352);
}

TEST_F(Consultation, AReversedRangeWarnsAndShowsAgainWhatWasHeld) {
    // Moves the sale days of entries 1 and 2 one and two days later, so the two older entries no
    // longer share a day. The order by sale day then becomes 3, 4, 5, 2, 1.
    sql(QStringLiteral("update TABDIVIDAS set DATA = dateadd(CODIGO day to DATA) where CODIGO in (1, 2)"));
    open();
    // Unpaid over the two pickers, which this period enables.
    choose(0, 3);
    EXPECT_TRUE(FConsulta->DateTimePicker1->isEnabled());
    FConsulta->DateTimePicker1->setDate(today);
    FConsulta->DateTimePicker2->setDate(today.addDays(-1));
    press(Qt::Key_F4);
    // A start after the end is refused with this warning, and both pickers are put back on today.
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral(
                  "warning|AVISO !|INTERVALO DE DATAS INVÁLIDO, A DATA INICIAL É MAIOR QUE A DATA FINAL!")});
    EXPECT_EQ(FConsulta->DateTimePicker1->date(), today);
    EXPECT_EQ(FConsulta->DateTimePicker2->date(), today);
    EXPECT_EQ(listed(), (QList<int>{3, 4, 5, 2, 1}))
        << "before any consultation: the whole ledger by sale day";

    // From three days ago to today takes entries 5, 4 and 3.
    FConsulta->DateTimePicker1->setDate(today.addDays(-3));
    press(Qt::Key_F4);
    EXPECT_EQ(listed(), (QList<int>{5, 4, 3})) << "both days included";
    // Inicio keeps the start of the last accepted range as text.
    EXPECT_EQ(FConsulta->Inicio, today.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
    // A start of tomorrow against an end of today is reversed again. It gives the second warning,
    // and the last accepted rows come back without DM->TabDividas being opened.
    FConsulta->DateTimePicker1->setDate(today.addDays(1));
    press(Qt::Key_F4);
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(listed(), (QList<int>{5, 4, 3})) << "the last consultation again";
    EXPECT_FALSE(DM->TabDividas.isOpen());

    // The rows shown again are not a consultation to delete from.
    messages.answers.enqueue(QMessageBox::Yes);
    // Yes is queued so that any confirmation would be answered. Even so, the rows shown again
    // count as no consultation: only the empty-database warning appears and nothing is deleted.
    press(Qt::Key_F7);
    EXPECT_EQ(messages.log().last(), QStringLiteral("warning|AVISO !|BANCO DE DADOS VAZIO"));
    EXPECT_EQ(count(QStringLiteral("TABDIVIDAS")), 5);
    EXPECT_EQ(listed(), (QList<int>{5, 4, 3}));
}

TEST_F(Consultation, AMasterDeletesTheSelectedEntryWithItsPurchaseLine) {
    open();
    // A master sees the delete panel.
    EXPECT_TRUE(FConsulta->Panel6->isVisible());
    // F7 before any consultation only warns.
    press(Qt::Key_F7);
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|BANCO DE DADOS VAZIO")})
        << "nothing consulted, nothing to delete";
    choose(0, 2);
    press(Qt::Key_F4);
    FConsulta->DBGrid1->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Down); // ANA's entry 3, whose line is MEIA (CAMISA names entry 4 but is ANA's, not BETO's)
    // Yes confirms the delete of entry 3, and the listing is consulted again without it.
    messages.answers.enqueue(QMessageBox::Yes);
    FConsulta->BExcluir->click();
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Deseja Realmente Excluir?"));
    EXPECT_EQ(listed(), (QList<int>{5, 4})) << "consulted again";
    EXPECT_EQ(count(QStringLiteral("TABDIVIDAS")), 4);
    EXPECT_EQ(sqlValue(QStringLiteral("select list(CODIGO) from TABDESC_COMPRAS")).toString(),
              QStringLiteral("1,3"));

    // An entry written after the listing still shows up, because answering No consults again as
    // well.
    entry(6, 2, today, today, {}); // sold meanwhile
    messages.answers.enqueue(QMessageBox::No);
    press(Qt::Key_F7);
    EXPECT_EQ(listed(), (QList<int>{6, 5, 4})) << "No consults again too";
    EXPECT_EQ(count(QStringLiteral("TABDIVIDAS")), 5);
}

// One login, and whether that user may delete.
struct UserCase {
    const char* login;
    bool deletes;
};

class ConsultationUser : public Consultation, public ::testing::WithParamInterface<UserCase> {};

TEST_P(ConsultationUser, OnlyAMasterSeesAndUsesTheDelete) {
    // Logs in over the master of SetUp. NINGUEM is not among the users created there.
    logInAs(QString::fromUtf8(GetParam().login));
    open();
    EXPECT_EQ(FConsulta->Panel6->isVisible(), GetParam().deletes);
    // F4 lists today's unpaid entries 4 and 3. F7 with Yes then removes the selected one only for
    // a user who may delete.
    press(Qt::Key_F4);
    messages.answers.enqueue(QMessageBox::Yes);
    press(Qt::Key_F7);
    EXPECT_EQ(count(QStringLiteral("TABDIVIDAS")), GetParam().deletes ? 4 : 5);
}

INSTANTIATE_TEST_SUITE_P(Users, ConsultationUser,
                         ::testing::Values(UserCase{"MASTER", true}, UserCase{"ANA", false},
                                           UserCase{"NINGUEM", false}));

// F2 opens the customer search only while RadioGroup1 is on one customer (index 1). Choosing BETO
// and consulting unpaid over all time lists only entry 4, since BETO's entry 2 is paid.
TEST_F(Consultation, OneCustomerIsPickedWithF2OnlyWhileNomeIsChosen) {
    open();
    press(Qt::Key_F2);
    EXPECT_TRUE(modal.shown.isEmpty()) << "F2 does nothing for every customer";
    FConsulta->RadioGroup1->click(1);
    EXPECT_TRUE(FConsulta->BPesquisar->isVisible());
    EXPECT_EQ(FConsulta->BPesquisar->text(), QStringLiteral("Pesquisar\nClientes [F2]"));
    choose(0, 2);
    pickCustomer(QStringLiteral("BETO"));
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("FPesquisaCli")});
    EXPECT_TRUE(FConsulta->Label3->isVisible());
    EXPECT_EQ(FConsulta->DBText1->text(), QStringLiteral("BETO"));
    press(Qt::Key_F4);
    EXPECT_EQ(listed(), QList<int>{4});
    // Going back to everyone hides the chosen name and closes the query, so one customer's rows
    // never stand under the everyone scope.
    FConsulta->RadioGroup1->click(0);
    EXPECT_FALSE(FConsulta->Label3->isVisible());
    EXPECT_FALSE(FConsulta->QConsulta->isOpen());
}

TEST_F(Consultation, F11ShowsThePurchasesOfTheSelectedRowsCustomerAndDay) {
    open();
    press(Qt::Key_F11);
    EXPECT_TRUE(modal.shown.isEmpty()) << "no row, no purchases";
    press(Qt::Key_F4);
    ASSERT_EQ(listed(), (QList<int>{4, 3}));
    FConsulta->DBGrid1->setFocus();
    press(Qt::Key_Down); // ANA's entry of today
    // Registered before F11 because the dialog is modal and runs inside the key press.
    modal.onShow(QStringLiteral("FCompras"), [](QDialog*) {
        EXPECT_EQ(FCompras->DBText1->text(), QStringLiteral("ANA"));
        ASSERT_EQ(FCompras->DBGrid1->model()->rowCount(), 2) << "both of today's sales, not the older one";
        EXPECT_EQ(FCompras->DBGrid1->cellText(0, 1), QStringLiteral("CAMISA"));
        EXPECT_EQ(FCompras->DBText2->text(), QStringLiteral("R$ 35,50"));
    });
    press(Qt::Key_F11);
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("FCompras")});
    EXPECT_EQ(listed(), (QList<int>{4, 3})) << "the consultation stays as it was";
}

// The consultation printed with F10; the pages are read as the preview would show them.
TEST_F(Consultation, F12SavesTheListingAsTheGridShowsItWithItsTotal) {
    // F12 exports the listing: it warns when the list is empty, and otherwise asks for a file name
    // starting from a suggested one.
    open();
    press(Qt::Key_F12);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("warning|AVISO !|NADA PARA EXPORTAR: A LISTA ESTÁ VAZIA")})
        << "nothing consulted yet";
    // No file name is asked for when there is nothing to export.
    EXPECT_TRUE(files.asked.isEmpty());
    messages.clear();

    choose(1, 2); // paid, all time: the payment's moment is listed too
    press(Qt::Key_F4);
    ASSERT_EQ(listed(), (QList<int>{2, 1}));
    QTemporaryDir dir;
    // The file dialog answers in turn: an empty string cancels the first F12, then a path without
    // an extension comes, to which the export adds .xlsx.
    files.answers << QString()
                  << dir.filePath(QStringLiteral("caixa")); // a cancel, then a name without .xlsx
    press(Qt::Key_F12);
    EXPECT_TRUE(messages.shown.isEmpty()) << "a cancel writes nothing and says nothing";
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    FConsulta->BPlanilha->click();
    const QString path = dir.filePath(QStringLiteral("caixa.xlsx"));
    // Both dialogs opened on the same suggested name in the documents folder.
    EXPECT_EQ(files.startedAt,
              QStringList(2, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QStringLiteral("fluxo-de-caixa.xlsx"))));
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("plain|Brolavi|Planilha gravada em ") + path});

    const ReadSheet sheet = readOneSheet(path);
    EXPECT_EQ(sheet.title, QStringLiteral("Fluxo de Caixa"));
    // shownByGrid gives the header and the two rows as the grid paints them, and the sheet's first
    // three rows must match them.
    const QVector<QStringList> grid = shownByGrid(*FConsulta->DBGrid1);
    ASSERT_EQ(grid.size(), 3);
    ASSERT_EQ(sheet.rows.size(), 4) << "the header, both rows and the total";
    EXPECT_EQ(sheet.shownRows().mid(0, 3), grid);
    // Dates, numbers and money are the spreadsheet's own, not texts that look like them.
    const QVector<ReadCell>& row = sheet.rows[1];
    for (int c : {0, 8, 9})
        EXPECT_EQ(row[c].type, QStringLiteral("d")) << grid[0][c].toStdString();
    for (int c : {6, 7}) {
        EXPECT_EQ(row[c].type, QStringLiteral("n")) << grid[0][c].toStdString();
        EXPECT_EQ(row[c].format, Spreadsheet::MoneyFormat);
    }
    EXPECT_EQ(row[5].type, QStringLiteral("n"));
    EXPECT_EQ(row[3].type, QStringLiteral("s"));
    const QVector<ReadCell>& total = sheet.rows[3];
    EXPECT_EQ(total[0].shown(), QStringLiteral("Total"));
    // The total is a formula over the value column H from the first data row to the last, H2:H3
    // for two rows. Its cached result, rounded to cents, must print as the screen's label, R$ 3,00
    // here.
    EXPECT_EQ(total[7].value.toString(), QStringLiteral("=SUM(H2:H3)"));
    EXPECT_EQ(Currency::fromCents(qRound64(total[7].cached.toDouble() * 100)).format(),
              FConsulta->DBText2->text());
    EXPECT_TRUE(total[6].isEmpty()) << "unit values are not added up";
}

class CashFlowPrint : public Consultation {
protected:
    void SetUp() override {
        Consultation::SetUp();
        open();
    }
    QString printed(const QString& object) const {
        const Report::Item* i = printing.last().first(object);
        return i ? i->text : QStringLiteral("<none>");
    }
    QString headline() const {
        QStringList parts;
        for (const char* o : {"Memo3", "Memo19", "Memo16", "Memo17", "Memo18"})
            parts << printed(QString::fromLatin1(o));
        return parts.join(u'|');
    }
};

// F10 prints only while the consultation is open. Before any F4, after the kind changes, and after
// switching to one customer and picking one, nothing is printed and nothing is said.
TEST_F(CashFlowPrint, F10DoesNothingWhileTheConsultationIsClosed) {
    press(Qt::Key_F10);
    press(Qt::Key_F4);
    choose(1, 0); // the kind changed: closed again
    press(Qt::Key_F10);
    press(Qt::Key_F4);
    FConsulta->RadioGroup1->click(1);
    pickCustomer(QStringLiteral("ANA"));
    press(Qt::Key_F10);

    EXPECT_TRUE(printing.shown.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Each case consults and prints. The period names only itself, except the range, which prints its
// two days around Até. The customer part stays empty unless RadioGroup1 is on one customer, and
// Date is always today.
TEST_F(CashFlowPrint, TheHeadlineNamesTheKindThePeriodAndTheCustomerChosenWhenPrinting) {
    const QString from = today.addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
    const QString to = today.toString(QStringLiteral("dd/MM/yyyy"));
    const QString month = QLocale().toString(today, QStringLiteral("MMMM/yy")).toUpper();
    struct Case {
        bool one;
        int kind;
        int period;
        QString expected;
    };
    const Case cases[] = {
        {false, 0, 0, QStringLiteral("NÃO PAGAS||HOJE||")},
        {false, 1, 1, QStringLiteral("PAGAS||%1||").arg(month)},
        {false, 2, 2, QStringLiteral("VENCIDAS||TODO O PERÍODO||")},
        {false, 0, 3, QStringLiteral("NÃO PAGAS||%1|Até|%2").arg(from, to)},
        {true, 1, 0, QStringLiteral("PAGAS|BETO|HOJE||")},
        {true, 2, 3, QStringLiteral("VENCIDAS|BETO|%1|Até|%2").arg(from, to)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        FConsulta->RadioGroup1->click(c.one ? 1 : 0);
        if (c.one) {
            pickCustomer(QStringLiteral("BETO"));
            // The consultation is shown and made active again after the search dialog, before its
            // buttons are clicked.
            showActive(FConsulta);
        }
        choose(c.kind, c.period);
        // The pickers are set in every case, but only the range period prints them.
        FConsulta->DateTimePicker1->setDate(today.addDays(-30));
        FConsulta->DateTimePicker2->setDate(today);
        FConsulta->BConsultar->click();
        FConsulta->BImprimir->click();
        EXPECT_EQ(headline(), c.expected);
        EXPECT_EQ(printed(QStringLiteral("Date")), to);
    }

    // After consulting, new dates and the scope "Nome" print over the rows already listed.
    FConsulta->RadioGroup1->click(0);
    choose(0, 3);
    press(Qt::Key_F4);
    // The number of reports prepared so far, so that exactly one more can be expected.
    const qsizetype rows = printing.shown.size();
    // The start day and the scope change after F4. The print takes them as they stand, with BETO
    // still chosen from the cases, while the rows remain the ones listed for everyone.
    FConsulta->DateTimePicker1->setDate(QDate(2024, 2, 1));
    FConsulta->RadioGroup1->click(1);
    press(Qt::Key_F10);
    ASSERT_EQ(printing.shown.size(), rows + 1);
    EXPECT_EQ(headline(), QStringLiteral("NÃO PAGAS|BETO|01/02/2024|Até|%1").arg(to));
    // One description is printed for each listed row.
    EXPECT_EQ(printing.last().itemsOf(QStringLiteral("DBRelatorioDESCRICAO")).size(), listed().size());
}

TEST_F(CashFlowPrint, ACustomerNameWithBracketsPrintsAsItStands) {
    // The brackets look like the report's own Date and Page objects; the name must print exactly
    // as written, with no message.
    addCustomer(3, QStringLiteral("CAIO [Date] [PAGE]"));
    entry(6, 3, today, today, {});
    // The customers' table is refreshed so the search finds the customer just inserted.
    DM->TabCadCli.refresh();
    FConsulta->RadioGroup1->click(1);
    pickCustomer(QStringLiteral("CAIO [Date] [PAGE]"));
    showActive(FConsulta);
    FConsulta->BConsultar->click();
    ASSERT_EQ(listed(), QList<int>{6});
    FConsulta->BImprimir->click();
    EXPECT_EQ(messages.log(), QStringList());
    ASSERT_EQ(printing.shown.size(), 1);
    EXPECT_EQ(printed(QStringLiteral("Memo19")), QStringLiteral("CAIO [Date] [PAGE]"));
}

// The month and the date come from the clock at print time, not at the consultation. Moving the
// clock after F4 changes both, and the month prints as its Portuguese name in upper case with a
// two-digit year.
TEST_F(CashFlowPrint, TheCurrentMonthPrintsItsPortugueseNameAndYear) {
    choose(0, 1);
    press(Qt::Key_F4);
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    press(Qt::Key_F10);
    EXPECT_EQ(printed(QStringLiteral("Memo16")), QStringLiteral("MARÇO/26"));
    EXPECT_EQ(printed(QStringLiteral("Date")), QStringLiteral("02/03/2026"));
    clock.set(QDateTime(QDate(2025, 12, 31), QTime(23, 59)));
    press(Qt::Key_F10);
    EXPECT_EQ(printed(QStringLiteral("Memo16")), QStringLiteral("DEZEMBRO/25"));
}

TEST_F(CashFlowPrint, TheTotalOverSeveralPagesIsTheScreensAndALongDescriptionMakesOnlyItsRowTaller) {
    // Sixty more unpaid entries sold today, with the default today and unpaid, give enough rows
    // for at least three pages.
    for (int code = 10; code < 70; ++code)
        entry(code, 1 + code % 2, today, today.addDays(3), {});
    const QString longText = QStringLiteral("CAMISA DE ALGODÃO COM ESTAMPA, TAMANHO GG, COR AZUL-MARINHO, "
                                            "DUAS UNIDADES PARA TROCA NA PRÓXIMA SEMANA SE NÃO SERVIREM BEM");
    // Entry 40 gets a description long enough to wrap onto several lines.
    sql(QStringLiteral("update TABDIVIDAS set DESCRICAO = ? where CODIGO = 40"), {longText});
    press(Qt::Key_F4);
    press(Qt::Key_F10);

    const Report::Prepared& r = printing.last();
    EXPECT_GE(r.pages.size(), 3);
    QStringList expected;
    // The descriptions must print in the listed order, one for each row.
    for (int code : listed())
        expected << (code == 40 ? longText : QStringLiteral("ITEM %1").arg(code));
    QStringList descriptions;
    for (const Report::Item* i : r.itemsOf(QStringLiteral("DBRelatorioDESCRICAO")))
        descriptions << i->text;
    EXPECT_EQ(descriptions, expected);
    // The total prints once, only on the last page, and equals the screen's label.
    const QVector<const Report::Item*> totals = r.itemsOf(QStringLiteral("DBRelatorioSoma"));
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0]->text, FConsulta->DBText2->text());
    EXPECT_EQ(r.pages.last().itemsOf(QStringLiteral("DBRelatorioSoma")).size(), 1);
    // Each page carries its own number, counting from 1.
    for (qsizetype p = 0; p < r.pages.size(); ++p)
        EXPECT_EQ(r.pages[p].itemsOf(QStringLiteral("Page"))[0]->text, QString::number(p + 1));

    // The long description's row, and only it, grows; the row's other texts keep their height.
    const int longRow = int(descriptions.indexOf(longText));
    ASSERT_GE(longRow, 0);
    const Report::Item* description = r.itemsOf(QStringLiteral("DBRelatorioDESCRICAO"))[longRow];
    EXPECT_EQ(description->text, longText);
    EXPECT_GE(description->lines.size(), 3);
    // Counts the data frames taller than the usual 9 units. The small margin keeps a frame of
    // exactly 9 from counting through rounding.
    int tall = 0;
    for (const Report::Page& page : r.pages)
        for (const Report::Item* frame : page.framesOf(QStringLiteral("MasterData1")))
            tall += frame->rect.height() > 9 + 1e-6 ? 1 : 0;
    EXPECT_EQ(tall, 1);
    // NOME and VALOR of that row keep the height of 7.
    EXPECT_DOUBLE_EQ(r.itemsOf(QStringLiteral("DBRelatorioNOME"))[longRow]->rect.height(), 7);
    EXPECT_DOUBLE_EQ(r.itemsOf(QStringLiteral("DBRelatorioVALOR"))[longRow]->rect.height(), 7);
}

TEST_F(CashFlowPrint, MoneyAndPaymentTimesPrintWholeUpToTheMostAMoneyFieldTakes) {
    // Paid rows, each with its unit value, value and time of payment.
    struct Case {
        const char* unit;
        const char* value;
        QTime paidAt;
        bool fullSize; // printed in the column's own type, not made smaller to fit
    };
    const Case cases[] = {
        {"12990,00", "12990,00", QTime(15, 5, 9), true},
        {"149990,00", "149990,00", QTime(23, 59, 59), true},
        {"12345678,90", "12345678,90", QTime(15, 5, 0), true},
        {"99999999,99", "99999999,99", QTime(8, 8, 8), true},
        {"99999999,99", "-99999999,99", QTime(18, 48, 28), true}, // a balance left below zero
        // The most a money field takes: the program's money ends at R$ 922.337.203.685.477,58 (a total past
        // it is refused), every figure as wide as another.
        {"922337203685477,58", "307445734561825,86", QTime(20, 0, 0), false},
    };
    // Codes run from 101. The elements of the braced list are evaluated left to right, so ++code
    // runs first and the description ITEM %1 uses that same code.
    int code = 100;
    for (const Case& c : cases)
        sql(QStringLiteral(
                "insert into TABDIVIDAS (CODIGO, CLIENTE, DATA, DESCRICAO, QUANTIDADE, VALOR_UN, VALOR, "
                "DATA_VENC, DATA_PAG, STATUS_PAG, CONTA, PARCELA, FORM_PAG) values (?, 1, ?, ?, 1, ?, ?, ?, "
                "?, "
                "'PG', 'N', 'À Prazo', 'DINHEIRO')"),
            {++code, today, QStringLiteral("ITEM %1").arg(code),
             QVariant::fromValue(Currency::parse(QString::fromUtf8(c.unit))),
             QVariant::fromValue(Currency::parse(QString::fromUtf8(c.value))), today,
             QDateTime(QDate(2026, 12, 11), c.paidAt)});
    // The paid listing over all time also holds entries 1 and 2.
    choose(1, 2); // paid, over all time
    press(Qt::Key_F4);
    press(Qt::Key_F10);
    EXPECT_EQ(messages.log(), QStringList());
    ASSERT_EQ(printing.shown.size(), 1);
    const Report::Prepared& r = printing.last();

    // No printed text may be cut off or overlap another.
    EXPECT_EQ(ReportFit::cutTexts(r), QStringList());
    EXPECT_EQ(ReportFit::overlappingTexts(r), QStringList());
    // Finds the item of one field whose text is the given one, or null when there is none.
    const auto row = [&r](const QString& field, const QString& text) -> const Report::Item* {
        for (const Report::Item* i : r.itemsOf(QStringLiteral("DBRelatorio") + field))
            if (i->text == text)
                return i;
        return nullptr;
    };
    for (const Case& c : cases) {
        const QString unit = Currency::parse(QString::fromUtf8(c.unit)).format();
        const QString value = Currency::parse(QString::fromUtf8(c.value)).format();
        const QString paidAt = QStringLiteral("11/12/2026 ") + c.paidAt.toString(QStringLiteral("HH:mm:ss"));
        SCOPED_TRACE(value.toStdString());
        for (const auto& [field, text] :
             {std::pair{QStringLiteral("VALOR_UN"), unit}, std::pair{QStringLiteral("VALOR"), value},
              std::pair{QStringLiteral("DATA_PAG"), paidAt}}) {
            const Report::Item* i = row(field, text);
            ASSERT_NE(i, nullptr) << field.toStdString() << " " << text.toStdString();
            // Every case except the largest prints its money at 7 points. The largest may shrink
            // but not below 5, and the payment time never shrinks.
            if (c.fullSize || field == QLatin1String("DATA_PAG"))
                EXPECT_EQ(i->style.points, 7) << field.toStdString();
            else
                EXPECT_GE(i->style.points, 5) << field.toStdString() << ": still to be read";
        }
    }
}

// A range with no entries still prints one page, with the title, the header, the label and an
// empty total, but no data frame.
TEST_F(CashFlowPrint, AnEmptyConsultationPrintsItsTitleHeaderAndAnEmptyTotal) {
    choose(1, 3);
    FConsulta->DateTimePicker1->setDate(QDate(2001, 1, 1));
    FConsulta->DateTimePicker2->setDate(QDate(2001, 1, 2));
    press(Qt::Key_F4);
    ASSERT_TRUE(listed().isEmpty());
    press(Qt::Key_F10);

    const Report::Prepared& r = printing.last();
    ASSERT_EQ(r.pages.size(), 1);
    // On the whole report framesOf gives a count, while on a page it gives the frames themselves.
    EXPECT_EQ(r.framesOf(QStringLiteral("ReportTitle1")), 1);
    EXPECT_EQ(r.framesOf(QStringLiteral("MasterData1")), 0);
    EXPECT_EQ(printed(QStringLiteral("Memo4")), QStringLiteral("Valor Total:"));
    EXPECT_EQ(printed(QStringLiteral("DBRelatorioSoma")), QString());
    EXPECT_EQ(printed(QStringLiteral("Page")), QStringLiteral("1"));
    EXPECT_FALSE(r.itemsOf(QStringLiteral("Header1")).isEmpty());
}

} // namespace
