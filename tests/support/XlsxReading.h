#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Formats.h"
#include "platform/widgets/DBGrid.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QVector>
#include <gtest/gtest.h>

// A written spreadsheet read back by another program: openpyxl, through tests/support/read_xlsx.py and
// Debian's own Python (python3-openpyxl), not the program's writer.
struct ReadCell {
    QJsonValue value;
    QString type;   // openpyxl's: "s" text, "n" number (or empty), "d" date, "f" formula
    QString format; // the number format
    bool bold = false;
    QJsonValue cached; // a formula's value as written with it

    bool isEmpty() const { return value.isNull(); }
    // The cell as the program shows such a value: money as R$ 1.234,56, dates as dd/MM/yyyy, moments with
    // their time unless at midnight; what does not read as its kind comes out marked.
    QString shown() const {
        if (value.isNull())
            return {};
        if (type == u"s")
            return value.toString();
        if (type == u"d") {
            const QDateTime at = QDateTime::fromString(value.toString(), Qt::ISODate);
            return at.isValid() ? Formats::dateTime(at) : QStringLiteral("<bad date>");
        }
        if (type == u"n" && format.contains(QStringLiteral("R$")))
            return Currency::fromCents(qRound64(value.toDouble() * 100)).format();
        if (type == u"n")
            return QString::number(value.toDouble(), 'g', 15);
        return QStringLiteral("<%1 %2>").arg(type, value.toVariant().toString());
    }
};

struct ReadSheet {
    QString title;
    QVector<QVector<ReadCell>> rows;
    QVector<double> widths; // 0 for a column without a width of its own
    QString frozen;         // the first cell below and right of the frozen panes

    // Each row's cells as shown(), from the row on.
    QVector<QStringList> shownRows(int from = 0) const {
        QVector<QStringList> out;
        for (int r = from; r < rows.size(); ++r) {
            QStringList line;
            for (const ReadCell& c : rows[r])
                line << c.shown();
            out << line;
        }
        return out;
    }
};

// The sheets of the file; a failure of the reader fails the test, with what it said.
inline QVector<ReadSheet> readXlsx(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_XLSX), path});
    const bool finished = reader.waitForFinished(120000);
    const QByteArray out = reader.readAllStandardOutput();
    const QByteArray err = reader.readAllStandardError();
    EXPECT_TRUE(finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0)
        << "read_xlsx.py on " << path.toStdString() << ": " << err.toStdString();
    QVector<ReadSheet> sheets;
    const QJsonArray all = QJsonDocument::fromJson(out).object().value(QStringLiteral("sheets")).toArray();
    for (const QJsonValue& s : all) {
        const QJsonObject o = s.toObject();
        ReadSheet sheet;
        sheet.title = o.value(QStringLiteral("title")).toString();
        sheet.frozen = o.value(QStringLiteral("frozen")).toString();
        for (const QJsonValue& r : o.value(QStringLiteral("rows")).toArray()) {
            QVector<ReadCell> row;
            for (const QJsonValue& c : r.toArray()) {
                const QJsonObject cell = c.toObject();
                row.append(
                    {cell.value(QStringLiteral("value")), cell.value(QStringLiteral("type")).toString(),
                     cell.value(QStringLiteral("format")).toString(),
                     cell.value(QStringLiteral("bold")).toBool(), cell.value(QStringLiteral("cached"))});
            }
            sheet.rows.append(row);
        }
        for (const QJsonValue& w : o.value(QStringLiteral("widths")).toArray())
            sheet.widths.append(w.isNull() ? 0 : w.toDouble());
        sheets.append(sheet);
    }
    return sheets;
}

// The one sheet of a file the program wrote; an empty sheet (and a failure) when it holds another number.
inline ReadSheet readOneSheet(const QString& path) {
    const QVector<ReadSheet> sheets = readXlsx(path);
    EXPECT_EQ(sheets.size(), 1) << path.toStdString();
    return sheets.size() == 1 ? sheets.first() : ReadSheet{};
}

// What a grid shows: its captions, then each row it offers, its cells as painted.
inline QVector<QStringList> shownByGrid(const DBGrid& grid) {
    QStringList captions;
    for (const GridColumn& c : grid.datasetModel()->columns())
        captions << c.title;
    QVector<QStringList> out{captions};
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < captions.size(); ++c)
            line << grid.cellText(r, c);
        out << line;
    }
    return out;
}
