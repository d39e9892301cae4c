/*
 * Times operations for the benchmark runner. measure alternates the app and baseline sides; each
 * sample repeats one side until a minimum time has passed, and each side is reduced to its median.
 * fetchAll gives baselines a typed read, counted as rows and non-null values. peakRssMb reads the
 * kernel's high-water mark, and line formats one result line from these figures.
 */
#include "Bench.h"

#include "platform/core/Connection.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace Bench {

namespace {

// Repeats run until at least minNs nanoseconds have passed and answers the mean milliseconds per
// run; the loop always runs once, so one slow run is a whole sample. E.g. 3 runs in 150,000,000 ns
// give 50 ms. The run's text is discarded here.
double sampleMs(TDM& dm, const std::function<QString(TDM&)>& run, qint64 minNs) {
    QElapsedTimer timer;
    timer.start();
    qint64 runs = 0;
    qint64 elapsed = 0;
    do {
        run(dm);
        ++runs;
        elapsed = timer.nsecsElapsed();
    } while (elapsed < minNs);
    return double(elapsed) / 1e6 / double(runs);
}

} // namespace

double median(QVector<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // Odd sizes take the middle value, even sizes the mean of the two middle ones: {8, 1, 4, 2}
    // sorts to {1, 2, 4, 8} and gives 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Measurement measure(TDM& dm, const Operation& op, const SamplerSettings& settings) {
    QVector<double> app;
    QVector<double> sql;
    // Takes at least one sample even when samples is zero or negative, so each side always has a
    // time.
    for (int i = 0; i < std::max(1, settings.samples); ++i) {
        app << sampleMs(dm, op.app, settings.minSampleNs);
        sql << sampleMs(dm, op.baseline, settings.minSampleNs);
    }
    return {median(app), median(sql)};
}

QVector<ColumnType> columnTypes(const TableSchema& table) {
    QVector<ColumnType> types;
    types.reserve(table.columns.size());
    for (const ColumnInfo& c : table.columns)
        types << c.type;
    return types;
}

Fetched fetchAll(Connection& connection, const QString& sql, const QVariantList& params,
                 const TableSchema& table) {
    const QVector<ColumnType> types = columnTypes(table);
    Fetched f;
    // Passing the schema's types makes the rows come back typed as a dataset would read them.
    for (const Row& row : connection.select(sql, params, &types)) {
        if (f.rows == 0)
            f.first = row.value(0);
        for (const QVariant& v : row)
            f.values += v.isNull() ? 0 : 1;
        ++f.rows;
    }
    return f;
}

double peakRssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& text : status.readAll().split('\n')) {
        if (text.startsWith("VmHWM:"))
            return text.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

QString line(const QString& name, const Measurement& m, double rssMb, const QString& extra) {
    // The ratio is 0 instead of a division when the baseline took no measurable time.
    const double ratio = m.sqlMs > 0 ? m.appMs / m.sqlMs : 0;
    return QStringLiteral("bench %1 app_ms=%2 sql_ms=%3 ratio=%4 peak_rss_mb=%5%6")
        .arg(name, QString::number(m.appMs, 'f', 3), QString::number(m.sqlMs, 'f', 3),
             QString::number(ratio, 'f', 3), QString::number(rssMb, 'f', 1),
             extra.isEmpty() ? QString() : u' ' + extra);
}

} // namespace Bench
