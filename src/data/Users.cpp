/*
 * Runs the user operations against the data module's shared users dataset and its connection:
 * preparing and seeding the table, logging in, checking the current user, checking that names and
 * logins are unique, and writing users. Login, the master check and the uniqueness checks run SQL
 * directly on the connection. The other operations work through TabUsuarios and change its filter
 * and current row, which the screens then see. logIn and changeCredentials record the user by code
 * through setCurrentUser, and currentIsMaster and showCurrentOnly read that code back.
 */
#include "data/Users.h"

#include "data/Schema.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/FilterExpression.h"
#include "platform/core/Formats.h"
#include "platform/core/Query.h"

void Users::prepareTable() {
    if (!VerificaExisteTabela(m_dm.FDConnection1, QStringLiteral("USUARIOS"))) {
        m_dm.FDConnection1.execute(QStringLiteral(
            "create table usuarios (Codigo Integer primary key, Data Date, Tipo VarChar(1), Login "
            "VarChar(10), DATA_HORA_LOGIN VarChar(20),Nome VarChar(60), Senha varchar(6))"));
    }
    TableDataset& users = m_dm.TabUsuarios;
    users.open();
    // The master is seeded only into a table with no rows at all. A table that already holds users
    // keeps them untouched, even if none of them is a master.
    if (users.isEmpty()) {
        users.append();
        m_dm.TabUsuariosCODIGO.setValue(MasterCode);
        m_dm.TabUsuariosDATA.setValue(Clock::today());
        m_dm.TabUsuariosNOME.setValue(MasterName);
        m_dm.TabUsuariosLOGIN.setValue(MasterName);
        m_dm.TabUsuariosSENHA.setValue(QStringLiteral("907438"));
        m_dm.TabUsuariosTIPO.setValue(QStringLiteral("M"));
        users.post();
    }
}

std::optional<QDateTime> Users::logIn(const QString& login, const QString& password) {
    // "first 1 ... order by Codigo" picks the lowest code when two records share the login and
    // password. The database does the comparison, through bound parameters.
    const QVector<Row> found = m_dm.FDConnection1.select(
        QStringLiteral(
            "select first 1 Codigo, Login from usuarios where Login = ? and Senha = ? order by Codigo"),
        {login, password});
    if (found.isEmpty())
        return std::nullopt;
    const int code = found.front().value(0).toInt();
    // As stored: "MASTER " typed is the user "MASTER".
    const QString stored = found.front().value(1).toString();
    // The clock is read once, so the stamp written and the value returned are the same moment.
    const QDateTime moment = Clock::now();
    // Only the matched code's record is stamped, with the short date, a blank and the long time as
    // text.
    m_dm.FDConnection1.execute(QStringLiteral("update Usuarios set DATA_HORA_LOGIN = ? where Codigo = ?"),
                               {moment.toString(Formats::ShortDate + u' ' + Formats::LongTime), code});
    m_dm.setCurrentUser(code, stored);
    return moment;
}

bool Users::currentIsMaster() {
    const std::optional<int> code = m_dm.currentUserCode();
    return code && m_dm.FDConnection1
                           .selectValue(QStringLiteral("select Tipo from usuarios where Codigo = ?"), {*code})
                           .toString() == QStringLiteral("M");
}

int Users::nextCode() {
    m_dm.TabUsuarios.open();
    return m_dm.TabUsuarios.nextCode();
}

bool Users::taken(const QString& sql, const QString& param, const QString& value,
                  std::optional<int> exceptCode) {
    Query q(m_dm.FDConnection1);
    q.setSql(sql);
    q.setParam(param, value);
    q.open();
    bool found = false;
    for (q.first(); !q.eof() && !found; q.next())
        found = !exceptCode || q.value(QStringLiteral("CODIGO")).toInt() != *exceptCode;
    q.close();
    return found;
}

bool Users::nameTaken(const QString& name) {
    return taken(QStringLiteral("select * from usuarios Where Nome = :nUsu"), QStringLiteral("nUsu"), name,
                 std::nullopt);
}

bool Users::loginTaken(const QString& login, std::optional<int> exceptCode) {
    return taken(QStringLiteral("select * from usuarios Where Login = :nLogin"), QStringLiteral("nLogin"),
                 login, exceptCode);
}

bool Users::nameReserved(const QString& name, int code) {
    QStringView stripped(name);
    // Only trailing blanks are dropped, and case is kept. "MASTER  " with code 2 is reserved, with
    // code 1 it is not, and " MASTER" is not reserved.
    while (stripped.endsWith(u' '))
        stripped.chop(1);
    return code != MasterCode && stripped == MasterName;
}

bool Users::currentIsSeededMaster() const {
    // Reads the name of the dataset's current row, not its code, and compares it exactly, without
    // dropping blanks.
    return m_dm.TabUsuariosNOME.asString() == MasterName;
}

void Users::saveCurrent(const QString& type, const QString& password) {
    m_dm.TabUsuariosTIPO.setValue(type);
    m_dm.TabUsuariosSENHA.setValue(password);
    // The record is re-dated on every save, including edits.
    m_dm.TabUsuariosDATA.setValue(Clock::today());
    m_dm.TabUsuarios.postTakingAFreeCode();
}

bool Users::showCurrentOnly() {
    TableDataset& users = m_dm.TabUsuarios;
    users.open();
    // By the code, not the login, which an older file may give two users. No user has code 0: the login
    // seeds code 1 and each new user gets the highest plus one.
    const int code = m_dm.currentUserCode().value_or(0);
    // The filter stays on the shared dataset until something refilters it.
    users.refilter(QStringLiteral("Codigo =") + FilterExpression::quoted(QString::number(code)));
    users.first();
    return !users.isEmpty();
}

void Users::changeCredentials(int code, const QString& login, const QString& password) {
    TableDataset& users = m_dm.TabUsuarios;
    users.open();
    users.refilter(QStringLiteral("Codigo =") + FilterExpression::quoted(QString::number(code)));
    users.first();
    try {
        users.edit();
        m_dm.TabUsuariosLOGIN.setValue(login);
        m_dm.TabUsuariosSENHA.setValue(password);
        users.post();
    } catch (...) {
        // Any failure in the edit or the post cancels the edit before rethrowing, so the record
        // keeps its old login and password and the current user is not changed.
        users.cancel();
        throw;
    }
    // Takes the login as the record holds it after the post, not the argument.
    m_dm.setCurrentUser(code, m_dm.TabUsuariosLOGIN.asString());
}
