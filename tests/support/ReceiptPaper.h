#pragma once

#include "ReportFit.h"
#include "data/Shop.h"
#include "reports/PreparedReport.h"
#include "reports/ReportPainter.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// A receipt as it comes out on the shop's paper.
namespace ReceiptPaper {

// The paper's width, and the length of an A4 page; a roll's length is the receipt's own.
inline double width(ReceiptWidth paper) {
    return double(Shop::paperWidth(paper));
}

// The lowest edge of anything printed on the page.
inline double lowestPrinted(const Report::Page& page) {
    double lowest = 0;
    for (const Report::Item& item : page.items)
        lowest = std::max(lowest, item.rect.bottom());
    return lowest;
}

// One page of the paper's width, every text whole, apart from the others and on the paper; a roll's page
// ends just under what it prints (its bottom margin), an A4 page is A4. The PDF written of it says the same.
inline void expectOnItsPaper(const Report::Prepared& receipt, ReceiptWidth paper) {
    ASSERT_EQ(receipt.pages.size(), 1);
    EXPECT_DOUBLE_EQ(receipt.pageSize.width(), width(paper));
    const double tail = receipt.pageSize.height() - lowestPrinted(receipt.pages[0]);
    if (paper == ReceiptWidth::A4) {
        EXPECT_DOUBLE_EQ(receipt.pageSize.height(), 297);
    } else {
        EXPECT_GT(tail, 2) << "a margin under the last line";
        EXPECT_LT(tail, 5) << "and no blank paper after it";
        // A till's printer leaves a few millimetres at each side unprinted.
        for (const Report::Item& item : receipt.pages[0].items)
            EXPECT_TRUE(item.rect.left() >= 3 && item.rect.right() <= width(paper) - 3)
                << item.name.toStdString() << " from " << item.rect.left() << " to " << item.rect.right();
    }
    EXPECT_EQ(ReportFit::cutTexts(receipt), QStringList());
    EXPECT_EQ(ReportFit::overlappingTexts(receipt), QStringList());
    EXPECT_EQ(ReportFit::offThePaper(receipt), QStringList());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recibo.pdf"));
    Report::writePdf(receipt, path);
    const QVector<QSizeF> pages = ReportFit::pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(pages[0].width(), receipt.pageSize.width(), ReportFit::PdfRounding);
    EXPECT_NEAR(pages[0].height(), receipt.pageSize.height(), ReportFit::PdfRounding);
}

} // namespace ReceiptPaper
