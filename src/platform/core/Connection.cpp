/*
 * Opens a Firebird attachment through the engine's C API, runs statements on it and reads table
 * descriptions from its catalogue. Every statement goes through run, which binds and executes a
 * FirebirdStatement. Inside a unit it uses the unit's transaction and a statement prepared once
 * per SQL text. Outside a unit it uses an OwnTransaction that is committed only after the caller's
 * reader has finished. A Cursor instead keeps its statement, and outside a unit its own read
 * transaction, until it is ended or destroyed; close ends every registered cursor before it rolls
 * back the unit and detaches. BusyScope wraps each database call so the hook set on one thread
 * hears when calls start and stop.
 */
#include "platform/core/Connection.h"

#include "platform/core/Currency.h"
#include "platform/core/DatabaseLocation.h"
#include "platform/core/Errors.h"
#include "platform/core/FirebirdStatement.h"
#include "platform/core/FirebirdStatus.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Shared by every Connection, because setBusyHook and busyHook are static.
std::function<void(bool)> g_busyHook;
// The hook is the user-interface thread's (a cursor, a test's other till): a background job's calls stay out
// of it.
std::atomic<std::thread::id> g_busyHookThread;

// Snapshot, and any isolation other than ReadCommitted, passes no parameter block, so the engine's
// default transaction applies; a failure throws through Firebird::check.
void startTransaction(isc_db_handle* db, isc_tr_handle* tr, Isolation isolation = Isolation::Snapshot) {
    ISC_STATUS_ARRAY status{};
    if (isolation == Isolation::ReadCommitted) {
        // The engine's defaults (writing, waiting for another transaction's row) but reading each row's
        // newest committed version.
        static const char readCommitted[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_wait,
                                             isc_tpb_read_committed, isc_tpb_rec_version};
        // The count of 1 is the number of database handles that follow: this transaction spans the
        // one attachment.
        isc_start_transaction(status, tr, 1, db, int(sizeof readCommitted), readCommitted);
    } else {
        isc_start_transaction(status, tr, 1, db, 0, nullptr);
    }
    Firebird::check(status);
}

void commit(isc_tr_handle* tr) {
    ISC_STATUS_ARRAY status{};
    isc_commit_transaction(status, tr);
    Firebird::check(status);
}

// Rolls back what is left open; a transaction of an attachment already gone has nothing to undo.
void rollbackQuietly(isc_tr_handle* tr) {
    // A zero handle means nothing was started or it already ended, as for a cursor that read on a
    // unit's transaction.
    if (!*tr)
        return;
    ISC_STATUS_ARRAY status{};
    // The status is never checked, so a failing rollback (the attachment already gone) is ignored,
    // and the handle is zeroed so that a second call returns at once.
    isc_rollback_transaction(status, tr);
    *tr = 0;
}

// A statement's own transaction outside a unit: committed when asked, rolled back otherwise.
class OwnTransaction {
public:
    explicit OwnTransaction(isc_db_handle* db) { startTransaction(db, &handle); }
    // Runs on every exit from run, so an exception from execute or the reader leaves the
    // transaction uncommitted and it is rolled back here.
    ~OwnTransaction() { rollbackQuietly(&handle); }
    OwnTransaction(const OwnTransaction&) = delete;
    OwnTransaction& operator=(const OwnTransaction&) = delete;
    void commit() { ::commit(&handle); }
    isc_tr_handle handle = 0;
};

} // namespace

// Null or invalid input gives an invalid QVariant whatever the column type, so callers can test
// isNull uniformly.
QVariant fromDriverValue(const QVariant& v, ColumnType type) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (type) {
    case ColumnType::Numeric:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v;
        if (v.metaType().id() == QMetaType::QString)
            return QVariant::fromValue(Currency::fromDbText(v.toString()));
        // A double is rounded to whole cents with llround, which rounds halves away from zero:
        // 0.125 becomes 12.5 and then 13 cents.
        return QVariant::fromValue(Currency::fromCents(std::llround(v.toDouble() * 100.0)));
    case ColumnType::TextBlob:
    case ColumnType::Text:
        return v.metaType().id() == QMetaType::QString ? v : QVariant(v.toString());
    case ColumnType::Integer:
        return v.toInt();
    case ColumnType::BigInt:
        return v.toLongLong();
    case ColumnType::Date:
        return v.toDate();
    case ColumnType::Timestamp:
        return v.toDateTime();
    // Time, Float and both blob kinds keep the type the driver gave them.
    default:
        return v;
    }
}

BusyScope::BusyScope() {
    // Only calls on the thread that set the hook reach it; before any hook is set the stored id is
    // a default id, which matches no running thread. Scopes nest (open, then the selectValue
    // inside it), so the hook may hear true several times before the matching falses.
    if (std::this_thread::get_id() == g_busyHookThread.load() && g_busyHook)
        g_busyHook(true);
}

BusyScope::~BusyScope() {
    if (std::this_thread::get_id() == g_busyHookThread.load() && g_busyHook)
        g_busyHook(false);
}

// Records the calling thread as the one whose calls reach the hook; a later call from another
// thread moves the hook there.
void Connection::setBusyHook(std::function<void(bool)> hook) {
    g_busyHook = std::move(hook);
    g_busyHookThread = std::this_thread::get_id();
}

std::function<void(bool)> Connection::busyHook() {
    return g_busyHook;
}

Connection::Connection(QObject* parent)
    : QObject(parent) {}

Connection::~Connection() {
    // close can throw, and a destructor must not let an exception escape, so the call goes through
    // UnthrownErrors::guard.
    UnthrownErrors::guard([this] { close(); });
}

// Builds a version-1 parameter block of items, each a tag, a one-byte length and the value's
// bytes: a three-byte user name becomes the tag, 3, then the three bytes. The config item carries
// the provider choice made by DatabaseLocation.
void Connection::attach(const char* characterSet) {
    // Cut to 255 bytes because each item's length must fit in one byte.
    const QByteArray user = m_user.toUtf8().left(255);
    const QByteArray password = m_password.toUtf8().left(255);
    const QByteArray ctype(characterSet);
    const DatabaseLocation location(m_path);
    // A file only in-process, a server's database only through the server: left to itself the engine
    // reaches a file through a server running on this machine when the server has it open first.
    const QByteArray providers = location.providers().toUtf8();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    for (const auto& [tag, value] :
         {std::pair{isc_dpb_user_name, user}, std::pair{isc_dpb_password, password},
          std::pair{isc_dpb_lc_ctype, ctype}, std::pair{isc_dpb_config, providers}}) {
        dpb.append(char(tag));
        dpb.append(char(value.size()));
        dpb.append(value);
    }
    const QByteArray path = m_path.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    // A path length of 0 tells the engine that the path is null-terminated; the path is passed in
    // the local 8-bit encoding.
    isc_attach_database(status, 0, path.constData(), &m_db, short(dpb.size()), dpb.constData());
    if (Firebird::failed(status)) {
        // Zeroed before throwing, so isOpen reports the connection as closed after a failed
        // attach.
        m_db = 0;
        Firebird::check(status);
    }
}

void Connection::detach() {
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &m_db);
    // Zeroed even when detaching fails, so the connection counts as closed and a later open
    // attaches afresh.
    m_db = 0;
    Firebird::check(status);
}

void Connection::open() {
    if (isOpen())
        return;
    BusyScope busy;
    // Set before the first attach because selectValue below prepares its statement with
    // m_encoding.
    m_encoding = TextEncoding::Utf8;
    attach("UTF8");
    try {
        const QVariant set =
            selectValue(QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE"));
        // A null character-set name in the catalogue is treated as NONE.
        m_characterSet = set.isNull() ? QStringLiteral("NONE") : set.toString();
        // A NONE database is reattached as WIN1252, so its stored bytes arrive untranslated and
        // are read as Windows-1252.
        if (m_characterSet == QStringLiteral("NONE")) {
            detach();
            attach("WIN1252");
            m_encoding = TextEncoding::Windows1252;
        }
    } catch (...) {
        // Any failure after the first attach leaves the connection detached; a detach error is
        // swallowed so that the original error is the one rethrown.
        UnthrownErrors::guard([this] { detach(); });
        throw;
    }
}

void Connection::dropDatabase() {
    if (!isOpen())
        return;
    // close first ends the cursors and unit statements and rolls back the unit; a fresh attachment
    // in the same character set is then the one dropped.
    close();
    attach(m_encoding == TextEncoding::Windows1252 ? "WIN1252" : "UTF8");
    ISC_STATUS_ARRAY status{};
    isc_drop_database(status, &m_db);
    if (Firebird::failed(status)) {
        // On failure the fresh attachment is detached and the drop's own error is thrown; on
        // success the handle is only zeroed.
        UnthrownErrors::guard([this] { detach(); });
        Firebird::check(status);
    }
    m_db = 0;
}

void Connection::ensureOpen() {
    if (!isOpen())
        open();
}

void Connection::close() {
    if (!isOpen())
        return;
    // Emitted before anything is torn down, so queries can release their cursors while the
    // attachment still exists.
    emit aboutToClose();
    // Cursors still alive are ended and unlinked; their later destructors then neither touch this
    // attachment's transactions nor the cleared set.
    for (Cursor* c : std::as_const(m_cursors)) {
        c->end();
        c->m_connection = nullptr;
    }
    m_cursors.clear();
    // The unit's prepared statements are freed before the unit is rolled back and the attachment
    // detached.
    releaseUnitStatements();
    if (m_inTransaction) {
        rollbackQuietly(&m_unit);
        m_inTransaction = false;
    }
    // The next open may use another database path, so cached schemas are dropped.
    m_schemas.clear();
    detach();
}

template <typename F> auto Connection::run(const QString& sql, const QVariantList& params, F&& fn) {
    ensureOpen();
    BusyScope busy;
    if (m_inTransaction) {
        // A unit runs the same few statements again and again (a row per instalment): prepare each once.
        auto it = m_unitStatements.find(sql);
        if (it == m_unitStatements.end())
            it = m_unitStatements.insert(sql, new FirebirdStatement(&m_db, &m_unit, m_encoding, sql));
        FirebirdStatement& st = **it;
        // The cached statement is rebound on each call, so fn must have finished with its results
        // before the same text runs again.
        st.bind(params);
        st.execute();
        return fn(st);
    }
    OwnTransaction tr(&m_db);
    // st is declared after tr, so it is destroyed first: the statement is released before the
    // transaction is rolled back or left behind.
    FirebirdStatement st(&m_db, &tr.handle, m_encoding, sql);
    st.bind(params);
    st.execute();
    auto result = fn(st);
    // The commit comes only after fn has read everything; if fn throws, OwnTransaction's
    // destructor rolls back instead.
    tr.commit();
    return result;
}

void Connection::releaseUnitStatements() {
    qDeleteAll(m_unitStatements);
    m_unitStatements.clear();
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    return run(sql, params, [&sql](FirebirdStatement& st) {
        // Only data statements count rows; a SELECT run for its side effects counts none.
        static const QStringList counted = {QStringLiteral("insert"), QStringLiteral("update"),
                                            QStringLiteral("delete"), QStringLiteral("merge")};
        // The first word of the trimmed text, lower-cased: "  Update T set X = 1" gives "update",
        // so its affected rows are returned, while "select ..." or "execute procedure ..." gives
        // 0.
        const QString verb = sql.trimmed().section(u' ', 0, 0).toLower();
        return counted.contains(verb) ? st.rowsAffected() : 0;
    });
}

QVector<Row> Connection::select(const QString& sql, const QVariantList& params,
                                const QVector<ColumnType>* types) {
    return run(sql, params, [types](FirebirdStatement& st) {
        QVector<Row> rows;
        Row row;
        // row is reused across fetches, and each append stores a copy of it.
        while (st.fetch(row)) {
            // Only as many columns as both the row and types have are converted; any extra columns
            // keep the driver's type.
            if (types)
                for (int i = 0; i < row.size() && i < types->size(); ++i)
                    row[i] = fromDriverValue(row[i], (*types)[i]);
            rows.append(row);
        }
        return rows;
    });
}

QVariant Connection::selectValue(const QString& sql, const QVariantList& params) {
    const QVector<Row> rows = select(sql, params);
    // No row, or a first row with no columns, gives an invalid QVariant.
    return rows.isEmpty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const QVariantList& params) {
    ensureOpen();
    BusyScope busy;
    // Created first so that it registers with the connection. If preparing or executing throws,
    // the unique_ptr destroys it, which ends its own transaction and unregisters it.
    std::unique_ptr<Cursor> c(new Cursor(*this));
    isc_tr_handle* tr = &m_unit;
    // Inside a unit m_own stays 0, so ending the cursor leaves the unit's transaction alone.
    if (!m_inTransaction) {
        startTransaction(&m_db, &c->m_own);
        tr = &c->m_own;
    }
    c->m_statement = std::make_unique<FirebirdStatement>(&m_db, tr, m_encoding, sql);
    c->m_statement->bind(params);
    c->m_statement->execute();
    return c;
}

void Connection::beginTransaction(Isolation isolation) {
    ensureOpen();
    // Units do not nest: a second begin throws and leaves the first unit running.
    if (m_inTransaction)
        throw DatasetStateError(QStringLiteral("Já existe uma transação em andamento"));
    startTransaction(&m_db, &m_unit, isolation);
    m_inTransaction = true;
    // Until unitWritesOnly is called, the new unit counts as possibly writing any table.
    m_unitTables.reset();
}

void Connection::unitWritesOnly(const QStringList& tables) {
    // Each call replaces the previous list; names are upper-cased, as endedUnitMayHaveWritten
    // compares them.
    m_unitTables.emplace();
    for (const QString& t : tables)
        m_unitTables->insert(t.toUpper());
}

bool Connection::endedUnitMayHaveWritten(const QString& table) const {
    // No list means any table: after a rollback, after a failed commit, or after a unit that never
    // named its tables. After unitWritesOnly({"orders"}) and a commit, only ORDERS answers true.
    return !m_endedUnitTables || m_endedUnitTables->contains(table.toUpper());
}

void Connection::commitTransaction() {
    // Statements prepared on the unit are freed before the commit ends the transaction they belong
    // to.
    releaseUnitStatements();
    try {
        commit(&m_unit);
    } catch (...) {
        // A failed commit still ends the unit: it is rolled back, the state is cleared and
        // listeners are told false, all before the error is rethrown.
        rollbackQuietly(&m_unit);
        m_inTransaction = false;
        m_endedUnitTables.reset();
        emit transactionEnded(false);
        throw;
    }
    m_unit = 0;
    m_inTransaction = false;
    // The unit's list moves to m_endedUnitTables before transactionEnded is emitted, so listeners
    // can ask about it; m_unitTables is left empty for the next unit.
    m_endedUnitTables = std::exchange(m_unitTables, std::nullopt);
    emit transactionEnded(true);
}

void Connection::rollbackTransaction() {
    // Without a unit this does nothing and emits nothing.
    if (!m_inTransaction)
        return;
    releaseUnitStatements();
    rollbackQuietly(&m_unit);
    m_inTransaction = false;
    m_endedUnitTables.reset();
    emit transactionEnded(false);
}

Cursor::Cursor(Connection& connection)
    : m_connection(&connection) {
    m_connection->m_cursors.insert(this);
}

Cursor::~Cursor() {
    end();
    // m_connection is null once close has unlinked this cursor.
    if (m_connection)
        m_connection->m_cursors.remove(this);
}

void Cursor::end() {
    m_statement.reset();
    // The statement is released before the transaction it ran on. A second call finds both gone
    // and does nothing.
    rollbackQuietly(&m_own); // it only read
}

bool Cursor::next(Row& row) {
    // A cursor ended by close answers false like one that has read its last row.
    if (!m_statement)
        return false;
    BusyScope busy;
    return m_statement->fetch(row);
}

const QStringList& Cursor::columnNames() const {
    // A static empty list, so a reference can still be returned after the statement is gone.
    static const QStringList none;
    return m_statement ? m_statement->columnNames() : none;
}

const QVector<ColumnType>& Cursor::columnTypes() const {
    static const QVector<ColumnType> none;
    return m_statement ? m_statement->columnTypes() : none;
}

const TableSchema& Connection::schema(const QString& table) {
    // The cache key and the catalogue lookup both use the upper-cased name.
    const QString key = table.toUpper();
    auto it = m_schemas.find(key);
    if (it != m_schemas.end())
        return *it;

    TableSchema s;
    s.table = key;
    const QVector<Row> cols =
        select(QStringLiteral(
                   "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SCALE, 0), "
                   "coalesce(f.RDB$FIELD_SUB_TYPE, 0), coalesce(f.RDB$CHARACTER_LENGTH, 0), "
                   "coalesce(rf.RDB$NULL_FLAG, 0), trim(cs.RDB$CHARACTER_SET_NAME) "
                   "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                   "left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
                   "where rf.RDB$RELATION_NAME = ? order by rf.RDB$FIELD_POSITION"),
               {key});
    // No columns means the table is missing. The probe statement lets the engine raise its own
    // unknown-table error; the DatabaseError after it is reached only if the probe succeeds.
    if (cols.isEmpty()) {
        // Let the engine word the error. The name is the program's own table name, never typed data.
        execute(QStringLiteral("select 1 from %1 rows 1").arg(key));
        throw DatabaseError(QStringLiteral("Table unknown\n%1").arg(key));
    }
    for (const Row& r : cols) {
        ColumnInfo c;
        c.name = r[0].toString();
        const int type = r[1].toInt();
        const int scale = r[2].toInt();
        const int subType = r[3].toInt();
        c.length = r[4].toInt();
        c.notNull = r[5].toInt() != 0;
        c.characterSet = r[6].toString();
        switch (type) {
        case 7:  // SMALLINT
        case 8:  // INTEGER
        case 16: // BIGINT
            // An integer type with a negative scale stores a fixed-point number: scale -2 gives
            // Numeric with 2 decimals.
            if (scale < 0) {
                c.type = ColumnType::Numeric;
                c.scale = -scale;
            } else {
                c.type = type == 16 ? ColumnType::BigInt : ColumnType::Integer;
            }
            break;
        case 12:
            c.type = ColumnType::Date;
            break;
        case 13:
            c.type = ColumnType::Time;
            break;
        case 35:
            c.type = ColumnType::Timestamp;
            break;
        case 14: // CHAR
        case 37: // VARCHAR
            c.type = ColumnType::Text;
            break;
        case 261:
            // Blob sub-type 1 is read as text; any other sub-type is treated as binary.
            c.type = subType == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob;
            break;
        default:
            // Any type code not listed above becomes Float.
            c.type = ColumnType::Float;
        }
        s.columns.append(c);
    }
    // The integer primary key (CODIGO) orders the rows and identifies them; the first columns of other
    // indexes tell which filters an index can answer.
    const QVector<Row> idx = select(
        QStringLiteral("select trim(s.RDB$FIELD_NAME), coalesce(rc.RDB$CONSTRAINT_TYPE, '') "
                       "from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                       "left join RDB$RELATION_CONSTRAINTS rc on rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                       "where i.RDB$RELATION_NAME = ? and s.RDB$FIELD_POSITION = 0 "
                       "and (i.RDB$INDEX_INACTIVE is null or i.RDB$INDEX_INACTIVE = 0) "
                       "and i.RDB$SEGMENT_COUNT = 1"),
        {key});
    // Only active single-column indexes are read. A primary key on an integer column becomes
    // keyColumn; any other index, including a non-integer primary key, marks its column as leading
    // an index. A field name that is not among the columns is skipped.
    for (const Row& r : idx) {
        const int col = s.indexOf(r[0].toString());
        if (col < 0)
            continue;
        if (r[1].toString().trimmed() == QStringLiteral("PRIMARY KEY") && s.isInteger(col))
            s.keyColumn = col;
        else
            s.columns[col].leadsIndex = true;
    }
    // The schema is cached only after both catalogue reads succeed, so a failure leaves nothing
    // half-filled.
    return *m_schemas.insert(key, s);
}
