/*
 * Supplies the statement that joins purchase lines to their customers and picks them by customer
 * name and day, and loads it into a query with both values bound.
 */
#include "data/Purchases.h"

#include "platform/core/Query.h"

namespace Purchases {

QString statement() {
    return QStringLiteral(
        "select * from tabDesc_Compras inner join TabCadCli on (TabCadCli.Codigo = TabDesc_Compras.Cliente) "
        "Where TabCadCli.Nome = :qcli AND TabDesc_Compras.data = :qdata");
}

void prepare(Query& query, const QString& customerName, const QDate& day) {
    query.setSql(statement());
    query.setParam(QStringLiteral("qcli"), customerName);
    query.setParam(QStringLiteral("qdata"), day);
}

} // namespace Purchases
