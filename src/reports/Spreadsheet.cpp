/*
 * Writes a Sheet as an .xlsx workbook through libxlsxwriter. write opens a Workbook, which turns
 * each library failure it checks into a BrolaviError naming the file, and adds one sheet with the
 * bold captions in row 0. Each value goes through SheetWriter, which checks it against its
 * column's kind and returns the text it shows, so the column can be widened to it. Money is summed
 * while the rows are written and placed under a SUM formula. The file is produced only by close,
 * and a file this call began is removed if closing fails.
 */
#include "reports/Spreadsheet.h"

#include "platform/core/Currency.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <utility>
#include <xlsxwriter.h>

namespace Spreadsheet {

namespace {

constexpr int SheetNameLength = 31; // the spreadsheet programs' limit

// Errors without a case of their own keep the library's message from lxw_strerror.
QString reason(lxw_error error) {
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("a pasta não existe ou não permite gravar");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("não foi possível usar um arquivo temporário");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("falta memória");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("um texto passa de 32.767 caracteres");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("a lista passa do número de linhas que uma planilha comporta");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw BrolaviError(
        QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(QDir::toNativeSeparators(path), why));
}

// A name the spreadsheet programs take for a sheet: none of [ ] : * ? / \, no apostrophe at either end, at
// most 31 characters.
QString sheetName(const QString& wanted) {
    // Example: "'Contas [A]'" becomes "'Contas  A '", then loses the apostrophes at both ends
    // along with the spaces they uncover, leaving "Contas  A".
    QString name = wanted;
    for (QChar& c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u' ';
    // The name is cut before trimming, so a name cut in the middle of a gap loses its trailing
    // spaces too.
    name = name.left(SheetNameLength).trimmed();
    while (name.startsWith(u'\'') || name.endsWith(u'\''))
        name = name.startsWith(u'\'') ? name.mid(1).trimmed() : name.chopped(1).trimmed();
    // A name made only of forbidden characters, spaces or apostrophes ends up empty and takes
    // "Planilha".
    return name.isEmpty() ? QStringLiteral("Planilha") : name;
}

// The workbook being filled; dropped without writing anything when filling it fails.
class Workbook {
public:
    // m_name is declared before m_book, so its UTF-8 bytes exist before workbook_new is given
    // their pointer.
    explicit Workbook(const QString& path)
        : m_path(path)
        // libxlsxwriter takes UTF-8 names on every system (on Windows it opens the file by its wide name).
        , m_name(path.toUtf8())
        , m_book(workbook_new(m_name.constData())) {
        if (!m_book)
            fail(m_path, reason(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    // A workbook still held here was never closed; freeing it writes no file, which is how a
    // failed fill leaves nothing behind.
    ~Workbook() {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* book() const { return m_book; }
    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            fail(m_path, reason(error));
    }
    [[noreturn]] void refuse(const QString& why) const { fail(m_path, why); }
    // Each call adds a new format that the workbook owns and frees with itself.
    lxw_format* format(bool bold, const QString& numberFormat = {}) {
        lxw_format* f = workbook_add_format(m_book);
        if (!f)
            fail(m_path, reason(LXW_ERROR_MEMORY_MALLOC_FAILED));
        if (bold)
            format_set_bold(f);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        return f;
    }
    // Writes the file; the workbook is gone afterwards, whatever the outcome.
    void close() { check(workbook_close(std::exchange(m_book, nullptr))); }

private:
    QString m_path;
    QByteArray m_name;
    lxw_workbook* m_book;
};

struct CellFormats {
    lxw_format* header;
    lxw_format* money;
    lxw_format* date;
    lxw_format* dateTime;
    lxw_format* totalCaption;
    lxw_format* total;
};

// Where the money the spreadsheet holds leaves Currency: a number of reais, to the cent.
double reais(Currency amount) {
    // Example: 12345 cents become 123.45.
    return static_cast<double>(amount.cents()) / 100.0;
}

lxw_datetime excelMoment(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    // Milliseconds go into the fractional seconds: 30 s and 500 ms give 30.5.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

bool isMoney(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Currency>();
}

// The spreadsheet's dates start in 1900: an earlier one (a typing slip in an old record) stays text.
bool fitsExcel(const QDate& d) {
    return d.isValid() && d.year() >= 1900 && d.year() <= 9999;
}

// The longest line of a text, in characters.
int longestLine(const QString& text) {
    // Example: "ab\ncdef" gives 4; an empty text gives 0.
    int longest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        longest = std::max(longest, int(line.size()));
    return longest;
}

class SheetWriter {
public:
    SheetWriter(Workbook& book, lxw_worksheet* sheet, const CellFormats& formats)
        : m_book(book)
        , m_sheet(sheet)
        , m_formats(formats) {}

    // Writes a value of the column's kind; returns the text it shows, for the column's width.
    QString cell(lxw_row_t row, lxw_col_t col, const Column& column, const QVariant& v) {
        // A NULL or absent value writes nothing and widens nothing, leaving a blank cell.
        if (!v.isValid() || v.isNull())
            return {};
        switch (column.kind) {
        case Kind::Text:
            return text(row, col, Formats::displayText(v));
        case Kind::Integer: {
            bool ok = false;
            // A Currency is refused here: ok stays false, so mismatch throws.
            const qlonglong n = isMoney(v) ? 0 : v.toLongLong(&ok);
            if (!ok)
                mismatch(column, v);
            m_book.check(worksheet_write_number(m_sheet, row, col, static_cast<double>(n), nullptr));
            return QString::number(n);
        }
        case Kind::Money: {
            // Only a Currency is taken for a money column; a plain number or a text throws.
            if (!isMoney(v))
                mismatch(column, v);
            const Currency amount = v.value<Currency>();
            m_book.check(worksheet_write_number(m_sheet, row, col, reais(amount), m_formats.money));
            return amount.format();
        }
        case Kind::Date:
        case Kind::DateTime: {
            const int type = v.metaType().id();
            if (type != QMetaType::QDate && type != QMetaType::QDateTime)
                mismatch(column, v);
            // A QDate counts as the start of its day, so both types go on as a QDateTime.
            const QDateTime moment = type == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            // A date outside the spreadsheet's range is written as its text, without the date
            // format, rather than refused.
            if (!fitsExcel(moment.date()))
                return text(row, col, Formats::displayText(v));
            const bool withTime = column.kind == Kind::DateTime;
            // A Date column drops the time even when the value carries one.
            lxw_datetime at = excelMoment(withTime ? moment : moment.date().startOfDay());
            m_book.check(worksheet_write_datetime(m_sheet, row, col, &at,
                                                  withTime ? m_formats.dateTime : m_formats.date));
            return withTime ? moment.toString(Formats::ShortDate + u' ' + Formats::LongTime)
                            : Formats::date(moment.date());
        }
        }
        // Reached only for a kind outside the enumerators; nothing is written.
        return {};
    }

    QString text(lxw_row_t row, lxw_col_t col, const QString& value, lxw_format* format = nullptr) {
        // A text longer than a cell can hold fails here, with the length message from reason.
        m_book.check(worksheet_write_string(m_sheet, row, col, value.toUtf8().constData(), format));
        return value;
    }

private:
    [[noreturn]] void mismatch(const Column& column, const QVariant& v) const {
        // The error is thrown through the Workbook, so the message names the file as every other
        // failure does.
        m_book.refuse(QStringLiteral("o valor '%1' não serve para a coluna %2")
                          .arg(Formats::displayText(v), column.caption));
    }

    Workbook& m_book;
    lxw_worksheet* m_sheet;
    const CellFormats& m_formats;
};

} // namespace

void write(const QString& path, const Sheet& sheet) {
    // This is checked before anything is created, so the catch below can tell a file this call
    // began from one it replaces.
    const bool existed = QFile::exists(path);
    Workbook book(path);
    const QByteArray name = sheetName(sheet.name).toUtf8();
    // The cleaned name still goes through the library's own check, so any name it rejects fails
    // with its message.
    book.check(workbook_validate_sheet_name(book.book(), name.constData()));
    lxw_worksheet* ws = workbook_add_worksheet(book.book(), name.constData());
    if (!ws)
        fail(path, reason(LXW_ERROR_MEMORY_MALLOC_FAILED));
    const CellFormats formats{book.format(true),
                              book.format(false, MoneyFormat),
                              book.format(false, DateFormat),
                              book.format(false, DateTimeFormat),
                              book.format(true),
                              book.format(true, MoneyFormat)};
    SheetWriter cells(book, ws, formats);

    QVector<int> widths(sheet.columns.size(), 0);
    const auto widen = [&widths](int col, const QString& shown) {
        widths[col] = std::max(widths[col], longestLine(shown));
    };
    // Captions go in row 0 and count toward the widths like any cell.
    for (int c = 0; c < sheet.columns.size(); ++c)
        widen(c, cells.text(0, lxw_col_t(c), sheet.columns[c].caption, formats.header));
    // Freezing the first row keeps the captions in sight while the rows scroll.
    worksheet_freeze_panes(ws, 1, 0);

    // Money is summed in every column whatever its kind or flag; only totalled columns use the
    // sums.
    QVector<Currency> totals(sheet.columns.size());
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const Row& row = sheet.rows[r];
        for (int c = 0; c < sheet.columns.size(); ++c) {
            const QVariant v = row.value(c);
            widen(c, cells.cell(lxw_row_t(r + 1), lxw_col_t(c), sheet.columns[c], v));
            if (isMoney(v))
                totals[c] += v.value<Currency>();
        }
    }

    const auto totalled = [&sheet](int c) {
        return sheet.columns[c].kind == Kind::Money && sheet.columns[c].totalled;
    };
    bool anyTotal = false;
    for (int c = 0; c < sheet.columns.size(); ++c)
        anyTotal = anyTotal || totalled(c);
    // With no rows there is nothing to sum, so no total row is written.
    if (anyTotal && !sheet.rows.isEmpty()) {
        // Data fills rows 1 to n, so the total goes in row n + 1. With 3 rows it goes in row 4,
        // over a range of rows 1 to 3 that the library writes from 1 (B2:B4 for the second
        // column).
        const auto last = lxw_row_t(sheet.rows.size() + 1);
        // "Total" goes in column 0 unless that column carries a total itself, in which case the
        // row has no caption.
        if (!totalled(0))
            widen(0, cells.text(last, 0, QStringLiteral("Total"), formats.totalCaption));
        for (int c = 0; c < sheet.columns.size(); ++c) {
            if (!totalled(c))
                continue;
            char range[LXW_MAX_CELL_RANGE_LENGTH];
            lxw_rowcol_to_range(range, 1, lxw_col_t(c), last - 1, lxw_col_t(c));
            const QByteArray formula = QByteArrayLiteral("=SUM(") + range + ')';
            // The sum already made is stored as the formula's result, so a reader showing cached
            // values without recalculating still shows the total.
            book.check(worksheet_write_formula_num(ws, last, lxw_col_t(c), formula.constData(), formats.total,
                                                   reais(totals[c])));
            // The total's formatted text widens its column like any value.
            widen(c, totals[c].format());
        }
    }

    for (int c = 0; c < sheet.columns.size(); ++c) {
        // A width counts characters of the digit's breadth: letters, capitals above all, are a little wider.
        const double width = std::min<double>(MaximumWidth, std::ceil(widths[c] * 1.25) + 2);
        // Example: a longest text of 10 characters gives ceil(12.5) + 2 = 15; one of 48 gives 62,
        // held to MaximumWidth.
        book.check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }

    try {
        // close throws through check when the library cannot write; the workbook is released
        // either way.
        book.close();
    } catch (...) {
        // A file begun and not finished is no spreadsheet; one that was there before is left to the user.
        if (!existed)
            QFile::remove(path);
        // Rethrown so the caller still gets the BrolaviError with its reason.
        throw;
    }
}

} // namespace Spreadsheet
