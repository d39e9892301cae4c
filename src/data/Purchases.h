#pragma once

#include <QDate>
#include <QString>

class Query;

// The purchase lines shown for a consultation's row: those of every customer of that name sold on that day.
namespace Purchases {

QString statement();
// Gives the query the statement with the customer's name and the day bound.
void prepare(Query& query, const QString& customerName, const QDate& day);

} // namespace Purchases
