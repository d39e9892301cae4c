/*
 * Checks QrCode::image from three sides: a reader must recover each text at two module sizes, and
 * the pixel layout must match a level-M symbol with its quiet zone. A text longer than any symbol
 * can hold must throw a BrolaviError. The readable texts are a long mixed payload, a single
 * character and 600 digits.
 */
#include "platform/widgets/QrCode.h"
#include "Printers.h"
#include "QrReading.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

namespace {

TEST(QrCode, AReaderGetsTheTextBack) {
    const QString texts[] = {
        QStringLiteral(
            "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
            "5913Fulano de Tal6008BRASILIA62070503***63041D3D"),
        QStringLiteral("a"),
        QString(600, u'9'),
    };
    // Each text is drawn at 2 and at 5 pixels per module, and a failure reports the text length
    // and module size.
    for (const QString& text : texts)
        for (int moduleSize : {2, 5})
            EXPECT_EQ(readQrCodes(QrCode::image(text, moduleSize)), text)
                << text.size() << " at " << moduleSize;
}

TEST(QrCode, TheSymbolHasLevelMAndAQuietZoneOfFourModules) {
    // 130 bytes take version 8 (49 modules) at level M; level L would fit them in version 6, Q in version 9.
    const QImage image = QrCode::image(QString(130, u'x'), 3);
    // With a quiet zone of four, that is 49 + 8 = 57 modules, so at 3 pixels each the image is 171
    // pixels square.
    const int modules = 49 + 2 * QrCode::QuietZone;
    ASSERT_EQ(image.width(), modules * 3);
    ASSERT_EQ(image.height(), modules * 3);
    auto dark = [&image](int x, int y) {
        return qGray(image.pixel(x, y)) < 128;
    };
    const int edge = QrCode::QuietZone * 3;
    for (int i = 0; i < image.width(); ++i)
        for (int m = 0; m < edge; ++m) {
            // Swapping i and m checks the top, left, bottom and right strips in one pass.
            ASSERT_FALSE(dark(i, m) || dark(m, i) || dark(i, image.height() - 1 - m) ||
                         dark(image.width() - 1 - m, i))
                << "quiet zone at " << i << "," << m;
        }
    EXPECT_TRUE(dark(edge, edge)) << "the finder pattern's corner starts right after it";
    EXPECT_TRUE(dark(image.width() - edge - 1, edge));
    EXPECT_TRUE(dark(edge, image.height() - edge - 1));
    // A finder is a dark ring, a light ring and a 3×3 dark centre, so at 3 pixels per module
    // edge+3 lands in the light ring and edge+6 in the centre.
    EXPECT_FALSE(dark(edge + 3, edge + 3)) << "the finder's light ring";
    EXPECT_TRUE(dark(edge + 6, edge + 6)) << "and its centre";
}

TEST(QrCode, ATextTooLongForASymbolIsAnError) {
    // 3000 bytes exceed the 2331-byte limit of the largest symbol at level M.
    EXPECT_THROW(QrCode::image(QString(3000, u'x')), BrolaviError);
}

} // namespace
