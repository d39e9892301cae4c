/*
 * Checks the receipt a payment prints on each paper width a shop can choose: A4 and the 80 and 58
 * rolls. Each test stores a shop with the paper under test through storeShop, drives the payment
 * screen inside pay, and then inspects the one prepared receipt that printing recorded. Texts are
 * read by object name through printed. The Pix symbol is checked by painting the page into an
 * image and reading its QR codes back through scanned.
 */
#include "PaymentFixture.h"
#include "Printers.h"
#include "QrReading.h"
#include "ReceiptPaper.h"
#include "ShopPrinters.h"
#include "data/PixCode.h"
#include "data/Shop.h"
#include "platform/widgets/RadioGroup.h"
#include "reports/ReportPainter.h"

#include <QPainter>
#include <QToolButton>

namespace {

// As long as a description may be, with a word no line can hold.
const QString LongDescription =
    QStringLiteral("GELADEIRA FROST FREE DUPLEX 480 LITROS INOX COM DISPENSER DE ÁGUA, ENTREGA E INSTALAÇÃO "
                   "INCLUSAS REF.ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ");

// Fixture shared by both suites; storeShop must run before pay so the receipt is laid out for the
// stored paper.
class Roll : public Payment {
protected:
    // Saves a shop with long name, address and city fields and returns what Shop reads back, so
    // later comparisons use the stored details rather than the struct built here.
    ShopDetails storeShop(ReceiptWidth paper) {
        ShopDetails shop;
        shop.name = QStringLiteral("MERCEARIA NOSSA SENHORA APARECIDA LTDA");
        shop.document = QStringLiteral("11222333000181");
        shop.address = QStringLiteral("AVENIDA GOVERNADOR AGAMENON MAGALHÃES, 1234, SALA 5");
        shop.telephone = QStringLiteral("(81) 3333-4444");
        shop.city = QStringLiteral("JABOATÃO DOS GUARARAPES");
        shop.pixKind = PixKeyKind::Phone;
        shop.pixKey = QStringLiteral("(81) 98765-4321");
        shop.receiptWidth = paper;
        Shop(DM->FDConnection1).save(shop);
        return Shop(DM->FDConnection1).details();
    }
    // Joins the texts of every item of one report object with '|', in the order itemsOf gives
    // them; an object with no items yields an empty string, which is how an absent Pix symbol is
    // expected.
    QString printed(const QString& object) const {
        QStringList out;
        for (const Report::Item* item : printing.last().itemsOf(object))
            out << item->text;
        return out.join(u'|');
    }
};

// One instance per paper width, each running the same receipt test.
class RollPaper : public Roll, public ::testing::WithParamInterface<ReceiptWidth> {};

TEST_P(RollPaper, TheReceiptIsOnePageOfTheShopsPaperWithEveryTextWholeOnIt) {
    storeShop(GetParam());
    // The fixture may not outgrow 150 characters; if it does, the test stops here before the
    // ledger row is changed.
    ASSERT_LE(LongDescription.size(), 150);
    // Ledger row 2 becomes the middle line of the receipt, between ITEM 1 and ITEM 3.
    sql(QStringLiteral("update TABDIVIDAS set DESCRICAO = ? where CODIGO = 2"), {LongDescription});
    pay([this] {
        FPagamentos->SpeedButton2->click();
        typeAmount(QStringLiteral("400"));
        messagesAnswerYes();
        enter();
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F8);
    });
    // Exactly one receipt must have been shown; on failure the recorded messages are printed to
    // tell why.
    ASSERT_EQ(printing.shown.size(), 1) << messages.log().join(u'\n').toStdString();
    // Checks that the page is laid out on the shop's paper and that every text fits on it whole.
    ReceiptPaper::expectOnItsPaper(printing.last(), GetParam());
    EXPECT_EQ(printed(QStringLiteral("ShopName")), QStringLiteral("MERCEARIA NOSSA SENHORA APARECIDA LTDA"));
    EXPECT_EQ(printed(QStringLiteral("ShopDocument")), QStringLiteral("CPF/CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(printed(QStringLiteral("DBReciboDESCRICAO")),
              QStringLiteral("ITEM 1|") + LongDescription + QStringLiteral("|ITEM 3"));
    EXPECT_EQ(printed(QStringLiteral("DBReciboVALOR")), QStringLiteral("R$ 100,00|R$ 150,00|R$ 50,00"));
    // Joined so that one expectation reports all three amounts: 100 + 150 + 50 gives 300 paid, and
    // 400 typed minus 300 gives 100 change.
    EXPECT_EQ(printed(QStringLiteral("Paid")) + u' ' + printed(QStringLiteral("Change")) + u' ' +
                  printed(QStringLiteral("StillOpen")),
              QStringLiteral("R$ 300,00 R$ 100,00 R$ 9,00"))
        << "the open cash-sale item is still owed";
    EXPECT_EQ(printed(QStringLiteral("PixQrCode")), QString()) << "paid by card";
}

// Test names come from the numeric width Shop::paperWidth returns, so the three widths must map to
// distinct numbers, as gtest rejects duplicate parameter names.
INSTANTIATE_TEST_SUITE_P(Papers, RollPaper,
                         ::testing::Values(ReceiptWidth::A4, ReceiptWidth::Roll80, ReceiptWidth::Roll58),
                         [](const ::testing::TestParamInfo<ReceiptWidth>& param) {
                             return std::to_string(Shop::paperWidth(param.param));
                         });

// What a reader makes of the page as a printer of 8 dots to the millimetre prints it.
QString scanned(const Report::Prepared& receipt) {
    // The page size is scaled by 8 to get pixels, so a page 80 wide becomes an image 640 pixels
    // wide.
    QImage page((receipt.pageSize * 8).toSize(), QImage::Format_RGB32);
    // 8000 dots per metre equals the 8 per millimetre of the pixel scaling, so the painter maps
    // report units onto the same grid.
    page.setDotsPerMeterX(8000);
    page.setDotsPerMeterY(8000);
    // A new QImage holds undefined pixels; white gives the reader light ground around the dark
    // modules.
    page.fill(Qt::white);
    QPainter painter(&page);
    Report::paintPage(painter, receipt, 0);
    // Painting is ended before the image is read, so every stroke is in it.
    painter.end();
    return readQrCodes(page);
}

// One Pix scenario: name becomes the test name, byPix says whether SpeedButton3 is clicked before
// paying, and symbol whether one QR item is expected on the receipt.
struct PixCase {
    const char* name;
    ReceiptWidth paper;
    bool byPix;
    bool symbol;
};

class RollPix : public Roll, public ::testing::WithParamInterface<PixCase> {};

TEST_P(RollPix, APaymentByPixCarriesTheQrSymbolOfTheAmountPaidOnARoll) {
    const PixCase& c = GetParam();
    const ShopDetails shop = storeShop(c.paper);
    pay([this, &c] {
        // Without this click the payment goes ahead with the screen's default choice, as the
        // Cash58 case needs.
        if (c.byPix)
            FPagamentos->SpeedButton3->click();
        FPagamentos->RadioGroup1->click(1);
        typeAmount(QStringLiteral("120"));
        messagesAnswerYes();
        enter();
        QTest::keyClick(FPagamentos->Edit1, Qt::Key_F8);
    });
    ASSERT_EQ(printing.shown.size(), 1) << messages.log().join(u'\n').toStdString();
    const Report::Prepared& receipt = printing.last();
    ReceiptPaper::expectOnItsPaper(receipt, c.paper);
    // A payment of 120 prints as a single partial-payment line with its amount.
    EXPECT_EQ(printed(QStringLiteral("DBReciboDESCRICAO")) + u' ' + printed(QStringLiteral("DBReciboVALOR")),
              QStringLiteral("Pagamento parcial R$ 120,00"));
    EXPECT_EQ(printed(QStringLiteral("StillOpen")), QStringLiteral("R$ 189,00"));
    // Counts the QR items: exactly one when a symbol is expected, none otherwise.
    EXPECT_EQ(receipt.itemsOf(QStringLiteral("PixQrCode")).size(), c.symbol ? 1 : 0);
    // The printed symbol must decode to the payload for this shop and 120 units; a page with no
    // symbol must scan as an empty string.
    EXPECT_EQ(scanned(receipt), c.symbol ? PixCode::payload(shop, Currency::fromUnits(120)) : QString());
}

// Only the two Pix payments on rolls expect a symbol; the A4 case pays by Pix yet expects none.
INSTANTIATE_TEST_SUITE_P(Cases, RollPix,
                         ::testing::Values(PixCase{"Pix80", ReceiptWidth::Roll80, true, true},
                                           PixCase{"Pix58", ReceiptWidth::Roll58, true, true},
                                           PixCase{"Cash58", ReceiptWidth::Roll58, false, false},
                                           PixCase{"PixOnA4AsBefore", ReceiptWidth::A4, true, false}),
                         [](const ::testing::TestParamInfo<PixCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
