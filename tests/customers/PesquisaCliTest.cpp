/*
 * Drives the customer picker dialog through a modal host. Each test registers a callback that runs
 * once the dialog shows, acts on its search box and grid, and then checks the shared customer
 * table after the dialog closes. The fixture seeds five customers, one of them the walk-in
 * customer, which the filter clause leaves out. Label2 shows the filtered count in parentheses.
 * The filter text written into DM->TabCadCli is checked word for word, so both the results and the
 * wording of the prefix search are pinned.
 */
#include "Printers.h"
#include "ScreenTest.h"
#include "customers/uPesquisaCli.h"
#include "data/uDM.h"
#include "platform/widgets/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class Picker : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Codes 1 to 5 follow this order, so ANA is code 4 and MARCOS code 3. The apostrophe in
        // the last name lets a test type a quote into the search.
        const QStringList names = {QStringLiteral("MARIA"), QStringLiteral("CLIENTE AVULSO"),
                                   QStringLiteral("MARCOS"), QStringLiteral("ANA"),
                                   QStringLiteral("D'ÁVILA")};
        for (int i = 0; i < names.size(); ++i)
            addCustomer(i + 1, names[i]);
    }
    // Double-clicks a row of the picker's grid, or its empty area with row -1.
    void doubleClick(int row) {
        DBGrid* grid = FPesquisaCli->DBGrid1;
        // A real row is hit at its first cell's centre. For -1 the point (5, 300) is used, which
        // relies on the few rows ending above y = 300 in the grid's viewport.
        const QPoint at = row >= 0 ? grid->visualRect(grid->model()->index(row, 0)).center() : QPoint(5, 300);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(Picker, ListsEveryoneButTheWalkInCustomerAndSearchesByPrefix) {
    modal.onShow(QStringLiteral("FPesquisaCli"), [](QDialog*) {
        // Five customers less the walk-in one gives (4), and the search box holds focus as the
        // dialog opens.
        EXPECT_EQ(FPesquisaCli->Label2->text(), QStringLiteral("(4)"));
        EXPECT_EQ(QApplication::focusWidget(), FPesquisaCli->Edit1);
        QTest::keyClicks(FPesquisaCli->Edit1, QStringLiteral("ma"));
        // Lowercase "ma" becomes an uppercase prefix in the filter, so MARIA and MARCOS match and
        // the count reads (2).
        EXPECT_EQ(DM->TabCadCli.filter(), QStringLiteral("NOME LIKE'MA%'AND NOME <>'CLIENTE AVULSO'"));
        EXPECT_EQ(FPesquisaCli->Label2->text(), QStringLiteral("(2)"));
        FPesquisaCli->Edit1->setText(QStringLiteral("CLIENTE"));
        EXPECT_EQ(FPesquisaCli->Label2->text(), QStringLiteral("(0)")) << "never the walk-in customer";
        // This passes only if the typed quote reaches the filter as part of the name rather than
        // ending its literal.
        FPesquisaCli->Edit1->setText(QStringLiteral("D'"));
        EXPECT_EQ(FPesquisaCli->DBGrid1->cellText(0, 0), QStringLiteral("D'ÁVILA"));
        QTest::keyClick(FPesquisaCli->Edit1, Qt::Key_Return);
        EXPECT_TRUE(FPesquisaCli->isVisible()) << "Enter does not choose";
    });
    ModalHost::show(FPesquisaCli);
    EXPECT_EQ(FPesquisaCli->Edit1->text(), QStringLiteral("D'")) << "kept for the next use";
}

// A character the database cannot hold is in no name stored there: nothing is found and nothing said.
TEST_F(Picker, ASearchWithACharacterTheDatabaseCannotHoldFindsNothingAndGoesOn) {
    modal.onShow(QStringLiteral("FPesquisaCli"), [this](QDialog*) {
        // Each string holds a character the stored names cannot contain. The last one adds such a
        // character after a prefix that would match, and it must still give (0).
        for (const char* typed : {"Ł", "€", "😀", "MA😀"}) {
            FPesquisaCli->Edit1->setText(QString::fromUtf8(typed));
            // Grabbing forces the rows to paint, so any error raised while drawing them would show
            // up as a message here.
            FPesquisaCli->DBGrid1->grab(); // the list painted as the screen shows it
            EXPECT_TRUE(messages.shown.isEmpty())
                << typed << ": " << messages.log().join(u'\n').toStdString();
            // Cleared so that each typed string is judged only by its own messages.
            messages.clear();
            EXPECT_EQ(FPesquisaCli->Label2->text(), QStringLiteral("(0)")) << typed;
        }
        // After the failed searches, an ordinary prefix search still filters and orders as usual.
        FPesquisaCli->Edit1->setText(QStringLiteral("MA"));
        EXPECT_EQ(FPesquisaCli->Label2->text(), QStringLiteral("(2)"));
        EXPECT_EQ(FPesquisaCli->DBGrid1->cellText(0, 0), QStringLiteral("MARIA"));
    });
    ModalHost::show(FPesquisaCli);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
}

TEST_F(Picker, ADoubleClickLeavesTheChosenCustomerCurrent) {
    modal.onShow(QStringLiteral("FPesquisaCli"), [this](QDialog* f) {
        // Sized so that row 2 has a visible rectangle to click.
        f->resize(700, 440);
        // Rows follow code order with the walk-in customer left out, so row 2 is ANA (code 4).
        doubleClick(2);
        EXPECT_FALSE(f->isVisible());
    });
    ModalHost::show(FPesquisaCli);
    EXPECT_EQ(DM->TabCadCliNOME.asString(), QStringLiteral("ANA"));
    EXPECT_FALSE(DM->TabDividas.isOpen()) << "with neither ledger screen behind, no ledger filter";
}

TEST_F(Picker, AnEmptyListOrTheXCloseWithoutChoosing) {
    modal.onShow(QStringLiteral("FPesquisaCli"), [this](QDialog* f) {
        FPesquisaCli->Edit1->setText(QStringLiteral("ZZZ"));
        doubleClick(-1);
        EXPECT_FALSE(f->isVisible());
    });
    ModalHost::show(FPesquisaCli);
    // The empty filter stays in place after the dialog closes, so the table ends with no rows.
    EXPECT_TRUE(DM->TabCadCli.isEmpty());

    modal.onShow(QStringLiteral("FPesquisaCli"), [](QDialog*) {
        FPesquisaCli->Edit1->clear();
        // With the search cleared the list is MARIA, MARCOS, ANA, D'ÁVILA; moveTo(1) lands on
        // MARCOS, so the index is zero-based.
        DM->TabCadCli.moveTo(1);
        FPesquisaCli->SpeedButton2->click();
    });
    ModalHost::show(FPesquisaCli);
    EXPECT_EQ(DM->TabCadCliNOME.asString(), QStringLiteral("MARCOS")) << "the clicked row stays current";
    EXPECT_TRUE(DM->TabCadCli.isOpen());
    // A cleared search still leaves a LIKE filter, with '%' matching every name except the walk-in
    // one.
    EXPECT_EQ(DM->TabCadCli.filter(), QStringLiteral("NOME LIKE'%'AND NOME <>'CLIENTE AVULSO'"));
}

} // namespace
