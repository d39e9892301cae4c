/*
 * Checks every section from Style::sections for rules with their colour names filled in, and
 * compares two sections against their exact text. Unknown section or colour names must throw
 * BrolaviError, and Style::colour must give the same colours the rules use.
 */
#include "platform/widgets/Style.h"
#include "Printers.h"
#include "platform/core/Errors.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(Style, EverySectionHasItsColoursFilledInAndAnUnknownOneIsRefused) {
    const QStringList sections = Style::sections();
    EXPECT_GE(sections.size(), 30);
    // Matches a # followed by 3 to 6 hex digits that end at a word boundary.
    static const QRegularExpression hexColour(QStringLiteral("#[0-9a-fA-F]{3,6}\\b"));
    for (const QString& name : sections) {
        const QString rules = Style::rules(name);
        EXPECT_FALSE(rules.isEmpty()) << name.toStdString();
        // An '@' left in the rules would mean a colour name was not replaced.
        EXPECT_FALSE(rules.contains(u'@')) << name.toStdString() << ": " << rules.toStdString();
    }
    // A colour named once reaches every section that uses it, and a name never swallows a longer one.
    EXPECT_EQ(
        Style::rules(u"titleStrip"),
        QStringLiteral("#TitleStrip { background: #12504f; }#TitleStrip QLabel { color: white; font-weight: "
                       "bold; }"));
    // The button uses the same brand colour as the title strip, with a lighter shade on hover.
    EXPECT_EQ(
        Style::rules(u"primaryButton"),
        QStringLiteral("QPushButton { background: #12504f; color: white; font-weight: bold; border: none; "
                       "border-radius: 3px; padding: 4px 18px; }QPushButton:hover { background: #1a6a69; }"));
    EXPECT_TRUE(Style::rules(u"customerName").contains(hexColour));
    EXPECT_THROW(Style::rules(u"noSuchSection"), BrolaviError);
    // What the program paints itself takes the same named colours.
    EXPECT_EQ(Style::colour(u"brand"), QColor(0x12, 0x50, 0x4f));
    // QColor::name() gives the lowercase #rrggbb form.
    EXPECT_EQ(Style::colour(u"total").name(), QStringLiteral("#b71c1c"));
    EXPECT_THROW(Style::colour(u"noSuchColour"), BrolaviError);
}

} // namespace
