#pragma once

#include "platform/core/TableSchema.h"

#include <QString>
#include <QVector>

// A listing written as an .xlsx workbook of one sheet, for the shopkeeper's spreadsheet program.
namespace Spreadsheet {

// How a column's values are written: money as numbers in reais, dates as the spreadsheet's own dates, so
// that they add up and sort as such.
enum class Kind { Text, Integer, Money, Date, DateTime };

struct Column {
    QString caption;
    Kind kind = Kind::Text;
    bool totalled = false; // money summed in the last row
};

// A header row of the captions, then one row per listed row. Values are what datasets hold: Currency for
// money, QDate or QDateTime for dates, whole numbers, text; a NULL is a blank cell.
struct Sheet {
    QString name;
    QVector<Column> columns;
    QVector<Row> rows;
};

// Writes the sheet at path, replacing a file there: the header in bold, money in the R$ format, dates as
// dd/mm/yyyy, a last row with the total of each totalled money column as a formula (when there are rows),
// and columns as wide as their longest text. Throws BrolaviError naming the file when it cannot be written,
// or when a value does not fit its column's kind.
void write(const QString& path, const Sheet& sheet);

// The number formats the cells take. Money carries the real's symbol with Brazil's language code (416), as
// the spreadsheet programs write their own currency formats, so that they list it as currency; the
// separators follow the reader's settings.
inline const QString MoneyFormat = QStringLiteral("[$R$-416] #,##0.00;-[$R$-416] #,##0.00");
inline const QString DateFormat = QStringLiteral("dd/mm/yyyy");
inline const QString DateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
// The widest a column is made, in characters: a long description is cut on screen rather than widening its
// column past the others.
constexpr int MaximumWidth = 60;

} // namespace Spreadsheet
