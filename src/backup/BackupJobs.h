#pragma once

#include "platform/core/Errors.h"
#include "platform/core/FirebirdServices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class Connection;

// The backup and the restore of the program's database, as the backup screen and the hourly backup run them.
// Both run on the user-interface thread and the screens let window events through after each progress line,
// so a job could start from inside another; the hourly backup runs on a thread of its own. While one job
// runs, the next is refused.
//
// Side files carry the name of the file they stand for, so that a job tells the leftovers of an interrupted
// one from anything else: a backup being written is FileName + ".<random>" + PartialBackupSuffix in the
// backup directory; a restored database not yet swapped in is the database + RestoringSuffix; the database a
// restore replaced is kept as the database + KeptSuffix until the next restore.
//
// Every backup is verified before it replaces FileName: restored into a scratch database beside it (the
// backup's name + VerifyingSuffix, removed once checked), which must hold the program's tables and as many
// rows in each table as the database had while the backup ran. A verified backup is kept twice: as FileName,
// which an older installation restores, and as a dated copy (datedName); the dated copies form generations,
// and the backup that makes one removes those no generation keeps (expiredGenerations).
//
// A database on a Firebird server is backed up and restored through the server's own service manager, as
// the connection's user: the backup streamed into the directory here, the restore streamed from the file
// here into the database in place, the database it replaced kept as a backup on the server, at the
// server's path of the database + KeptBackupSuffix, until the next restore.
namespace BackupJobs {

inline const QString FileName = QStringLiteral("DBBROLAVI.bck");
inline const QString PartialBackupSuffix = QStringLiteral(".parcial");
inline const QString RestoringSuffix = QStringLiteral(".restaurando");
inline const QString KeptSuffix = QStringLiteral(".anterior");
inline const QString KeptBackupSuffix = QStringLiteral(".anterior.bck");
inline const QString VerifyingSuffix = QStringLiteral(".verificando");

// A backup that restores, but not into a database of this program.
class ForeignBackup : public BrolaviError {
public:
    using BrolaviError::BrolaviError;
};

// A restore on a server refused while other tills are attached to the database; the message says how many.
class OtherTillsAttached : public BrolaviError {
public:
    using BrolaviError::BrolaviError;
};

// A job refused because another is running (the hourly backup, perhaps); the message says to wait.
class AnotherJobRunning : public BrolaviError {
public:
    using BrolaviError::BrolaviError;
};

// A backup written whole that failed its verification: it replaced nothing, the last good backup stays.
class UnverifiedBackup : public BrolaviError {
public:
    using BrolaviError::BrolaviError;
};

bool running();

// The dated copy of a backup made at moment: "DBBROLAVI-AAAAMMDD-HHMM.bck".
QString datedName(const QDateTime& moment);
// The moment a dated copy's file name stands for; nothing for any other name.
std::optional<QDateTime> momentOf(const QString& fileName);
// Of the file names given, the dated copies no generation keeps. Kept: the 24 newest copies (a day of hourly
// backups, those made by hand among them), and the newest copy of each of the 31 newest days and of the 12
// newest months that have a copy. Periods without a copy do
// not count, so a shop closed for weeks, or a clock set wrong for a day, never loses every older copy. Any
// name not of a dated copy is never among them.
QStringList expiredGenerations(const QStringList& fileNames);

// Runs on the written backup just before its verification (tests damage it there); none by default.
void setBeforeVerifying(std::function<void(const QString& file)> hook);

// Backs the connection's database up into directory (with its trailing separator) + FileName and its dated
// copy. The backup goes to a side file first, which replaces FileName only once the engine has reported it
// complete and it has been verified: a backup that fails leaves the previous one as it was (UnverifiedBackup
// when only its verification failed). Dated copies no generation keeps are removed after. Partial backups of
// interrupted jobs in the directory are removed first. The backup gets the database file's access, never more
// (see OperatingSystem::restrictAccessLike; from a server, its owner's alone). Throws BrolaviError.
void backup(Connection& connection, const QString& directory, const FirebirdServices::LineHandler& onLine);

// The same backup on a thread of its own, for the hourly one, which must not hold a sale up while the backup
// and its verification run: the connection is only read for the database's path and its user, the job opens
// attachments of its own and tells no progress. The job is running (a tick, a backup or a restore is refused)
// from this call until done has run on the user-interface thread, with the job's exception or none. Throws
// AnotherJobRunning at once when another job runs.
void backupInBackground(const Connection& connection, const QString& directory,
                        std::function<void(std::exception_ptr failure)> done);
// Returns once the background backup, if one runs, has ended (its done may not have run yet): before the
// engine is shut down.
void waitForBackground();

// Replaces the connection's database by the one in backupFile. The backup is restored into a side file
// while the connection stays open and must hold the program's tables (ForeignBackup otherwise); only then is
// the connection closed (with every dataset and query on it) and the file renamed over the database in one
// step, the replaced database kept as database + KeptSuffix. Whatever happens, the connection is open again
// afterwards; after a failure on the database as it was. On a server: refused with OtherTillsAttached while
// another attachment is open; the database is replaced by the server's own restore, and after a failure
// restored from the backup made first. Throws BrolaviError.
void restore(Connection& connection, const QString& backupFile, const FirebirdServices::LineHandler& onLine);

} // namespace BackupJobs
