#pragma once

#include <QDate>
#include <QString>

class Query;

// The cash-flow consultation's statements: which ledger entries, with their customers, are listed for a
// scope, a kind and a period, newest entry first.
namespace CashFlow {

enum class Scope { AllCustomers, OneCustomer };
enum class Kind { Unpaid, Paid, Overdue };
enum class Period { Today, CurrentMonth, AllTime, Custom };

struct Consultation {
    Scope scope = Scope::AllCustomers;
    Kind kind = Kind::Unpaid;
    Period period = Period::Today;
    QDate from; // the custom period, both days included
    QDate to;
    QString customerName; // one customer's entries are found by name
};

// What the query holds before the first consultation: the whole ledger, newest sale first.
QString initialStatement();
// The statement's number (1 to 24) for a scope, kind and period, and its text as the shop has always run it.
int statementNumber(Scope scope, Kind kind, Period period);
QString statement(int number);
// The same statement with plan hints where the engine's own plan is slow on a big ledger: the same rows in
// the same order.
QString plannedStatement(int number);
// Gives the query the consultation's planned statement and binds the parameters it names (the current month
// and year from the clock).
void prepare(Query& query, const Consultation& consultation);
// Binds those of the consultation's parameters the query's statement names.
void bindParameters(Query& query, const Consultation& consultation);

} // namespace CashFlow
