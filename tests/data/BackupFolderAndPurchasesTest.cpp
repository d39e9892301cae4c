/*
 * Exercises two data helpers against a fresh test database reached through TDM. BackupFolder keeps
 * the chosen backup directory in TABBACKUP, and Purchases::prepare sets a query for the purchase
 * lines of one customer name on one day. SetUp builds each test its own TDM on the database path,
 * and sql() writes straight through the connection to set up rows without the helpers.
 */
#include "Printers.h"
#include "TestDatabase.h"
#include "data/BackupFolder.h"
#include "data/Purchases.h"
#include "data/uDM.h"
#include "platform/core/Connection.h"
#include "platform/core/Query.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class DataOperations : public ::testing::Test {
protected:
    // db is declared before dm, so the database exists before TDM opens it.
    void SetUp() override { dm = std::make_unique<TDM>(db.path()); }
    void sql(const QString& text, const QVariantList& params = {}) {
        dm->FDConnection1.execute(text, params);
    }

    TestDatabase db;
    std::unique_ptr<TDM> dm;
};

TEST_F(DataOperations, TheBackupFolderIsOneRowWrittenOnceAndChangedAfter) {
    BackupFolder folder(*dm);
    EXPECT_FALSE(folder.stored().has_value()) << "never chosen";
    folder.store(QStringLiteral("/srv/backups"));
    EXPECT_EQ(folder.stored(), QStringLiteral("/srv/backups"));
    folder.store(QStringLiteral("/media/pendrive"));
    EXPECT_EQ(folder.stored(), QStringLiteral("/media/pendrive"));
    // The second store changes the existing row instead of adding one.
    EXPECT_EQ(dm->FDConnection1.selectValue(QStringLiteral("select count(*) from TABBACKUP")).toInt(), 1);

    // Another till's choice is what the next reading gives.
    sql(QStringLiteral("update TABBACKUP set DIRETORIO = ?"), {QStringLiteral("/outra")});
    // stored() reads the row again, so changes made elsewhere are seen.
    EXPECT_EQ(folder.stored(), QStringLiteral("/outra"));
}

TEST_F(DataOperations, APurchaseRowsLinesAreThoseOfEveryCustomerOfItsNameSoldThatDay) {
    const QDate day(2026, 5, 4);
    sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (1, 'ANA')"));
    sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (2, 'BETO')"));
    sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (3, 'ANA')"));
    // code, customer, day
    const QList<std::tuple<int, int, QDate>> lines = {
        {1, 1, day}, {2, 3, day}, {3, 2, day}, {4, 1, day.addDays(-1)}};
    for (const auto& [code, customer, sold] : lines)
        sql(QStringLiteral("insert into TABDESC_COMPRAS (CODIGO, CLIENTE, DATA, VALOR, STATUS, COD_VENDA) "
                           "values (?, ?, ?, 10, 'À Prazo', ?)"),
            {code, customer, sold, code});
    Query q(dm->FDConnection1);
    Purchases::prepare(q, QStringLiteral("ANA"), day);
    q.open();
    QList<int> codes;
    for (; !q.eof(); q.next())
        codes << q.value(QStringLiteral("CODIGO")).toInt();
    // Sorted because the query's order is not what is checked.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<int>{1, 2}));
}

} // namespace
