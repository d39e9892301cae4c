/*
 * Checks the cash-flow consultation. CashFlow maps a scope, a kind and a period to one of 24
 * numbered SQL statements over TABDIVIDAS joined to TABCADCLI; prepare and bindParameters bind a
 * Consultation's dates and name; plannedStatement gives a second text per number that must return
 * the same rows. The first two tests look only at texts and their named parameters. The fixture
 * runs the statements against a small ledger built around the real current day, because they
 * compare with the database's own date. A last test checks that Ledger::deleteEntry removes an
 * entry with its purchase line while a shared filtered table keeps its view.
 */
#include "data/CashFlow.h"
#include "Printers.h"
#include "TestDatabase.h"
#include "data/Ledger.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/Query.h"

#include <gtest/gtest.h>

namespace {

using CashFlow::Kind;
using CashFlow::Period;
using CashFlow::Scope;

// Numbers go scope first, then kind, then period in the order Today, CurrentMonth, AllTime,
// Custom. OneCustomer, Paid, AllTime is therefore 12 + 4 + 3 = 19.
TEST(CashFlowStatements, EachScopeKindAndPeriodPicksItsStatementAndNamesOnlyItsParameters) {
    const struct {
        Scope scope;
        Kind kind;
        Period period;
        int number;
        QStringList params;
    } cases[] = {
        {Scope::AllCustomers, Kind::Unpaid, Period::Today, 1, {}},
        {Scope::AllCustomers, Kind::Unpaid, Period::CurrentMonth, 2, {"MES", "ANO"}},
        {Scope::AllCustomers, Kind::Unpaid, Period::AllTime, 3, {}},
        {Scope::AllCustomers, Kind::Unpaid, Period::Custom, 4, {"PINICIAL", "PFINAL"}},
        {Scope::AllCustomers, Kind::Paid, Period::Today, 5, {}},
        {Scope::AllCustomers, Kind::Paid, Period::CurrentMonth, 6, {"MES", "ANO"}},
        {Scope::AllCustomers, Kind::Paid, Period::AllTime, 7, {}},
        {Scope::AllCustomers, Kind::Paid, Period::Custom, 8, {"PINICIAL", "PAPOSFINAL"}},
        {Scope::AllCustomers, Kind::Overdue, Period::Today, 9, {}},
        {Scope::AllCustomers, Kind::Overdue, Period::CurrentMonth, 10, {"MES", "ANO"}},
        {Scope::AllCustomers, Kind::Overdue, Period::AllTime, 11, {}},
        {Scope::AllCustomers, Kind::Overdue, Period::Custom, 12, {"PINICIAL", "PFINAL"}},
        {Scope::OneCustomer, Kind::Unpaid, Period::Today, 13, {"QNOME"}},
        {Scope::OneCustomer, Kind::Unpaid, Period::CurrentMonth, 14, {"MES", "ANO", "QNOME"}},
        {Scope::OneCustomer, Kind::Unpaid, Period::AllTime, 15, {"QNOME"}},
        {Scope::OneCustomer, Kind::Unpaid, Period::Custom, 16, {"QNOME", "PINICIAL", "PFINAL"}},
        {Scope::OneCustomer, Kind::Paid, Period::Today, 17, {"QNOME"}},
        {Scope::OneCustomer, Kind::Paid, Period::CurrentMonth, 18, {"MES", "ANO", "QNOME"}},
        {Scope::OneCustomer, Kind::Paid, Period::AllTime, 19, {"QNOME"}},
        {Scope::OneCustomer, Kind::Paid, Period::Custom, 20, {"QNOME", "PINICIAL", "PFINAL"}},
        {Scope::OneCustomer, Kind::Overdue, Period::Today, 21, {"QNOME"}},
        {Scope::OneCustomer, Kind::Overdue, Period::CurrentMonth, 22, {"MES", "ANO", "QNOME"}},
        {Scope::OneCustomer, Kind::Overdue, Period::AllTime, 23, {"QNOME"}},
        {Scope::OneCustomer, Kind::Overdue, Period::Custom, 24, {"QNOME", "PINICIAL", "PFINAL"}},
    };
    for (const auto& c : cases) {
        const int number = CashFlow::statementNumber(c.scope, c.kind, c.period);
        EXPECT_EQ(number, c.number);
        QStringList names;
        // Names come back in text order and upper-cased; statement 19's :qnome is expected as
        // QNOME.
        replaceNamedParameters(CashFlow::statement(number), names);
        EXPECT_EQ(names, c.params) << number;
        EXPECT_TRUE(CashFlow::statement(number).startsWith(
            QStringLiteral("select * from tabdividas Inner join TabCadCli on (Tabdividas.cliente = "
                           "TabcadCli.Codigo) Where")));
        EXPECT_TRUE(CashFlow::statement(number).endsWith(QStringLiteral("ORDER BY tabdividas.codigo Desc")));
    }
}

// The texts are compared exactly, spacing included; statement 6 alone has a space before ORDER.
TEST(CashFlowStatements, KeepTheTextsTheShopHasAlwaysRun) {
    const QString prefix = QStringLiteral(
        "select * from tabdividas Inner join TabCadCli on (Tabdividas.cliente = TabcadCli.Codigo) ");
    EXPECT_EQ(CashFlow::statement(4),
              prefix + QStringLiteral("Where  TabDividas.data BETWEEN :pInicial and :pFinal AND "
                                      "TabDividas.STATUS_PAG = 'NP'ORDER BY tabdividas.codigo Desc"));
    EXPECT_EQ(CashFlow::statement(9),
              prefix +
                  QStringLiteral("Where TabDividas.data_Venc = Current_date  AND TabDividas.STATUS_PAG = "
                                 "'NP'ORDER BY tabdividas.codigo Desc"));
    EXPECT_EQ(CashFlow::statement(13),
              prefix + QStringLiteral("Where TabCadCli.Nome = :qNome AND TabDividas.data = CURRENT_DATE AND "
                                      "TabDividas.STATUS_PAG = 'NP'ORDER BY tabdividas.codigo Desc"));
    EXPECT_EQ(CashFlow::statement(19),
              prefix +
                  QStringLiteral("Where TabCadCli.Nome = :qnome  AND TabDividas.STATUS_PAG = 'PG'ORDER BY "
                                 "tabdividas.codigo Desc"));
    EXPECT_EQ(CashFlow::statement(21),
              prefix +
                  QStringLiteral("Where TabCadCli.Nome = :qNome AND TabDividas.data_Venc = Current_date  "
                                 "AND TabDividas.STATUS_PAG = 'NP'ORDER BY tabdividas.codigo Desc"));
    EXPECT_EQ(CashFlow::statement(6),
              prefix +
                  QStringLiteral("Where extract(month from TabDividas.data) = :Mes AND extract(year from "
                                 "TabDividas.data) = :Ano AND TabDividas.STATUS_PAG = 'PG' ORDER BY "
                                 "tabdividas.codigo Desc"));
}

// A small ledger around today. The statements compare with the database's own date, so the clock stands
// on the real day.
class CashFlowConsultation : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<TDM>(db.path());
        sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (1, 'ANA')"));
        sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (2, 'BETO')"));
        sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (3, 'ANA')"));
        const QDate lastMonth = today.addMonths(-1);
        // code, customer, sale day, due day, paid at
        entry(1, 1, today, today.addDays(30), {});                                 // sold today
        entry(2, 2, today, today, {});                                             // sold and due today
        entry(3, 1, lastMonth, today.addDays(-1), {});                             // overdue
        entry(4, 3, today.addYears(-1), today.addYears(-1).addDays(30), {});       // this month of last year
        entry(5, 2, lastMonth, today.addDays(5), QDateTime(today, QTime(17, 45))); // paid late today
        entry(6, 1, today, today.addDays(10), QDateTime(today, QTime(0, 0)));      // paid at midnight
        entry(7, 3, lastMonth, lastMonth.addDays(3), QDateTime(today.addDays(-1), QTime(9, 0)));
        entry(8, 2, today, today.addDays(2), {}, QStringLiteral("PG")); // paid, no moment recorded
    }
    void sql(const QString& text, const QVariantList& params = {}) {
        dm->FDConnection1.execute(text, params);
    }
    void entry(int code, int customer, const QDate& sold, const QDate& due, const QDateTime& paidAt,
               QString status = {}) {
        // Without a given status, an entry is PG when it has a payment moment and NP otherwise;
        // entry 8 is PG with no moment.
        if (status.isEmpty())
            status = paidAt.isValid() ? QStringLiteral("PG") : QStringLiteral("NP");
        sql(QStringLiteral(
                "insert into TABDIVIDAS (CODIGO, CLIENTE, DATA, DATA_VENC, DATA_PAG, VALOR, STATUS_PAG, "
                "CONTA, PARCELA, QUANTIDADE) values (?, ?, ?, ?, ?, ?, ?, 'N', 'À Prazo', 1)"),
            {code, customer, sold, due, paidAt.isValid() ? QVariant(paidAt) : QVariant(),
             QVariant::fromValue(Currency::fromUnits(code)), status});
    }
    // Returns the codes in the order the statement yields them. The name defaults to ANA, who is
    // customers 1 and 3.
    QList<int> listed(Scope scope, Kind kind, Period period, const QDate& from = {}, const QDate& to = {},
                      const QString& name = QStringLiteral("ANA")) {
        Query q(dm->FDConnection1);
        CashFlow::prepare(q, {scope, kind, period, from, to, name});
        q.open();
        QList<int> codes;
        for (; !q.eof(); q.next())
            codes << q.value(QStringLiteral("CODIGO")).toInt();
        return codes;
    }

    // today is declared before clock so that the clock's initializer reads a value already set;
    // the clock stands at noon of that day.
    QDate today = QDate::currentDate();
    FixedClock clock{QDateTime(today, QTime(12, 0))};
    TestDatabase db;
    std::unique_ptr<TDM> dm;
};

TEST_F(CashFlowConsultation, ListsEachKindAndPeriodNewestEntryFirst) {
    const QDate yesterday = today.addDays(-1);
    // Sold today and unpaid: 1 and 2, newest code first. 8 is sold today too but is PG.
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Unpaid, Period::Today), (QList<int>{2, 1}));
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Unpaid, Period::AllTime), (QList<int>{4, 3, 2, 1}));
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Paid, Period::Today), (QList<int>{6, 5}))
        << "by the day of payment; a paid entry without its moment is never paid today";
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Paid, Period::AllTime), (QList<int>{8, 7, 6, 5}));
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Overdue, Period::Today), (QList<int>{2}))
        << "due exactly today";
    // Unpaid and due on or before today: 4 from a year back, 3 due yesterday and 2 due today.
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Overdue, Period::AllTime), (QList<int>{4, 3, 2}));
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Unpaid, Period::Custom, yesterday, today),
              (QList<int>{2, 1}));
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Overdue, Period::Custom, yesterday, yesterday),
              (QList<int>{3}));
    // Entry 1 falls due on the range's last day but has not come due yet, so only 3 and 2 are
    // listed.
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Overdue, Period::Custom, yesterday, today.addDays(30)),
              (QList<int>{3, 2}))
        << "an entry is overdue only once its day has come";
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Unpaid, Period::Custom, today, yesterday), QList<int>{})
        << "a reversed range holds nothing";
}

TEST_F(CashFlowConsultation, OneCustomerIsEveryCustomerOfThatName) {
    // ANA's unpaid entries across both of her codes: 1 and 3 as customer 1, 4 as customer 3.
    EXPECT_EQ(listed(Scope::OneCustomer, Kind::Unpaid, Period::AllTime), (QList<int>{4, 3, 1}));
    EXPECT_EQ(listed(Scope::OneCustomer, Kind::Unpaid, Period::Today), (QList<int>{1}));
    EXPECT_EQ(listed(Scope::OneCustomer, Kind::Paid, Period::AllTime), (QList<int>{7, 6}));
    EXPECT_EQ(listed(Scope::OneCustomer, Kind::Overdue, Period::AllTime), (QList<int>{4, 3}));
    // 6 was sold today and 7 last month, so a range of today keeps 6 even though 7 was paid
    // yesterday.
    EXPECT_EQ(listed(Scope::OneCustomer, Kind::Paid, Period::Custom, today, today), (QList<int>{6}))
        << "one customer's paid entries go by their sale day";
    EXPECT_EQ(listed(Scope::OneCustomer, Kind::Unpaid, Period::AllTime, {}, {}, QStringLiteral("NINGUEM")),
              QList<int>{});
}

TEST_F(CashFlowConsultation, TheCurrentMonthIsThisYearsAndGoesBySaleDay) {
    // Entry 4 shares this month number but not this year, so only 1 and 2 are listed.
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Unpaid, Period::CurrentMonth), (QList<int>{2, 1}))
        << "the same month of last year is not this month";
    // 8 and 6 were sold this month; 5 was paid today but sold last month.
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Paid, Period::CurrentMonth), (QList<int>{8, 6}))
        << "sold this month, whenever paid";
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Overdue, Period::CurrentMonth), (QList<int>{2}));
    // ANA's overdue entries were sold last month and last year.
    EXPECT_EQ(listed(Scope::OneCustomer, Kind::Overdue, Period::CurrentMonth), QList<int>{});
}

TEST_F(CashFlowConsultation, PaymentsOfARangeIncludeTheWholeFinalDay) {
    // Unlike the one-customer form, this range goes by the payment moment. 5 was paid at 17:45 on
    // the final day and is still included.
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Paid, Period::Custom, today, today), (QList<int>{6, 5}))
        << "paid at midnight and paid at a quarter to six";
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Paid, Period::Custom, today.addDays(-1), today.addDays(-1)),
              (QList<int>{7}));
    EXPECT_EQ(listed(Scope::AllCustomers, Kind::Paid, Period::Custom, today.addDays(1), today.addDays(9)),
              QList<int>{});
}

TEST_F(CashFlowConsultation, PlannedStatementsListExactlyTheRowsOfTheShopsTextsInTheirOrder) {
    const QDate yesterday = today.addDays(-1);
    // The statement's number stands for the scope, kind and period; these give its parameters.
    const QList<CashFlow::Consultation> asked = {
        {Scope::AllCustomers, Kind::Unpaid, Period::Today, today, today, QStringLiteral("ANA")},
        {Scope::AllCustomers, Kind::Unpaid, Period::Today, today.addMonths(-1), yesterday,
         QStringLiteral("BETO")},
        {Scope::AllCustomers, Kind::Unpaid, Period::Today, today, yesterday, QStringLiteral("NINGUEM")},
    };
    for (const CashFlow::Consultation& parameters : asked) {
        for (int number = 1; number <= 24; ++number) {
            const auto rows = [&](const QString& text) {
                Query q(dm->FDConnection1);
                q.setSql(text);
                CashFlow::bindParameters(q, parameters);
                q.open();
                QVector<Row> all;
                // rowAt returns an empty row past the end, which stops the loop.
                for (Row row = q.rowAt(0); !row.isEmpty(); row = q.rowAt(int(all.size())))
                    all << row;
                return all;
            };
            EXPECT_EQ(rows(CashFlow::plannedStatement(number)), rows(CashFlow::statement(number)))
                << "statement " << number << " for " << parameters.customerName.toStdString();
        }
    }
    // What the screen runs is the planned text, parameters bound alike.
    Query q(dm->FDConnection1);
    // With no dates or name, AllTime for all customers is statement 3, and prepare sets its
    // planned text.
    CashFlow::prepare(q, {Scope::AllCustomers, Kind::Unpaid, Period::AllTime, {}, {}, {}});
    EXPECT_EQ(q.sql(), CashFlow::plannedStatement(3));
}

TEST_F(CashFlowConsultation, DeletingAnEntryTakesItsPurchaseLineAndNothingElse) {
    // Each line written with its entry: same customer, sale day and label.
    sql(QStringLiteral(
            "insert into TABDESC_COMPRAS (CODIGO, CLIENTE, DATA, VALOR, STATUS, COD_VENDA) values (1, 1, ?, "
            "10, 'À Prazo', 3)"),
        {today.addMonths(-1)});
    // Entry 3 and this first line share customer 1, last month's day and the label, and COD_VENDA
    // holds the entry's code.
    sql(QStringLiteral(
            "insert into TABDESC_COMPRAS (CODIGO, CLIENTE, DATA, VALOR, STATUS, COD_VENDA) values (2, 1, ?, "
            "10, 'À Prazo', 1)"),
        {today});
    // Another screen left the shared ledger on one customer's open entries.
    dm->TabDividas.open();
    // The filter leaves BETO's entries 2, 5 and 8.
    dm->TabDividas.setFilter(QStringLiteral("Cliente LIKE'2'"));
    dm->TabDividas.setFiltered(true);
    EXPECT_TRUE(Ledger(*dm).deleteEntry(3));
    EXPECT_TRUE(Ledger(*dm).deleteEntry(2)) << "an entry without a purchase line goes alone";
    // A code with no entry reports false.
    EXPECT_FALSE(Ledger(*dm).deleteEntry(99));
    EXPECT_EQ(dm->FDConnection1
                  .selectValue(QStringLiteral("select list(CODIGO) from (select CODIGO from "
                                              "TABDIVIDAS order by CODIGO)"))
                  .toString(),
              QStringLiteral("1,4,5,6,7,8"));
    // Only the line with COD_VENDA 1 is left.
    EXPECT_EQ(
        dm->FDConnection1.selectValue(QStringLiteral("select list(COD_VENDA) from TABDESC_COMPRAS")).toInt(),
        1);
    EXPECT_TRUE(dm->TabDividas.filtered()) << "the other screen's view stays as it was";
    // Deleting 2 leaves BETO's 5 and 8 under the filter.
    EXPECT_EQ(dm->TabDividas.recordCount(), 2);
}

} // namespace
