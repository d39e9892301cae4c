/*
 * Gives a report its rows from a dataset. PositionSource counts an index into the dataset's rows,
 * while CursorSource moves a table's own cursor and reads the row under it. A report calls first,
 * then next until a row comes back empty. It may take position and later seek to it to lay a page
 * out again, and it calls finish when done.
 */
#include "reports/ReportSource.h"

#include "platform/core/TableDataset.h"

namespace Report {

Row PositionSource::first() {
    m_index = 0;
    return dataset().rowAt(m_index);
}

Row PositionSource::next() {
    return dataset().rowAt(++m_index);
}

Row PositionSource::seek(const QVariant& position) {
    m_index = position.toInt();
    return dataset().rowAt(m_index);
}

CursorSource::CursorSource(const QString& name, TableDataset& table)
    : Source(name, table)
    , m_table(table)
    , m_quiet(std::make_unique<ControlsDisabled>(table)) {
    // The current row is remembered only when there is such a row and a key column to find it by
    // again; otherwise finish leaves the cursor where the report stopped.
    if (m_table.isOpen() && !m_table.isEmpty() && m_table.schema().keyColumn >= 0)
        m_key = m_table.keyValue();
}

CursorSource::~CursorSource() = default;

Row CursorSource::current() const {
    if (!m_table.isOpen() || m_table.eof() || m_table.isEmpty())
        return {};
    Row row(m_table.schema().columns.size());
    for (int c = 0; c < row.size(); ++c)
        row[c] = m_table.value(c);
    return row;
}

Row CursorSource::first() {
    if (!m_table.isOpen())
        return {};
    m_table.first();
    return current();
}

Row CursorSource::next() {
    m_table.next();
    return current();
}

QVariant CursorSource::position() const {
    if (m_table.schema().keyColumn >= 0)
        return m_table.keyValue();
    return m_table.recordNo();
}

Row CursorSource::seek(const QVariant& position) {
    if (!m_table.isOpen())
        return {};
    const TableSchema& schema = m_table.schema();
    if (schema.keyColumn >= 0) {
        if (!m_table.locate(schema.columns[schema.keyColumn].name, position))
            return {};
    } else {
        m_table.moveTo(position.toInt());
    }
    return current();
}

void CursorSource::finish() {
    // The cursor moves back while m_quiet still holds its ControlsDisabled, and only then is that
    // object dropped.
    if (m_key && m_table.isOpen())
        m_table.locate(m_table.schema().columns[m_table.schema().keyColumn].name, *m_key);
    m_quiet.reset();
}

} // namespace Report
