/*
 * Builds the data module: each dataset and its data source bound to the one connection, the
 * ledger's named sum of VALOR, and then the connection opened. The rest maintains the ledger's
 * filter. filterCustomerLedger narrows the ledger to the current customer's unpaid entries. During
 * a cash sale it also excludes items through othersCashItems, whose state beginCashSale,
 * cashItemRungUp and endCashSale keep. LedgerUnfiltered lifts the ledger and purchase-line filters
 * while a sale is written, and puts the customer filter back when it goes out of scope.
 */
#include "data/uDM.h"

#include "data/Ledger.h"
#include "platform/core/Errors.h"
#include "platform/core/FilterExpression.h"

#include <utility>

TDM* DM = nullptr;

TDM::TDM(const QString& databasePath, QObject* parent)
    : TDM(DatabaseAccess::ofFile(databasePath), parent) {}

TDM::TDM(const DatabaseAccess& access, QObject* parent)
    : QObject(parent)
    , TabCadCli(FDConnection1, QStringLiteral("TABCADCLI"))
    , TabDividas(FDConnection1, QStringLiteral("TABDIVIDAS"))
    , TabDesc_Compras(FDConnection1, QStringLiteral("TABDESC_COMPRAS"))
    , TabUsuarios(FDConnection1, QStringLiteral("USUARIOS"))
    , TabBackup(FDConnection1, QStringLiteral("TABBACKUP"))
    , TabProdutos(FDConnection1, QStringLiteral("PRODUTOS"))
    , DSCadCli(&TabCadCli)
    , DSDividas(&TabDividas)
    , DSDesc_Compras(&TabDesc_Compras)
    , DSUsuarios(&TabUsuarios)
    , DSBackup(&TabBackup)
    , DSProdutos(&TabProdutos) {
    // The sum is defined before the connection opens. If opening throws, the constructor fails and
    // the module is not created.
    TabDividas.defineSum(SumName, ColumnName::TabDividas_VALOR);
    FDConnection1.setDatabasePath(access.name);
    FDConnection1.setUserName(access.user);
    FDConnection1.setPassword(access.password);
    FDConnection1.open();
}

TDM::~TDM() {
    FDConnection1.close();
    // The global is cleared only when it points at this module, so deleting another one leaves it
    // alone.
    if (DM == this)
        DM = nullptr;
}

Field* TDM::fieldByName(const QString& name) {
// Each expansion compares the name, case ignored, with the dataset and column names run together.
// For example, "tabdividasvalor" finds TabDividasVALOR.
#define BROLAVI_FIND_FIELD(ds, col)                                                                          \
    if (name.compare(QStringLiteral(#ds #col), Qt::CaseInsensitive) == 0)                                    \
        return &ds##col;
    BROLAVI_ALL_COLUMNS(BROLAVI_FIND_FIELD)
#undef BROLAVI_FIND_FIELD
    return nullptr;
}

namespace {

bool selectsCashItems(const QString& accountCondition) {
    // Blanks are removed and case is ignored, so " AND Conta ='V'" and "and conta='v'" both select
    // cash items. Any other condition, such as "AND Conta <>'V'", adds no exclusions.
    return QString(accountCondition)
               .remove(u' ')
               .compare(QStringLiteral("ANDConta='V'"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TDM::filterCustomerLedger(const QString& accountCondition) {
    const QString others = selectsCashItems(accountCondition) ? othersCashItems() : QString();
    TabDividas.refilter(QStringLiteral("Cliente LIKE") +
                        FilterExpression::quoted(TabCadCliCODIGO.asString()) +
                        QStringLiteral("AND Status_Pag =") + FilterExpression::quoted(QStringLiteral("NP")) +
                        accountCondition + others);
}

void TDM::beginCashSale() {
    // The highest code is taken before the items are read: an item another till rings up after it is above
    // it, and is told apart from this sale's own at every later read. Read after the items, an item rung up
    // in between would fall below it and stay in this sale. Filtered before opening, so that the ledger is
    // read once; nothing is above the code yet to be left out.
    m_cashSale.reset();
    const qlonglong highest =
        FDConnection1.selectValue(QStringLiteral("select max(CODIGO) from TABDIVIDAS")).toLongLong();
    filterCustomerLedger(LedgerWords::cashAccountCondition());
    TabDividas.open();
    TabDividas.first();
    // The customer is kept as it was at the start, and later calls compare against that value.
    m_cashSale = CashSale{TabCadCliCODIGO.value(), highest, {}};
}

void TDM::cashItemRungUp(const QVariant& customer, int code) {
    // Ignored when no sale is under way or the item belongs to another customer. Rung-up codes are
    // kept as a set.
    if (m_cashSale && m_cashSale->customer == customer)
        m_cashSale->items.insert(code);
}

void TDM::endCashSale() {
    m_cashSale.reset();
}

QString TDM::othersCashItems() {
    if (!m_cashSale || m_cashSale->customer != TabCadCliCODIGO.value())
        return QString();
    QString others;
    // Example: the highest code at the start was 100 and this sale rang 102. If another till rang
    // 101 and 103, both are excluded, while 102 and every item up to 100 stay.
    for (const Row& r : FDConnection1.select(
             QStringLiteral(
                 "select CODIGO from TABDIVIDAS where CODIGO > ? and CLIENTE = ? and STATUS_PAG = ? and "
                 "CONTA = ? order by CODIGO"),
             {m_cashSale->highestAtStart, m_cashSale->customer, QStringLiteral("NP"), QStringLiteral("V")}))
        if (!m_cashSale->items.contains(r[0].toLongLong()))
            others += QStringLiteral("AND CODIGO <>") + FilterExpression::quoted(r[0].toString());
    return others;
}

LedgerUnfiltered::LedgerUnfiltered(TDM& dm, QString accountCondition)
    : m_dm(dm)
    , m_quiet(dm.TabDividas)
    , m_accountCondition(std::move(accountCondition)) {
    // m_quiet was constructed before this body runs, so the ledger's controls are already quiet
    // when the filters are lifted.
    m_dm.TabDividas.setFiltered(false);
    m_dm.TabDesc_Compras.setFiltered(false);
}

LedgerUnfiltered::~LedgerUnfiltered() {
    // The refilter runs inside UnthrownErrors::guard, because a throw out of a destructor would
    // end the program. m_quiet is destroyed after this body, so the controls are told once, after
    // the refilter.
    UnthrownErrors::guard([this] { m_dm.filterCustomerLedger(m_accountCondition); });
}
