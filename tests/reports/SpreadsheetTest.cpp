/*
 * Tests that Spreadsheet::write turns a Sheet of captioned, kinded columns and QVariant rows into
 * an xlsx file, then reads it back with readOneSheet to check cell types, number formats, shown
 * text, bold header and total, column widths, sheet-name rules and the errors raised for
 * unwritable input. A last test checks the file name SpreadsheetExport::fileName proposes. Each
 * test writes into its own QTemporaryDir, so no file outlives it.
 */
#include "reports/Spreadsheet.h"
#include "Printers.h"
#include "XlsxReading.h"
#include "platform/core/Errors.h"
#include "reports/SpreadsheetExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Spreadsheet::Kind;

// Parses comma-decimal text such as "1234,56" with Currency::parse and wraps the result in a
// QVariant; Money columns get these values because the error test shows a plain string like
// "12,00" being refused.
QVariant money(const char* typed) {
    return QVariant::fromValue(Currency::parse(QString::fromUtf8(typed)));
}

// One column of the sheet: what is written into it, and how a reader finds each of its cells.
struct ColumnCase {
    // Caption and kind; a third argument of true, as on Valor, marks the column that gets a total.
    Spreadsheet::Column column;
    // One value per data row, three in all; an invalid QVariant leaves the cell empty.
    QVariantList values;
    QString type;   // openpyxl's data type of the filled cells
    QString format; // their number format
    // The text a reader sees in each row; an empty entry means the cell must be empty, and its
    // type and format go unchecked.
    QStringList shown;
};

TEST(SpreadsheetWriter, WritesEachKindAsItsOwnCellTypeUnderABoldHeaderWithTheTotalAsAFormula) {
    // 150 characters is more than the width cap, so this column checks that widths stop at
    // MaximumWidth.
    const QString longText(150, u'D');
    const QVector<ColumnCase> cases = {
        {{QStringLiteral("Código"), Kind::Integer},
         {7, qlonglong(1234567), 12},
         QStringLiteral("n"),
         QStringLiteral("General"),
         {QStringLiteral("7"), QStringLiteral("1234567"), QStringLiteral("12")}},
        {{QStringLiteral("Nome"), Kind::Text},
         {QStringLiteral("ANA"), QStringLiteral("JOÃO DA SILVA SAURO"), QStringLiteral("Zé")},
         QStringLiteral("s"),
         QStringLiteral("General"),
         {QStringLiteral("ANA"), QStringLiteral("JOÃO DA SILVA SAURO"), QStringLiteral("Zé")}},
        {{QStringLiteral("Compra"), Kind::Date},
         {QDate(2025, 12, 9), QDate(2024, 2, 29), QVariant()},
         QStringLiteral("d"),
         Spreadsheet::DateFormat,
         {QStringLiteral("09/12/2025"), QStringLiteral("29/02/2024"), QString()}},
        {{QStringLiteral("Pagamento"), Kind::DateTime},
         {QDateTime(QDate(2025, 12, 9), QTime(14, 5, 33)), QVariant(),
          QDateTime(QDate(2025, 1, 2), QTime(0, 0))},
         QStringLiteral("d"),
         Spreadsheet::DateTimeFormat,
         {QStringLiteral("09/12/2025 14:05:33"), QString(), QStringLiteral("02/01/2025")}},
        {{QStringLiteral("Valor"), Kind::Money, true},
         {money("1234,56"), money("-0,5"), money("0,05")},
         QStringLiteral("n"),
         Spreadsheet::MoneyFormat,
         {QStringLiteral("R$ 1.234,56"), QStringLiteral("-R$ 0,50"), QStringLiteral("R$ 0,05")}},
        {{QStringLiteral("Valor Unitário"), Kind::Money},
         {money("1,00"), money("2,00"), QVariant()},
         QStringLiteral("n"),
         Spreadsheet::MoneyFormat,
         {QStringLiteral("R$ 1,00"), QStringLiteral("R$ 2,00"), QString()}},
        {{QStringLiteral("Descrição"), Kind::Text},
         {longText, QStringLiteral("CAMISA\nAZUL"), QString()},
         QStringLiteral("s"),
         QStringLiteral("General"),
         {longText, QStringLiteral("CAMISA\nAZUL"), QString()}},
    };
    // Starts with three empty rows and appends each case's value to every row, so column index c
    // in the sheet matches case index c.
    Spreadsheet::Sheet sheet{QStringLiteral("Fluxo de Caixa"), {}, QVector<Row>(3)};
    for (const ColumnCase& c : cases) {
        sheet.columns << c.column;
        for (int r = 0; r < 3; ++r)
            sheet.rows[r] << c.values[r];
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caixa.xlsx"));
    Spreadsheet::write(path, sheet);

    const ReadSheet read = readOneSheet(path);
    EXPECT_EQ(read.title, QStringLiteral("Fluxo de Caixa"));
    // A freeze at A2 keeps row 1, the header, on screen while scrolling.
    EXPECT_EQ(read.frozen, QStringLiteral("A2")) << "the header stays in view";
    ASSERT_EQ(read.rows.size(), 5) << "the header, three rows and the total";
    for (int c = 0; c < cases.size(); ++c) {
        const ColumnCase& k = cases[c];
        SCOPED_TRACE(k.column.caption.toStdString());
        EXPECT_EQ(read.rows[0][c].shown(), k.column.caption);
        EXPECT_TRUE(read.rows[0][c].bold);
        // The header's caption counts toward the width too, so the running longest starts from it.
        int longest = int(k.column.caption.size());
        for (int r = 0; r < 3; ++r) {
            const ReadCell& cell = read.rows[r + 1][c];
            EXPECT_EQ(cell.shown(), k.shown[r]) << "row " << r;
            if (k.shown[r].isEmpty())
                continue;
            EXPECT_EQ(cell.type, k.type) << "row " << r;
            EXPECT_EQ(cell.format, k.format) << "row " << r;
            EXPECT_FALSE(cell.bold);
            // A multi-line value is measured line by line: "CAMISA\nAZUL" counts as 6, not 11.
            for (const QString& line : k.shown[r].split(u'\n'))
                longest = std::max(longest, int(line.size()));
        }
        // Width is at least the longest line, capped at MaximumWidth; for the 150-character text
        // this reduces to MaximumWidth itself, and the upper bound allows one extra unit.
        EXPECT_GE(read.widths[c], std::min(longest, Spreadsheet::MaximumWidth));
        EXPECT_LE(read.widths[c], Spreadsheet::MaximumWidth + 1);
    }

    // Row 4 is the total, under the header at 0 and data rows 1 to 3.
    const QVector<ReadCell>& total = read.rows[4];
    EXPECT_EQ(total[0].shown(), QStringLiteral("Total"));
    EXPECT_TRUE(total[0].bold);
    EXPECT_EQ(total[4].type, QStringLiteral("f"));
    // Valor is the fifth column, E; the data sit in spreadsheet rows 2 to 4 because row 1 is the
    // header.
    EXPECT_EQ(total[4].value.toString(), QStringLiteral("=SUM(E2:E4)"));
    // 1234.56 - 0.50 + 0.05 = 1234.11, stored as the formula's cached result so a reader gets the
    // number without recalculating.
    EXPECT_DOUBLE_EQ(total[4].cached.toDouble(), 1234.11) << "the sum is written with its formula";
    EXPECT_EQ(total[4].format, Spreadsheet::MoneyFormat);
    EXPECT_TRUE(total[4].bold);
    // Column 0 holds the "Total" label and column 4 the sum; Valor Unitário (5) is Money but not
    // marked for a total, so it stays empty.
    for (int c : {1, 2, 3, 5, 6})
        EXPECT_TRUE(total[c].isEmpty()) << "column " << c << ": only the totalled column adds up";
}

// Even with a totalled Money column, no rows means the file holds only the header row.
TEST(SpreadsheetWriter, AListingWithoutRowsHasItsHeaderAndNoTotal) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vazia.xlsx"));
    Spreadsheet::write(path,
                       {QStringLiteral("Conta"),
                        {{QStringLiteral("Data"), Kind::Date}, {QStringLiteral("Valor"), Kind::Money, true}},
                        {}});
    const ReadSheet read = readOneSheet(path);
    EXPECT_EQ(read.shownRows(), (QVector<QStringList>{{QStringLiteral("Data"), QStringLiteral("Valor")}}));
}

// Each name is written to the same path, so each write replaces the previous file. The cases show
// forbidden characters (: / [ ] ?) turned into spaces with ends trimmed, surrounding quotes
// dropped, a cut at 31 characters, and "Planilha" for an empty name.
TEST(SpreadsheetWriter, TakesAnyNameForItsSheetAsTheSpreadsheetProgramsAllowIt) {
    const struct {
        const char* wanted;
        const char* written;
    } cases[] = {
        {"CONTA: JOSÉ/MARIA [2]?", "CONTA  JOSÉ MARIA  2"},
        {"'ANA'", "ANA"},
        {"MARIA APARECIDA DOS SANTOS OLIVEIRA", "MARIA APARECIDA DOS SANTOS OLIV"},
        {"", "Planilha"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("nome.xlsx"));
        Spreadsheet::write(path, {QString::fromUtf8(c.wanted), {{QStringLiteral("Nome"), Kind::Text}}, {}});
        EXPECT_EQ(readOneSheet(path).title, QString::fromUtf8(c.written)) << c.wanted;
    }
}

// Three failures: a folder that does not exist, a path that is itself a directory, and a Money
// column given a plain string. Each must throw with the path in native separators plus a reason,
// and leave no file behind.
TEST(SpreadsheetWriter, WhatCannotBeWrittenIsAnErrorNamingTheFileAndLeavesNoFile) {
    QTemporaryDir dir;
    const Spreadsheet::Sheet plain{
        QStringLiteral("Clientes"), {{QStringLiteral("Nome"), Kind::Text}}, {{QStringLiteral("ANA")}}};
    const Spreadsheet::Sheet wrongValue{
        QStringLiteral("Conta"), {{QStringLiteral("Valor"), Kind::Money, true}}, {{QStringLiteral("12,00")}}};
    const struct {
        QString path;
        // A reference is enough because both sheets outlive the cases array.
        const Spreadsheet::Sheet& sheet;
        QString says;
    } cases[] = {
        {dir.filePath(QStringLiteral("não existe/clientes.xlsx")), plain,
         QStringLiteral("a pasta não existe ou não permite gravar")},
        {dir.path(), plain, QStringLiteral("a pasta não existe ou não permite gravar")},
        {dir.filePath(QStringLiteral("conta.xlsx")), wrongValue,
         QStringLiteral("o valor '12,00' não serve para a coluna Valor")},
    };
    for (const auto& c : cases) {
        try {
            Spreadsheet::write(c.path, c.sheet);
            // Reached only if write did not throw.
            ADD_FAILURE() << "written: " << c.path.toStdString();
        } catch (const BrolaviError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar a planilha %1: %2")
                                       .arg(QDir::toNativeSeparators(c.path), c.says));
        }
        // For the directory case isFile is false as well, so this also checks that no file was
        // created in its place.
        EXPECT_FALSE(QFileInfo(c.path).isFile()) << c.path.toStdString();
    }
}

// Words are lowercased and each run of spaces, apostrophes or slashes becomes a single hyphen,
// with accented letters kept; text that is only blanks falls back to "planilha.xlsx".
TEST(SpreadsheetExport, ProposesTheListingsWordsAsItsFileName) {
    const struct {
        const char* words;
        const char* name;
    } cases[] = {
        {"Fluxo de Caixa", "fluxo-de-caixa.xlsx"},
        {"Conta JOÃO D'ÁVILA / 2", "conta-joão-d-ávila-2.xlsx"},
        {"  ", "planilha.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpreadsheetExport::fileName(QString::fromUtf8(c.words)), QString::fromUtf8(c.name));
}

} // namespace
