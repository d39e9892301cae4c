/*
 * Builds the cash-flow consultation operations: 24 numbered consultations and the purchases viewer
 * reached from one of them. One ConsultState is shared by them all. Each setup picks a customer
 * and the last thirty days. withConsultation opens the consultation screen with its selectors set
 * from that state; the app side clicks the screen's button and reads its grid. The baseline runs
 * the planned statement of the same number directly on the connection, and the app side's time to
 * the first screenful is reported as the extra figure.
 */
#include "ConsultationOperations.h"

#include "ScreenOperations.h"
#include "app/uBrolavi.h"
#include "consultation/uConsulta.h"
#include "credit/uCompras.h"
#include "data/CashFlow.h"
#include "data/Purchases.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/Connection.h"
#include "platform/core/Errors.h"
#include "platform/core/Query.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/RadioGroup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <memory>

namespace Bench {

namespace {

constexpr int Screenful = 20; // rows the consultation's grid shows at once

struct ConsultState {
    QVector<double> firstRowsMs; // from the click to the first screenful read, one per run
    int customer = 0;
    QString name;
    QDate from;
    QDate to;
};

// The statement's parameters by name, in the order of its placeholders.
QVariantList positional(const QString& sql, QString& out, const QHash<QString, QVariant>& values) {
    QStringList names;
    // replaceNamedParameters answers the statement with plain placeholders and fills names in
    // placeholder order; a name missing from values is passed as a null QVariant.
    out = replaceNamedParameters(sql, names);
    QVariantList params;
    for (const QString& n : names)
        params << values.value(n);
    return params;
}

// The plain statement: its first screenful of rows and the sum of the same condition.
QString plain(TDM& dm, const QString& statement, const QHash<QString, QVariant>& values, int limit) {
    QString sql;
    const QVariantList params = positional(statement, sql, values);
    int rows = 0;
    int count = 0;
    {
        // The cursor is confined to this block, so it is gone before the sum statement runs on the
        // same connection.
        const std::unique_ptr<Cursor> cursor = dm.FDConnection1.openCursor(sql, params);
        Row row;
        // A negative limit reads every row; otherwise reading stops after limit rows, e.g. 20 for
        // the grid's screenful.
        while ((limit < 0 || rows < limit) && cursor->next(row)) {
            ++rows;
            for (const QVariant& v : row)
                count += v.isNull() ? 0 : 1;
        }
    }
    // The sum keeps the statement's condition: the trailing ORDER BY is dropped and the leading
    // "select *" replaced by the cast sum of VALOR, so the statement has to begin with exactly
    // "select *". The text is parsed back as Currency so both sides print it alike; a null sum,
    // with no rows, prints "none".
    QString sumSql = withoutTrailingOrderBy(sql);
    sumSql.replace(0, QStringLiteral("select *").size(),
                   QStringLiteral("select CAST(sum(VALOR) AS VARCHAR(40))"));
    const QVariant sum = dm.FDConnection1.selectValue(sumSql, params);
    return QStringLiteral("rows=%1 values=%2 sum=%3")
        .arg(rows)
        .arg(count)
        .arg(sum.isNull() ? QStringLiteral("none") : Currency::fromDbText(sum.toString()).toDbText());
}

CashFlow::Consultation consultationOf(int number, const ConsultState& s) {
    // Numbers 1 to 24 map to n = 0..23: n >= 12 is one customer, (n % 12) / 4 the kind (0 to 2)
    // and n % 4 the period. E.g. 15 gives n = 14: one customer, kind 0, period 2.
    const int n = number - 1;
    CashFlow::Consultation c;
    c.scope = n >= 12 ? CashFlow::Scope::OneCustomer : CashFlow::Scope::AllCustomers;
    c.kind = CashFlow::Kind((n % 12) / 4);
    c.period = CashFlow::Period(n % 4);
    c.from = s.from;
    c.to = s.to;
    c.customerName = s.name;
    return c;
}

QHash<QString, QVariant> parametersOf(const CashFlow::Consultation& c) {
    // Every name any statement may use is supplied; positional takes only those the statement
    // names.
    const QDate today = Clock::today();
    return {{QStringLiteral("MES"), today.month()},
            {QStringLiteral("ANO"), today.year()},
            {QStringLiteral("PINICIAL"), c.from},
            {QStringLiteral("PFINAL"), c.to},
            {QStringLiteral("PAPOSFINAL"), c.to.addDays(1)},
            {QStringLiteral("QNOME"), c.customerName}};
}

void chooseCustomer(TDM& dm, int customer) {
    dm.TabCadCli.open();
    // Unfiltered before the locate, so an earlier filter cannot hide the customer; a missing
    // customer throws rather than consulting the wrong one.
    dm.TabCadCli.setFiltered(false);
    if (!dm.TabCadCli.locate(QStringLiteral("CODIGO"), customer))
        throw BrolaviError(QStringLiteral("consult: customer %1 not found").arg(customer));
}

// The consultation screen opened from the main screen with its selectors set as the shopkeeper sets them.
void withConsultation(TDM& dm, const CashFlow::Consultation& c, const ConsultState& s,
                      const std::function<void()>& inside) {
    screens(dm);
    chooseCustomer(dm, s.customer);
    // The selectors are set once FConsulta shows; RadioGroup1Click runs the handler a click would
    // run after the index changes. inside then runs while the screen is still open.
    onNextShow(FConsulta, [&c, &inside] {
        FConsulta->RadioGroup1->setItemIndex(c.scope == CashFlow::Scope::OneCustomer ? 1 : 0);
        FConsulta->RadioGroup1Click();
        FConsulta->RadioGroup2->setItemIndex(int(c.kind));
        FConsulta->ComboBox1->setCurrentIndex(int(c.period));
        FConsulta->DateTimePicker1->setDate(c.from);
        FConsulta->DateTimePicker2->setDate(c.to);
        inside();
    });
    // The screen is opened through the main screen's button, the way the program opens it.
    TelaInicial->BConsultarClick();
}

void pickState(TDM& dm, ConsultState& s) {
    // A customer from the middle of the register, with its name as the shop typed it; the last thirty days.
    s.customer =
        dm.FDConnection1
            .selectValue(QStringLiteral("select first 1 CLIENTE from TABDIVIDAS where CODIGO >= (select "
                                        "max(CODIGO) / 2 from TABDIVIDAS) order by CODIGO"))
            .toInt();
    // The name is taken as stored, since the QNOME parameter is compared with it.
    s.name = dm.FDConnection1
                 .selectValue(QStringLiteral("select NOME from TABCADCLI where CODIGO = ?"), {s.customer})
                 .toString();
    s.to = Clock::today();
    s.from = s.to.addDays(-30);
}

Operation consultation(int number, const std::shared_ptr<ConsultState>& state) {
    return {QStringLiteral("consult_%1").arg(number),
            [state](TDM& dm) {
                pickState(dm, *state);
                // Cleared on each setup, so the extra figure only holds this consultation's runs.
                state->firstRowsMs.clear();
            },
            [state](TDM&) {
                QElapsedTimer clock;
                clock.start();
                // The clock starts before the click, so first_rows_ms covers the query as well as
                // reading the grid.
                FConsulta->BConsultarClick();
                // The total shows once the rows have been painted: it is read when they have been.
                return readGrid(FConsulta->DBGrid1, FConsulta->DBText2, Screenful, [&clock, state] {
                    state->firstRowsMs << double(clock.nsecsElapsed()) / 1e6;
                    FConsulta->DBText2->showDeferred();
                });
            },
            [number, state](TDM& dm) {
                const CashFlow::Consultation c = consultationOf(number, *state);
                // Same numbered statement and parameters from the same state as the screen,
                // limited to one screenful.
                return plain(dm, CashFlow::plannedStatement(number), parametersOf(c), Screenful);
            },
            [number, state](TDM& dm, const std::function<void()>& inside) {
                const CashFlow::Consultation c = consultationOf(number, *state);
                withConsultation(dm, c, *state, inside);
            },
            [state] {
                // The median over all runs that reached the first screenful.
                return QStringLiteral("first_rows_ms=%1").arg(median(state->firstRowsMs), 0, 'f', 3);
            }};
}

} // namespace

QVector<Operation> consultationOperations() {
    // Shared, so every operation reads the customer and dates that the latest setup picked.
    auto state = std::make_shared<ConsultState>();
    QVector<Operation> ops;
    for (int n = 1; n <= 24; ++n)
        ops << consultation(n, state);
    // The viewer over the chosen customer's newest unpaid entry, from that customer's consultation.
    ops << Operation{QStringLiteral("purchases_view"), [state](TDM& dm) { pickState(dm, *state); },
                     [](TDM&) {
                         QString seen;
                         // seen is filled by the callback when FCompras shows during the click.
                         onNextShow(FCompras,
                                    [&seen] { seen = readGrid(FCompras->DBGrid1, FCompras->DBText2); });
                         FConsulta->BComprasClick();
                         return seen;
                     },
                     [](TDM& dm) {
                         // The baseline takes NOME and DATA from the consultation's current row,
                         // so both sides look at the same entry; -1 reads all its rows.
                         const Query& row = *FConsulta->QConsulta;
                         return plain(dm, Purchases::statement(),
                                      {{QStringLiteral("QCLI"), row.value(QStringLiteral("NOME"))},
                                       {QStringLiteral("QDATA"), row.value(QStringLiteral("DATA"))}},
                                      -1);
                     },
                     [state](TDM& dm, const std::function<void()>& inside) {
                         // Consultation 15 is one customer, kind 0, period 2; it is run inside the
                         // screen before inside so QConsulta has a current row for the viewer.
                         const CashFlow::Consultation c = consultationOf(15, *state);
                         withConsultation(dm, c, *state, [&inside] {
                             FConsulta->BConsultarClick();
                             inside();
                         });
                     }};
    return ops;
}

} // namespace Bench
