#pragma once

#include "platform/widgets/DBGrid.h"

#include <QColor>
#include <QVariant>

// The ledger's entries as the ledger, the payment and the consultation list them: the same columns, captions
// and alignments, and the same colours.
namespace LedgerGrid {

// An entry's column by its name (DATA, DESCRICAO, QUANTIDADE, PARCELA, DATA_VENC, VALOR_UN, VALOR, NOME,
// TELEFONE, DATA_PAG, FORM_PAG) with its usual caption unless another is given.
GridColumn column(const QString& field, int width, const QString& caption = {});
// What a customer's ledger shows of each entry, the description this wide.
QVector<GridColumn> entryColumns(int descriptionWidth);
// Colours each row as ledgerRowColor does.
void colourRows(DBGrid* grid, const QColor& paidInTime = QColor(Qt::blue));

} // namespace LedgerGrid

// The colour of a ledger row's text: red once it is due, or when it was paid after its due day began; blue
// while it is not due, paidInTime when it was paid before.
QColor ledgerRowColor(const QVariant& status, const QVariant& dueDate, const QVariant& paidAt,
                      const QColor& paidInTime = QColor(Qt::blue));
