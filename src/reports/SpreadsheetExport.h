#pragma once

#include "platform/widgets/DBGrid.h"
#include "reports/Spreadsheet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Dataset;
class QWidget;

// A screen's listing saved as a spreadsheet, the same way from every screen that offers it.
namespace SpreadsheetExport {

// The dataset's visible rows under the columns (a grid's, with its captions), each column's kind taken from
// the values it holds: money, dates, whole numbers or text. A column with a display format of its own is
// written as the text it shows. The money columns of the fields named in totals are totalled.
Spreadsheet::Sheet sheetOf(const QString& name, const QVector<GridColumn>& columns, const Dataset& rows,
                           const QStringList& totals = {});

// The file name proposed for a listing: its words in lower case joined by '-', then ".xlsx"
// ("Conta ANA MARIA" gives "conta-ana-maria.xlsx").
QString fileName(const QString& words);

// Asks where to save the listing (proposing proposedName in the documents folder), adds ".xlsx" to a name
// given without it, writes the spreadsheet (as sheetOf makes it) and says where it went. A cancel writes
// nothing; a closed or empty listing is only told, before any file is asked for. A failure to write throws
// BrolaviError.
void save(QWidget* parent, const QString& proposedName, const QString& sheetName,
          const QVector<GridColumn>& columns, const Dataset* rows, const QStringList& totals = {});

} // namespace SpreadsheetExport
