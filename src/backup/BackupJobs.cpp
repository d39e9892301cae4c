#include "backup/BackupJobs.h"

#include "data/Schema.h"
#include "data/Tills.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/Connection.h"
#include "platform/core/DatabaseLocation.h"
#include "platform/core/OperatingSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>

namespace BackupJobs {

namespace {

// Set and read on the user-interface thread and on a background backup's.
std::atomic<bool> g_running = false;
std::function<void(const QString&)> g_beforeVerifying;
// The background backup's thread while it runs; only the user-interface thread touches it.
QPointer<QThread> g_background;

class RunningJob {
public:
    RunningJob() {
        if (g_running.exchange(true))
            throw AnotherJobRunning(
                QStringLiteral("JÁ EXISTE UM BACKUP OU UMA RESTAURAÇÃO EM ANDAMENTO (TALVEZ O "
                               "BACKUP AUTOMÁTICO). ESPERE UM POUCO E TENTE DE NOVO."));
    }
    ~RunningJob() { g_running = false; }
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;
};

FirebirdServices services(const FirebirdServices::LineHandler& onLine) {
    FirebirdServices s(TDM::UserName, TDM::Password);
    s.setLineHandler(onLine);
    return s;
}

// A server's service manager, as the connection's own user: the server decides what that user may do.
FirebirdServices serverServices(const Connection& connection, const FirebirdServices::LineHandler& onLine) {
    FirebirdServices s(connection.userName(), connection.password(),
                       DatabaseLocation(connection.databasePath()).serviceManager());
    s.setLineHandler(onLine);
    return s;
}

void tell(const FirebirdServices::LineHandler& onLine, const QString& line) {
    if (onLine)
        onLine(line);
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QString systemMessage(const std::error_code& error) {
    return QString::fromLocal8Bit(error.message().c_str());
}

// Replaces to if it exists, in one step.
void renameOver(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        throw BrolaviError(
            QStringLiteral("Não foi possível renomear %1 para %2\n%3")
                .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), systemMessage(error)));
}

QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const BrolaviError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Erro inesperado");
    }
}

// After a failed restore the program goes on with the database as it was, so the connection must come back
// even then; if it cannot, the error says so beside the restore's own.
[[noreturn]] void reopenAndRethrow(Connection& connection, const std::exception_ptr& error) {
    try {
        connection.open();
    } catch (...) {
        throw BrolaviError(messageOf(error) + u'\n' + messageOf(std::current_exception()));
    }
    std::rethrow_exception(error);
}

// The file a backup is written into. Its job holds a lock on it while it runs, so that a job backing up
// into the same folder, from this process or another, tells it from the leftover of an interrupted one (on
// Windows the engine's open handle keeps it from being removed instead). Made for its owner alone, since it
// becomes the backup, which holds the books and the users.
class PartialBackup {
public:
    explicit PartialBackup(const QString& directory) {
        static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
        for (int attempt = 0;; ++attempt) {
            QString tag;
            for (int i = 0; i < 6; ++i)
                tag += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
            m_file.setFileName(directory + FileName + u'.' + tag + PartialBackupSuffix);
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                break;
            // Only a name already taken is worth another try.
            if (!m_file.exists() || attempt == 10)
                throw BrolaviError(
                    QStringLiteral("Não foi possível criar o arquivo %1\n%2")
                        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
        }
        // Other jobs see it is this one's, and leave it alone.
        OperatingSystem::markInUse(m_file);
    }
    // Gone already once the backup has taken its place.
    ~PartialBackup() {
        m_file.close();
        QFile::remove(m_file.fileName());
    }
    PartialBackup(const PartialBackup&) = delete;
    PartialBackup& operator=(const PartialBackup&) = delete;

    QString path() const { return m_file.fileName(); }

    // Whether the job that made path still runs.
    static bool held(const QString& path) { return OperatingSystem::isInUseElsewhere(path); }

private:
    QFile m_file;
};

// Partial backups in the folder that no running job holds: what killed or crashed jobs left. They are never
// the only copy of anything, the database they were made from being elsewhere.
void removeInterruptedBackups(const QString& directory) {
    const QDir dir(directory);
    const QStringList names =
        dir.entryList({FileName + QStringLiteral(".*") + PartialBackupSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (!PartialBackup::held(path))
            QFile::remove(path);
    }
    // A verification's scratch database is its backup's name + VerifyingSuffix: left while that job runs.
    const QStringList scratches =
        dir.entryList({FileName + QStringLiteral(".*") + PartialBackupSuffix + VerifyingSuffix},
                      QDir::Files | QDir::Hidden);
    for (const QString& name : scratches) {
        const QString partial = dir.filePath(name.chopped(VerifyingSuffix.size()));
        if (!QFileInfo::exists(partial) || !PartialBackup::held(partial))
            QFile::remove(dir.filePath(name));
    }
}

// What an interrupted restore left beside the database. Only while the database is at its path and open on
// the connection: then no job elsewhere works beside it (the engine lets one process have the file), and the
// leftover cannot be the only copy of the database.
void removeInterruptedRestore(Connection& connection) {
    const QString database = connection.databasePath();
    if (connection.isOpen() && QFileInfo::exists(database))
        QFile::remove(database + RestoringSuffix);
}

// The restored file opens and holds the program's tables: a backup of any other database would replace the
// shop's with one the screens cannot use.
void checkIsTheProgramsDatabase(const QString& path, const QString& user = TDM::UserName,
                                const QString& password = TDM::Password) {
    Connection restored;
    restored.setDatabasePath(path);
    restored.setUserName(user);
    restored.setPassword(password);
    restored.open();
    const QStringList missing = Schema::missingTables(restored);
    restored.close();
    if (!missing.isEmpty())
        throw ForeignBackup(
            QStringLiteral("O backup não é de um banco de dados do Brolavi: faltam as tabelas "
                           "%1. O banco de dados atual foi mantido.")
                .arg(missing.join(QStringLiteral(", "))));
}

using Counts = QMap<QString, qint64>;

// A backup whose rows do not match the database's: a bad backup, or rows deleted and others added while it
// ran (by another till, or by this one beside the hourly backup), which counts taken around it cannot tell
// apart.
class RowsDiffer : public UnverifiedBackup {
public:
    RowsDiffer(const QString& message, const QString& differences)
        : UnverifiedBackup(message)
        , m_differences(differences) {}
    QString differences() const { return m_differences; }

private:
    QString m_differences;
};

// Runs a backup once more when its rows did not match: a backup is called bad when it fails twice.
template <typename Attempt>
void withSecondChance(const FirebirdServices::LineHandler& onLine, Attempt attempt) {
    try {
        attempt();
    } catch (const RowsDiffer& e) {
        tell(onLine,
             QStringLiteral("As linhas do backup não conferem com as do banco de dados (%1): o banco de "
                            "dados pode ter mudado durante o backup. Fazendo o backup de novo.")
                 .arg(e.differences()));
        attempt();
    }
}

// The rows of the connection's database now, through an attachment of its own: the datasets of the connection
// are not disturbed, and the count is one statement, of one moment.
Counts rowsNow(const Connection& connection) {
    Connection reader;
    reader.setDatabasePath(connection.databasePath());
    reader.setUserName(connection.userName());
    reader.setPassword(connection.password());
    reader.open();
    Counts counts = Schema::rowCounts(reader);
    reader.close();
    return counts;
}

// What the shopkeeper calls a table's rows; the catalogue's name for any other.
QString rowsOf(const QString& table) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("TABCADCLI"), QStringLiteral("clientes")},
        {QStringLiteral("TABDIVIDAS"), QStringLiteral("lançamentos")},
        {QStringLiteral("TABDESC_COMPRAS"), QStringLiteral("itens")},
        {QStringLiteral("USUARIOS"), QStringLiteral("usuários")},
        {QStringLiteral("PRODUTOS"), QStringLiteral("produtos")}};
    return names.value(table, table);
}

QString describe(const Counts& counts) {
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() != u"TABBACKUP" && it.key() != u"TABLOJA") // settings, one row each
            parts << QStringLiteral("%1 %2").arg(it.value()).arg(rowsOf(it.key()));
    return parts.join(QStringLiteral(", "));
}

// The backup restores, whole, into a scratch database beside it, which holds the program's tables and in each
// table as many rows as the database had while the backup ran: between the counts taken before and after it,
// since other tills may write meanwhile (alone, the two are equal). The scratch is removed whatever happens.
// It takes about the database's size for the moment it exists, so a folder without that much room refuses
// before the disk is filled.
void verify(const QString& file, const Counts& before, const Counts& after, qint64 roomNeeded,
            const FirebirdServices::LineHandler& onLine) {
    if (g_beforeVerifying)
        g_beforeVerifying(file);
    const QString failed =
        QStringLiteral("O backup não passou na verificação e não substituiu o último backup "
                       "bom.\n");
    tell(onLine, QStringLiteral("Verificando o backup: restaurando uma cópia de teste"));
    const QString scratch = file + VerifyingSuffix;
    QFile::remove(scratch);
    const struct RemoveScratch {
        QString path;
        ~RemoveScratch() { QFile::remove(path); }
    } removeScratch{scratch};
    const qint64 room = QStorageInfo(QFileInfo(file).absolutePath()).bytesAvailable();
    if (room >= 0 && room < roomNeeded)
        throw UnverifiedBackup(failed + QStringLiteral("Não há espaço para a cópia de teste em %1: são "
                                                       "precisos %2 MB, há %3 MB.")
                                            .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath()))
                                            .arg(roomNeeded / 1'000'000 + 1)
                                            .arg(room / 1'000'000));
    Counts restored;
    try {
        services(onLine).restore(file, scratch);
        Connection copy;
        copy.setDatabasePath(scratch);
        copy.setUserName(TDM::UserName);
        copy.setPassword(TDM::Password);
        copy.open();
        const QStringList missing = Schema::missingTables(copy);
        restored = Schema::rowCounts(copy);
        copy.close();
        if (!missing.isEmpty())
            throw BrolaviError(
                QStringLiteral("Faltam no backup as tabelas %1.").arg(missing.join(QStringLiteral(", "))));
    } catch (const BrolaviError& e) {
        throw UnverifiedBackup(failed + e.message());
    }
    QStringList differences;
    QStringList tables = before.keys() + after.keys();
    tables.removeDuplicates();
    for (const QString& table : tables) {
        const qint64 low = std::min(before.value(table, 0), after.value(table, 0));
        const qint64 high = std::max(before.value(table, 0), after.value(table, 0));
        if (!restored.contains(table))
            differences << QStringLiteral("%1: falta no backup").arg(table);
        else if (restored.value(table) < low || restored.value(table) > high)
            differences << QStringLiteral("%1: %2 linhas no banco de dados, %3 no backup")
                               .arg(table)
                               .arg(low == high ? QString::number(low)
                                                : QStringLiteral("%1 a %2").arg(low).arg(high))
                               .arg(restored.value(table));
    }
    if (!differences.isEmpty())
        throw RowsDiffer(failed + differences.join(u'\n'), differences.join(QStringLiteral("; ")));
    tell(onLine, QStringLiteral("Backup verificado: %1").arg(describe(restored)));
}

// Gives a file a second name that nothing has yet: a hard link where the file system has them (the same file,
// nothing copied), a copy where not.
std::error_code secondName(const QString& file, const QString& name) {
    std::error_code error;
    std::filesystem::create_hard_link(fsPath(file), fsPath(name), error);
    if (error) {
        error.clear();
        std::filesystem::copy_file(fsPath(file), fsPath(name), error);
    }
    return error;
}

// Gives a file a second name, replacing whatever had it in one step, through a side file renamed over it.
void linkOver(const QString& file, const QString& name) {
    const QString side =
        name + u'.' + QString::number(QRandomGenerator::global()->generate(), 36) + PartialBackupSuffix;
    if (const std::error_code error = secondName(file, side)) {
        QFile::remove(side);
        throw BrolaviError(QStringLiteral("Não foi possível gravar o arquivo %1\n%2")
                               .arg(QDir::toNativeSeparators(name), systemMessage(error)));
    }
    try {
        renameOver(side, name);
    } catch (...) {
        QFile::remove(side);
        throw;
    }
}

// The verified backup becomes the dated copy of this moment (one made earlier in the same minute is replaced)
// and FileName; then the copies no generation keeps go. A copy that cannot be removed stays, and is told.
void keepGenerations(const QString& verified, const QString& directory,
                     const FirebirdServices::LineHandler& onLine) {
    const QString dated = directory + datedName(Clock::now());
    renameOver(verified, dated);
    linkOver(dated, directory + FileName);
    tell(onLine, QStringLiteral("Backup gravado em %1 e %2")
                     .arg(QDir::toNativeSeparators(directory + FileName), QFileInfo(dated).fileName()));
    const QDir dir(directory);
    for (const QString& name : expiredGenerations(dir.entryList(QDir::Files))) {
        if (QFile::remove(dir.filePath(name)))
            tell(onLine, QStringLiteral("Cópia antiga removida: %1").arg(name));
        else
            tell(onLine, QStringLiteral("Não foi possível remover a cópia antiga %1").arg(name));
    }
}

// Gives the database a second name, in place of the one an earlier restore kept.
void keepUnderSecondName(const QString& database, const QString& kept) {
    std::error_code error;
    std::filesystem::remove(fsPath(kept), error);
    if (!error)
        error = secondName(database, kept);
    if (error) {
        QFile::remove(kept);
        throw BrolaviError(QStringLiteral("Não foi possível guardar o banco de dados atual em %1\n%2")
                               .arg(QDir::toNativeSeparators(kept), systemMessage(error)));
    }
}

// One backup streamed from the server into the directory, through a side file as a backup made here.
void backupOnceFromServer(Connection& connection, const QString& directory,
                          const FirebirdServices::LineHandler& onLine) {
    const PartialBackup partial(directory);
    const Counts before = rowsNow(connection);
    {
        QFile out(partial.path());
        if (!out.open(QIODevice::WriteOnly))
            throw BrolaviError(QStringLiteral("Não foi possível gravar o arquivo %1\n%2")
                                   .arg(QDir::toNativeSeparators(partial.path()), out.errorString()));
        serverServices(connection, onLine)
            .backupTo(DatabaseLocation(connection.databasePath()).pathOnServer(), out);
        out.close();
        if (out.error() != QFileDevice::NoError)
            throw BrolaviError(QStringLiteral("Não foi possível gravar o arquivo %1\n%2")
                                   .arg(QDir::toNativeSeparators(partial.path()), out.errorString()));
    }
    const Counts after = rowsNow(connection);
    // The server's database file is out of reach: its restore is about twice its backup.
    verify(partial.path(), before, after, 2 * QFileInfo(partial.path()).size(), onLine);
    keepGenerations(partial.path(), directory, onLine);
}

// The server's restore replaces the database in place: no file on its disk can be renamed from here, and a
// till still attached would go on writing into the replaced file while the others use the new one. So only
// with no other till attached; a backup of the database as it was is made first, on the server beside it,
// and restored over whatever a failed restore left.
void restoreOnServer(Connection& connection, const QString& backupFile,
                     const FirebirdServices::LineHandler& onLine) {
    if (const int others = Tills::othersAttached(connection); others > 0)
        throw OtherTillsAttached(
            others == 1
                ? QStringLiteral("A RESTAURAÇÃO NÃO FOI FEITA: HÁ OUTRO COMPUTADOR CONECTADO AO BANCO "
                                 "DE DADOS. FECHE O BROLAVI NELE E TENTE DE NOVO.")
                : QStringLiteral("A RESTAURAÇÃO NÃO FOI FEITA: HÁ %1 OUTROS COMPUTADORES CONECTADOS AO "
                                 "BANCO DE DADOS. FECHE O BROLAVI NELES E TENTE DE NOVO.")
                      .arg(others));
    QFile source(backupFile);
    if (!source.open(QIODevice::ReadOnly))
        throw BrolaviError(QStringLiteral("Não foi possível ler o arquivo %1\n%2")
                               .arg(QDir::toNativeSeparators(backupFile), source.errorString()));
    const QString database = DatabaseLocation(connection.databasePath()).pathOnServer();
    const QString undo = Tills::fileOnServer(connection) + KeptBackupSuffix;
    const FirebirdServices services = serverServices(connection, onLine);
    tell(onLine, QStringLiteral("Guardando o banco de dados atual no servidor, em %1").arg(undo));
    services.backup(database, undo);

    connection.close();
    try {
        tell(onLine, QStringLiteral("Restaurando %1").arg(QDir::toNativeSeparators(backupFile)));
        services.restoreReplacing(source, database);
        checkIsTheProgramsDatabase(connection.databasePath(), connection.userName(), connection.password());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            tell(onLine, QStringLiteral("Voltando ao banco de dados anterior"));
            services.restoreReplacing(undo, database);
        } catch (...) {
            throw BrolaviError(
                messageOf(error) + u'\n' + messageOf(std::current_exception()) +
                QStringLiteral("\nO banco de dados anterior está no servidor, em %1").arg(undo));
        }
        reopenAndRethrow(connection, error);
    }
    connection.open();
}

bool onServer(const Connection& connection) {
    return DatabaseLocation(connection.databasePath()).isServer();
}

} // namespace

bool running() {
    return g_running;
}

namespace {
const QString DatedFormat = QStringLiteral("yyyyMMdd-HHmm");
const QString DatedPrefix = QStringLiteral("DBBROLAVI-");
const QString DatedExtension = QStringLiteral(".bck");
} // namespace

QString datedName(const QDateTime& moment) {
    return DatedPrefix + moment.toString(DatedFormat) + DatedExtension;
}

std::optional<QDateTime> momentOf(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^DBBROLAVI-(\\d{8}-\\d{4})\\.bck$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(match.captured(1), DatedFormat);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QStringList expiredGenerations(const QStringList& fileNames) {
    struct Copy {
        QDateTime moment;
        QString name;
    };
    std::vector<Copy> copies;
    for (const QString& name : fileNames)
        if (const std::optional<QDateTime> moment = momentOf(name))
            copies.push_back({*moment, name});
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.moment != b.moment ? a.moment > b.moment : a.name > b.name;
    });
    struct Generation {
        QString periodFormat;
        int periods;
    };
    // Names are of the minute: the first generation is the 24 newest copies, hourly or made by hand.
    QSet<QString> kept;
    for (const Generation& generation :
         {Generation{DatedFormat, 24}, Generation{QStringLiteral("yyyyMMdd"), 31},
          Generation{QStringLiteral("yyyyMM"), 12}}) {
        QSet<QString> periods;
        for (const Copy& copy : copies) {
            const QString period = copy.moment.toString(generation.periodFormat);
            if (periods.contains(period))
                continue;
            if (periods.size() == generation.periods)
                break;
            periods.insert(period);
            kept.insert(copy.name);
        }
    }
    QStringList expired;
    for (const Copy& copy : copies)
        if (!kept.contains(copy.name))
            expired << copy.name;
    return expired;
}

void setBeforeVerifying(std::function<void(const QString& file)> hook) {
    g_beforeVerifying = std::move(hook);
}

namespace {

// One backup of the database here, by the embedded engine.
void backupOnceHere(Connection& connection, const QString& directory,
                    const FirebirdServices::LineHandler& onLine) {
    const PartialBackup partial(directory);
    const Counts before = rowsNow(connection);
    services(onLine).backup(connection.databasePath(), partial.path());
    const Counts after = rowsNow(connection);
    // Set once the engine has written it, whichever way it opened the file: nobody who may not read the
    // database reads its backup.
    if (const std::optional<QString> failure =
            OperatingSystem::restrictAccessLike(connection.databasePath(), partial.path()))
        throw BrolaviError(QStringLiteral("Não foi possível proteger o arquivo %1\n%2")
                               .arg(QDir::toNativeSeparators(partial.path()), *failure));
    verify(partial.path(), before, after, QFileInfo(connection.databasePath()).size(), onLine);
    keepGenerations(partial.path(), directory, onLine);
}

void backupAsRunning(Connection& connection, const QString& directory,
                     const FirebirdServices::LineHandler& onLine) {
    const bool fromServer = onServer(connection);
    if (!fromServer)
        removeInterruptedRestore(connection);
    removeInterruptedBackups(directory);
    withSecondChance(onLine, [&] {
        if (fromServer)
            backupOnceFromServer(connection, directory, onLine);
        else
            backupOnceHere(connection, directory, onLine);
    });
}

} // namespace

void backup(Connection& connection, const QString& directory, const FirebirdServices::LineHandler& onLine) {
    RunningJob job;
    backupAsRunning(connection, directory, onLine);
}

void backupInBackground(const Connection& connection, const QString& directory,
                        std::function<void(std::exception_ptr failure)> done) {
    auto job = std::make_shared<RunningJob>();
    const QString path = connection.databasePath();
    const QString user = connection.userName();
    const QString password = connection.password();
    QThread* thread = QThread::create([=, job = std::move(job), done = std::move(done)]() mutable {
        std::exception_ptr failure;
        try {
            // Attachments of its own, as the user-interface thread's connection names the database.
            Connection own;
            own.setDatabasePath(path);
            own.setUserName(user);
            own.setPassword(password);
            backupAsRunning(own, directory, {});
        } catch (...) {
            failure = std::current_exception();
        }
        // The job ends once done has run: until then a tick, a backup or a restore finds it running.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job = std::move(job), done = std::move(done), failure] { done(failure); }, Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    g_background = thread;
    thread->start();
}

void waitForBackground() {
    if (g_background)
        g_background->wait();
}

void restore(Connection& connection, const QString& backupFile, const FirebirdServices::LineHandler& onLine) {
    RunningJob job;
    if (onServer(connection)) {
        restoreOnServer(connection, backupFile, onLine);
        return;
    }
    removeInterruptedRestore(connection);
    const QString database = connection.databasePath();
    const QString restored = database + RestoringSuffix;
    const QString kept = database + KeptSuffix;

    // The engine creates the new file itself, and removes it when the restore fails.
    services(onLine).restore(backupFile, restored);
    try {
        checkIsTheProgramsDatabase(restored);
    } catch (...) {
        QFile::remove(restored);
        throw;
    }

    // The database is never missing from its path: it gets its second name first, and the restored file
    // then takes the path over in one step.
    connection.close();
    try {
        keepUnderSecondName(database, kept);
        try {
            renameOver(restored, database);
        } catch (...) {
            QFile::remove(kept);
            throw;
        }
    } catch (...) {
        QFile::remove(restored);
        reopenAndRethrow(connection, std::current_exception());
    }
    try {
        connection.open();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            renameOver(kept, database);
        } catch (...) {
            throw BrolaviError(
                messageOf(error) + u'\n' + messageOf(std::current_exception()) +
                QStringLiteral("\nO banco de dados anterior está em %1").arg(QDir::toNativeSeparators(kept)));
        }
        reopenAndRethrow(connection, error);
    }
}

} // namespace BackupJobs
