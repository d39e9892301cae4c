/*
 * Turns a grid's columns and a dataset's rows into a Spreadsheet::Sheet, and proposes a file name
 * for it. save checks there is something to list, asks for a path and completes its suffix. It
 * then passes what sheetOf builds to Spreadsheet::write, whose errors reach the caller unchanged.
 */
#include "reports/SpreadsheetExport.h"

#include "platform/core/Currency.h"
#include "platform/core/Dataset.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Messages.h"

#include <QDir>
#include <QStandardPaths>

namespace SpreadsheetExport {

namespace {

using Spreadsheet::Kind;

const QString Suffix = QStringLiteral(".xlsx");

bool isBlank(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Currency is matched by its meta type before the switch over built-in ids; any type not listed,
// doubles and booleans included, is written as text.
Kind kindOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>())
        return Kind::Money;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Integer;
    default:
        return Kind::Text;
    }
}

} // namespace

Spreadsheet::Sheet sheetOf(const QString& name, const QVector<GridColumn>& columns, const Dataset& rows,
                           const QStringList& totals) {
    Spreadsheet::Sheet sheet;
    sheet.name = name;
    QVector<int> at;
    for (const GridColumn& c : columns) {
        sheet.columns.append({c.title, Kind::Text, totals.contains(c.field, Qt::CaseInsensitive)});
        // A negative index marks a field the dataset lacks; that column is then blank in every
        // row.
        at.append(rows.columnIndex(c.field));
    }
    QVector<bool> kindKnown(columns.size(), false);
    // Rows are read by index until the dataset gives an empty row, which marks the end.
    for (int i = 0;; ++i) {
        const Row row = rows.rowAt(i);
        if (row.isEmpty())
            break;
        Row out(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = at[c] >= 0 ? row.value(at[c]) : QVariant();
            if (columns[c].format) {
                // A formatted column keeps Kind::Text, so whatever the formatter returns is
                // written as its text.
                out[c] = columns[c].format(v);
                continue;
            }
            out[c] = v;
            // The first value a column holds tells its kind: a column of NULLs stays text, of blanks.
            if (!kindKnown[c] && !isBlank(v)) {
                sheet.columns[c].kind = kindOf(v);
                kindKnown[c] = true;
            }
        }
        sheet.rows.append(out);
    }
    return sheet;
}

QString fileName(const QString& words) {
    QString name;
    bool gap = false;
    // Example: "  Vendas / Março " gives "vendas-março.xlsx". A run of other characters becomes
    // one '-', and none is added at either end.
    for (const QChar c : words.toLower()) {
        if (!c.isLetterOrNumber()) {
            gap = true;
            continue;
        }
        if (gap && !name.isEmpty())
            name += u'-';
        name += c;
        gap = false;
    }
    return (name.isEmpty() ? QStringLiteral("planilha") : name) + Suffix;
}

void save(QWidget* parent, const QString& proposedName, const QString& sheetName,
          const QVector<GridColumn>& columns, const Dataset* rows, const QStringList& totals) {
    // Checked before the dialog, so the user is never asked for a file that would hold only
    // captions.
    if (!rows || !rows->isOpen() || rows->rowAt(0).isEmpty()) {
        Messages::warning(QStringLiteral("NADA PARA EXPORTAR: A LISTA ESTÁ VAZIA"));
        return;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = FileDialogs::instance().saveFile(parent, QStringLiteral("Salvar Planilha"),
                                                    QDir(documents).filePath(proposedName),
                                                    QStringLiteral("Planilha (*.xlsx)"));
    if (path.isEmpty())
        return;
    // The suffix test ignores case, so "Contas.XLSX" is kept as typed.
    if (!path.endsWith(Suffix, Qt::CaseInsensitive))
        path += Suffix;
    Spreadsheet::write(path, sheetOf(sheetName, columns, *rows, totals));
    Messages::plain(QStringLiteral("Planilha gravada em %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace SpreadsheetExport
