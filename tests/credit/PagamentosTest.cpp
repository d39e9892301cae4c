/*
 * Exercises the payment screen FPagamentos opened over the chosen customer's ledger. Each test
 * acts inside a callback given to pay or modal.onShow while the screen is up, then checks rows()
 * and messages.log(). RadioGroup1 picks the mode: index 0 pays the whole open total, 1 a part of
 * it, and 2 only the rows selected in the grid. SpeedButton2 and SpeedButton3 choose card or PIX
 * over the default cash. A partial payment replaces the open credit entries by a balance row and a
 * payment row. A change to the account made meanwhile from another connection makes every mode
 * store nothing.
 */
#include "PaymentFixture.h"
#include "Printers.h"
#include "TestDatabase.h"
#include "credit/uPagamentos.h"
#include "platform/widgets/RadioGroup.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

namespace {

TEST_F(Payment, APartialPaymentReplacesTheOpenEntriesByABalanceAndAPayment) {
    pay([this] {
        // Each opening starts in the total mode, paying in cash, with the three open credit
        // entries' sum of 300,00 shown.
        EXPECT_EQ(FPagamentos->RadioGroup1->itemIndex(), 0);
        EXPECT_EQ(FPagamentos->formOfPayment(), QStringLiteral("Dinheiro"));
        EXPECT_EQ(FPagamentos->DBText3->text(), QStringLiteral("R$ 300,00"));
        FPagamentos->SpeedButton2->click();
        FPagamentos->RadioGroup1->click(1);
        // The partial mode hides the selection sum.
        EXPECT_FALSE(FPagamentos->DBText3->isVisibleTo(FPagamentos));
        typeAmount(QStringLiteral("120"));
        // Queues the yes for the confirmation question that Enter asks.
        messagesAnswerYes();
        enter();
        // 300,00 − 120 leaves one open row of 180,00.
        EXPECT_EQ(FPagamentos->DBGrid1->model()->rowCount(), 1);
        EXPECT_EQ(FPagamentos->DBGrid1->cellText(0, 1), QStringLiteral("Saldo PARCIAL"));
        EXPECT_EQ(FPagamentos->DBText2->text(), QStringLiteral("R$ 180,00"));
        // A stored payment empties the amount box.
        EXPECT_TRUE(FPagamentos->Edit1->text().isEmpty());
    });
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("question|Confirmação|Deseja Confirmar o Pagamento?")});
    // Entries 1 to 3 are gone. Entry 6 is the new open balance and entry 7 the part paid by card;
    // the cash sale 4 and the already paid entry 5 are untouched.
    EXPECT_EQ(
        rows(),
        (QStringList{QStringLiteral("4|ITEM 4|9.00|NP|V|À Vista|-|-|2025-12-09"),
                     QStringLiteral("5|ITEM 5|30.00|PG|N|À Prazo|2025-01-02 08:00:00.0000|PIX|2025-12-09"),
                     QStringLiteral("6|Saldo PARCIAL|180.00|NP|N|À Prazo|-|-|2026-01-09"),
                     QStringLiteral("7|Pagamento Saldo PARCIAL|120.00|PG|N|À Prazo|2025-12-09 "
                                    "14:05:33.0000|Cartão|2026-01-09")}));
    EXPECT_EQ(FDividas->DBText2->text(), QStringLiteral("R$ 180,00"))
        << "the ledger behind shows the balance";
}

// One partial-payment case. balance is compared as the database renders it, with a point.
struct PartCase {
    const char* amount;
    bool pix;
    const char* balance; // "" when nothing is written
    const char* description;
    bool button = false; // F5 confirms without the check Enter makes
};

class PartialPayment : public Payment, public ::testing::WithParamInterface<PartCase> {};

TEST_P(PartialPayment, StoresWhatIsLeftOrRefusesTheAmount) {
    const PartCase& c = GetParam();
    pay([this, &c] {
        // Choosing PIX changes the balance row's description, as the first case below shows.
        if (c.pix)
            FPagamentos->SpeedButton3->click();
        FPagamentos->RadioGroup1->click(1);
        typeAmount(QString::fromUtf8(c.amount));
        messagesAnswerYes();
        if (c.button)
            QTest::keyClick(FPagamentos->Edit1, Qt::Key_F5);
        else
            enter();
    });
    const QString balance = QString::fromUtf8(c.balance);
    // A refused amount leaves the five rows and ends with a standard error naming what was typed.
    if (balance.isEmpty()) {
        EXPECT_EQ(rows().size(), 5) << "nothing changed";
        EXPECT_EQ(messages.shown.last().kind, Messages::Kind::StandardError);
        EXPECT_EQ(messages.shown.last().text,
                  QStringLiteral("'%1' não é um valor válido").arg(QString::fromUtf8(c.amount)));
    } else {
        // After a stored part payment the rows are entries 4, 5, 6 and 7, so index 2 is the new
        // balance. Fields 1 to 3 are its description, value and status.
        EXPECT_EQ(rows().at(2).section(u'|', 1, 3),
                  QString::fromUtf8(c.description) + u'|' + balance + QStringLiteral("|NP"));
    }
}

// 300 − 120 = 180. Paying 400 of 300 leaves −100, stored as a negative open balance, and 0 leaves
// the whole 300. An amount with a decimal comma and a fifteen-digit amount sent by F5 are both
// refused.
INSTANTIATE_TEST_SUITE_P(Amounts, PartialPayment,
                         ::testing::Values(PartCase{"120", true, "180.00", "Saldo Anterior"},
                                           PartCase{"400", false, "-100.00", "Saldo PARCIAL"},
                                           PartCase{"0", false, "300.00", "Saldo PARCIAL"},
                                           PartCase{"12,50", false, "", ""},
                                           PartCase{"999999999999999", false, "", "", true}));

TEST_F(Payment, APartialPaymentThatFailsLosesNoDebt) {
    // The trigger refuses only rows inserted as paid. The old entries and the balance row must
    // therefore come back or vanish together with the refused payment row.
    sql(QStringLiteral("create exception NO_PAYMENT 'pagamento recusado'"));
    sql(QStringLiteral("create trigger NO_PAYMENT for TABDIVIDAS before insert as begin "
                       "if (new.STATUS_PAG = 'PG') then exception NO_PAYMENT; end"));
    pay([this] {
        FPagamentos->RadioGroup1->click(1);
        typeAmount(QStringLiteral("120"));
        messagesAnswerYes();
        enter();
        // After the failure the screen still shows the old total.
        EXPECT_EQ(FPagamentos->DBText2->text(), QStringLiteral("R$ 300,00"));
    });
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("pagamento recusado")));
    EXPECT_EQ(rows().size(), 5);
    // Open credit, cash sales aside, still sums to 300.00.
    EXPECT_EQ(
        sqlValue(QStringLiteral("select cast(sum(VALOR) as varchar(20)) from TABDIVIDAS where CONTA <> 'V' "
                                "and STATUS_PAG = 'NP'"))
            .toString(),
        QStringLiteral("300.00"));
}

TEST_F(Payment, TotalWithEnterShowsTheChangeAndPaysOnlyTheOpenCreditEntries) {
    // Leaves entry 1 as the only nonzero open entry, so the total is 80.
    sql(QStringLiteral("update TABDIVIDAS set VALOR = 0 where CODIGO in (2, 3)"));
    sql(QStringLiteral("update TABDIVIDAS set VALOR = 80 where CODIGO = 1"));
    pay([this] {
        // 79,99 is under 80, so it only warns and empties the box.
        typeAmount(QStringLiteral("79,99"));
        enter();
        EXPECT_TRUE(FPagamentos->Edit1->text().isEmpty());
        typeAmount(QStringLiteral("100"));
        messagesAnswerNo();
        // Answering No keeps the entries open. The change of 100 − 80 = 20,00 is still shown and
        // the box is emptied.
        enter();
        EXPECT_EQ(FPagamentos->Label2->text(), QStringLiteral("R$ 20,00"));
        EXPECT_TRUE(FPagamentos->Edit1->text().isEmpty()) << "No empties the amount";
        typeAmount(QStringLiteral("100"));
        messagesAnswerYes();
        // Yes pays every open credit entry, those worth 0 included, which leaves the grid empty.
        enter();
        EXPECT_EQ(FPagamentos->DBGrid1->model()->rowCount(), 0);
        EXPECT_TRUE(FPagamentos->DBText2->text().isEmpty());
    });
    EXPECT_EQ(messages.log().first(), QStringLiteral("warning|AVISO !|VALOR MENOR QUE O VALOR A PAGAR"));
    const QStringList r = rows();
    // Rows 0 to 2 are entries 1 to 3, each now paid in cash.
    for (int i : {0, 1, 2})
        EXPECT_TRUE(
            r[i].endsWith(QStringLiteral("|PG|N|À Prazo|2025-12-09 14:05:33.0000|Dinheiro|2025-12-09")))
            << r[i].toStdString();
    EXPECT_EQ(r[3], QStringLiteral("4|ITEM 4|9.00|NP|V|À Vista|-|-|2025-12-09"))
        << "the cash sale stays open";
    EXPECT_TRUE(r[4].contains(QStringLiteral("2025-01-02 08:00:00.0000|PIX")))
        << "a paid entry keeps its payment";
}

TEST_F(Payment, SelectedRowsArePaidAlone) {
    pay([this] {
        DBGrid* grid = FPagamentos->DBGrid1;
        // The open entries read 100,00, 150,00 and 50,00. A click and a Ctrl-click select the
        // first and third, 150,00 in all, and switch the mode to index 2.
        const QRect first = grid->visualRect(grid->model()->index(0, 1));
        const QRect third = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
        EXPECT_EQ(FPagamentos->RadioGroup1->itemIndex(), 2);
        EXPECT_EQ(FPagamentos->DBText3->text(), QStringLiteral("R$ 150,00"));
        EXPECT_EQ(QApplication::focusWidget(), FPagamentos->Edit1);
        // 149 is one short of the selection, so it only warns.
        typeAmount(QStringLiteral("149"));
        enter();
        typeAmount(QStringLiteral("200"));
        messagesAnswerYes();
        enter();
        // 200 − 150 = 50,00 change, and the middle entry is the one row left.
        EXPECT_EQ(FPagamentos->Label2->text(), QStringLiteral("R$ 50,00"));
        EXPECT_EQ(FPagamentos->DBGrid1->model()->rowCount(), 1);

        const QPoint row = grid->visualRect(grid->model()->index(0, 1)).center();
        // The first Ctrl-click adds the remaining row to the selection.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row);
        // A second click later than a double click's interval takes the row out of the selection again.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row,
                          QApplication::doubleClickInterval() + 50);
        EXPECT_TRUE(FPagamentos->DBText3->text().isEmpty()) << "the selection was cleared again";
        typeAmount(QStringLiteral("10"));
        // With an amount but no selection, F5 asks for a selection; with neither, it asks for
        // both.
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F5);
        FPagamentos->Edit1->clear();
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F5);
    });
    EXPECT_EQ(
        messages.log(),
        (QStringList{
            QStringLiteral("warning|AVISO !|VALOR MENOR QUE O VALOR A PAGAR"),
            QStringLiteral("question|Confirmação|Deseja Confirmar o Pagamento?"),
            QStringLiteral("warning|AVISO !|FAVOR SELECIONE UM REGISTRO NA TABELA A(S) CONTA(S) A PAGAR "),
            QStringLiteral(
                "warning|AVISO !|FAVOR DIGITE O VALOR E SELECIONE NA TABELA A(S) CONTA(S) A PAGAR ")}));
    const QStringList r = rows();
    // Entry 2, never selected, stays open.
    EXPECT_TRUE(r[0].contains(QStringLiteral("|PG|"))) << r[0].toStdString();
    EXPECT_TRUE(r[1].contains(QStringLiteral("|NP|")));
    EXPECT_TRUE(r[2].contains(QStringLiteral("|PG|")));
}

TEST_F(Payment, TheChangeShownIsThatOfThePaymentJustConfirmed) {
    pay([this] {
        DBGrid* grid = FPagamentos->DBGrid1;
        // Selects only the first entry, worth 100,00.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        typeAmount(QStringLiteral("166,67"));
        messagesAnswerYes();
        enter();
        // 166,67 − 100 = 66,67.
        EXPECT_EQ(FPagamentos->Label2->text(), QStringLiteral("R$ 66,67"));
        // The remaining 150 + 50 = 200 is then paid in part, with 100.
        FPagamentos->RadioGroup1->click(1);
        typeAmount(QStringLiteral("100"));
        messagesAnswerYes();
        enter();
        EXPECT_EQ(FPagamentos->Label2->text(), QStringLiteral("R$ 0,00"))
            << "a part payment gives nothing back";
    });
    // Both the first entry and the part-payment row were paid in cash, the default.
    EXPECT_EQ(column(QStringLiteral("select list(DESCRICAO) from (select DESCRICAO from TABDIVIDAS where "
                                    "STATUS_PAG = 'PG' and FORM_PAG = 'Dinheiro' order by CODIGO)")),
              QStringLiteral("ITEM 1,Pagamento Saldo PARCIAL"));
}

TEST_F(Payment, TheSumShownFollowsASelectionMovedWithTheKeys) {
    pay([this] {
        DBGrid* grid = FPagamentos->DBGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        EXPECT_EQ(FPagamentos->DBText3->text(), QStringLiteral("R$ 100,00"));
        // Down moves the selection rather than extending it, so the sum is the second entry's
        // 150,00 alone.
        QTest::keyClick(grid, Qt::Key_Down); // the selection moves to the second entry
        EXPECT_EQ(FPagamentos->DBText3->text(), QStringLiteral("R$ 150,00"));
        typeAmount(QStringLiteral("200"));
        messagesAnswerYes();
        enter();
        // 200 − 150 = 50,00.
        EXPECT_EQ(FPagamentos->Label2->text(), QStringLiteral("R$ 50,00"));
    });
    // Among the first four entries only entry 2 got paid; entry 5 was paid from the start.
    EXPECT_EQ(
        column(QStringLiteral("select list(CODIGO) from TABDIVIDAS where STATUS_PAG = 'PG' and CODIGO < 5")),
        QStringLiteral("2"))
        << "what was paid is what was shown";
}

TEST_F(Payment, ASecondConfirmationOfASelectionAsksForANewSelection) {
    pay([this] {
        DBGrid* grid = FPagamentos->DBGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        typeAmount(QStringLiteral("200"));
        messagesAnswerYes();
        enter();
        // The first payment used up the selection, so the second Enter asks for a new one instead
        // of paying again.
        typeAmount(QStringLiteral("20"));
        messagesAnswerYes();
        enter();
        EXPECT_TRUE(FPagamentos->DBText3->text().isEmpty());
    });
    EXPECT_EQ(
        messages.log(),
        (QStringList{
            QStringLiteral("question|Confirmação|Deseja Confirmar o Pagamento?"),
            QStringLiteral("warning|AVISO !|FAVOR SELECIONE UM REGISTRO NA TABELA A(S) CONTA(S) A PAGAR ")}));
    // Entry 5, paid from the start, and entry 1.
    EXPECT_EQ(column(QStringLiteral("select count(*) from TABDIVIDAS where STATUS_PAG = 'PG'")),
              QStringLiteral("2"));
}

TEST_F(Payment, NothingOpenIsNothingToPay) {
    // Customer 2 exists but has no entries.
    addCustomer(2, QStringLiteral("BIA"));
    openLedgerFor(QStringLiteral("BIA"));
    modal.onShow(QStringLiteral("FPagamentos"), [this](QDialog*) {
        typeAmount(QStringLiteral("10"));
        messagesAnswerYes();
        // The log holds no question, so the answers queued here go unused. One empty-database
        // warning comes each from the total mode, the partial mode and F5.
        enter(); // Total
        FPagamentos->RadioGroup1->click(1);
        typeAmount(QStringLiteral("10"));
        messagesAnswerYes();
        enter();
        typeAmount(QStringLiteral("10"));
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F5);
    });
    // F5 on the ledger is what opens FPagamentos here.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.log(), QStringList(3, QStringLiteral("warning|AVISO !|BANCO DE DADOS VAZIO")));
    EXPECT_EQ(rows().size(), 5) << "nothing written";
}

TEST_F(Payment, ConfirmingWithoutAnAmountWarnsAndReopeningResetsTheScreen) {
    pay([] {
        // PIX with an empty box, then partial with an empty box, are each refused by F5 with a
        // request for a value.
        FPagamentos->SpeedButton3->click();
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F5);
        FPagamentos->RadioGroup1->click(1);
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F5);
        // Enter runs the value check, so the empty text is reported as not a valid value.
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_Return);
    });
    EXPECT_EQ(messages.log(),
              (QStringList{QStringLiteral("warning|AVISO !|FAVOR DIGITE O VALOR"),
                           QStringLiteral("warning|AVISO !|FAVOR DIGITE O VALOR"),
                           QStringLiteral("standard-error|Brolavi|'' não é um valor válido")}));
    // Reopening keeps neither the PIX choice nor the partial mode of the last showing.
    modal.onShow(QStringLiteral("FPagamentos"), [](QDialog*) {
        EXPECT_EQ(FPagamentos->formOfPayment(), QStringLiteral("Dinheiro"));
        EXPECT_EQ(FPagamentos->RadioGroup1->itemIndex(), 0);
    });
    press(Qt::Key_F5);
    EXPECT_EQ(rows().size(), 5);
}

// Another till changes Ana's account while this till's payment screen shows it; the payment made as the
// screen showed the account stores nothing, says why, and the screen shows the account as it now is.
struct ChangedMeanwhile {
    const char* mode;
    const char* otherTill; // a statement the other till runs
    // Acts on the open screen to make the payment in this mode. rowsAfter and totalAfter are what
    // the screen must show once it reloads.
    std::function<void()> pay;
    int rowsAfter;
    const char* totalAfter;
};

// gtest prints a parameter with this, so failures name the mode.
void PrintTo(const ChangedMeanwhile& c, std::ostream* out) {
    *out << c.mode;
}

void typeAndEnter(const QString& amount) {
    // Clearing first keeps any text left in the box from joining the amount.
    FPagamentos->Edit1->clear();
    QTest::keyClicks(FPagamentos->Edit1, amount);
    QTest::keyClick(FPagamentos->Edit1, Qt::Key_Return);
}

class PaymentOfAChangedAccount : public Payment, public ::testing::WithParamInterface<ChangedMeanwhile> {};

// Adds open credit entry 6 of 50 for customer 1, taking the open total from 300 to 350.
const char* const soldFifty =
    "insert into TABDIVIDAS (CODIGO, CLIENTE, DESCRICAO, VALOR, STATUS_PAG, CONTA, PARCELA) values (6, 1, "
    "'TV', 50, 'NP', 'N', 'À Prazo')";

TEST_P(PaymentOfAChangedAccount, StoresNothingAndShowsTheAccountAgain) {
    const ChangedMeanwhile& c = GetParam();
    QStringList afterTheOtherTill;
    pay([&] {
        // A second connection to the same database file acts as the other till. It runs its
        // statement while this screen still shows the old account.
        connectTo(db.path())->execute(QString::fromUtf8(c.otherTill));
        // What the other till left is exactly what must remain after the refused payment.
        afterTheOtherTill = rows();
        messagesAnswerYes();
        c.pay();
        EXPECT_EQ(FPagamentos->DBGrid1->model()->rowCount(), c.rowsAfter);
        EXPECT_EQ(FPagamentos->DBText2->text(), QString::fromUtf8(c.totalAfter));
        EXPECT_TRUE(FPagamentos->Label2->text().isEmpty()) << "no change is given for a payment not made";
    });
    EXPECT_EQ(
        messages.log(),
        (QStringList{QStringLiteral("question|Confirmação|Deseja Confirmar o Pagamento?"),
                     QStringLiteral("warning|AVISO !|A CONTA DESTE CLIENTE FOI ALTERADA EM OUTRO CAIXA: O "
                                    "PAGAMENTO NÃO FOI FEITO. CONFIRA A CONTA ATUALIZADA E FAÇA O "
                                    "PAGAMENTO NOVAMENTE.")}));
    EXPECT_EQ(rows(), afterTheOtherTill);
    EXPECT_EQ(FDividas->DBText2->text(), QString::fromUtf8(c.totalAfter)) << "the ledger behind too";
}

// In the total and partial modes, entry 6 makes four open rows worth 350,00. In the selection
// mode, entry 1 was paid elsewhere, leaving entries 2 and 3: 150 + 50 = 200,00.
INSTANTIATE_TEST_SUITE_P(
    Modes, PaymentOfAChangedAccount,
    ::testing::Values(
        ChangedMeanwhile{"Total", soldFifty, [] { typeAndEnter(QStringLiteral("400")); }, 4, "R$ 350,00"},
        ChangedMeanwhile{"Parcial", soldFifty,
                         [] {
                             FPagamentos->RadioGroup1->click(1);
                             typeAndEnter(QStringLiteral("100"));
                         },
                         4, "R$ 350,00"},
        ChangedMeanwhile{"Selecionar Campos",
                         "update TABDIVIDAS set STATUS_PAG = 'PG', FORM_PAG = 'Cartão', DATA_PAG = "
                         "'2025-12-09 14:00:00' where CODIGO = 1",
                         [] {
                             DBGrid* grid = FPagamentos->DBGrid1;
                             const QRect first = grid->visualRect(grid->model()->index(0, 1));
                             const QRect third = grid->visualRect(grid->model()->index(2, 1));
                             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
                             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                               third.center());
                             typeAndEnter(QStringLiteral("150"));
                         },
                         2, "R$ 200,00"}),
    [](const ::testing::TestParamInfo<ChangedMeanwhile>& shown) {
        // gtest parameter names may not hold spaces, so "Selecionar Campos" becomes
        // "SelecionarCampos".
        return QString::fromUtf8(shown.param.mode).remove(u' ').toStdString();
    });

} // namespace
