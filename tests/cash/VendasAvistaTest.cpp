/*
 * Tests for the cash-sale form FVendasAvista, driven through simulated keys and clicks, with
 * checks on the rows it writes to TABDIVIDAS and TABDESC_COMPRAS. The CashSale fixture adds two
 * customers. openFor shows the form and picks a customer through a handler for the search dialog,
 * and item types one item and confirms it. lastEntry and lastLine read back the newest rows. Each
 * dialog handler is registered before the key that opens that modal dialog, because the dialog
 * blocks until the handler closes it. CashSaleReceipt repeats the printing test for three paper
 * widths.
 */
#include "LedgerFixture.h"
#include "Printers.h"
#include "ReceiptPaper.h"
#include "cash/uVendasAvista.h"
#include "credit/uPagamentos.h"
#include "data/Shop.h"
#include "platform/widgets/RadioGroup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Two customers, codes 1 and 2, so that checks on the customer filter can show which customer's
// rows are left out.
class CashSale : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        addCustomer(1, QStringLiteral("ANA"));
        addCustomer(2, QStringLiteral("BETO"));
    }
    // The cash sale in normal mode with a customer chosen through the picker.
    void openFor(const QString& name) {
        showActive(FVendasAvista);
        // The dialog is modal, so its handler must exist before F2 opens it. locate moves
        // TabCadCli to the customer's row, and the double-click takes that row. A failed ASSERT
        // only leaves the lambda, but gtest still records the failure.
        modal.onShow(QStringLiteral("FPesquisaCli"), [name](QDialog*) {
            ASSERT_TRUE(DM->TabCadCli.locate(QStringLiteral("NOME"), name));
            FPesquisaCli->DBGrid1DblClick();
        });
        press(Qt::Key_F2);
        // The picker took the focus, so the form is made active again before further keys are sent
        // to it.
        QApplication::setActiveWindow(FVendasAvista);
    }
    // F4 starts a new item and each Return moves to the next field. selectAll makes the typed
    // quantity replace the field's current text instead of adding to it.
    void item(const QString& description, const QString& quantity, const QString& unit) {
        press(Qt::Key_F4);
        type(description);
        press(Qt::Key_Return);
        FVendasAvista->Edit3->selectAll();
        type(quantity);
        press(Qt::Key_Return);
        type(unit);
        press(Qt::Key_Return); // Enter in the unit value confirms
    }
    // The first listed item clicked, as the shopkeeper picks one to correct.
    void clickFirstItem() {
        // Clicks the centre of column 1 in row 0, so the form reacts as it does to a real mouse
        // selection.
        DBGrid* grid = FVendasAvista->DBGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
    }
    // Newest TABDIVIDAS row by highest CODIGO, with its fields joined by '|' so that tests can
    // take them with section(). The positions are 0 CODIGO, 1 CLIENTE, 2 DESCRICAO, 3 QUANTIDADE,
    // 4 VALOR_UN, 5 VALOR, 6 PARCELA, 7 CONTA, 8 STATUS_PAG and 9 DATA_VENC. The casts give dot
    // decimals such as 2.50.
    QString lastEntry() {
        return column(QStringLiteral(
            "select first 1 CODIGO || '|' || CLIENTE || '|' || DESCRICAO || '|' || QUANTIDADE || '|' || "
            "cast(VALOR_UN as varchar(20)) || '|' || cast(VALOR as varchar(20)) || '|' || PARCELA || '|' || "
            "CONTA "
            "|| '|' || STATUS_PAG || '|' || cast(DATA_VENC as varchar(10)) from TABDIVIDAS order by CODIGO "
            "desc"));
    }
    // Newest TABDESC_COMPRAS row in the same style. Its last field, COD_VENDA, holds the CODIGO of
    // the TABDIVIDAS entry it belongs to.
    QString lastLine() {
        return column(QStringLiteral(
            "select first 1 CODIGO || '|' || CLIENTE || '|' || DESCRICAO || '|' || QUANTIDADE || '|' || "
            "cast(VALOR_UN as varchar(20)) || '|' || cast(VALOR as varchar(20)) || '|' || STATUS || '|' || "
            "COD_VENDA "
            "from TABDESC_COMPRAS order by CODIGO desc"));
    }
};

TEST_F(CashSale, StoresEachItemWithItsPurchaseLine) {
    // Forty paid rows at 1,00 for customer 2, with conta N. The customer's filter must hide them,
    // or they would add 40,00 to the total.
    for (int code = 1; code <= 40; ++code)
        addEntry(code, 2, QStringLiteral("1,00"), QDate(2025, 1, 1), "PG", "N");
    addEntry(41, 1, QStringLiteral("4,00"), clock.currentDateTime().date(), "NP", "V");
    showActive(FVendasAvista);
    EXPECT_TRUE(FVendasAvista->DBText1->text().isEmpty()) << "no customer until one is chosen";
    // F4 before any customer is chosen must only warn.
    press(Qt::Key_F4);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral(
                  "warning|AVISO !|POR FAVOR SELECIONE O CLIENTE ANTES DE CADASTRAR UMA NOVA VENDA")});
    messages.clear();
    openFor(QStringLiteral("ANA"));
    // Only ANA's unpaid V entries remain, so the total is entry 41 alone, R$ 4,00.
    EXPECT_EQ(DM->TabDividas.filter(), QStringLiteral("Cliente LIKE'1'AND Status_Pag ='NP'AND Conta ='V'"));
    EXPECT_EQ(FVendasAvista->DBText1->text(), QStringLiteral("ANA"));
    EXPECT_EQ(FVendasAvista->DBText2->text(), QStringLiteral("R$ 4,00"));
    // What the total shows while the item is written: never every customer's entries (R$ 44,00 / R$ 51,50).
    QStringList totals;
    QObject watcher;
    // Records the total label at every change of the dataset while the item is written. The
    // connections end when watcher goes out of scope.
    for (auto signal : {&Dataset::rowsChanged, &Dataset::currentChanged})
        QObject::connect(&DM->TabDividas, signal, &watcher,
                         [&] { totals << FVendasAvista->DBText2->text(); });
    item(QStringLiteral("cafe"), QStringLiteral("3"), QStringLiteral("2,50"));
    // 4,00 is the total before the item and 11,50 is 4,00 + 3 × 2,50 after it. Any other value
    // left, such as 44,00 (all forty paid rows plus 4,00) or 51,50, is a total that briefly
    // counted other rows.
    totals.removeAll(QStringLiteral("R$ 4,00"));
    totals.removeAll(QStringLiteral("R$ 11,50"));
    EXPECT_TRUE(totals.isEmpty()) << totals.join(u' ').toStdString();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    // Code 42 follows the seeded 41, and 7.50 = 3 × 2.50.
    EXPECT_EQ(lastEntry(), QStringLiteral("42|1|CAFE|3|2.50|7.50|À Vista|V|NP|2025-12-09"));
    // The purchase line gets its own code 1 and points to entry 42 through its last field.
    EXPECT_EQ(lastLine(), QStringLiteral("1|1|CAFE|3|2.50|7.50|À Vista|42"));
    EXPECT_EQ(FVendasAvista->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(FVendasAvista->DBText2->text(), QStringLiteral("R$ 11,50"));
    EXPECT_TRUE(FVendasAvista->Edit1->isReadOnly()) << "the next item needs Novo again";
    EXPECT_FALSE(FVendasAvista->BConfirmar->isVisibleTo(FVendasAvista));

    // Return in the unit field when no item was started must warn about the description and store
    // nothing.
    FVendasAvista->Edit2->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|POR FAVOR DIGITE A DESCRIÇÃO ")});
}

TEST_F(CashSale, AnItemIsCorrectedFromTheGridWithAPlainUnitValue) {
    openFor(QStringLiteral("ANA"));
    item(QStringLiteral("pao"), QStringLiteral("4"), QStringLiteral("2,50"));
    clickFirstItem();
    EXPECT_EQ(FVendasAvista->Edit1->text(), QStringLiteral("PAO"));
    EXPECT_EQ(FVendasAvista->Edit2->text(), QStringLiteral("R$ 2,50"));
    EXPECT_EQ(FVendasAvista->Edit3->text(), QStringLiteral("4"));
    // F6 starts the correction. The unit field still holds the currency text "R$ 2,50", which
    // fails conversion, so the entry keeps 2.50 and 10.00.
    press(Qt::Key_F6);
    FVendasAvista->Edit2->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("standard-error|Brolavi|'R$ 2,50' não é um valor válido")});
    EXPECT_EQ(lastEntry().section(u'|', 4, 5), QStringLiteral("2.50|10.00")) << "nothing changed";
    // A plain value goes through: 4 × 3,00 = 12,00. Only the entry changes, and the purchase line
    // keeps the values it was sold with.
    FVendasAvista->Edit2->setText(QStringLiteral("3,00"));
    FVendasAvista->Edit2->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(lastEntry().section(u'|', 4, 5), QStringLiteral("3.00|12.00"));
    EXPECT_EQ(lastLine(), QStringLiteral("1|1|PAO|4|2.50|10.00|À Vista|1"))
        << "the purchase line stays as sold";
    EXPECT_FALSE(DM->TabDividas.isEditing());
}

TEST_F(CashSale, EditarWithADescriptionShownButNoItemListedDoesNothing) {
    openFor(QStringLiteral("ANA"));
    item(QStringLiteral("pao"), QStringLiteral("4"), QStringLiteral("2,50"));
    clickFirstItem();
    ASSERT_EQ(FVendasAvista->Edit1->text(), QStringLiteral("PAO"));
    // Paid in full: the item leaves the list, its description stays on screen.
    modal.onShow(QStringLiteral("FPagamentos"), [this](QDialog*) {
        QTest::keyClicks(FPagamentos->Edit1, QStringLiteral("10"));
        messagesAnswerYes();
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_Return);
    });
    press(Qt::Key_F5);
    QApplication::setActiveWindow(FVendasAvista);
    ASSERT_EQ(FVendasAvista->Edit1->text(), QStringLiteral("PAO"));
    ASSERT_TRUE(DM->TabDividas.isEmpty());
    messages.clear();
    // With the list empty, F6 must neither open an edit nor show a message.
    press(Qt::Key_F6);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    EXPECT_FALSE(DM->TabDividas.isEditing());
    // Sections 2 to 5 give description, quantity, unit value and value, and section 8 gives the
    // status, so the paid row must be untouched apart from PG.
    EXPECT_EQ(lastEntry().section(u'|', 2, 5) + lastEntry().section(u'|', 8, 8),
              QStringLiteral("PAO|4|2.50|10.00PG"));
}

TEST_F(CashSale, PaymentWaitsUntilACorrectionIsFinished) {
    openFor(QStringLiteral("ANA"));
    item(QStringLiteral("pao"), QStringLiteral("4"), QStringLiteral("2,50"));
    clickFirstItem();
    press(Qt::Key_F6);
    FVendasAvista->Edit2->setText(QStringLiteral("3,00"));
    // F5 during an open correction must not open the payment dialog.
    press(Qt::Key_F5);
    EXPECT_FALSE(modal.shown.contains(QStringLiteral("FPagamentos"))) << "no payment while correcting";
    FVendasAvista->Edit2->setFocus();
    press(Qt::Key_Return);
    // Finishing the correction updates the existing row instead of inserting a second one.
    EXPECT_EQ(count(QStringLiteral("TABDIVIDAS")), 1) << "the correction is no new item";
    EXPECT_EQ(lastEntry().section(u'|', 2, 5), QStringLiteral("PAO|4|3.00|12.00"));
}

TEST_F(CashSale, DeletingAnItemTakesExactlyItsPurchaseLine) {
    const QDate today = clock.currentDateTime().date();
    auto line = [this, today](int code, int customer, int entry) {
        DM->FDConnection1.execute(
            QStringLiteral("insert into TABDESC_COMPRAS (CODIGO, CLIENTE, DATA, STATUS, "
                           "COD_VENDA) values (?, ?, ?, 'À Vista', ?)"),
            {code, customer, today, entry});
    };
    // Three purchase lines: 6 for customer 2 with COD_VENDA 1, 7 for customer 1 with COD_VENDA 1,
    // and 8 for customer 1 with COD_VENDA 2.
    line(6, 2, 1); // another customer's settled item that once had code 1
    line(7, 1, 1);
    line(8, 1, 2);
    addEntry(1, 1, QStringLiteral("1,00"), today, "NP", "V");
    addEntry(2, 1, QStringLiteral("2,00"), today, "NP", "V");
    openFor(QStringLiteral("ANA"));
    // The purchase-line dataset is not open, so the delete must find its line without it.
    EXPECT_FALSE(DM->TabDesc_Compras.isOpen());
    // Answers the delete confirmation.
    messages.answers.enqueue(QMessageBox::Yes);
    press(Qt::Key_F7); // the first item, code 1
    EXPECT_EQ(column(QStringLiteral("select list(CODIGO) from (select CODIGO from TABDESC_COMPRAS order by "
                                    "CODIGO)")),
              QStringLiteral("6,8"));
    EXPECT_EQ(column(QStringLiteral("select list(CODIGO) from TABDIVIDAS")), QStringLiteral("2"));
}

TEST_F(CashSale, AnItemWhoseLineFailsIsNotStored) {
    // The trigger rejects every insert into TABDESC_COMPRAS, so the new entry must be refused
    // along with its line.
    sql(QStringLiteral("create exception NO_LINE 'linha recusada'"));
    sql(QStringLiteral(
        "create trigger NO_LINE for TABDESC_COMPRAS before insert as begin exception NO_LINE; end"));
    openFor(QStringLiteral("ANA"));
    item(QStringLiteral("leite"), QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("linha recusada")));
    EXPECT_EQ(count(QStringLiteral("TABDIVIDAS")), 0) << "no entry without its purchase line";
    EXPECT_EQ(FVendasAvista->Edit1->text(), QStringLiteral("LEITE")) << "the fields keep what was typed";
    // After the failure the form goes back to the same customer filter.
    EXPECT_EQ(DM->TabDividas.filter(), QStringLiteral("Cliente LIKE'1'AND Status_Pag ='NP'AND Conta ='V'"));
}

TEST_F(CashSale, IsPaidInFullOnlyItsCashItems) {
    const QDate today = clock.currentDateTime().date();
    addEntry(1, 1, QStringLiteral("1,00"), today, "NP", "V");
    // Entry 2 is conta N, so the cash payment must neither count nor settle it.
    addEntry(2, 1, QStringLiteral("50,00"), today, "NP", "N");
    openFor(QStringLiteral("ANA"));
    item(QStringLiteral("cafe"), QStringLiteral("2"), QStringLiteral("3"));
    modal.onShow(QStringLiteral("FPagamentos"), [this](QDialog*) {
        EXPECT_FALSE(FPagamentos->RadioGroup1->isEnabled()) << "only Total from the cash sale";
        // 1,00 + 2 × 3,00 = 7,00. The 50,00 on conta N is left out.
        EXPECT_EQ(FPagamentos->DBText3->text(), QStringLiteral("R$ 7,00"));
        FPagamentos->SpeedButton3->click();
        QTest::keyClicks(FPagamentos->Edit1, QStringLiteral("10"));
        messagesAnswerYes();
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_Return);
        // Paying 10,00 against 7,00 leaves 3,00 in change.
        EXPECT_EQ(FPagamentos->Label2->text(), QStringLiteral("R$ 3,00"));
        EXPECT_EQ(FPagamentos->DBGrid1->model()->rowCount(), 0);
    });
    press(Qt::Key_F5);
    // Entries 1 and 3 are settled and recorded as PIX, while entry 2 stays NP with no form of
    // payment.
    EXPECT_EQ(column(QStringLiteral(
                  "select list(CODIGO || ':' || STATUS_PAG || ':' || coalesce(FORM_PAG, '-'), ' ') "
                  "from TABDIVIDAS")),
              QStringLiteral("1:PG:PIX 2:NP:- 3:PG:PIX"));
    EXPECT_EQ(FVendasAvista->DBGrid1->model()->rowCount(), 0);
}

TEST_F(CashSale, ClosingAndReopeningReturnsToNormalMode) {
    // AvulsoTrue is set before showing, so the form opens in its walk-in mode with customer search
    // disabled.
    FVendasAvista->AvulsoTrue = true;
    showActive(FVendasAvista);
    EXPECT_FALSE(FVendasAvista->BPesquisar->isEnabled());
    press(Qt::Key_F2);
    EXPECT_TRUE(modal.shown.isEmpty()) << "F2 does nothing for the walk-in customer";
    FVendasAvista->close();
    // Closing clears the flag, so the next show is back in normal mode with search enabled.
    EXPECT_FALSE(FVendasAvista->AvulsoTrue);
    showActive(FVendasAvista);
    EXPECT_TRUE(FVendasAvista->BPesquisar->isEnabled());
    EXPECT_EQ(FVendasAvista->BPesquisar->text(), QStringLiteral("Pesquisar\nClientes [F2]"));
}

TEST_F(CashSale, TheUnitValueTakesOnlyDigitsAndTheComma) {
    openFor(QStringLiteral("ANA"));
    press(Qt::Key_F4);
    FVendasAvista->Edit2->setFocus();
    // The minus sign, letters and space are dropped, so "-2a 0,5x" becomes "20,5".
    type(QStringLiteral("-2a 0,5x"));
    EXPECT_EQ(FVendasAvista->Edit2->text(), QStringLiteral("20,5"));
}

TEST_F(CashSale, EditingAfterMovingWithTheKeysChangesTheRowShown) {
    openFor(QStringLiteral("ANA"));
    item(QStringLiteral("arroz"), QStringLiteral("1"), QStringLiteral("5"));
    item(QStringLiteral("estorno"), QStringLiteral("1"), QStringLiteral("2"));
    clickFirstItem();
    ASSERT_EQ(FVendasAvista->Edit1->text(), QStringLiteral("ARROZ"));
    // Down moves the current row, and the fields follow it to the second item.
    press(Qt::Key_Down);
    EXPECT_EQ(FVendasAvista->Edit1->text(), QStringLiteral("ESTORNO"));
    press(Qt::Key_F6);
    // The two Returns pass the description and quantity, so the new value goes into the unit
    // field. With quantity 1, ESTORNO becomes 10.00 and ARROZ stays 5.00.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    FVendasAvista->Edit2->selectAll();
    type(QStringLiteral("10"));
    press(Qt::Key_Return);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("select list(DESCRICAO || '/' || cast(VALOR as varchar(20)), ' ') from "
                                    "(select * from TABDIVIDAS order by CODIGO)")),
              QStringLiteral("ARROZ/5.00 ESTORNO/10.00"));
}

// Each instance stores one ReceiptWidth in the shop details before printing.
class CashSaleReceipt : public CashSale, public ::testing::WithParamInterface<ReceiptWidth> {};

TEST_P(CashSaleReceipt, PrintsOnOnePageOfTheShopsPaperWithThePixSymbolOnARoll) {
    ShopDetails shop;
    shop.name = QStringLiteral("PADARIA E CONFEITARIA PÃO DOURADO");
    shop.document = QStringLiteral("529.982.247-25");
    shop.pixKind = PixKeyKind::Document;
    shop.pixKey = shop.document;
    // The long shop name and cake description test that wrapped text still fits on one page of
    // each paper.
    shop.receiptWidth = GetParam();
    Shop(DM->FDConnection1).save(shop);
    const QString cake = QStringLiteral(
        "BOLO DE ROLO RECHEADO COM GOIABADA CASCAO E COBERTURA DE ACUCAR CRISTAL TAMANHO FAMILIA");
    openFor(QStringLiteral("ANA"));
    item(cake, QStringLiteral("2"), QStringLiteral("35,50"));
    item(QStringLiteral("cafe"), QStringLiteral("1"), QStringLiteral("4"));
    modal.onShow(QStringLiteral("FPagamentos"), [this](QDialog*) {
        FPagamentos->SpeedButton3->click();
        QTest::keyClicks(FPagamentos->Edit1, QStringLiteral("80"));
        messagesAnswerYes();
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_Return);
        // Return confirms the payment and F8 prints the receipt.
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F8);
    });
    press(Qt::Key_F5);
    ASSERT_EQ(printing.shown.size(), 1) << messages.log().join(u'\n').toStdString();
    const Report::Prepared& receipt = printing.last();
    ReceiptPaper::expectOnItsPaper(receipt, GetParam());
    QStringList items;
    // Texts are collected object by object in this order. The expected list reads 2 × 35,50 =
    // 71,00, then 4,00, a paid total of 75,00, 80 − 75 = 5,00 change and 0,00 still open.
    for (const char* object : {"DBReciboDESCRICAO", "DBReciboVALOR", "Paid", "Change", "StillOpen"})
        for (const Report::Item* printed : receipt.itemsOf(QLatin1String(object)))
            items << printed->text;
    EXPECT_EQ(items, (QStringList{cake, "CAFE", "R$ 71,00", "R$ 4,00", "R$ 75,00", "R$ 5,00", "R$ 0,00"}));
    // The Pix QR code is printed only on the two roll widths, never on A4.
    EXPECT_EQ(receipt.itemsOf(QStringLiteral("PixQrCode")).size(), GetParam() == ReceiptWidth::A4 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Papers, CashSaleReceipt,
                         ::testing::Values(ReceiptWidth::A4, ReceiptWidth::Roll80, ReceiptWidth::Roll58),
                         [](const ::testing::TestParamInfo<ReceiptWidth>& param) {
                             // Each instance is named by the paper width in digits, which gtest
                             // accepts in a parameter name.
                             return std::to_string(Shop::paperWidth(param.param));
                         });

} // namespace
