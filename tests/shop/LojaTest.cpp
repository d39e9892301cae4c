/*
 * Drives the shop-details screen FLoja from the keyboard, as a user would, and checks what
 * Shop::details reads back from the database. That covers upper-cased text, a formatted CNPJ and
 * phone, a lowercased e-mail Pix key, warnings that keep the caret in the wrong field and store
 * nothing, and the receipt paper choice. Screens opened modally are run through modal.onShow
 * scripts, and message boxes are recorded in messages.
 */
#include "Printers.h"
#include "ProgramFixture.h"
#include "ShopPrinters.h"
#include "app/uBrolavi.h"
#include "data/Shop.h"
#include "data/uDM.h"
#include "platform/widgets/ModalHost.h"
#include "shop/uLoja.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

class Loja : public ProgramFixture {
protected:
    // Key by key; a letter with no key of its own (Ã) arrives as its text, as a keyboard layout sends it.
    static void type(QWidget* field, const QString& text) {
        // ASCII characters go out as real key clicks; any other character goes out as a
        // Key_unknown event carrying its text.
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(field, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Selects all and deletes first, so any text already loaded in the field is replaced rather
    // than appended to.
    static void retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        type(field, text);
    }
    // F5 goes to whichever widget has the focus, as when the user presses it anywhere on the
    // screen.
    static void save() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); }
    // Reads from the database connection, not from the screen, so it shows only what a save really
    // stored.
    ShopDetails stored() { return Shop(DM->FDConnection1).details(); }
};

TEST_F(Loja, TheDetailsTypedAreStoredInTheirOneFormAndShownAgain) {
    createUsers({{QStringLiteral("MASTER"), QStringLiteral("907438"), QStringLiteral("M")}});
    logInAs(QStringLiteral("MASTER"));
    ModalHost::show(TelaInicial);
    // Queued before BLoja is clicked, so the script runs once FLoja opens modally from the start
    // screen.
    modal.onShow(QStringLiteral("FLoja"), [this](QDialog*) {
        EXPECT_EQ(FLoja->Edit1->text(), QString()) << "nothing stored yet";
        EXPECT_EQ(QApplication::focusWidget(), FLoja->Edit1);
        type(FLoja->Edit1, QStringLiteral("mercearia são josé"));
        QTest::keyClick(FLoja->Edit1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), FLoja->Edit2) << "Enter moves on";
        QTest::keyClicks(FLoja->Edit2, QStringLiteral("11222333000181"));
        QTest::keyClicks(FLoja->Edit3, QStringLiteral("rua a, 1"));
        // Retyped rather than appended, so anything already in the field is replaced.
        retype(FLoja->Edit4, QStringLiteral("11912345678"));
        QTest::keyClicks(FLoja->Edit5, QStringLiteral("santos"));
        // Relies on the combo's item order matching PixKeyKind's numeric values.
        FLoja->ComboBox1->setCurrentIndex(int(PixKeyKind::Email));
        QTest::keyClicks(FLoja->Edit6, QStringLiteral("Caixa@Mercearia.com.BR"));
        save();
        EXPECT_FALSE(FLoja->isVisible()) << "a save closes the screen";
    });
    TelaInicial->BLoja->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    // What was typed, in its stored form: name, address and city upper-cased, the 14 digits
    // formatted as a CNPJ, the phone as (11)91234-5678, and the e-mail key in lower case.
    const ShopDetails expected{QStringLiteral("MERCEARIA SÃO JOSÉ"),
                               QStringLiteral("11.222.333/0001-81"),
                               QStringLiteral("RUA A, 1"),
                               QStringLiteral("(11)91234-5678"),
                               QStringLiteral("SANTOS"),
                               PixKeyKind::Email,
                               QStringLiteral("caixa@mercearia.com.br")};
    EXPECT_EQ(stored(), expected);

    // Reopening loads the stored details back into the fields.
    showActive(FLoja);
    EXPECT_EQ(FLoja->Edit2->text(), expected.document);
    EXPECT_EQ(FLoja->ComboBox1->currentIndex(), int(PixKeyKind::Email));
    EXPECT_EQ(FLoja->Edit6->text(), expected.pixKey);
}

TEST_F(Loja, AProblemIsNamedWithTheCaretInItsFieldAndNothingIsStored) {
    struct Case {
        void (*enter)();
        const char* warning;
        // A pointer to member, so the check can name whichever field FLoja has when the case runs.
        QLineEdit* TFLoja::*field;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in enter.
    const Case cases[] = {
        {[] { retype(FLoja->Edit1, QString()); }, "FAVOR DIGITE O NOME DA LOJA", &TFLoja::Edit1},
        {[] { retype(FLoja->Edit2, QStringLiteral("123.456.789-00")); }, "CPF OU CNPJ INVÁLIDO",
         &TFLoja::Edit2},
        {[] {
             FLoja->ComboBox1->setCurrentIndex(int(PixKeyKind::Phone));
             retype(FLoja->Edit6, QStringLiteral("3322-4455"));
         },
         "CHAVE PIX INVÁLIDA PARA O TIPO ESCOLHIDO", &TFLoja::Edit6},
        {[] {
             FLoja->ComboBox1->setCurrentIndex(int(PixKeyKind::Email));
             retype(FLoja->Edit6, QStringLiteral("joão@padaria.com.br"));
         },
         "O CAMPO CHAVE PIX NÃO ACEITA \"ã\": SÓ LETRAS SEM ACENTO, NÚMEROS E SINAIS SIMPLES",
         &TFLoja::Edit6},
        {[] {
             FLoja->ComboBox1->setCurrentIndex(int(PixKeyKind::Phone));
             retype(FLoja->Edit6, QStringLiteral("+551133334444"));
         },
         "TELEFONE FIXO NÃO É CHAVE PIX: DIGITE O CELULAR COM DDD", &TFLoja::Edit6},
    };
    for (const Case& c : cases) {
        showActive(FLoja);
        // A valid name first, so each case fails only for its own problem; the first case then
        // blanks the name again.
        retype(FLoja->Edit1, QStringLiteral("LOJA"));
        c.enter();
        // Clears anything shown while filling the fields, so exactly one warning, the save's, is
        // counted.
        messages.clear();
        save();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.warning));
        EXPECT_TRUE(FLoja->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), FLoja->*c.field) << c.warning;
        FLoja->close();
        // A default ShopDetails means the failed save wrote nothing.
        EXPECT_EQ(stored(), ShopDetails{}) << c.warning;
    }
    showActive(FLoja);
    retype(FLoja->Edit1, QStringLiteral("LOJA"));
    // A key typed while the kind is None is refused, and the focus goes to the kind combo.
    FLoja->ComboBox1->setCurrentIndex(int(PixKeyKind::None));
    retype(FLoja->Edit6, QStringLiteral("qualquer"));
    messages.clear();
    save();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("ESCOLHA O TIPO DA CHAVE PIX"));
    EXPECT_EQ(QApplication::focusWidget(), FLoja->ComboBox1);
}

TEST_F(Loja, TheReceiptsPaperIsChosenAmongA4AndTheTwoRollsAndShownAgain) {
    showActive(FLoja);
    EXPECT_EQ(FLoja->ComboBox2->currentText(), QStringLiteral("A4")) << "nothing stored yet";
    EXPECT_EQ(FLoja->ComboBox2->count(), 3);
    // A paper's numeric value equals its combo index, so Home then int(paper) presses of Down
    // selects it.
    for (ReceiptWidth paper : {ReceiptWidth::Roll58, ReceiptWidth::Roll80, ReceiptWidth::A4}) {
        showActive(FLoja);
        retype(FLoja->Edit1, QStringLiteral("LOJA"));
        FLoja->ComboBox2->setFocus();
        // Picked with the arrows, from the first.
        QTest::keyClick(FLoja->ComboBox2, Qt::Key_Home);
        for (int down = 0; down < int(paper); ++down)
            QTest::keyClick(FLoja->ComboBox2, Qt::Key_Down);
        save();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
        EXPECT_EQ(stored().receiptWidth, paper);
        // Resetting the combo before reopening proves that the index checked next comes from
        // storage, not from the widget's leftover state.
        FLoja->ComboBox2->setCurrentIndex(0);
        showActive(FLoja);
        EXPECT_EQ(FLoja->ComboBox2->currentIndex(), int(paper));
        FLoja->close();
    }
}

} // namespace
