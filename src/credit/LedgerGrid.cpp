/*
 * Gives every ledger grid the same columns and row colours. A table built once maps known column
 * names to a caption and an alignment; column() turns a name and a width into a GridColumn from
 * it, and entryColumns lists a customer ledger's seven columns. colourRows installs a callback
 * that reads each row's status, due date and payment date and hands them to ledgerRowColor.
 */
#include "credit/LedgerGrid.h"

#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/Dataset.h"

#include <QHash>

namespace LedgerGrid {

namespace {

// A known column's default caption and alignment.
struct Usual {
    QString caption;
    Qt::Alignment alignment;
};

// Built once, on the first call, as a function-local static and shared after that; the two
// alignment locals are only read while that first initialisation runs.
const QHash<QString, Usual>& usual() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    static const QHash<QString, Usual> columns = {
        {ColumnName::TabDividas_DATA, {QStringLiteral("Data"), Qt::AlignCenter}},
        {ColumnName::TabDividas_DESCRICAO, {QStringLiteral("Descrição"), left}},
        {ColumnName::TabDividas_QUANTIDADE, {QStringLiteral("Quantidade"), right}},
        {ColumnName::TabDividas_PARCELA, {QStringLiteral("Modalidade"), left}},
        {ColumnName::TabDividas_DATA_VENC, {QStringLiteral("Vencimento"), Qt::AlignCenter}},
        {ColumnName::TabDividas_VALOR_UN, {QStringLiteral("Valor Unitário"), right}},
        {ColumnName::TabDividas_VALOR, {QStringLiteral("Valor"), right}},
        {ColumnName::TabDividas_DATA_PAG, {QStringLiteral("Pagamento"), Qt::AlignCenter}},
        {ColumnName::TabDividas_FORM_PAG, {QStringLiteral("Forma Pagamento"), left}},
        {ColumnName::TabCadCli_NOME, {QStringLiteral("Nome"), left}},
        {ColumnName::TabCadCli_TELEFONE, {QStringLiteral("Telefone"), left}},
    };
    return columns;
}

} // namespace

GridColumn column(const QString& field, int width, const QString& caption) {
    // A name missing from the table falls back to the name itself as its caption, aligned left.
    const Usual u = usual().value(field, {field, Qt::AlignLeft | Qt::AlignVCenter});
    // An empty caption argument means the table's caption; any other caption replaces it.
    return {field, caption.isEmpty() ? u.caption : caption, u.alignment, width};
}

// Always the same seven columns in this order; only the description's width varies with the
// caller.
QVector<GridColumn> entryColumns(int descriptionWidth) {
    return {column(ColumnName::TabDividas_DATA, 90),
            column(ColumnName::TabDividas_DESCRICAO, descriptionWidth),
            column(ColumnName::TabDividas_QUANTIDADE, 80),
            column(ColumnName::TabDividas_PARCELA, 110),
            column(ColumnName::TabDividas_DATA_VENC, 90),
            column(ColumnName::TabDividas_VALOR_UN, 110),
            column(ColumnName::TabDividas_VALOR, 110)};
}

void colourRows(DBGrid* grid, const QColor& paidInTime) {
    // The column indexes are looked up by name on every call, so the colouring does not depend on
    // where the dataset places its status and date columns.
    grid->setRowColor([paidInTime](const Row& row, const Dataset& ds) {
        return ledgerRowColor(row.value(ds.columnIndex(ColumnName::TabDividas_STATUS_PAG)),
                              row.value(ds.columnIndex(ColumnName::TabDividas_DATA_VENC)),
                              row.value(ds.columnIndex(ColumnName::TabDividas_DATA_PAG)), paidInTime);
    });
}

} // namespace LedgerGrid

// Worked cases: paid ("PG"), due on the 10th, paid on the 10th at 09:00, gives 00:00 < 09:00, so
// red. Unpaid and due today is red as soon as the day has begun. Unpaid and due tomorrow is blue.
QColor ledgerRowColor(const QVariant& status, const QVariant& dueDate, const QVariant& paidAt,
                      const QColor& paidInTime) {
    const QDate due = dueDate.toDate();
    // Only the exact text "PG" counts as paid; any other status, or none, is treated as unpaid.
    const bool paid = status.toString() == u"PG";
    // Without a valid due date a row is never red: paid gives paidInTime, unpaid gives blue.
    if (!due.isValid())
        return paid ? paidInTime : QColor(Qt::blue);
    // A date against a moment: the due day counts from its first instant.
    const QDateTime dueStart = due.startOfDay();
    if (paid) {
        const QDateTime paidAtMoment = paidAt.toDateTime();
        // A paid row with no valid payment moment is counted as paid in time.
        return paidAtMoment.isValid() && dueStart < paidAtMoment ? QColor(Qt::red) : paidInTime;
    }
    return dueStart < Clock::now() ? QColor(Qt::red) : QColor(Qt::blue);
}
