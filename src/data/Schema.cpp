/*
 * Lays out, checks and creates the program's Firebird database. statements() holds the tables and
 * indexes that createDatabase runs on a freshly made database, which is dropped or deleted when
 * any step fails. requiredTables() is the list that missingTables() checks against the catalogue,
 * and rowCounts() reads every user table's count in a single select. VerificaExisteTabela answers
 * for one table by name and turns any error into false.
 */
#include "data/Schema.h"

#include "data/uDM.h"
#include "platform/core/Connection.h"
#include "platform/core/DatabaseLocation.h"
#include "platform/core/Errors.h"
#include "platform/core/FirebirdDatabase.h"
#include "platform/core/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Schema {

QStringList statements() {
    return {
        QStringLiteral(
            "create table TABCADCLI (CODIGO integer not null primary key, NOME varchar(60) not null, "
            "CPF varchar(14), TELEFONE varchar(14), RG varchar(14), ENDERECO varchar(60), "
            "NUMERO varchar(10), BAIRRO varchar(40), CIDADE varchar(20), ESTADO varchar(2), "
            "CEP varchar(10), DATA timestamp, OBS blob sub_type text)"),
        QStringLiteral(
            "create table TABDIVIDAS (CODIGO integer not null primary key, CLIENTE integer, DATA date, "
            "DESCRICAO varchar(150), QUANTIDADE integer, DATA_VENC date, DATA_PAG timestamp, "
            "VALOR_UN numeric(18,2), VALOR numeric(18,2), PARCELA varchar(15), STATUS_PAG varchar(2), "
            "CONTA varchar(1), FORM_PAG varchar(10))"),
        QStringLiteral("create table TABDESC_COMPRAS (CODIGO integer not null primary key, CLIENTE integer, "
                       "DATA date, DESCRICAO varchar(150), VALOR numeric(18,2), STATUS varchar(15), "
                       "QUANTIDADE integer, VALOR_UN numeric(18,2), COD_VENDA integer)"),
        QStringLiteral("create table TABBACKUP (DIRETORIO varchar(100))"),
        QStringLiteral(
            "create table PRODUTOS (CODIGO integer not null primary key, DATA date, NOME varchar(60), "
            "DESCRICAO varchar(60), MARCA varchar(40), CATEGORIA varchar(40), COR varchar(30), "
            "TAMANHO varchar(3), FORNECEDOR varchar(50), SIGLA_UNIDADE varchar(2), "
            "CODBAR varchar(13), IMGPRODUTO blob, LOTE varchar(10), QUATIDADE integer, "
            "VALIDADE date, PESO numeric(18,2), PRECO_CUSTO numeric(18,2), "
            "PRECO_VENDA numeric(18,2))"),
        // The highest code is read before every new row: a descending index answers max() at once.
        QStringLiteral("create descending index IDX_TABCADCLI_CODIGO_DESC on TABCADCLI (CODIGO)"),
        QStringLiteral("create descending index IDX_TABDIVIDAS_CODIGO_DESC on TABDIVIDAS (CODIGO)"),
        QStringLiteral("create descending index IDX_TABDESC_COMPRAS_CODIGO_DESC on TABDESC_COMPRAS (CODIGO)"),
        // Customers by name prefix and by CPF; a customer's ledger and purchase lines; the line of an entry.
        QStringLiteral("create index IDX_TABCADCLI_NOME on TABCADCLI (NOME)"),
        QStringLiteral("create index IDX_TABCADCLI_CPF on TABCADCLI (CPF)"),
        QStringLiteral("create index IDX_TABDIVIDAS_CLIENTE on TABDIVIDAS (CLIENTE)"),
        QStringLiteral("create index IDX_TABDESC_COMPRAS_CLIENTE on TABDESC_COMPRAS (CLIENTE)"),
        QStringLiteral("create index IDX_TABDESC_COMPRAS_COD_VENDA on TABDESC_COMPRAS (COD_VENDA)"),
    };
}

QStringList requiredTables() {
    return {QStringLiteral("TABCADCLI"), QStringLiteral("TABDIVIDAS"), QStringLiteral("TABDESC_COMPRAS"),
            QStringLiteral("TABBACKUP")};
}

QStringList missingTables(Connection& connection) {
    // Starts from the full list and strikes each user table the catalogue names, so a database
    // holding TABCADCLI, TABDIVIDAS and PRODUTOS leaves TABDESC_COMPRAS and TABBACKUP; the match
    // is exact, so case counts.
    QStringList missing = requiredTables();
    // Catalogue names are blank-padded, hence trim; the flag can be null for user tables, hence
    // coalesce.
    for (const Row& row :
         connection.select(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                          "where coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        missing.removeAll(row.value(0).toString());
    return missing;
}

QMap<QString, qint64> rowCounts(Connection& connection) {
    // Lists the user tables in name order, then asks for every count at once.
    QStringList tables;
    for (const Row& row : connection.select(QStringLiteral(
             "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, "
             "0) = 0 and RDB$VIEW_BLR is null order by 1")))
        tables << row.value(0).toString();
    QMap<QString, qint64> counts;
    // With no tables the select would have an empty column list and fail, so an empty map returns
    // first.
    if (tables.isEmpty())
        return counts;
    // Names come from the catalogue, not from a user; an identifier cannot be a parameter.
    QStringList columns;
    // For tables A and B this builds "select (select count(*) from "A"), (select count(*) from
    // "B") from RDB$DATABASE": one row, column i counting tables[i].
    for (const QString& table : tables)
        columns << QStringLiteral("(select count(*) from \"%1\")")
                       .arg(QString(table).replace(QStringLiteral("\""), QStringLiteral("\"\"")));
    const QVector<Row> rows = connection.select(
        QStringLiteral("select %1 from RDB$DATABASE").arg(columns.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < tables.size(); ++i)
        counts.insert(tables[i], rows.value(0).value(i).toLongLong());
    return counts;
}

void createDatabase(const QString& path, const QString& characterSet) {
    // A plain path is treated as a local file with the access details ofFile gives.
    createDatabase(DatabaseAccess::ofFile(path), characterSet);
}

void createDatabase(const DatabaseAccess& access, const QString& characterSet) {
    // A server's database is made on the server's disk, by the server: nothing of it here.
    const bool onServer = DatabaseLocation(access.name).isServer();
    if (!onServer) {
        // Only a local file can be checked and refused here; its missing parent folders are made
        // so creation does not fail on them.
        if (QFileInfo::exists(access.name))
            throw DatabaseError(QStringLiteral("O arquivo %1 já existe: nada foi criado").arg(access.name));
        QDir().mkpath(QFileInfo(access.name).absolutePath());
    }
    // Page size 8192; the character set given becomes the database's default.
    FirebirdDatabase::create(access.name, access.user, access.password, 8192, characterSet);
    // The new database is opened through a separate connection to run each table and index
    // statement in order.
    Connection c;
    c.setDatabasePath(access.name);
    c.setUserName(access.user);
    c.setPassword(access.password);
    try {
        c.open();
        for (const QString& sql : statements())
            c.execute(sql);
        c.close();
    } catch (...) {
        // A half-made database is worse than none.
        UnthrownErrors::guard([&] {
            // An open connection drops the database wherever it is; otherwise only a local file
            // can be removed, and a server's database that never opened is left.
            if (c.isOpen())
                c.dropDatabase();
            else if (!onServer)
                QFile::remove(access.name);
        });
        throw;
    }
}

QString defaultDatabasePath() {
#ifdef Q_OS_WIN
    // A fixed folder on Windows; elsewhere under the user's generic data location.
    return QStringLiteral("C:\\Brolavi\\DB\\DBBROLAVI.FDB");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Brolavi/DB/DBBROLAVI.FDB");
#endif
}

} // namespace Schema

bool VerificaExisteTabela(Connection& Conexao, const QString& Tabela) {
    try {
        Query q(Conexao);
        // The name is sent as a quoted literal, so a quote inside it cannot end the string.
        q.setSql(QStringLiteral("SELECT  RDB$RELATION_NAME FROM RDB$RELATIONS  WHERE RDB$RELATION_NAME = ") +
                 FirebirdDatabase::quotedLiteral(Tabela));
        q.open();
        // Any row means the catalogue has the table.
        return !q.isEmpty();
    } catch (...) {
        return false;
    }
}
