/*
 * Tests the report engine end to end: a template of bands and objects is laid out over rows from a
 * database query, a filtered table or rows built in memory, and the pages are checked item by
 * item, painted to images or written to PDF. The ReportEngine fixture empties and refills
 * TABDIVIDAS, reopens a query that also keeps a sum of VALOR, and hands it to prepare through a
 * source named like the template's dataset. PageByPage adds 300 rows whose wrapping descriptions
 * move the page breaks. It then checks that a Document laying out pages on demand, while holding
 * only a few, draws each page as the whole layout does, both in a PDF and in the preview. The
 * free-standing tests cover rows made in memory with lines, a roll page as long as its content,
 * and a scaled picture.
 */
#include "Printers.h"
#include "ReportFit.h"
#include "ScratchDatabase.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Query.h"
#include "reports/PageView.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "reports/RowList.h"
#include "reports/TextMetrics.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace Report;

namespace {

// A small page (80 by 100 mm inside its margins) so that a few rows make several pages: title 20 mm, header
// 10, rows 10, footer 10, page footer 5. The first page holds 6 rows, the others 8.
constexpr double PageFooterTop = 120 - 10 - 5;

// Builds the five-band report that the page arithmetic above describes; each call returns a fresh
// copy, so a test may change its objects without touching other tests.
Template smallReport() {
    Template t;
    t.name = QStringLiteral("Small");
    t.pageSize = QSizeF(100, 120);
    t.margins = QMarginsF(10, 10, 10, 10);
    t.dataset = QStringLiteral("DS");
    // One 8-point black style for every object, so a test can measure lines with TextMetrics in
    // that same style and compare with what the layout produced.
    const TextStyle s{8, false, Qt::black};
    // Bands in print order: title once, header per page, one data band per row, footer after the
    // last row, page footer at each page's foot. Total and TotalLabel start with zero width and
    // grow to their text; Total is pushed against the right edge and TotalLabel is placed left of
    // Total, so their final x comes from layout, not from the rect given here.
    t.bands = {
        {QStringLiteral("Title"),
         BandKind::ReportTitle,
         20,
         true,
         {text(QStringLiteral("Day"), QStringLiteral("Em [Date]"), QRectF(2, 2, 40, 5), s)}},
        {QStringLiteral("Header"),
         BandKind::PageHeader,
         10,
         false,
         {text(QStringLiteral("Caption"), QStringLiteral("Descrição"), QRectF(2, 2, 30, 5), s)}},
        {QStringLiteral("Data"),
         BandKind::MasterData,
         10,
         true,
         {text(QStringLiteral("Code"), QStringLiteral("[DS.\"CODIGO\"]"), QRectF(1, 1, 8, 7), s),
          text(QStringLiteral("Text"), QStringLiteral("[DS.\"DESCRICAO\"]"), QRectF(10, 1, 30, 7), s),
          text(QStringLiteral("Value"), QStringLiteral("[DS.\"VALOR\"]"), QRectF(42, 1, 20, 7), s,
               Qt::AlignRight),
          text(QStringLiteral("Due"), QStringLiteral("[DS.\"DATA_VENC\"]"), QRectF(63, 1, 16, 7), s)}},
        {QStringLiteral("Footer"),
         BandKind::Footer,
         10,
         false,
         {placed(
              growing(text(QStringLiteral("Total"), QStringLiteral("[DS.\"Soma\"]"), QRectF(0, 2, 0, 5), s)),
              Place::RightEdge),
          placed(growing(text(QStringLiteral("TotalLabel"), QStringLiteral("Total:"), QRectF(0, 2, 0, 5), s)),
                 Place::LeftOf, QStringLiteral("Total")),
          text(QStringLiteral("Printed"), QStringLiteral("[COUNT(Data)] linhas"), QRectF(2, 2, 30, 5), s)}},
        {QStringLiteral("PageFooter"),
         BandKind::PageFooter,
         5,
         false,
         {text(QStringLiteral("Number"), QStringLiteral("Página [Page#]"), QRectF(50, 0, 30, 5), s)}},
    };
    return t;
}

// Each test starts from an empty TABDIVIDAS and a fixed clock, then lays out smallReport or a
// variant over a query of that table.
class ReportEngine : public ::testing::Test {
protected:
    // Clears rows left by earlier tests, since the scratch database is shared by the fixture's
    // members.
    void SetUp() override { tables.connection.execute(QStringLiteral("delete from TABDIVIDAS")); }
    // Codes run from 1 to count, so row i prints code i and the row order matches the query's
    // ORDER BY CODIGO.
    void addRows(int count, const QString& description = QStringLiteral("ITEM")) {
        for (int i = 1; i <= count; ++i)
            addRow(i, description);
    }
    // VALOR is 1000.50 times the code (100050 cents each), and the due day is code % 28 + 1: code
    // 1 gives 02/03/2026, code 2 gives 03/03/2026, and the day never passes 28.
    void addRow(int code, const QString& description) {
        tables.connection.execute(
            QStringLiteral(
                "insert into TABDIVIDAS (CODIGO, CLIENTE, DESCRICAO, VALOR, DATA_VENC, STATUS_PAG) "
                "values (?, 1, ?, ?, ?, 'NP')"),
            {code, description, QVariant::fromValue(Currency::fromCents(qint64(100050) * code)),
             QDate(2026, 3, code % 28 + 1)});
    }
    // 450 customers, the table filtered to every third one ("TERCO 3", "TERCO 6", ...).
    TableDataset& everyThirdCustomerFiltered() {
        // Only multiples of 3 get a name starting with "TERCO", so the filter below keeps 150 of
        // the 450 rows, codes 3 to 450.
        for (int i = 1; i <= 450; ++i)
            tables.connection.execute(
                QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (?, ?)"),
                {i, i % 3 == 0 ? QStringLiteral("TERCO %1").arg(i) : QStringLiteral("OUTRO")});
        // The table is opened before it is filtered; callers then place it on a row and check that
        // the report leaves it there.
        TableDataset& customers = tables.customers;
        customers.open();
        customers.refilter(QStringLiteral("NOME LIKE'TERCO%'"));
        return customers;
    }
    // Closes the query first so it can be given new SQL when a test calls this more than once. The
    // sum named "Soma" is what the footer's [DS."Soma"] prints, and the source's name "DS" must
    // match the template's dataset.
    Prepared prepared(const Template& t = smallReport()) {
        query.close();
        query.setSql(QStringLiteral("select * from TABDIVIDAS order by CODIGO"));
        query.defineSum(QStringLiteral("Soma"), QStringLiteral("VALOR"));
        query.open();
        PositionSource rows(QStringLiteral("DS"), query);
        return prepare(t, rows);
    }
    // Texts of every item made by one object on one page, in the page's item order; for a data
    // band object that is one entry per row.
    static QStringList texts(const Page& page, const QString& object) {
        QStringList out;
        for (const Item* i : page.itemsOf(object))
            out << i->text;
        return out;
    }

    // Pinned time, so [Date] prints 14/03/2026 in every run.
    FixedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    // Members are built in declaration order: the database must exist before the datasets open its
    // path, and the datasets before the query uses their connection.
    ScratchDatabase db{ShopDatasets::tables()};
    ShopDatasets tables{db.path()};
    Query query{tables.connection};
};

// 20 rows split 6, 8 and 6 across three pages, by the band heights noted at the top.
TEST_F(ReportEngine, RowsFlowOverPagesEachWithItsHeaderAndNumberedFooter) {
    addRows(20);
    const Prepared r = prepared();

    ASSERT_EQ(r.pages.size(), 3);
    const QStringList perPage[] = {{"1", "2", "3", "4", "5", "6"},
                                   {"7", "8", "9", "10", "11", "12", "13", "14"},
                                   {"15", "16", "17", "18", "19", "20"}};
    // The title prints only on page 1, so the header's caption sits at 10 + 20 + 2 = 32 mm there
    // and at 10 + 2 = 12 mm on later pages.
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const Page& page = r.pages[p];
        EXPECT_EQ(texts(page, QStringLiteral("Code")), perPage[p]);
        EXPECT_EQ(page.itemsOf(QStringLiteral("Day")).size(), p == 0 ? 1 : 0);
        ASSERT_EQ(page.itemsOf(QStringLiteral("Caption")).size(), 1);
        EXPECT_EQ(page.itemsOf(QStringLiteral("Caption"))[0]->rect.top(), p == 0 ? 32 : 12);
        EXPECT_EQ(texts(page, QStringLiteral("Number")), QStringList{QStringLiteral("Página %1").arg(p + 1)});
        EXPECT_DOUBLE_EQ(page.itemsOf(QStringLiteral("Number"))[0]->rect.top(), PageFooterTop);
        // No data frame may pass the top of the page footer at 105 mm; the 1e-6 allows for
        // rounding in the summed heights.
        for (const Item* frame : page.framesOf(QStringLiteral("Data")))
            EXPECT_LE(frame->rect.bottom(), PageFooterTop + 1e-6);
    }
    // COUNT(Data) counts rows over the whole report, not per page, so the footer on the last page
    // reads 20.
    EXPECT_EQ(texts(r.pages[2], QStringLiteral("Printed")), QStringList{QStringLiteral("20 linhas")});
    EXPECT_EQ(r.framesOf(QStringLiteral("Data")), 20);
}

// Page 2's eighth row ends at 20 + 80 = 100 mm, and the 10 mm footer would end at 110, past 105,
// so the footer moves to a third page with no rows.
TEST_F(ReportEngine, TheFooterGoesOnANewPageWhenTheLastOneIsFull) {
    addRows(14); // 6 + 8 rows fill two pages to the page footer's edge
    const Prepared r = prepared();

    ASSERT_EQ(r.pages.size(), 3);
    EXPECT_TRUE(r.pages[1].itemsOf(QStringLiteral("Total")).isEmpty());
    EXPECT_TRUE(r.pages[2].itemsOf(QStringLiteral("Code")).isEmpty());
    // The new page still gets its page header, even though it holds no data rows.
    EXPECT_EQ(r.pages[2].itemsOf(QStringLiteral("Caption")).size(), 1);
    ASSERT_EQ(r.pages[2].itemsOf(QStringLiteral("Total")).size(), 1);
    EXPECT_EQ(texts(r.pages[2], QStringLiteral("Number")), QStringList{QStringLiteral("Página 3")});
}

// Only the long second row grows; the short rows around it keep the band's 10 mm height.
TEST_F(ReportEngine, ALongTextWrapsAndMakesOnlyItsRowTaller) {
    Template t = smallReport();
    t.object(QStringLiteral("Text"))->wraps = true;
    t.object(QStringLiteral("Text"))->stretches = true;
    addRow(1, QStringLiteral("CURTA"));
    addRow(2,
           QStringLiteral("UMA DESCRIÇÃO BEM MAIS LONGA QUE A COLUNA, QUE QUEBRA EM VÁRIAS LINHAS DE TEXTO"));
    addRow(3, QStringLiteral("CURTA"));
    const Prepared r = prepared(t);

    const QVector<const Item*> frames = r.pages[0].framesOf(QStringLiteral("Data"));
    const QVector<const Item*> descriptions = r.itemsOf(QStringLiteral("Text"));
    const QVector<const Item*> values = r.itemsOf(QStringLiteral("Value"));
    ASSERT_EQ(frames.size(), 3);
    const double line = TextMetrics::lineHeight({8, false, Qt::black});
    const qsizetype lines = descriptions[1]->lines.size();
    EXPECT_GE(lines, 4);
    // Wrapping splits only at spaces and drops none of the text, so rejoining the lines with
    // spaces gives the text back.
    EXPECT_EQ(descriptions[1]->lines.join(u' '), descriptions[1]->text);
    EXPECT_NEAR(descriptions[1]->rect.height(), line * double(lines), 1e-6);
    // The band grows by what the text box grew: 10 mm band plus line height times lines, less the
    // box's own 7 mm.
    EXPECT_NEAR(frames[1]->rect.height(), 10 + line * double(lines) - 7, 1e-6);
    EXPECT_DOUBLE_EQ(frames[0]->rect.height(), 10);
    EXPECT_DOUBLE_EQ(frames[2]->rect.height(), 10);
    // The row after the tall one starts right at its bottom, so growth pushes later rows down
    // instead of overlapping them.
    EXPECT_DOUBLE_EQ(frames[2]->rect.top(), frames[1]->rect.bottom());
    // Objects that do not stretch keep their height even when their row grows.
    EXPECT_DOUBLE_EQ(values[1]->rect.height(), 7);
    // Each wrapped line fits the 30 mm column width, with a small tolerance for floating point.
    for (const Item* d : descriptions)
        for (const QString& l : d->lines)
            EXPECT_LE(TextMetrics::width(d->style, l), 30 + 1e-6) << l.toStdString();
}

// Wrapping without stretching keeps the 7 mm box: only as many lines as fit are kept, floor(7 /
// line height), and the item is marked to clip.
TEST_F(ReportEngine, AWrappingTextThatDoesNotStretchIsCutAtItsBox) {
    Template t = smallReport();
    t.object(QStringLiteral("Text"))->wraps = true;
    addRow(1,
           QStringLiteral("UMA DESCRIÇÃO BEM MAIS LONGA QUE A COLUNA, QUE QUEBRA EM VÁRIAS LINHAS DE TEXTO"));
    const Prepared r = prepared(t);

    const Item* text = r.first(QStringLiteral("Text"));
    ASSERT_NE(text, nullptr);
    const double line = TextMetrics::lineHeight(text->style);
    EXPECT_EQ(text->lines.size(), qsizetype(7 / line));
    EXPECT_LT(text->lines.join(u' ').size(), text->text.size());
    EXPECT_DOUBLE_EQ(text->rect.height(), 7);
    EXPECT_TRUE(text->clip);
    EXPECT_DOUBLE_EQ(r.pages[0].framesOf(QStringLiteral("Data"))[0]->rect.height(), 10);
}

// Each case sets shrinks on the description and checks that the point size drops only when the
// text would not fit its box.
TEST_F(ReportEngine, AShrinkingTextPrintsInSmallerTypeUntilItFitsItsBox) {
    const QString longText =
        QStringLiteral("UMA DESCRIÇÃO BEM MAIS LONGA QUE A COLUNA, QUE QUEBRA EM VÁRIAS LINHAS DE TEXTO");
    struct Case {
        const char* name;
        bool wraps;
        QString description;
        bool smaller;
    };
    const Case cases[] = {
        {"a line that fits keeps its size", false, QStringLiteral("CURTA"), false},
        {"a line too wide", false, longText, true},
        {"a wrapping text that fits keeps its size", true, QStringLiteral("CURTA MAS EM DUAS"), false},
        {"a wrapping text past its box", true, longText, true},
        {"one long word", true, QString(60, u'W'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Template t = smallReport();
        t.object(QStringLiteral("Text"))->shrinks = true;
        t.object(QStringLiteral("Text"))->wraps = c.wraps;
        // Rows from the previous case are deleted here because SetUp runs only once for the whole
        // loop.
        tables.connection.execute(QStringLiteral("delete from TABDIVIDAS"));
        addRow(1, c.description);
        const Prepared r = prepared(t);

        const Item* text = r.first(QStringLiteral("Text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.description);
        // x is the 10 mm margin plus the object's 10 mm; y is the first row's top at 40 mm plus 1.
        EXPECT_EQ(text->rect, QRectF(20, 41, 30, 7)) << "the box stays as it is";
        // After shrinking, no text should still be cut at its box.
        EXPECT_EQ(ReportFit::cutTexts(r), QStringList());
        if (!c.smaller) {
            EXPECT_EQ(text->style.points, 8);
        } else {
            EXPECT_LT(text->style.points, 8);
            // As large as fits: a step larger would not.
            TextStyle larger = text->style;
            larger.points += 0.1;
            const QStringList lines = TextMetrics::wrap(larger, text->text, 30);
            if (c.wraps)
                EXPECT_GT(TextMetrics::lineHeight(larger) * double(lines.size()), 7);
            else
                EXPECT_GT(TextMetrics::width(larger, text->text), 30);
        }
        // Shrinking never changes the row's height.
        EXPECT_DOUBLE_EQ(r.pages[0].framesOf(QStringLiteral("Data"))[0]->rect.height(), 10);
    }
}

// Row values go through display formatting: VALOR 1000.50 prints as "R$ 1.000,50" and the sum of
// rows 1 and 2 as "R$ 3.001,50".
TEST_F(ReportEngine, ExpressionsPrintDisplayTextsTheDateThePageTheCountAndNamedValues) {
    addRows(2);
    const Prepared r = prepared();

    EXPECT_EQ(r.first(QStringLiteral("Day"))->text, QStringLiteral("Em 14/03/2026"));
    EXPECT_EQ(texts(r.pages[0], QStringLiteral("Value")),
              (QStringList{QStringLiteral("R$ 1.000,50"), QStringLiteral("R$ 2.001,00")}));
    EXPECT_EQ(texts(r.pages[0], QStringLiteral("Due")),
              (QStringList{QStringLiteral("02/03/2026"), QStringLiteral("03/03/2026")}));
    EXPECT_EQ(r.first(QStringLiteral("Total"))->text, QStringLiteral("R$ 3.001,50"));
    EXPECT_EQ(r.first(QStringLiteral("Printed"))->text, QStringLiteral("2 linhas"));

    // An unknown name, a field of a dataset other than DS, and COUNT with no band all make prepare
    // throw.
    for (const char* bad : {"[Hoje]", "[OUTRO.\"CODIGO\"]", "[COUNT()]"}) {
        Template t = smallReport();
        t.object(QStringLiteral("Day"))->text = QString::fromUtf8(bad);
        EXPECT_THROW(prepared(t), BrolaviError) << bad;
    }
    // What the program sets (a customer's name) prints as it stands, brackets and all.
    Template t = smallReport();
    // setText stores the text as-is, so bracketed words in it are not evaluated or checked.
    t.setText(QStringLiteral("Day"), QStringLiteral("ANA [Hoje] [Date] [Page]"));
    EXPECT_EQ(prepared(t).first(QStringLiteral("Day"))->text, QStringLiteral("ANA [Hoje] [Date] [Page]"));
    // setText on an object the template does not have throws instead of being ignored.
    EXPECT_THROW(t.setText(QStringLiteral("Memo99"), QStringLiteral("x")), BrolaviError);
}

TEST_F(ReportEngine, ObjectsStandAgainstTheRightEdgeAndImmediatelyLeftOfAnother) {
    addRows(3);
    const Prepared r = prepared();

    const Item* total = r.first(QStringLiteral("Total"));
    const Item* label = r.first(QStringLiteral("TotalLabel"));
    // The right edge of the printable area is the 100 mm page less its 10 mm right margin.
    EXPECT_DOUBLE_EQ(total->rect.right(), 90);
    // The label ends 1 mm before the total begins.
    EXPECT_NEAR(total->rect.left() - label->rect.right(), 1, 1e-9) << "a space between them";
    // A growing text is at least as wide as its text, so nothing is clipped.
    EXPECT_GE(total->rect.width(), TextMetrics::width(total->style, total->text));
    EXPECT_FALSE(total->clip);
}

// With no rows the report is still one page with title, header, footer and page footer; the sum of
// nothing prints an empty string, while COUNT prints 0.
TEST_F(ReportEngine, AnEmptySourcePrintsEveryBandButTheRowsWithAnEmptyTotal) {
    const Prepared r = prepared();

    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_EQ(r.framesOf(QStringLiteral("Title")), 1);
    EXPECT_EQ(r.framesOf(QStringLiteral("Data")), 0);
    EXPECT_EQ(r.first(QStringLiteral("Caption"))->text, QStringLiteral("Descrição"));
    EXPECT_EQ(r.first(QStringLiteral("Total"))->text, QString());
    EXPECT_EQ(r.first(QStringLiteral("Printed"))->text, QStringLiteral("0 linhas"));
    EXPECT_EQ(r.first(QStringLiteral("Number"))->text, QStringLiteral("Página 1"));
}

TEST_F(ReportEngine, ThePdfHoldsEveryPageAndAFailedWriteLeavesNoFile) {
    addRows(20);
    const Prepared r = prepared();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.pdf"));
    writePdf(r, path);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each page object has "/Type /Page" followed by whitespace, which leaves out "/Type /Pages";
    // three such objects match three pages.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);

    // The folder does not exist, so the write fails; it must throw and leave no partial file.
    const QString nowhere = dir.filePath(QStringLiteral("missing/folder/small.pdf"));
    EXPECT_THROW(writePdf(r, nowhere), BrolaviError);
    EXPECT_FALSE(QFile::exists(nowhere));
}

// The report reads all 150 filtered customers and ends with the table back on code 30, with at
// most one current-row change seen.
TEST_F(ReportEngine, ATableRunsThroughItsFilteredRowsQuietlyAndStaysOnItsRow) {
    TableDataset& customers = everyThirdCustomerFiltered();
    ASSERT_TRUE(customers.locate(QStringLiteral("CODIGO"), 30));
    // The spy is attached after locate, so it counts only moves made while the report runs.
    QSignalSpy moved(&customers, &Dataset::currentChanged);

    Template t;
    t.name = QStringLiteral("Names");
    t.pageSize = QSizeF(210, 297);
    t.margins = QMarginsF(10, 10, 10, 10);
    t.dataset = QStringLiteral("DBCliente");
    t.bands = {{QStringLiteral("Data"),
                BandKind::MasterData,
                5,
                false,
                {text(QStringLiteral("Code"), QStringLiteral("[DBCliente.\"CODIGO\"]"), QRectF(0, 0, 20, 5),
                      {8, false, Qt::black})}}};
    Prepared r;
    {
        CursorSource rows(QStringLiteral("DBCliente"), customers);
        r = prepare(t, rows);
    }
    QStringList codes;
    for (const Item* i : r.itemsOf(QStringLiteral("Code")))
        codes << i->text;
    ASSERT_EQ(codes.size(), 150);
    EXPECT_EQ(codes.first(), QStringLiteral("3"));
    EXPECT_EQ(codes.last(), QStringLiteral("450"));
    EXPECT_EQ(customers.value(QStringLiteral("CODIGO")).toInt(), 30);
    EXPECT_LE(moved.count(), 1);
}

// What a page draws, item by item, to compare two layouts of it.
QStringList drawn(const Page& page) {
    QStringList out;
    for (const Item& i : page.items)
        out << QStringLiteral("%1 %2 %3 %4,%5 %6x%7 %8 %9")
                   .arg(int(i.kind))
                   .arg(i.name, i.text)
                   .arg(i.rect.x())
                   .arg(i.rect.y())
                   .arg(i.rect.width())
                   .arg(i.rect.height())
                   .arg(i.lines.join(u'|'))
                   .arg(i.style.points);
    return out;
}

// The small report with descriptions that wrap and make their rows taller, so that where a page starts
// depends on the rows before it.
Template stretchingReport() {
    Template t = smallReport();
    Object& text = *t.object(QStringLiteral("Text"));
    text.wraps = text.stretches = true;
    return t;
}

// Fills 300 rows where every seventh has a description long enough to wrap, and reopens the query
// with the sum, so whole() and the Document tests read the same rows.
class PageByPage : public ReportEngine {
protected:
    void SetUp() override {
        ReportEngine::SetUp();
        for (int i = 1; i <= 300; ++i)
            addRow(i, i % 7 == 0 ? QStringLiteral("UMA DESCRIÇÃO LONGA QUE QUEBRA EM VÁRIAS LINHAS %1").arg(i)
                                 : QStringLiteral("ITEM %1").arg(i));
        query.close();
        query.setSql(QStringLiteral("select * from TABDIVIDAS order by CODIGO"));
        query.defineSum(QStringLiteral("Soma"), QStringLiteral("VALOR"));
        query.open();
    }
    // Lays out every page at once, as the reference the on-demand pages are compared against.
    Prepared whole(const Template& t) {
        PositionSource rows(QStringLiteral("DS"), query);
        return prepare(t, rows);
    }
};

// The Document keeps at most two pages while writing the PDF, yet must produce the same number of
// pages, all 300 rows, and the same items on each page.
TEST_F(PageByPage, APdfIsWrittenHoldingAFewPagesAtOnceWithThePagesOfTheWholeLayout) {
    const Prepared all = whole(stretchingReport());
    ASSERT_GT(all.pages.size(), 30);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    PositionSource rows(QStringLiteral("DS"), query);
    Document pages(stretchingReport(), rows);
    // Lays out pages on demand, keeping no more than this many in memory at once.
    pages.setPagesHeld(2);
    writePdf(pages, path);

    EXPECT_LE(pages.mostPagesHeld(), 2) << "never every page at once";
    EXPECT_EQ(pages.pageCount(), all.pages.size());
    EXPECT_EQ(pages.rowsPrinted(QStringLiteral("Data")), 300);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              all.pages.size());
    for (int p = 0; p < all.pages.size(); ++p)
        EXPECT_EQ(drawn(*pages.page(p)), drawn(all.pages[p])) << "page " << p + 1;
}

// With one page held, each page asked for must be laid out again from its start, and must match
// the whole layout in every item.
TEST_F(PageByPage, AnyPageLaidOutAgainFromWhereItStartsIsThePageOfTheWholeLayout) {
    // Read backwards, by jumps and from the end, with one page held: each is laid out again on its own.
    const Prepared all = whole(stretchingReport());
    const int count = int(all.pages.size());
    PositionSource rows(QStringLiteral("DS"), query);
    Document pages(stretchingReport(), rows);
    pages.setPagesHeld(1);
    ASSERT_TRUE(pages.has(count - 1));
    EXPECT_FALSE(pages.has(count));
    // Valid indexes run from 0 to count - 1; page(count) throws.
    EXPECT_THROW(pages.page(count), std::out_of_range);
    for (int p : {count - 1, 0, count / 2, count - 2, 1, count / 2 - 1, count - 1})
        EXPECT_EQ(drawn(*pages.page(p)), drawn(all.pages[p])) << "page " << p + 1;
    // The footer on the last page still counts all 300 rows, even though the earlier pages were
    // not held.
    EXPECT_EQ(pages.page(count - 1)->itemsOf(QStringLiteral("Printed"))[0]->text,
              QStringLiteral("300 linhas"));
    EXPECT_EQ(pages.mostPagesHeld(), 1);
}

// A table source also supports random page access: pages are read again by key, and the table ends
// on its original row and filter.
TEST_F(ReportEngine, ATablesPagesAreReadAgainByKeyAndTheTableStaysOnItsRow) {
    TableDataset& customers = everyThirdCustomerFiltered();
    ASSERT_TRUE(customers.locate(QStringLiteral("CODIGO"), 30));
    Template t;
    t.name = QStringLiteral("Names");
    t.pageSize = QSizeF(100, 60);
    t.margins = QMarginsF(10, 10, 10, 10);
    t.dataset = QStringLiteral("DBCliente");
    t.bands = {{QStringLiteral("Data"),
                BandKind::MasterData,
                5,
                false,
                {text(QStringLiteral("Code"), QStringLiteral("[DBCliente.\"CODIGO\"] [COUNT(Data)]"),
                      QRectF(0, 0, 40, 5), {8, false, Qt::black})}}};
    Prepared all;
    {
        CursorSource rows(QStringLiteral("DBCliente"), customers);
        all = prepare(t, rows);
    }
    // 60 mm page less 20 mm of margins leaves 40 mm, 8 rows of 5 mm; 150 rows give 18 full pages
    // and 6 rows on the 19th.
    ASSERT_EQ(all.pages.size(), 19) << "8 rows of 5 mm to a page";
    {
        CursorSource rows(QStringLiteral("DBCliente"), customers);
        Document pages(t, rows);
        pages.setPagesHeld(1);
        ASSERT_EQ(pages.pageCount(), 19);
        for (int p : {18, 3, 0, 17, 9})
            EXPECT_EQ(drawn(*pages.page(p)), drawn(all.pages[p])) << "page " << p + 1;
        // The last row on the last page is code 450, the 150th row counted.
        EXPECT_EQ(pages.page(18)->items.last().text, QStringLiteral("450 150"));
    }
    EXPECT_EQ(customers.value(QStringLiteral("CODIGO")).toInt(), 30);
    EXPECT_TRUE(customers.filtered());
}

// The preview's page label and the pages its view drew last.
struct PreviewState {
    // Text of the preview's label, the pages its view last painted and an image of the viewport.
    QString label;
    QVector<int> painted;
    QImage image;
};

// Grabbing the viewport forces a paint, so paintedPages reflects what is in view. The toolbar
// action whose text is "Última" is then triggered, and the view is grabbed again to record the
// state after the jump.
PreviewState jumpToLast(Document& pages) {
    ReportPreview preview(pages);
    preview.show();
    PageView* view = preview.view();
    view->viewport()->grab();
    EXPECT_EQ(view->paintedPages(), QVector<int>{0}) << "the first page alone is in sight";
    for (QAction* action : preview.findChild<QToolBar*>()->actions()) {
        if (action->text() == QStringLiteral("Última"))
            action->trigger();
    }
    PreviewState state;
    state.image = view->viewport()->grab().toImage();
    state.painted = view->paintedPages();
    state.label = preview.findChild<QLabel*>()->text();
    return state;
}

// The on-demand preview must show the same last page, pixel for pixel, as a preview of the fully
// prepared report, while painting at most two pages and holding at most three.
TEST_F(PageByPage, ThePreviewDrawsOnlyThePageInSightAndTheLastPageAsTheWholeLayoutDoes) {
    Prepared all = whole(stretchingReport());
    const int count = int(all.pages.size());
    PositionSource rows(QStringLiteral("DS"), query);
    Document pages(stretchingReport(), rows);
    const PreviewState onDemand = jumpToLast(pages);
    // all is moved into this Document, so it must not be used after this point.
    Document laidOut(std::move(all));
    const PreviewState whole = jumpToLast(laidOut);

    EXPECT_EQ(onDemand.label, QStringLiteral("%1 de %1").arg(count));
    ASSERT_FALSE(onDemand.painted.isEmpty());
    EXPECT_EQ(onDemand.painted.last(), count - 1);
    EXPECT_LE(onDemand.painted.size(), 2) << "the last page, and the foot of the one before above it";
    EXPECT_LE(pages.mostPagesHeld(), 3);
    EXPECT_EQ(whole.label, onDemand.label);
    EXPECT_EQ(onDemand.image, whole.image) << "the same last page, pixel for pixel";
    // Counts pixels with grey below 100, so a blank page cannot pass the pixel comparison.
    int dark = 0;
    for (int y = 0; y < onDemand.image.height(); ++y)
        for (int x = 0; x < onDemand.image.width(); ++x)
            dark += qGray(onDemand.image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 500) << "the page's frames and texts are drawn";
}

// Right after show the count is lower than the real total; processing events lets it grow, with at
// most 1000 passes, until the document reports complete and the label shows the final count.
TEST_F(PageByPage, ThePreviewsPageCountGrowsWhileItIsOpenUntilTheLastPage) {
    const int count = int(whole(stretchingReport()).pages.size());
    PositionSource rows(QStringLiteral("DS"), query);
    Document pages(stretchingReport(), rows);
    ReportPreview preview(pages);
    preview.show();
    QLabel* label = preview.findChild<QLabel*>();
    EXPECT_LT(preview.view()->pageCount(), count) << "the first page shows before the report is counted";
    for (int i = 0; i < 1000 && !pages.complete(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(label->text(), QStringLiteral("1 de %1").arg(count));
}

} // namespace

// Rows the program makes itself, with lines drawn between them: a dashed one across, a solid one down.
TEST(ReportRowsAndLines, MadeRowsPrintByColumnNameAndLinesLandWhereTheirBandPrints) {
    // A fixed clock for the test's run, as the fixture uses.
    FixedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    Template t;
    t.name = QStringLiteral("Lines");
    t.pageSize = QSizeF(100, 60);
    t.margins = QMarginsF(10, 10, 10, 10);
    t.dataset = QStringLiteral("M");
    // On a 60 mm page with 10 mm margins, 40 mm holds two 20 mm rows, so three rows need two
    // pages. The text reads the lowercase "nome", yet prints the column declared as NOME.
    t.bands = {{QStringLiteral("Row"),
                BandKind::MasterData,
                20,
                false,
                {text(QStringLiteral("Name"), QStringLiteral("[M.\"nome\"] [M.\"VALOR\"]"),
                      QRectF(0, 1, 60, 5), {8, false, Qt::black}),
                 line(QStringLiteral("Cut"), QRectF(0, 19, 80, 0), true),
                 line(QStringLiteral("Stub"), QRectF(30, 2, 0, 15))}}};
    // Columns are named here, and each appended row gives values in this order.
    RowList rows({QStringLiteral("NOME"), QStringLiteral("VALOR")});
    for (int i = 1; i <= 3; ++i)
        rows.append({QStringLiteral("ITEM %1").arg(i),
                     QVariant::fromValue(Currency::fromUnits(std::int64_t(i) * 1000))});
    PositionSource source(QStringLiteral("M"), rows);
    const Prepared r = prepare(t, source);

    ASSERT_EQ(r.pages.size(), 2) << "two 20 mm rows to the 40 mm of a page";
    ASSERT_EQ(r.pages[1].itemsOf(QStringLiteral("Name")).size(), 1);
    EXPECT_EQ(r.pages[1].itemsOf(QStringLiteral("Name"))[0]->text, QStringLiteral("ITEM 3 R$ 3.000,00"));
    const QVector<const Item*> cuts = r.pages[0].itemsOf(QStringLiteral("Cut"));
    ASSERT_EQ(cuts.size(), 2);
    EXPECT_EQ(cuts[1]->kind, Item::Kind::Line);
    EXPECT_TRUE(cuts[1]->dashed);
    // The second row's band starts at 10 + 20 = 30 mm, so the cut at 19 mm within it lands at 49
    // mm, and its x moves by the 10 mm margin.
    EXPECT_EQ(cuts[1]->rect, QRectF(10, 49, 80, 0));
    const Item* stub = r.pages[0].itemsOf(QStringLiteral("Stub"))[0];
    EXPECT_FALSE(stub->dashed);
    // The first row starts at 10 mm, so the stub at (30, 2) prints at (40, 12).
    EXPECT_EQ(stub->rect, QRectF(40, 12, 0, 15));

    // Painted: the solid line is unbroken down its length, the dashed one has gaps along it.
    QImage page(QSize(400, 240), QImage::Format_RGB32); // 4 pixels to the millimetre at 101.6 dpi
    // 4000 dots per metre is 4 pixels per millimetre, making the 400 by 240 image the whole 100 by
    // 60 mm page.
    page.setDotsPerMeterX(4000);
    page.setDotsPerMeterY(4000);
    page.fill(Qt::white);
    QPainter painter(&page);
    paintPage(painter, r, 0);
    painter.end();
    auto dark = [&page](int x, int y) {
        return qGray(page.pixel(x, y)) < 128;
    };
    int solid = 0;
    // The stub runs from 12 to 27 mm, pixels 48 to 108; rows 50 to 105 sit inside it, and columns
    // 159 to 161 bracket x = 160 px, so all 56 rows must be dark.
    for (int y = 50; y < 106; ++y)
        solid += dark(159, y) || dark(160, y) || dark(161, y) ? 1 : 0;
    EXPECT_EQ(solid, 56);
    int dashes = 0;
    // The second cut at 49 mm is near pixel row 196, and columns 42 to 357 lie within its 40 to
    // 360 px span; between 100 and 300 dark columns out of 316 shows dashes with gaps.
    for (int x = 42; x < 358; ++x)
        dashes += dark(x, 195) || dark(x, 196) || dark(x, 197) ? 1 : 0;
    EXPECT_GT(dashes, 100);
    EXPECT_LT(dashes, 300);
}

// Paper from a roll: 60 mm wide, a title whose long text pushes down what stands below it, a row per line and
// a footer, as long as all of that and no longer.
TEST(ReportRoll, APageThatFollowsItsContentIsTheOnlyOneAndEndsAtItsBottomMargin) {
    // The fixed clock is set up here as in the fixture, before the report is prepared.
    FixedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    const TextStyle s{8, false, Qt::black};
    // The head text wraps and stretches within 36 mm, so a long name grows the title band and
    // moves objects below it.
    Object head = text(QStringLiteral("Head"), QStringLiteral("[M.\"NOME\"]"), QRectF(0, 1, 36, 4), s);
    head.wraps = head.stretches = true;
    Template t;
    t.name = QStringLiteral("Roll");
    // ContentLength makes the page as long as what prints on it, and the layout yields a single
    // page regardless of row count.
    t.pageSize = QSizeF(60, ContentLength);
    t.margins = QMarginsF(4, 3, 4, 5);
    t.dataset = QStringLiteral("M");
    t.bands = {
        {QStringLiteral("Title"),
         BandKind::ReportTitle,
         14,
         false,
         {head, text(QStringLiteral("Under"), QStringLiteral("Logo abaixo"), QRectF(0, 6, 52, 4), s),
          line(QStringLiteral("Rule"), QRectF(0, 12, 52, 0), true),
          text(QStringLiteral("Beside"), QStringLiteral("Ao lado"), QRectF(40, 0.5, 12, 4), s)}},
        {QStringLiteral("Row"),
         BandKind::MasterData,
         6,
         false,
         {text(QStringLiteral("Name"), QStringLiteral("[M.\"NOME\"]"), QRectF(0, 1, 52, 4), s)}},
        {QStringLiteral("Footer"),
         BandKind::Footer,
         8,
         false,
         {text(QStringLiteral("Count"), QStringLiteral("[COUNT(Row)] linhas"), QRectF(0, 2, 52, 4), s)}},
        {QStringLiteral("PageFooter"),
         BandKind::PageFooter,
         5,
         false,
         {text(QStringLiteral("Number"), QStringLiteral("Página [Page#]"), QRectF(0, 0, 52, 4), s)}},
    };
    const QString longName =
        QStringLiteral("UM NOME LONGO QUE NÃO CABE NUMA LINHA DE 36 MILÍMETROS DE PAPEL");
    auto fill = [&longName](RowList& list, int count) {
        for (int i = 1; i <= count; ++i)
            list.append({i == 1 ? longName : QStringLiteral("LINHA %1").arg(i)});
    };
    RowList hundred({QStringLiteral("NOME")});
    fill(hundred, 100);
    PositionSource source(QStringLiteral("M"), hundred);
    Document pages(t, source);
    EXPECT_TRUE(pages.followsContent());
    EXPECT_EQ(pages.pageCount(), 1) << "however many rows";
    const Prepared r = pages.prepared();
    ASSERT_EQ(r.pages.size(), 1);
    const double line = TextMetrics::lineHeight(s);
    const Item* printedHead = r.first(QStringLiteral("Head"));
    ASSERT_GE(printedHead->lines.size(), 2);
    // Growth of the head text is its wrapped height less its 4 mm box; Under and Rule sit below it
    // and move down by that much.
    const double grew = line * double(printedHead->lines.size()) - 4;
    EXPECT_DOUBLE_EQ(r.first(QStringLiteral("Under"))->rect.top(), 3 + 6 + grew);
    EXPECT_DOUBLE_EQ(r.first(QStringLiteral("Rule"))->rect.top(), 3 + 12 + grew);
    // Beside starts at 0.5 mm, above the head's bottom, so it is not pushed: 3 mm margin plus 0.5.
    EXPECT_DOUBLE_EQ(r.first(QStringLiteral("Beside"))->rect.top(), 3.5) << "beside it, not below: stays";
    // Footer top: 3 mm top margin, 14 mm title, the growth, then 100 rows of 6 mm.
    const double footerTop = 3 + 14 + grew + 100 * 6;
    EXPECT_DOUBLE_EQ(r.first(QStringLiteral("Count"))->rect.top(), footerTop + 2);
    EXPECT_EQ(r.first(QStringLiteral("Count"))->text, QStringLiteral("100 linhas"));
    EXPECT_DOUBLE_EQ(r.first(QStringLiteral("Number"))->rect.top(), footerTop + 8)
        << "right under the footer";
    // The page ends after the 8 mm footer, the 5 mm page footer and the 5 mm bottom margin.
    EXPECT_DOUBLE_EQ(r.pageSize.height(), footerTop + 8 + 5 + 5);
    EXPECT_DOUBLE_EQ(r.pageSize.width(), 60);
    EXPECT_EQ(ReportFit::offThePaper(r), QStringList());
    EXPECT_EQ(ReportFit::overlappingTexts(r), QStringList());

    // Written, the paper is as long, and a short one is not turned sideways for being wider than long.
    QTemporaryDir dir;
    // The PDF page must match the laid-out size within PDF rounding, for 100 rows and for a single
    // row.
    for (int count : {100, 1}) {
        RowList some({QStringLiteral("NOME")});
        fill(some, count);
        PositionSource from(QStringLiteral("M"), some);
        const Prepared roll = prepare(t, from);
        const QString path = dir.filePath(QStringLiteral("roll%1.pdf").arg(count));
        writePdf(roll, path);
        const QVector<QSizeF> written = ReportFit::pdfPages(path);
        ASSERT_EQ(written.size(), 1) << count;
        EXPECT_NEAR(written[0].width(), 60, ReportFit::PdfRounding) << count;
        EXPECT_NEAR(written[0].height(), roll.pageSize.height(), ReportFit::PdfRounding) << count;
        // One row makes the page shorter than its 60 mm width, and the width checked above shows
        // the PDF kept it upright.
        if (count == 1) {
            EXPECT_LT(roll.pageSize.height(), 60);
        }
    }
}

// A picture made larger than it is, as a QR symbol is printed, keeps hard edges between its pixels.
TEST(ReportPictures, AProgramsOwnPictureIsDrawnWithItsPixelsSharp) {
    // A 2 by 2 checker: black top-left and bottom-right, white elsewhere.
    QImage checker(2, 2, QImage::Format_RGB32);
    checker.fill(Qt::white);
    checker.setPixel(0, 0, qRgb(0, 0, 0));
    checker.setPixel(1, 1, qRgb(0, 0, 0));
    Template t;
    t.name = QStringLiteral("Picture");
    t.pageSize = QSizeF(40, 40);
    t.dataset = QStringLiteral("M");
    t.bands = {{QStringLiteral("Title"),
                BandKind::ReportTitle,
                40,
                false,
                {picture(QStringLiteral("Checker"), checker, QRectF(10, 10, 20, 20))}}};
    RowList none({QStringLiteral("NOME")});
    PositionSource source(QStringLiteral("M"), none);
    const Prepared r = prepare(t, source);
    // 10000 dots per metre is 10 pixels per millimetre, so the picture's 10 to 30 mm spans pixels
    // 100 to 300 and each source pixel becomes a 100 by 100 block.
    QImage page(QSize(400, 400), QImage::Format_RGB32); // 10 pixels to the millimetre
    page.setDotsPerMeterX(10000);
    page.setDotsPerMeterY(10000);
    page.fill(Qt::white);
    QPainter painter(&page);
    paintPage(painter, r, 0);
    painter.end();
    int grey = 0;
    int dark = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 300; ++x) {
            const int g = qGray(page.pixel(x, y));
            grey += g > 0 && g < 255 ? 1 : 0;
            dark += g == 0 ? 1 : 0;
        }
    // No grey pixels means no smoothing between blocks; the two black blocks give exactly 20000
    // black pixels.
    EXPECT_EQ(grey, 0);
    EXPECT_EQ(dark, 2 * 100 * 100);
    // (150, 150) falls in the top-left black block, and (250, 150) in the top-right white one.
    EXPECT_EQ(qGray(page.pixel(150, 150)), 0);
    EXPECT_EQ(qGray(page.pixel(250, 150)), 255);
}
