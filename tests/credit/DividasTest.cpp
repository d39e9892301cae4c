/*
 * Drives the credit ledger screen FDividas through the LedgerTest fixture. SetUp writes three
 * customers and five entries, of which only the first customer's entries 1 and 2 are open credit,
 * plus one purchase line tied to entry 2. Tests pick a customer with openLedgerFor and then act by
 * keys: F6 starts a correction that only Enter stores, F7 deletes after a yes/no answer, and F12
 * or the spreadsheet button exports the listed rows. Results are read from the grid and by SQL
 * against the tables. messages and files record what was shown or asked, and the answers queued on
 * them reply to the screen's questions.
 */
#include "LedgerFixture.h"
#include "Printers.h"
#include "XlsxReading.h"
#include "credit/LedgerGrid.h"
#include "reports/Spreadsheet.h"

#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class LedgerScreen : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        addCustomer(1, QStringLiteral("ANA"));
        addCustomer(2, QStringLiteral("BETO"));
        addCustomer(3, QStringLiteral("CLIENTE AVULSO"));
        const QDate today = clock.currentDateTime().date();
        addEntry(1, 1, QStringLiteral("10,00"), today);             // due today: red
        addEntry(2, 1, QStringLiteral("20,50"), today.addDays(1));  // due tomorrow: blue
        addEntry(3, 1, QStringLiteral("5,00"), today, "NP", "V");   // a cash sale: not on the ledger
        addEntry(4, 1, QStringLiteral("7,00"), today, "PG");        // paid: not on the ledger
        addEntry(5, 2, QStringLiteral("99,00"), today.addDays(-3)); // another customer's
        // Entry 2's line: written with it, for its customer, on its day, under its label.
        DM->FDConnection1.execute(
            QStringLiteral("insert into TABDESC_COMPRAS (CODIGO, CLIENTE, DATA, STATUS, "
                           "COD_VENDA) values (1, 1, ?, 'À Prazo', 2)"),
            {today});
    }
};

TEST_F(LedgerScreen, ChoosingACustomerShowsItsOpenCreditEntriesColouredWithTheirTotal) {
    showActive(FDividas);
    EXPECT_TRUE(FDividas->DBText1->text().isEmpty());
    EXPECT_EQ(FDividas->BPesquisar->text(), QStringLiteral("Pesquisar\nClientes [F2]"));
    openLedgerFor(QStringLiteral("ANA"));
    // The filter keeps only the chosen customer's unpaid entries that are not cash sales. Entries
    // 3 and 4 drop out and entry 5 belongs to customer 2, so two rows remain.
    EXPECT_EQ(DM->TabDividas.filter(), QStringLiteral("Cliente LIKE'1'AND Status_Pag ='NP'AND Conta <>'V'"));
    EXPECT_EQ(FDividas->DBText1->text(), QStringLiteral("ANA"));
    EXPECT_EQ(FPesquisaCli->Edit1->text(), QString()) << "the picker's box is emptied by a choice";
    DBGrid* grid = FDividas->DBGrid1;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->cellText(1, 6), QStringLiteral("R$ 20,50"));
    EXPECT_EQ(grid->cellTextColor(0, 1), QColor(Qt::red)) << "due today";
    EXPECT_EQ(grid->cellTextColor(1, 1), QColor(Qt::blue)) << "due tomorrow";
    // 10,00 + 20,50 = 30,50, the sum of the two open entries.
    EXPECT_EQ(FDividas->DBText2->text(), QStringLiteral("R$ 30,50"));

    FDividas->close();
    // Closing the screen closes the entries dataset, which is why the next showing below starts
    // with an empty grid.
    EXPECT_FALSE(DM->TabDividas.isOpen());
    showActive(FDividas);
    EXPECT_TRUE(FDividas->DBText1->text().isEmpty()) << "every opening starts with no customer";
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_TRUE(FDividas->DBText2->text().isEmpty());
}

TEST(LedgerColours, FollowTheDueDayAndThePayment) {
    // The clock is held on the same day the cases call today.
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    struct Case {
        const char* status;
        QDate due;
        QDateTime paid;
        QColor colour;
    };
    const QDate today(2026, 3, 10);
    // For an open entry the due day decides: due today or earlier is red, due later is blue. For a
    // paid entry the cases set the payment time against the due day. Paid on the due day, even one
    // second after midnight, is red; paid the day before, or days before the due day, is blue.
    for (const Case& c : {Case{"NP", today, {}, Qt::red}, Case{"NP", today.addDays(1), {}, Qt::blue},
                          Case{"NP", today.addDays(-1), {}, Qt::red},
                          Case{"PG", today, QDateTime(today, QTime(0, 0, 1)), Qt::red},
                          Case{"PG", today, today.addDays(-1).startOfDay(), Qt::blue},
                          Case{"PG", today.addDays(5), QDateTime(today, QTime(12, 0)), Qt::blue}})
        EXPECT_EQ(ledgerRowColor(QString::fromUtf8(c.status), c.due, c.paid), c.colour)
            << c.status << ' ' << c.due.toString().toStdString();
}

TEST_F(LedgerScreen, WarnsWhenNoCustomerIsChosen) {
    showActive(FDividas);
    // F4 asks for a customer before a new entry; F6, F7 and later F5 give the shorter warning.
    press(Qt::Key_F4);
    press(Qt::Key_F6);
    press(Qt::Key_F7);
    // The entries table is opened by hand so the check below shows that F5 without a customer
    // closes it, not that it was already closed.
    DM->TabDividas.open();
    press(Qt::Key_F5);
    EXPECT_EQ(
        messages.log(),
        (QStringList{QStringLiteral(
                         "warning|AVISO !|POR FAVOR SELECIONE O CLIENTE ANTES DE CADASTRAR UMA NOVA DIVIDA"),
                     QStringLiteral("warning|AVISO !|POR FAVOR SELECIONE O CLIENTE"),
                     QStringLiteral("warning|AVISO !|POR FAVOR SELECIONE O CLIENTE"),
                     QStringLiteral("warning|AVISO !|POR FAVOR SELECIONE O CLIENTE")}));
    EXPECT_FALSE(DM->TabDividas.isOpen()) << "F5 without a customer closes the datasets";
    EXPECT_FALSE(DM->TabCadCli.isOpen());
    // None of the four keys opened a modal screen.
    EXPECT_TRUE(modal.shown.isEmpty());
}

TEST_F(LedgerScreen, ACorrectionStoresUnitValueTimesQuantityOnEnter) {
    openLedgerFor(QStringLiteral("ANA"));
    DBGrid* grid = FDividas->DBGrid1;
    grid->setFocus();
    // Enter on the grid before F6 only warns, and the row stays read-only.
    press(Qt::Key_Return);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("warning|AVISO !|PARA EDITAR CLICK NO BOTÃO EDITAR")});
    press(Qt::Key_F6);
    EXPECT_TRUE(DM->TabDividas.isEditing());
    const QModelIndex quantity = grid->model()->index(0, 2);
    // Column 6 holds VALOR, which is derived, so the test edits column 5, the unit value, and
    // column 2, the quantity, through the model.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 6)) & Qt::ItemIsEditable)
        << "VALOR is computed";
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(0, 5), QStringLiteral("2,50"), Qt::EditRole));
    EXPECT_TRUE(grid->model()->setData(quantity, QStringLiteral("3"), Qt::EditRole));
    grid->setFocus();
    press(Qt::Key_Return);
    EXPECT_FALSE(DM->TabDividas.isEditing());
    EXPECT_FALSE(grid->isEditable());
    // 2,50 × 3 = 7,50 is stored in VALOR; the database renders decimals with a point.
    EXPECT_EQ(column(QStringLiteral(
                  "select cast(VALOR as varchar(20)) || '|' || QUANTIDADE from TABDIVIDAS where CODIGO = 1")),
              QStringLiteral("7.50|3"));
    // The new total is 7,50 + 20,50 = 28,00.
    EXPECT_EQ(FDividas->DBText2->text(), QStringLiteral("R$ 28,00"));
}

TEST_F(LedgerScreen, ACorrectionLeftWithoutEnterIsDroppedByTheNextOperation) {
    openLedgerFor(QStringLiteral("ANA"));
    press(Qt::Key_F6);
    FDividas->DBGrid1->model()->setData(FDividas->DBGrid1->model()->index(0, 5), QStringLiteral("1,00"),
                                        Qt::EditRole);
    // F7 asks whether to delete. Answering No keeps entry 1 but still ends the correction, so the
    // 1,00 typed before is never written.
    messages.answers.enqueue(QMessageBox::No);
    press(Qt::Key_F7);
    EXPECT_FALSE(DM->TabDividas.isEditing());
    EXPECT_EQ(column(QStringLiteral("select cast(VALOR_UN as varchar(20)) from TABDIVIDAS where CODIGO = 1")),
              QStringLiteral("10.00"));
    press(Qt::Key_F6);
    FDividas->DBGrid1->model()->setData(FDividas->DBGrid1->model()->index(0, 5), QStringLiteral("1,00"),
                                        Qt::EditRole);
    // Closing the form with a correction pending drops it as well.
    FDividas->close();
    EXPECT_EQ(column(QStringLiteral("select cast(VALOR_UN as varchar(20)) from TABDIVIDAS where CODIGO = 1")),
              QStringLiteral("10.00"));
}

// Keys one at a time, each to whatever has the focus then (the first opens the cell's editor).
void typeKeys(const QString& text) {
    for (QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

TEST_F(LedgerScreen, CorrectingABalanceRowKeepsItsValue) {
    // A row shaped like the balance a partial payment leaves: VALOR 30 with no unit value or
    // quantity given. Recomputing unit value × quantity on store would change its value.
    sql(QStringLiteral(
        "insert into TABDIVIDAS (CODIGO, CLIENTE, DATA, DESCRICAO, VALOR, DATA_VENC, STATUS_PAG, "
        "CONTA, PARCELA) values (6, 1, current_date, 'Saldo PARCIAL', 30, current_date + 40, "
        "'NP', 'N', 'À Prazo')"));
    openLedgerFor(QStringLiteral("ANA"));
    DBGrid* grid = FDividas->DBGrid1;
    grid->setFocus();
    // Rows are in entry order, so row 2 is entry 6, after entries 1 and 2; the ASSERT checks this
    // before anything is typed.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    ASSERT_EQ(DM->TabDividasCODIGO.value().toInt(), 6);
    press(Qt::Key_F6);
    // Typing into the description cell replaces its text with "saldo".
    typeKeys(QStringLiteral("saldo"));
    press(Qt::Key_Return);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("select DESCRICAO || '|' || cast(VALOR as varchar(20)) from TABDIVIDAS "
                                    "where CODIGO = 6")),
              QStringLiteral("saldo|30.00"));
}

TEST_F(LedgerScreen, AValueThatDoesNotConvertLeavesTheEntryInCorrection) {
    openLedgerFor(QStringLiteral("ANA"));
    DBGrid* grid = FDividas->DBGrid1;
    grid->setFocus();
    press(Qt::Key_F6);
    grid->setCurrentIndex(grid->model()->index(0, 1));
    typeKeys(QStringLiteral("novo"));
    press(Qt::Key_Tab); // the description is written to the row, the caret in the quantity
    grid->setCurrentIndex(grid->model()->index(0, 2));
    typeKeys(QStringLiteral("abc"));
    press(Qt::Key_Return);
    // 'abc' does not convert, so Enter shows an error and leaves both the entry and the grid in
    // correction.
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("standard-error|Brolavi|'abc' não é um valor válido")});
    EXPECT_TRUE(DM->TabDividas.isEditing());
    EXPECT_TRUE(grid->isEditable());
    // Neither the description typed before Tab nor the quantity reached the table, which still
    // holds what addEntry wrote.
    EXPECT_EQ(
        column(QStringLiteral("select DESCRICAO || '|' || QUANTIDADE from TABDIVIDAS where CODIGO = 1")),
        QStringLiteral("ITEM 1|1"))
        << "nothing stored";
    // The typed text is still there to be mended.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    // Selecting the editor's text makes "2" replace "abc" instead of being appended.
    editor->selectAll();
    typeKeys(QStringLiteral("2"));
    press(Qt::Key_Return);
    EXPECT_FALSE(DM->TabDividas.isEditing());
    // With quantity 2 and entry 1's unit value of 10,00, VALOR is stored as 20.00 together with
    // the new description.
    EXPECT_EQ(
        column(QStringLiteral("select DESCRICAO || '|' || QUANTIDADE || '|' || cast(VALOR as varchar(20)) "
                              "from TABDIVIDAS where CODIGO = 1")),
        QStringLiteral("novo|2|20.00"));
}

TEST_F(LedgerScreen, MovingToAnotherRowDropsTheCorrection) {
    openLedgerFor(QStringLiteral("ANA"));
    DBGrid* grid = FDividas->DBGrid1;
    grid->setFocus();
    press(Qt::Key_F6);
    grid->setCurrentIndex(grid->model()->index(0, 5));
    typeKeys(QStringLiteral("1"));
    // Moving down during a correction abandons it: nothing is stored, and the grid turns read-only
    // on entry 2.
    press(Qt::Key_Down);
    EXPECT_FALSE(DM->TabDividas.isEditing());
    EXPECT_FALSE(grid->isEditable());
    EXPECT_EQ(DM->TabDividasCODIGO.value().toInt(), 2) << "the grid went down a row";
    // A key on the new row opens no editor; the focus is not on a line edit.
    typeKeys(QStringLiteral("9"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr)
        << "the next row is not typed into";
    // Both rows still have unit value equal to value, so the 1 typed into entry 1's unit value was
    // discarded. LIST joins the pairs in the order of the inner query.
    EXPECT_EQ(
        column(QStringLiteral("select list(cast(VALOR_UN as varchar(20)) || '/' || cast(VALOR as "
                              "varchar(20)), ' ') from (select * from TABDIVIDAS where CODIGO in (1, 2) "
                              "order by CODIGO)")),
        QStringLiteral("10.00/10.00 20.50/20.50"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
}

TEST_F(LedgerScreen, DeletingAnEntryTakesItsPurchaseLineInOneUnit) {
    openLedgerFor(QStringLiteral("ANA"));
    messages.answers.enqueue(QMessageBox::No);
    press(Qt::Key_F7);
    // Five entries were written in SetUp, and all of them are still there.
    EXPECT_EQ(count(QStringLiteral("TABDIVIDAS")), 5) << "No changes nothing";

    messages.answers.enqueue(QMessageBox::Yes);
    // After it goes, the current row is entry 2, the entry the next F7 deletes.
    press(Qt::Key_F7); // entry 1 has no purchase line
    EXPECT_EQ(column(QStringLiteral("select list(CODIGO) from TABDIVIDAS where CLIENTE = 1")),
              QStringLiteral("2,3,4"));
    EXPECT_EQ(count(QStringLiteral("TABDESC_COMPRAS")), 1);

    // A trigger that raises on every delete from TABDIVIDAS makes the entry refuse to go. The line
    // count being 1 again afterwards shows that the line's delete was undone with it.
    sql(QStringLiteral("create exception KEEP_ENTRY 'lançamento protegido'"));
    sql(QStringLiteral(
        "create trigger KEEP_ENTRY for TABDIVIDAS before delete as begin exception KEEP_ENTRY; end"));
    messages.answers.enqueue(QMessageBox::Yes);
    press(Qt::Key_F7); // entry 2 and its line: the entry refuses to go
    // The refusal comes up as a standard error message.
    EXPECT_EQ(messages.shown.last().kind, Messages::Kind::StandardError);
    EXPECT_EQ(count(QStringLiteral("TABDESC_COMPRAS")), 1) << "the purchase line came back with the entry";
    sql(QStringLiteral("drop trigger KEEP_ENTRY"));

    messages.answers.enqueue(QMessageBox::Yes);
    press(Qt::Key_F7);
    EXPECT_EQ(column(QStringLiteral("select list(CODIGO) from TABDIVIDAS where CLIENTE = 1")),
              QStringLiteral("3,4"));
    EXPECT_EQ(count(QStringLiteral("TABDESC_COMPRAS")), 0);
    // Entries 3 and 4 remain, but neither is open credit, so the total label is empty rather than
    // zero.
    EXPECT_TRUE(FDividas->DBText2->text().isEmpty()) << "no open entry left";
}

TEST_F(LedgerScreen, F12SavesTheChosenCustomersEntriesAsListedWithTheirTotal) {
    // Customer 4 has no entries at all, so its export has nothing to list.
    addCustomer(4, QStringLiteral("DORA"));
    showActive(FDividas);
    // Without a chosen customer, F12 only warns.
    press(Qt::Key_F12);
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|POR FAVOR SELECIONE O CLIENTE")});
    openLedgerFor(QStringLiteral("DORA"));
    press(Qt::Key_F12);
    EXPECT_EQ(messages.log().last(), QStringLiteral("warning|AVISO !|NADA PARA EXPORTAR: A LISTA ESTÁ VAZIA"))
        << "nothing open on credit";
    // An empty listing stops before any save dialog is asked for.
    EXPECT_TRUE(files.asked.isEmpty());
    // The log is cleared so the final check sees only the export's message.
    messages.clear();

    openLedgerFor(QStringLiteral("ANA"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ana.xlsx"));
    // The queued path answers the save dialog. The dialog's suggested start is conta- plus the
    // customer's name in lower case, in the documents folder.
    files.answers << path;
    FDividas->BPlanilha->click();
    EXPECT_EQ(files.startedAt,
              QStringList{QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(QStringLiteral("conta-ana.xlsx"))});
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("plain|Brolavi|Planilha gravada em ") + path});

    const ReadSheet sheet = readOneSheet(path);
    EXPECT_EQ(sheet.title, QStringLiteral("ANA"));
    // shownByGrid includes the header row, so two entries give three rows.
    const QVector<QStringList> grid = shownByGrid(*FDividas->DBGrid1);
    ASSERT_EQ(grid.size(), 3);
    ASSERT_EQ(sheet.rows.size(), 4) << "the header, both open entries and the total";
    EXPECT_EQ(sheet.shownRows().mid(0, 3), grid);
    // The due-date column, index 4, is written as date cells with the date format, not as text.
    for (const ReadCell& due : {sheet.rows[1][4], sheet.rows[2][4]}) {
        EXPECT_EQ(due.type, QStringLiteral("d"));
        EXPECT_EQ(due.format, Spreadsheet::DateFormat);
    }
    const QVector<ReadCell>& total = sheet.rows[3];
    EXPECT_EQ(total[0].shown(), QStringLiteral("Total"));
    // G is the seventh column, index 6, where VALOR sits. Rows 2 and 3 are the two entries below
    // header row 1.
    EXPECT_EQ(total[6].value.toString(), QStringLiteral("=SUM(G2:G3)"));
    EXPECT_EQ(total[6].format, Spreadsheet::MoneyFormat);
    // The cached result, 30.5, is rounded to 3050 cents rather than truncated, then formatted like
    // the screen's total.
    EXPECT_EQ(Currency::fromCents(qRound64(total[6].cached.toDouble() * 100)).format(),
              FDividas->DBText2->text());
    EXPECT_EQ(FDividas->DBText2->text(), QStringLiteral("R$ 30,50"));
}

} // namespace
