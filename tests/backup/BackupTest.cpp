/*
 * Drives the backup screen, the hourly timer and the backup job helper through a running program
 * fixture, and checks what lands on disk, in the database and in the message log. The Backup
 * fixture seeds two users, two customers and one debt. Its helpers queue answers for the fake file
 * dialog and message boxes before clicking, because each click runs its whole backup or restore
 * before returning. BackupJobs hooks (setBeforeVerifying) and the fixture's clock let tests damage
 * a backup just before it is verified, or date it. The last suites replay generation pruning over
 * simulated months and check the file modes of backups.
 */
#include "FileContents.h"
#include "HourlyTick.h"
#include "Printers.h"
#include "ProgramFixture.h"
#include "app/uBrolavi.h"
#include "backup/BackupJobs.h"
#include "backup/uBackup.h"
#include "data/uDM.h"
#include "platform/core/Errors.h"
#include "platform/core/FirebirdDatabase.h"
#include "platform/core/FirebirdServices.h"
#include "users/uLogin.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each constant is an entry of messages.log(), in kind|title|text form; tests compare whole lists
// against them, so any change to the program's wording must be made here too.
const QString CouldNotRestore = QStringLiteral("error|Erro|Não foi possivel realizar a Restauração!");
const QString CouldNotBackUp = QStringLiteral("error|Erro|Não foi possivel realizar o backup!");
const QString BackedUp = QStringLiteral("plain|Brolavi|Backup realizado com sucesso!");
const QString Restored = QStringLiteral("plain|Brolavi|Restauração realizado com sucesso!");
const QString AskedToRestore = QStringLiteral("question|Confirmação|A restauração substitui todos os dados "
                                              "atuais pelos do arquivo escolhido. Deseja continuar?");

// QDir::Hidden makes a dot-named leftover show up and fail a listing comparison; the names come
// back in QDir's default name order, which the expected lists below follow.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

// Opens a connection of its own on another database file, such as a kept or restored copy, so the
// program's connection stays on the live database; the names come back comma-joined in CODIGO
// order, the same form customers() gives.
QString customersIn(const QString& path) {
    Connection c;
    c.setDatabasePath(path);
    c.setUserName(TDM::UserName);
    c.setPassword(TDM::Password);
    c.open();
    return c
        .selectValue(
            QStringLiteral("select list(NOME, ',') from (select NOME from TABCADCLI order by CODIGO)"))
        .toString();
}

// A scratch database restored from a backup file, for reading what the backup holds.
QString restoredCopyOf(const QString& backup) {
    // Not beside the backups: a folder's listing stays the backups'.
    static QTemporaryDir scratch;
    // The counter gives each restore a fresh target name (lido1.fdb, lido2.fdb, ...), so a second
    // call in the same run never restores over an earlier copy; the static directory lives until
    // the process exits.
    static int copies = 0;
    const QString copy = scratch.filePath(QStringLiteral("lido%1.fdb").arg(++copies));
    FirebirdServices(TDM::UserName, TDM::Password).restore(backup, copy);
    return copy;
}

// The job helper in a process of its own, started as a program starts: with the default action for a file
// grown past the limit (the test ignores it, and children inherit that), and whatever inChild adds.
void startJob(QProcess& job, const QStringList& args, const std::function<void()>& inChild) {
    // The modifier runs in the child between fork and exec; an ignored signal stays ignored across
    // exec, so the default is put back before inChild adds its own limits.
    job.setChildProcessModifier([inChild] {
        std::signal(SIGXFSZ, SIG_DFL);
        inChild();
    });
    // BACKUP_JOB is a string-literal macro naming the helper executable; args pick the job and its
    // database and folder.
    job.start(QStringLiteral(BACKUP_JOB), args);
}

// Fixture shared by most tests: a logged-in master, known rows, and a fresh temporary folder for
// backups.
class Backup : public ProgramFixture {
protected:
    // Tests rely on these rows: customers() starts as "ANA SOUZA,JOSE LIMA", and TABDIVIDAS holds
    // one unpaid entry for customer 1, whose STATUS_PAG the round trip checks.
    void SetUp() override {
        ProgramFixture::SetUp();
        createUsers({{QStringLiteral("MASTER"), QStringLiteral("907438"), QStringLiteral("M")},
                     {QStringLiteral("ANA"), QStringLiteral("111111"), QStringLiteral("N")}});
        logInAs(QStringLiteral("MASTER"));
        addCustomer(1, QStringLiteral("ANA SOUZA"));
        addCustomer(2, QStringLiteral("JOSE LIMA"));
        sql(QStringLiteral("insert into TABDIVIDAS (CODIGO, CLIENTE, DESCRICAO, VALOR, STATUS_PAG, CONTA) "
                           "values (1, 1, 'CAMISA', 59.90, 'NP', 'N')"));
    }

    void addCustomer(int code, const QString& name) {
        sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME) values (?, ?)"), {code, name});
    }
    // Comparing one joined string shows at once a row lost, added or reordered after a restore.
    QString customers() {
        return sqlValue(QStringLiteral("select list(NOME, ',') from (select NOME from TABCADCLI order by "
                                       "CODIGO)"))
            .toString();
    }
    // Joined with '|', so a second row of the setting shows up as a second path rather than hiding
    // behind the first.
    QString storedDirectories() {
        return sqlValue(QStringLiteral("select list(DIRETORIO, '|') from TABBACKUP")).toString();
    }
    // Unlike filesIn, no hidden files: the tests look only for the database and the copy a restore
    // keeps beside it.
    QStringList databaseFolder() { return QDir(db.dir()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    // The trailing separator matches what the screen shows in Edit1 and what it stores in
    // TABBACKUP, so both compare equal to this.
    static QString folderOf(const QTemporaryDir& dir) { return QDir::toNativeSeparators(dir.path() + u'/'); }

    // The backup screen open as the main screen's button shows it.
    void showScreen() { showActive(FBackup); }
    // The screen takes the folder of whatever file the dialog returns; an empty answer stands for
    // a cancelled dialog.
    void chooseDirectory(const QString& anyFileThere) {
        files.answers.enqueue(anyFileThere);
        FBackup->SpeedButton1->click();
    }
    void chooseBackupFile(const QString& anyFileThere) {
        files.answers.enqueue(anyFileThere);
        FBackup->SpeedButton2->click();
    }
    // RESTAURAR, and the answer to its question.
    void restore(QMessageBox::StandardButton answer = QMessageBox::Yes) {
        messages.answers.enqueue(answer);
        FBackup->BRestore->click();
        messages.answers.clear();
    }
    // A good backup of the database as it is now, made outside the screen.
    void backUpTo(const QString& directory) { BackupJobs::backup(DM->FDConnection1, directory, {}); }
    // The dated copy a backup made now is kept as.
    QString dated() const { return BackupJobs::datedName(clock.currentDateTime()); }
    // True only when all four controls are enabled again; a job that leaves the screen locked
    // fails this.
    bool buttonsEnabled() {
        for (QWidget* w : std::initializer_list<QWidget*>{FBackup->BBackup, FBackup->BRestore,
                                                          FBackup->SpeedButton1, FBackup->SpeedButton2})
            if (!w->isEnabled())
                return false;
        return true;
    }

    // Created per test and removed with the fixture, so listings start empty apart from what the
    // test writes.
    QTemporaryDir backups;
};

TEST_F(Backup, RoundTripBringsTheRowsBackAndEveryDatasetReopens) {
    // A stale file of the same name stays as it is until the new backup is complete.
    const QString target = backups.filePath(BackupJobs::FileName);
    {
        // The stale file must survive untouched until the new backup is fully written, which the
        // textChanged hook below checks at every progress line.
        QFile stale(target);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older backup");
    }
    showScreen();
    chooseDirectory(backups.filePath(QStringLiteral("whatever.bck")));
    ASSERT_EQ(FBackup->Edit1->text(), folderOf(backups));
    // Both flags start true and are ANDed at each memo change, so a single bad moment during the
    // job leaves them false.
    bool staleKeptMeanwhile = true;
    bool lockedMeanwhile = true;
    // Progress lines reach the memo while the job runs, which gives this slot a chance to look at
    // the folder and the buttons mid-backup.
    QObject::connect(FBackup->MBackup, &QPlainTextEdit::textChanged, FBackup, [&] {
        QFile f(target);
        // Once the memo reports the write, the target may hold the new backup, so the
        // stale-content check stops applying.
        const bool replaced = FBackup->MBackup->toPlainText().contains(QStringLiteral("Backup gravado em"));
        staleKeptMeanwhile = staleKeptMeanwhile &&
                             (replaced || (f.open(QIODevice::ReadOnly) && f.readAll() == "an older backup"));
        lockedMeanwhile =
            lockedMeanwhile && !FBackup->BBackup->isEnabled() && !FBackup->BRestore->isEnabled();
    });
    // Returns only after the job and its message box are done, which is why the results can be
    // checked on the next line.
    FBackup->BBackup->click();
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("plain|Brolavi|Backup realizado com sucesso!")});
    EXPECT_TRUE(staleKeptMeanwhile);
    EXPECT_TRUE(lockedMeanwhile);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_TRUE(FBackup->MBackup->toPlainText().contains(QStringLiteral("gbak:closing file, committing")));
    // Two files: the dated copy and the plain name with identical bytes; a partial or scratch file
    // left over would add a third.
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files), (QStringList{dated(), BackupJobs::FileName}))
        << "no temporary file is left beside it";
    EXPECT_EQ(contents(backups.filePath(dated())), contents(target));

    // The data changes after the backup, while the datasets are open.
    DM->TabCadCli.open();
    DM->TabDividas.open();
    // After these changes the live database differs from the backup in three ways a restore must
    // undo: a deleted row, an added row and an updated status.
    sql(QStringLiteral("delete from TABCADCLI where CODIGO = 2"));
    addCustomer(3, QStringLiteral("NOVO CLIENTE"));
    sql(QStringLiteral("update TABDIVIDAS set STATUS_PAG = 'PG'"));
    messages.clear();

    // The restore picks the exact file, unlike the backup, which only takes its folder.
    chooseBackupFile(target);
    ASSERT_EQ(FBackup->Edit2->text(), QDir::toNativeSeparators(target));
    restore();
    EXPECT_EQ(messages.log(), (QStringList{AskedToRestore, Restored}));
    EXPECT_TRUE(FBackup->MRestore->toPlainText().contains(FirebirdServices::RestoreFinishedLine));
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_TRUE(DM->FDConnection1.isOpen());
    EXPECT_FALSE(DM->TabCadCli.isOpen()) << "closed with the connection, until a screen opens it";
    // The replaced database stays beside, whole, for a restore made by mistake.
    const QString kept = db.path() + BackupJobs::KeptSuffix;
    EXPECT_EQ(databaseFolder(),
              (QStringList{QStringLiteral("DBBROLAVI.FDB"), QStringLiteral("DBBROLAVI.FDB.anterior")}));
    EXPECT_EQ(customersIn(kept), QStringLiteral("ANA SOUZA,NOVO CLIENTE"));

    // The rows are those of the backup, and the debt is unpaid again, as it was when backed up.
    EXPECT_EQ(customers(), QStringLiteral("ANA SOUZA,JOSE LIMA"));
    EXPECT_EQ(sqlValue(QStringLiteral("select STATUS_PAG from TABDIVIDAS")).toString(), QStringLiteral("NP"));
    // Each dataset must reopen on the new database file; a stale handle from before the swap would
    // fail here.
    for (TableDataset* t : {&DM->TabCadCli, &DM->TabDividas, &DM->TabDesc_Compras, &DM->TabUsuarios,
                            &DM->TabBackup, &DM->TabProdutos}) {
        t->open();
        EXPECT_TRUE(t->isOpen()) << t->tableName().toStdString();
    }
    EXPECT_EQ(DM->TabCadCli.recordCount(), 2);
    EXPECT_EQ(DM->TabUsuariosLOGIN.asString(), QStringLiteral("MASTER"));
    // TABBACKUP is restored like any table, so the chosen directory comes back with the data.
    EXPECT_EQ(DM->TabBackupDIRETORIO.asString(), folderOf(backups)) << "the setting was in the backup too";

    // The next restore keeps the database it replaces in that one file.
    addCustomer(4, QStringLiteral("ANTES DA SEGUNDA"));
    restore();
    EXPECT_EQ(databaseFolder(),
              (QStringList{QStringLiteral("DBBROLAVI.FDB"), QStringLiteral("DBBROLAVI.FDB.anterior")}));
    EXPECT_EQ(customersIn(kept), QStringLiteral("ANA SOUZA,JOSE LIMA,ANTES DA SEGUNDA"));
    EXPECT_EQ(customers(), QStringLiteral("ANA SOUZA,JOSE LIMA"));
    // Reopening the screen refills Edit1 from the stored setting and leaves the restore memo
    // empty.
    FBackup->hide();
    showScreen();
    EXPECT_EQ(FBackup->Edit1->text(), folderOf(backups));
    EXPECT_TRUE(FBackup->MRestore->toPlainText().isEmpty());
}

enum class BadBackup { Empty, Garbage, Truncated, OfAnotherDatabase };

// Parameterised over the kinds of bad file written below.
class RestoreFrom : public Backup, public ::testing::WithParamInterface<BadBackup> {};

TEST_P(RestoreFrom, ABadFileLeavesTheDatabaseAsItWas) {
    // The good backup goes to a separate folder so that the bad file is the only backup in the
    // folder the screen uses.
    QTemporaryDir good;
    backUpTo(folderOf(good));
    QByteArray content;
    switch (GetParam()) {
    case BadBackup::Empty:
        break;
    case BadBackup::Garbage:
        // Twenty thousand bytes of a single repeated value: long enough to be read, yet not a
        // backup.
        content = QByteArray(20000, '\x5a');
        break;
    case BadBackup::Truncated:
        content = contents(good.filePath(BackupJobs::FileName));
        // Half of a real backup, so the file starts as a backup does and breaks partway.
        content.truncate(content.size() / 2);
        break;
    // A valid backup whose tables are not the program's, which gets its own message instead of the
    // generic failure.
    case BadBackup::OfAnotherDatabase: {
        // A whole, good backup, of a database with one table that has nothing to do with the shop.
        const QString other = good.filePath(QStringLiteral("AGENDA.FDB"));
        createOtherDatabase(other, {QStringLiteral("create table CONTATOS (NOME varchar(40))"),
                                    QStringLiteral("insert into CONTATOS (NOME) values ('MARIA')")});
        FirebirdServices(TDM::UserName, TDM::Password)
            .backup(other, good.filePath(QStringLiteral("agenda.bck")));
        content = contents(good.filePath(QStringLiteral("agenda.bck")));
        break;
    }
    }
    const QString bad = backups.filePath(BackupJobs::FileName);
    write(bad, content);
    // Added after the good backup, so a restore that went through would drop this row.
    addCustomer(3, QStringLiteral("DEPOIS DO BACKUP"));
    // An open dataset shows the connection was kept through the failed attempt.
    DM->TabCadCli.open();

    showScreen();
    chooseBackupFile(bad);
    restore();
    // Only the foreign database gets a specific message; the three broken files share
    // CouldNotRestore.
    EXPECT_EQ(messages.log(),
              (QStringList{AskedToRestore, GetParam() == BadBackup::OfAnotherDatabase
                                               ? QStringLiteral("error|Erro|O arquivo selecionado não é um "
                                                                "backup do Brolavi!")
                                               : CouldNotRestore}));
    EXPECT_FALSE(FBackup->MRestore->toPlainText().isEmpty()) << "the engine's reason stays in the memo";
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_TRUE(DM->FDConnection1.isOpen());
    EXPECT_TRUE(DM->TabCadCli.isOpen()) << "the connection was never closed";
    EXPECT_EQ(customers(), QStringLiteral("ANA SOUZA,JOSE LIMA,DEPOIS DO BACKUP"));
    // No kept copy: nothing was replaced, so no file is added beside the database.
    EXPECT_EQ(databaseFolder(), QStringList{QStringLiteral("DBBROLAVI.FDB")});
}

// Indexes by the enum's value, so the array must keep the order of BadBackup's declaration.
std::string nameOf(const ::testing::TestParamInfo<BadBackup>& c) {
    static const char* const names[] = {"Empty", "Garbage", "Truncated", "OfAnotherDatabase"};
    return names[int(c.param)];
}

INSTANTIATE_TEST_SUITE_P(Files, RestoreFrom,
                         ::testing::Values(BadBackup::Empty, BadBackup::Garbage, BadBackup::Truncated,
                                           BadBackup::OfAnotherDatabase),
                         nameOf);

// A database from an older installation is restored as it was made: its character set and the bytes of its
// text stay, and the program reads the accents right at once.
TEST_F(Backup, ARestoredDatabaseKeepsItsCharacterSetAndItsAccents) {
    const QString charset = DM->FDConnection1.characterSet();
    addCustomer(3, QStringLiteral("JOÃO D'ÁVILA"));
    // Casting to octets returns the raw stored bytes, so the comparison catches a restore that
    // converts text to another character set even when it decodes back to the same string.
    const auto bytes = [this] {
        return sqlValue(QStringLiteral("select cast(NOME as varchar(60) character set octets) from TABCADCLI "
                                       "where CODIGO = 3"))
            .toByteArray();
    };
    const QByteArray before = bytes();
    backUpTo(folderOf(backups));
    // The name is overwritten so only the restore can bring back the accented bytes.
    sql(QStringLiteral("update TABCADCLI set NOME = 'OUTRO' where CODIGO = 3"));

    showScreen();
    chooseBackupFile(backups.filePath(BackupJobs::FileName));
    restore();
    ASSERT_EQ(messages.log(), (QStringList{AskedToRestore, Restored}));
    EXPECT_EQ(DM->FDConnection1.characterSet(), charset);
    EXPECT_EQ(bytes(), before);
    DM->TabCadCli.open();
    // Locating by the accented string shows the program decodes the restored bytes with the right
    // character set.
    ASSERT_TRUE(DM->TabCadCli.locate(QStringLiteral("NOME"), QStringLiteral("JOÃO D'ÁVILA")));
    EXPECT_EQ(DM->TabCadCliCODIGO.asInteger(), 3);
}

TEST_F(Backup, AFailedBackupKeepsThePreviousFile) {
    backUpTo(folderOf(backups));
    const QString previous = backups.filePath(BackupJobs::FileName);
    QFile file(previous);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // An ordinary file is then used as if it were a folder, so anything written beneath it fails
    // at once.
    QFile regular(backups.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();

    showScreen();
    // Its folder is that ordinary file; the memo must carry the engine's reason, which names the
    // path.
    chooseDirectory(regular.fileName() + QStringLiteral("/DBBROLAVI.bck"));
    FBackup->BBackup->click();
    EXPECT_EQ(messages.log(), QStringList{CouldNotBackUp});
    EXPECT_TRUE(FBackup->MBackup->toPlainText().contains(QStringLiteral("a file")))
        << FBackup->MBackup->toPlainText().toStdString();
    EXPECT_TRUE(buttonsEnabled());

    // Into the folder of the previous backup, from a database the engine cannot read.
    messages.clear();
    // Choosing the previous backup selects its folder, so a failed job there could harm the last
    // good file.
    chooseDirectory(previous);
    const QString database = DM->FDConnection1.databasePath();
    // The connection's path is swapped for the ordinary file only for this click, then put back so
    // the rest of the fixture still works.
    DM->FDConnection1.setDatabasePath(regular.fileName());
    FBackup->BBackup->click();
    DM->FDConnection1.setDatabasePath(database);
    EXPECT_EQ(messages.log(), QStringList{CouldNotBackUp});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Still only the earlier dated copy, the plain name and the ordinary file: the failed job
    // leaves no dated copy or partial file.
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("a file"), dated(), BackupJobs::FileName}));
}

// Some megabytes of backup: random descriptions, which the backup cannot compress.
void addManyEntries() {
    // The recursive CTE yields 160 values (0 to 159); its cross join gives 25,600 rows with CODIGO
    // from 100 to 25,699, clear of the seeded 1. Each description joins four 36-character UUIDs,
    // 144 characters, about 3.7 MB in all.
    DM->FDConnection1.execute(QStringLiteral(
        "insert into TABDIVIDAS (CODIGO, CLIENTE, DESCRICAO, VALOR, STATUS_PAG, CONTA) "
        "with recursive n as (select 0 as i from RDB$DATABASE union all select i + 1 from n "
        "where i < 159) "
        "select 100 + a.i * 160 + b.i, 1, uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()) "
        "|| uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()), 1, 'NP', 'N' "
        "from n a cross join n b"));
}

TEST_F(Backup, ABackupStoppedByAFileSizeLimitFailsWithItsReasonAndThePreviousOneStays) {
    addManyEntries();
    backUpTo(folderOf(backups));
    const QString target = backups.filePath(BackupJobs::FileName);
    const QByteArray previous = contents(target);
    // Big enough that half of it is a limit the new backup must reach well before it ends.
    ASSERT_GT(previous.size(), 3'000'000);

    // The engine lets one process have the database.
    DM->FDConnection1.close();
    QProcess job;
    // With the limit at half the previous backup's size, any write past it raises SIGXFSZ in the
    // job instead of finishing the file.
    const rlim_t limit = rlim_t(previous.size() / 2);
    startJob(job, {QStringLiteral("backup"), db.path(), folderOf(backups)}, [limit] {
        // Soft and hard limits are equal, so the job cannot raise it again.
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
    });
    // Sixty seconds; a job still running then fails the test instead of hanging it.
    ASSERT_TRUE(job.waitForFinished(60000));
    DM->FDConnection1.open();
    // A normal exit means the job handled the signal itself rather than being killed by it.
    EXPECT_EQ(job.exitStatus(), QProcess::NormalExit) << "ended by signal " << job.exitCode();
    // Exit code 1 is the job's failure code, and stderr must say why.
    EXPECT_EQ(job.exitCode(), 1);
    EXPECT_FALSE(job.readAllStandardError().trimmed().isEmpty()) << "the reason is reported";
    EXPECT_EQ(contents(target), previous);
    // Neither the partial file nor a dated copy stays after the failure.
    EXPECT_EQ(filesIn(backups.path()), (QStringList{dated(), BackupJobs::FileName}));
}

// Whether another open file holds the lock that a running job keeps on its partial backup.
bool lockedElsewhere(const QString& path) {
    // flock locks belong to an open file description, so a fresh open here conflicts with the
    // job's lock and with any other open of the file that holds it; LOCK_NB makes the test fail at
    // once instead of waiting. A failed open is also counted as locked.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        return true;
    // The probe lock is released at once so the job holding the file is not disturbed.
    flock(file.handle(), LOCK_UN);
    return false;
}

TEST_F(Backup, TheNextJobRemovesWhatInterruptedJobsLeftAndNothingElse) {
    // Matches partial backups of any job (FileName, a per-job part, then PartialBackupSuffix).
    const QString partialPattern =
        BackupJobs::FileName + QStringLiteral(".*") + BackupJobs::PartialBackupSuffix;
    const QString restoring = db.path() + BackupJobs::RestoringSuffix;
    const QString kept = db.path() + BackupJobs::KeptSuffix;
    // Leftovers beside the database: an unfinished restore, which the next job removes, and the
    // copy an earlier restore kept, which must stay.
    write(restoring, "half a restore");
    write(kept, "the database an earlier restore replaced");
    // A backup still being written by another job into the same folder.
    const QString running =
        backups.filePath(BackupJobs::FileName + QStringLiteral(".aaaaaa") + BackupJobs::PartialBackupSuffix);
    write(running, "being written");
    QFile runningLock(running);
    ASSERT_TRUE(runningLock.open(QIODevice::ReadOnly));
    // The lock lasts as long as runningLock stays open, to the end of the test, so the next job
    // must leave this file and its scratch file alone.
    ASSERT_EQ(flock(runningLock.handle(), LOCK_EX), 0);
    // The scratch database of that job's verification, and one of a job killed while verifying.
    write(running + BackupJobs::VerifyingSuffix, "being verified");
    write(backups.filePath(BackupJobs::FileName + QStringLiteral(".zzzzzz") +
                           BackupJobs::PartialBackupSuffix + BackupJobs::VerifyingSuffix),
          "half a verification");

    // A backup killed in the middle: its output goes into a full pipe, so it stops at its first progress
    // line.
    DM->FDConnection1.close();
    // The write end is filled until a non-blocking write fails, then made blocking again, so the
    // job's first progress line blocks instead of failing; FD_CLOEXEC keeps both ends out of the
    // job except as the stdout dup2 installs.
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    for (int fd : output)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(output[1], F_SETFL, O_NONBLOCK);
    while (::write(output[1], "x", 1) == 1) {
    }
    fcntl(output[1], F_SETFL, 0);
    QProcess job;
    startJob(job, {QStringLiteral("backup"), db.path(), folderOf(backups)},
             [fd = output[1]] { dup2(fd, STDOUT_FILENO); });
    QStringList partial;
    // Polls every 10 ms for up to 20 seconds until the job's own partial file exists and is
    // locked, i.e. the job is mid-backup.
    for (int i = 0; i < 2000 && partial.isEmpty(); ++i) {
        QThread::msleep(10);
        partial = QDir(backups.path()).entryList({partialPattern}, QDir::Files);
        // The test's own live file also looks locked from here, so it is dropped from the search.
        partial.removeAll(QFileInfo(running).fileName());
        if (!partial.isEmpty() && !lockedElsewhere(backups.filePath(partial.front())))
            partial.clear();
    }
    // SIGKILL gives the job no chance to remove its partial file, which is what the next backup
    // must clean up.
    job.kill();
    job.waitForFinished();
    // Both pipe ends are closed only after the job is dead, so it never sees a broken pipe instead
    // of a full one.
    close(output[0]);
    close(output[1]);
    ASSERT_EQ(partial.size(), 1) << "the job was running";
    ASSERT_TRUE(QFile::exists(backups.filePath(partial.front())));
    DM->FDConnection1.open();

    // A restrictive umask for the backup below; the mode check after it must come from the
    // database file, not from this.
    const mode_t umaskBefore = umask(022);
    showScreen();
    chooseDirectory(backups.filePath(BackupJobs::FileName));
    FBackup->BBackup->click();
    umask(umaskBefore);
    EXPECT_EQ(messages.log(), QStringList{BackedUp});
    // The killed job's partial file and the ".zzzzzz" scratch file are gone; the live job's two
    // files stay.
    EXPECT_EQ(filesIn(backups.path()),
              (QStringList{dated(), BackupJobs::FileName, QFileInfo(running).fileName(),
                           QFileInfo(running).fileName() + BackupJobs::VerifyingSuffix}));
    // The unfinished restore file is removed and the kept copy stays with its contents.
    EXPECT_EQ(databaseFolder(),
              (QStringList{QStringLiteral("DBBROLAVI.FDB"), QStringLiteral("DBBROLAVI.FDB.anterior")}));
    EXPECT_EQ(contents(kept), "the database an earlier restore replaced");
    struct stat made {};
    ASSERT_EQ(stat(QFile::encodeName(backups.filePath(BackupJobs::FileName)).constData(), &made), 0);
    struct stat database {};
    ASSERT_EQ(stat(QFile::encodeName(db.path()).constData(), &database), 0);
    // Owner read and write plus the database file's group read and write bits, and nothing for
    // others.
    EXPECT_EQ(made.st_mode & 07777, 0600u | (database.st_mode & 0060u))
        << "the database's own access, nothing for others";

    // With the database gone from its path, a file beside it may be the only copy left: it stays.
    write(restoring, "maybe the only copy");
    const QString moved = db.path() + QStringLiteral(".moved");
    ASSERT_TRUE(QFile::rename(db.path(), moved));
    backUpTo(folderOf(backups)); // the engine still has the file open and backs it up
    ASSERT_TRUE(QFile::rename(moved, db.path()));
    EXPECT_EQ(contents(restoring), "maybe the only copy");
}

TEST_F(Backup, FirstUseStoresTheDirectoryAndTheNextOpeningShowsIt) {
    showScreen();
    EXPECT_TRUE(FBackup->Edit1->text().isEmpty());
    EXPECT_TRUE(FBackup->Edit2->text().isEmpty());
    // Cancelling neither fills the edit nor stores anything.
    chooseDirectory(QString());
    EXPECT_TRUE(FBackup->Edit1->text().isEmpty()) << "cancelled";
    EXPECT_TRUE(storedDirectories().isEmpty());

    QTemporaryDir first;
    chooseDirectory(first.filePath(QStringLiteral("x.bck")));
    EXPECT_EQ(storedDirectories(), folderOf(first));
    chooseDirectory(backups.filePath(BackupJobs::FileName));
    // The setting is one row, updated in place, so a second choice replaces the first.
    EXPECT_EQ(storedDirectories(), folderOf(backups)) << "updated, not added";

    // Closes the screen; reopening it reads the stored directory back into Edit1.
    FBackup->SpeedButton3->click();
    EXPECT_FALSE(FBackup->isVisible());
    showScreen();
    EXPECT_EQ(FBackup->Edit1->text(), folderOf(backups));

    // The statement updates every row; the table is meant to hold one.
    sql(QStringLiteral("insert into TABBACKUP (DIRETORIO) values ('/elsewhere/')"));
    chooseDirectory(first.filePath(QStringLiteral("x.bck")));
    // Two rows are present, and both end up with the new folder.
    EXPECT_EQ(storedDirectories(), folderOf(first) + u'|' + folderOf(first));
    EXPECT_TRUE(messages.shown.isEmpty());
    // Four prompts, counting the cancelled one, all titled the same.
    EXPECT_EQ(files.asked, QStringList(4, QStringLiteral("Selecionar Diretorio")));
}

// A directory length case: whether a setting row exists already, the length with the trailing
// separator, and whether it is expected to be stored.
struct LongPath {
    const char* name;
    bool settingExists;
    int length; // of the directory with its separator
    bool stored;
};

class DirectoryOf : public Backup, public ::testing::WithParamInterface<LongPath> {};

TEST_P(DirectoryOf, LengthDecidesWhetherItIsStored) {
    const QString old = QStringLiteral("/old/");
    if (GetParam().settingExists)
        sql(QStringLiteral("insert into TABBACKUP (DIRETORIO) values (?)"), {old});
    showScreen();
    // "/tmp/" is 5 characters; length - 5 - 1 'd's plus the trailing separator give exactly
    // length, e.g. 94 'd's for 100.
    QString directory = QStringLiteral("/tmp/");
    directory += QString(GetParam().length - directory.size() - 1, u'd') + u'/';
    ASSERT_EQ(directory.size(), GetParam().length);
    chooseDirectory(directory + BackupJobs::FileName);
    EXPECT_EQ(FBackup->Edit1->text(), directory);
    if (GetParam().stored) {
        // 100 characters is stored without a message; 101 fails with the database's truncation
        // error.
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(storedDirectories(), directory);
    } else {
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.front().kind, Messages::Kind::StandardError);
        EXPECT_TRUE(messages.shown.front().text.contains(QStringLiteral("truncation")))
            << messages.shown.front().text.toStdString();
        // The failed write is rolled back: the old row is unchanged, or there is none, and the
        // dataset is back in Browse rather than left in an insert or edit.
        EXPECT_EQ(storedDirectories(), GetParam().settingExists ? old : QString());
        EXPECT_EQ(DM->TabBackup.state(), TableDataset::State::Browse);
    }
    EXPECT_TRUE(FBackup->isVisible());
}

INSTANTIATE_TEST_SUITE_P(PathLengths, DirectoryOf,
                         ::testing::Values(LongPath{"FirstUseAtTheLimit", false, 100, true},
                                           LongPath{"FirstUseOverTheLimit", false, 101, false},
                                           LongPath{"UpdateOverTheLimit", true, 101, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Backup, BothButtonsWantTheirPathFirst) {
    showScreen();
    FBackup->BBackup->click();
    FBackup->BRestore->click();
    // Each button refuses with the same message until its path is set, and neither memo gets
    // output.
    EXPECT_EQ(messages.log(),
              QStringList(2, QStringLiteral("error|Erro|Por favor selecione o diretório do backup")));
    EXPECT_TRUE(FBackup->MBackup->toPlainText().isEmpty());
    EXPECT_TRUE(FBackup->MRestore->toPlainText().isEmpty());
}

// Who logs in, the answer given if the question comes, and whether the restore is expected to
// happen.
struct RestoreCase {
    const char* login;
    QMessageBox::StandardButton answer; // to the question, when it comes
    bool restored;
};

class RestoreBy : public Backup, public ::testing::WithParamInterface<RestoreCase> {};

// A restore replaces the books and the users: asked first, and a master's alone. Backups stay everyone's.
TEST_P(RestoreBy, OnlyAMasterRestoresAndOnlyAfterSayingYes) {
    const RestoreCase& c = GetParam();
    logInAs(QString::fromUtf8(c.login));
    showScreen();
    // Every user may back up, so the backup must succeed for each case.
    chooseDirectory(backups.filePath(BackupJobs::FileName));
    FBackup->BBackup->click();
    ASSERT_EQ(messages.log(), QStringList{BackedUp});
    messages.clear();
    addCustomer(3, QStringLiteral("DEPOIS DO BACKUP"));

    chooseBackupFile(backups.filePath(BackupJobs::FileName));
    restore(c.answer);
    // Only MASTER is asked; the others get a warning and never reach the question.
    const bool master = QString::fromUtf8(c.login) == QStringLiteral("MASTER");
    EXPECT_EQ(messages.log(),
              master
                  ? (c.restored ? QStringList{AskedToRestore, Restored} : QStringList{AskedToRestore})
                  : QStringList{QStringLiteral("warning|AVISO !|SOMENTE UM USUÁRIO MASTER PODE RESTAURAR O "
                                               "BANCO DE DADOS")});
    if (master) {
        // The question offers Yes and No, and a No stops the restore.
        EXPECT_EQ(messages.shown.front().buttons, QMessageBox::Yes | QMessageBox::No);
    }
    EXPECT_EQ(customers(), c.restored ? QStringLiteral("ANA SOUZA,JOSE LIMA")
                                      : QStringLiteral("ANA SOUZA,JOSE LIMA,DEPOIS DO BACKUP"));
    // A restore leaves the kept copy beside the database, making two files; otherwise there is
    // one.
    EXPECT_EQ(databaseFolder().size(), c.restored ? 2 : 1) << "a restore keeps the database it replaced";
    EXPECT_EQ(FBackup->MRestore->toPlainText().isEmpty(), !c.restored);
    EXPECT_TRUE(buttonsEnabled());

    // The hourly backup runs whoever is logged in.
    messages.clear();
    QTemporaryDir hourly;
    // Points the hourly backup at a new folder, so the file found there can only come from this
    // tick.
    sql(QStringLiteral("update TABBACKUP set DIRETORIO = ?"), {folderOf(hourly)});
    hourlyTick();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(hourly.filePath(BackupJobs::FileName)));
}

INSTANTIATE_TEST_SUITE_P(Users, RestoreBy,
                         ::testing::Values(RestoreCase{"MASTER", QMessageBox::Yes, true},
                                           RestoreCase{"MASTER", QMessageBox::No, false},
                                           RestoreCase{"ANA", QMessageBox::Yes, false},
                                           RestoreCase{"NINGUEM", QMessageBox::Yes, false}));

// A backup holds the books and the users' passwords: it is as closed as the database file, whatever the
// umask gives new files.
class BackupAccess : public Backup, public ::testing::WithParamInterface<std::pair<mode_t, mode_t>> {};

TEST_P(BackupAccess, IsTheDatabaseFilesAndNothingForOthers) {
    const auto [databaseMode, backupMode] = GetParam();
    ASSERT_EQ(chmod(QFile::encodeName(db.path()).constData(), databaseMode), 0);
    const QString target = backups.filePath(BackupJobs::FileName);
    // Setting the old target to 0666 proves the new file's mode comes from the database, not from
    // the file it replaces.
    write(target, "an older backup, open to all"); // replaced, not reused
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0666), 0);
    // With umask 0 nothing is masked, so any bit for others would show.
    const mode_t umaskBefore = umask(0);
    showScreen();
    chooseDirectory(target);
    FBackup->BBackup->click();
    umask(umaskBefore);
    ASSERT_EQ(messages.log(), QStringList{BackedUp});
    struct stat made {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &made), 0);
    // Owner read and write are always present in the expected modes, e.g. 0400 gives 0600, and the
    // group bits follow the database: 0644 gives 0640.
    EXPECT_EQ(made.st_mode & 07777, backupMode);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BackupAccess,
    ::testing::Values(std::pair<mode_t, mode_t>{0600, 0600}, std::pair<mode_t, mode_t>{0640, 0640},
                      std::pair<mode_t, mode_t>{0660, 0660}, std::pair<mode_t, mode_t>{0644, 0640},
                      std::pair<mode_t, mode_t>{0666, 0660}, std::pair<mode_t, mode_t>{0400, 0600}),
    [](const auto& c) {
        // Spells the mode as three octal digits: 0640 is 416, and 416/64 = 6, 416/8%8 = 4, 416%8 =
        // 0, giving "Database0640".
        return "Database0" + std::to_string(c.param.first / 64) + std::to_string(c.param.first / 8 % 8) +
               std::to_string(c.param.first % 8);
    });

TEST_F(Backup, TheHourlyBackupAsksForADirectoryUntilOneIsStored) {
    // With no directory stored, each tick warns again, and the timer stays active.
    hourlyTick();
    hourlyTick();
    EXPECT_EQ(messages.log(), QStringList(2, QStringLiteral("custom|BACKUP AUTOMÁTICO!|Por favor selecione o "
                                                            "diretório do backup no BOTÂO BACKUP")));
    EXPECT_EQ(messages.shown.front().icon, QMessageBox::Warning);
    EXPECT_EQ(messages.shown.front().buttons, QMessageBox::Ok);
    EXPECT_TRUE(TelaInicial->Timer1->isActive());
}

TEST_F(Backup, TheHourlyBackupWritesSilentlyIntoTheStoredDirectory) {
    sql(QStringLiteral("insert into TABBACKUP (DIRETORIO) values (?)"), {folderOf(backups)});
    hourlyTick();
    EXPECT_TRUE(messages.shown.isEmpty());

    // What it wrote restores to the same rows.
    const QString copy = QDir(db.dir()).filePath(QStringLiteral("copy.fdb"));
    FirebirdServices services(TDM::UserName, TDM::Password);
    // The hourly file must restore to the seeded rows, shown through a separate database in the
    // same folder.
    services.restore(backups.filePath(BackupJobs::FileName), copy);
    EXPECT_EQ(customersIn(copy), QStringLiteral("ANA SOUZA,JOSE LIMA"));
}

TEST_F(Backup, AFailingHourlyBackupGoesToTheErrorBoxAndTheTimerGoesOn) {
    QFile regular(backups.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    // An ordinary file as the stored folder makes the hourly backup fail; the error goes to the
    // error box and the timer goes on.
    sql(QStringLiteral("insert into TABBACKUP (DIRETORIO) values (?)"), {regular.fileName() + u'/'});
    hourlyTick();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.front().kind, Messages::Kind::StandardError);
    EXPECT_TRUE(TelaInicial->Timer1->isActive());
}

TEST_F(Backup, AnHourlyTickDuringAJobIsSkipped) {
    showScreen();
    chooseDirectory(backups.filePath(BackupJobs::FileName));
    int ticks = 0;
    // The first progress line fires a tick during the screen's backup; more lines after it show
    // the job went on.
    QObject::connect(FBackup->MBackup, &QPlainTextEdit::textChanged, FBackup, [&] {
        if (ticks++ == 0)
            hourlyTick();
    });
    FBackup->BBackup->click();
    EXPECT_GT(ticks, 1);
    // The extra tick must neither start a second backup nor report an error.
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("plain|Brolavi|Backup realizado com sucesso!")})
        << "neither a second backup nor an error";
}

// The hourly backup runs beside the shop's work: the tick returns at once, what is sold meanwhile is kept,
// and a backup or restore asked for meanwhile is refused with a word to wait rather than run over it.
TEST_F(Backup, TheHourlyBackupRunsWhileTheShopWorks) {
    sql(QStringLiteral("insert into TABBACKUP (DIRETORIO) values (?)"), {folderOf(backups)});
    // The backup waits before its verification until the work below is done.
    auto gate = std::make_shared<QSemaphore>();
    BackupJobs::setBeforeVerifying([gate](const QString&) { gate->acquire(); });
    // On any exit the gate is released and the background job awaited before the hook is cleared,
    // so no job runs into the next test.
    const auto reopen = qScopeGuard([gate] {
        gate->release();
        BackupJobs::waitForBackground();
        BackupJobs::setBeforeVerifying({});
    });
    // Fires the timer's slot as the timer would; the call returns while the backup still runs in
    // the background.
    QMetaObject::invokeMethod(TelaInicial->Timer1, "timeout");
    ASSERT_TRUE(BackupJobs::running()) << "the tick has returned with its backup still under way";
    addCustomer(3, QStringLiteral("DURANTE O BACKUP"));

    showScreen();
    // Both the backup and the restore, which has a file chosen and a Yes queued, must be refused
    // with the wait message while the hourly job runs.
    FBackup->BBackup->click();
    files.answers.enqueue(backups.filePath(BackupJobs::FileName));
    FBackup->SpeedButton2->click();
    messages.answers.enqueue(QMessageBox::Yes);
    FBackup->BRestore->click();
    const QString wait = QStringLiteral("warning|AVISO !|JÁ EXISTE UM BACKUP OU UMA RESTAURAÇÃO EM ANDAMENTO "
                                        "(TALVEZ O BACKUP AUTOMÁTICO). ESPERE UM POUCO E TENTE DE NOVO.");
    // The first and last entries are the wait message; anything in between is not checked.
    ASSERT_GE(messages.log().size(), 2);
    EXPECT_EQ(messages.log().first(), wait);
    EXPECT_EQ(messages.log().last(), wait);

    gate->release();
    waitForHourlyBackup();
    EXPECT_TRUE(TelaInicial->LBackup->text().isEmpty()) << TelaInicial->LBackup->text().toStdString();
    EXPECT_EQ(customers(), QStringLiteral("ANA SOUZA,JOSE LIMA,DURANTE O BACKUP"));
    // Only the start is checked: the row added during the backup may or may not be in it.
    EXPECT_TRUE(customersIn(restoredCopyOf(backups.filePath(BackupJobs::FileName)))
                    .startsWith(QStringLiteral("ANA SOUZA,JOSE LIMA")));
}

// Rows deleted and others added while a backup runs make its counts differ from those taken around it, as a
// bad backup's would: the backup is made once more before it is called bad.
TEST_F(Backup, ABackupWhoseRowsDifferOnceIsMadeAgain) {
    showScreen();
    chooseDirectory(backups.filePath(BackupJobs::FileName));
    FBackup->BBackup->click();
    const QByteArray older = contents(backups.filePath(BackupJobs::FileName));
    addCustomer(3, QStringLiteral("DEPOIS DO PRIMEIRO"));
    int verifications = 0;
    // On the first verification the fresh backup is overwritten with the older one, whose rows
    // differ, so the job backs up again; on the second call it leaves the file alone.
    BackupJobs::setBeforeVerifying([&](const QString& file) {
        if (verifications++ > 0)
            return;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(older);
    });
    const auto unhook = qScopeGuard([] { BackupJobs::setBeforeVerifying({}); });
    messages.clear();
    FBackup->BBackup->click();
    // Two verifications show the retry happened and the second one passed.
    EXPECT_EQ(verifications, 2);
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("plain|Brolavi|Backup realizado com sucesso!")});
    EXPECT_TRUE(FBackup->MBackup->toPlainText().contains(QStringLiteral("Fazendo o backup de novo")))
        << FBackup->MBackup->toPlainText().toStdString();
    // The accepted backup has the customer added before it, so it is the redone one, not the older
    // bytes.
    EXPECT_EQ(customersIn(restoredCopyOf(backups.filePath(BackupJobs::FileName))),
              QStringLiteral("ANA SOUZA,JOSE LIMA,DEPOIS DO PRIMEIRO"));
    EXPECT_EQ(filesIn(backups.path()), (QStringList{dated(), BackupJobs::FileName}));
}

// Names in a backup folder that are not dated copies, though they look like one: never removed.
const QStringList NotDatedCopies = {QStringLiteral("DBBROLAVI.bck"),
                                    QStringLiteral("DBBROLAVI-2025-01-01.bck"),
                                    QStringLiteral("DBBROLAVI-20251340-0900.bck"),
                                    QStringLiteral("DBBROLAVI-20250101-0900.bck.parcial"),
                                    QStringLiteral("COPIA-20250101-0900.bck"),
                                    QStringLiteral("notas.txt")};

// A backup every hour from start until end, except during the gap, pruning as each backup does: the folder's
// names at the end.
QSet<QString> hourlyFolder(const QDateTime& start, const QDateTime& end,
                           const std::pair<QDateTime, QDateTime>& gap = {}) {
    QStringList folder = NotDatedCopies;
    // One backup per hour from start to end inclusive; the gap is half-open, skipping moments from
    // its first up to but not including its second.
    for (QDateTime moment = start; moment <= end; moment = moment.addSecs(3600)) {
        if (gap.first.isValid() && moment >= gap.first && moment < gap.second)
            continue;
        folder << BackupJobs::datedName(moment);
        // Pruning runs after each new name, as each real backup prunes, and gets the non-dated
        // names too, which the expected set requires it to leave alone.
        for (const QString& expired : BackupJobs::expiredGenerations(folder))
            folder.removeAll(expired);
    }
    return QSet<QString>(folder.cbegin(), folder.cend());
}

TEST(BackupGenerations, FifteenMonthsOfHourlyBackupsKeepTheLastHoursDaysAndMonths) {
    // Backups start at half past the hour, so each day's last is at 23:30 and the last hour is now
    // itself.
    const QDateTime start(QDate(2025, 9, 1), QTime(0, 30));
    const QDateTime now(QDate(2026, 12, 1), QTime(10, 30));
    QSet<QString> expected(NotDatedCopies.cbegin(), NotDatedCopies.cend());
    // The 24 hourly copies, counting now.
    for (int hour = 0; hour < 24; ++hour)
        expected << BackupJobs::datedName(now.addSecs(-3600 * hour));
    // The day's last backup for each earlier day, the month's last for each earlier month.
    for (int day = 1; day < 31; ++day)
        expected << BackupJobs::datedName(QDateTime(now.date().addDays(-day), QTime(23, 30)));
    // One copy per earlier month, the last day's 23:30, for the 11 months before the current one.
    for (int month = 1; month < 12; ++month) {
        const QDate first = now.date().addMonths(-month);
        expected << BackupJobs::datedName(
            QDateTime(QDate(first.year(), first.month(), first.daysInMonth()), QTime(23, 30)));
    }
    EXPECT_EQ(hourlyFolder(start, now), expected);

    // Closed for two months: the days and months before count until newer ones take their places.
    const QDateTime closed(QDate(2026, 9, 20), QTime(20, 30));
    // No backups from closed until the gap's end; the run resumes the day before now.
    const QSet<QString> afterGap =
        hourlyFolder(start, now, {closed, QDateTime(QDate(2026, 11, 30), QTime(0, 30))});
    // Days before the gap still count: the test expects 31 days with backups to stay, counted
    // across the gap.
    for (const QDate& day : {QDate(2026, 9, 19), QDate(2026, 9, 1), QDate(2026, 8, 23)})
        EXPECT_TRUE(afterGap.contains(BackupJobs::datedName(QDateTime(day, QTime(23, 30)))))
            << day.toString().toStdString();
    EXPECT_TRUE(afterGap.contains(BackupJobs::datedName(closed.addSecs(-3600))));
    // One day older than the oldest kept day drops out, while the month-end copy before it stays
    // as its month's last.
    EXPECT_FALSE(afterGap.contains(BackupJobs::datedName(QDateTime(QDate(2026, 8, 22), QTime(23, 30)))));
    EXPECT_TRUE(afterGap.contains(BackupJobs::datedName(QDateTime(QDate(2026, 7, 31), QTime(23, 30)))));
}

// The fixture's clock moved, the backup made through the screen as the shopkeeper makes it.
class Generations : public Backup {
protected:
    void SetUp() override {
        Backup::SetUp();
        showScreen();
        chooseDirectory(backups.filePath(BackupJobs::FileName));
        messages.clear();
    }
    // Clearing the hook here keeps a hook left by a failing test from reaching the next test.
    void TearDown() override {
        BackupJobs::setBeforeVerifying({});
        Backup::TearDown();
    }
    // The clock decides the dated name and what pruning counts as old.
    void backUpAt(const QDateTime& moment) {
        clock.set(moment);
        FBackup->BBackup->click();
    }
    QSet<QString> folder() {
        const QStringList names = filesIn(backups.path());
        return {names.cbegin(), names.cend()};
    }
};

TEST_F(Generations, EachBackupIsKeptDatedAndTheOnesNoGenerationKeepsGoOnDisk) {
    // Noon backups for 40 days before, and files that only look like copies.
    const QDate today = clock.currentDateTime().date();
    // Forty noon copies, one per day before today, for pruning to sort into kept days, a kept
    // month-end and removed ones.
    for (int day = 1; day <= 40; ++day)
        write(backups.filePath(BackupJobs::datedName(QDateTime(today.addDays(-day), QTime(12, 0)))), "older");
    // The first entry is skipped: it is FileName, which the backup itself writes.
    for (const QString& name : NotDatedCopies.mid(1))
        write(backups.filePath(name), "not a dated copy");

    backUpAt(QDateTime(today, QTime(9, 15)));
    EXPECT_EQ(messages.log(), QStringList{BackedUp});
    const QString newest = BackupJobs::datedName(QDateTime(today, QTime(9, 15)));
    // The dated copy and the plain name hold the same bytes, and the copy restores to the seeded
    // rows.
    EXPECT_EQ(contents(backups.filePath(newest)), contents(backups.filePath(BackupJobs::FileName)));
    EXPECT_EQ(customersIn(restoredCopyOf(backups.filePath(newest))), QStringLiteral("ANA SOUZA,JOSE LIMA"));

    // Today, the 30 days before it, and October's last: 31 days and the months before them.
    QSet<QString> expected(NotDatedCopies.cbegin(), NotDatedCopies.cend());
    expected << newest;
    for (int day = 1; day <= 30; ++day)
        expected << BackupJobs::datedName(QDateTime(today.addDays(-day), QTime(12, 0)));
    expected << BackupJobs::datedName(QDateTime(QDate(2025, 10, 31), QTime(12, 0)));
    EXPECT_EQ(folder(), expected);
    // Each removed copy is named in the memo.
    for (int day = 31; day <= 38; ++day)
        EXPECT_TRUE(FBackup->MBackup->toPlainText().contains(
            BackupJobs::datedName(QDateTime(today.addDays(-day), QTime(12, 0)))))
            << "the removal is told";

    // A second backup in the same minute takes the dated copy's place.
    addCustomer(3, QStringLiteral("NO MESMO MINUTO"));
    // The dated name has minute resolution, so 9:15:40 names the same file as 9:15 and replaces
    // it.
    backUpAt(QDateTime(today, QTime(9, 15, 40)));
    EXPECT_EQ(folder(), expected);
    EXPECT_EQ(customersIn(restoredCopyOf(backups.filePath(newest))),
              QStringLiteral("ANA SOUZA,JOSE LIMA,NO MESMO MINUTO"));
}

enum class Unverifiable { Truncated, OfOtherRows };

// Damages the new backup, just before it is verified, in one of two ways.
class FailedVerification : public Generations, public ::testing::WithParamInterface<Unverifiable> {
protected:
    // What the verifier is given in place of the backup just written.
    void damageBeforeVerifying(const QByteArray& olderBackup) {
        // The older backup is captured by value, so the hook keeps its own bytes after the
        // caller's copy goes.
        BackupJobs::setBeforeVerifying([this, olderBackup](const QString& file) {
            QByteArray content = contents(file);
            // Truncating to two thirds makes the file fail to restore; putting the older backup in
            // its place restores but gives other row counts.
            if (GetParam() == Unverifiable::Truncated)
                content.truncate(content.size() * 2 / 3);
            else
                content = olderBackup;
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        });
    }
};

TEST_P(FailedVerification, LeavesTheLastGoodBackupByteForByteAndSaysSo) {
    const QDateTime good = clock.currentDateTime();
    backUpAt(good);
    const QSet<QString> goodFolder = folder();
    const QByteArray lastGood = contents(backups.filePath(BackupJobs::FileName));
    addCustomer(3, QStringLiteral("DEPOIS DO BACKUP BOM"));
    damageBeforeVerifying(lastGood);

    // From the screen: its own message, the reason in the memo.
    messages.clear();
    backUpAt(good.addSecs(3600));
    // The screen shows its own unverified message instead of success.
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("error|Erro|") + TFBackup::UnverifiedMessage});
    EXPECT_TRUE(FBackup->MBackup->toPlainText().contains(
        GetParam() == Unverifiable::Truncated ? QStringLiteral("restore") : QStringLiteral("TABCADCLI: 3")))
        << FBackup->MBackup->toPlainText().toStdString();
    EXPECT_EQ(contents(backups.filePath(BackupJobs::FileName)), lastGood);
    EXPECT_EQ(folder(), goodFolder) << "no dated copy, no scratch file left";
    EXPECT_TRUE(buttonsEnabled());

    // Hourly: a mark on the status bar and a line in the memo, never a box.
    FBackup->hide();
    messages.clear();
    clock.set(good.addSecs(7200));
    hourlyTick();
    EXPECT_TRUE(messages.shown.isEmpty());
    // The hourly failure shows a status-bar mark with a tooltip instead of a box, and the memo
    // holds the same text.
    EXPECT_TRUE(TelaInicial->LBackup->text().contains(QStringLiteral("NÃO VERIFICADO")));
    EXPECT_FALSE(TelaInicial->LBackup->toolTip().isEmpty());
    EXPECT_EQ(contents(backups.filePath(BackupJobs::FileName)), lastGood);
    EXPECT_EQ(folder(), goodFolder);
    showScreen();
    EXPECT_TRUE(FBackup->MBackup->toPlainText().contains(TelaInicial->LBackup->text()));

    // The next good backup replaces it and takes the mark away.
    FBackup->hide();
    // With the hook removed the next hourly backup verifies, replaces the last good file and
    // clears the mark.
    BackupJobs::setBeforeVerifying({});
    clock.set(good.addSecs(10800));
    hourlyTick();
    EXPECT_TRUE(TelaInicial->LBackup->text().isEmpty());
    EXPECT_EQ(customersIn(restoredCopyOf(backups.filePath(BackupJobs::FileName))),
              QStringLiteral("ANA SOUZA,JOSE LIMA,DEPOIS DO BACKUP BOM"));
}

INSTANTIATE_TEST_SUITE_P(Backups, FailedVerification,
                         ::testing::Values(Unverifiable::Truncated, Unverifiable::OfOtherRows),
                         [](const auto& c) {
                             // Gives each instance a readable name in test output.
                             return c.param == Unverifiable::Truncated ? "Truncated" : "OfOtherRows";
                         });

TEST_F(Generations, RestoringADatedCopyBringsBackItsRows) {
    const QDateTime morning = clock.currentDateTime();
    backUpAt(morning);
    addCustomer(3, QStringLiteral("LOGO DEPOIS"));
    // Twenty minutes later, after a customer is added: the two dated copies differ, and the plain
    // file is the newer.
    backUpAt(morning.addSecs(20 * 60));
    const QByteArray newest = contents(backups.filePath(BackupJobs::FileName));
    // Debts go first, since they point to customers through CLIENTE.
    sql(QStringLiteral("delete from TABDIVIDAS"));
    sql(QStringLiteral("delete from TABCADCLI"));

    messages.clear();
    chooseBackupFile(backups.filePath(BackupJobs::datedName(morning)));
    // The file dialog starts at the backup folder's FileName, where the dated copies also are.
    EXPECT_EQ(files.startedAt.back(), QDir(backups.path()).filePath(BackupJobs::FileName))
        << "the dialog opens where the copies are";
    ASSERT_EQ(FBackup->Edit2->text(),
              QDir::toNativeSeparators(backups.filePath(BackupJobs::datedName(morning))));
    restore();
    EXPECT_EQ(messages.log(), (QStringList{AskedToRestore, Restored}))
        << FBackup->MRestore->toPlainText().toStdString();
    EXPECT_EQ(customers(), QStringLiteral("ANA SOUZA,JOSE LIMA"));
    // The morning copy brings back both customers and the one debt.
    EXPECT_EQ(sqlValue(QStringLiteral("select count(*) from TABDIVIDAS")).toInt(), 1);
    // The restore reads from the dated copy and leaves the newest backup untouched.
    EXPECT_EQ(contents(backups.filePath(BackupJobs::FileName)), newest) << "the newest backup is still there";
}

} // namespace
