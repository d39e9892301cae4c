/*
 * Tests how EngineFolders chooses and prepares the folder where the database engine keeps its lock
 * and temporary files. Environment sets or clears process variables for one test and puts them
 * back when it is destroyed, so each case starts from a known XDG_*, HOME, TMPDIR and FIREBIRD_*
 * state. EngineFolderChoice checks that prepare keeps FIREBIRD_LOCK and FIREBIRD_TMP when they are
 * set, points any unset one at userFolder, and makes that folder a 0700 directory owned by this
 * user, refusing a link or another user's folder in its place. EngineFolderPlace checks where
 * userFolder lands for each kind of runtime folder, and EngineLockFolder runs a real holder
 * program twice against one database.
 */
#include "platform/core/EngineFolders.h"
#include "ScratchDatabase.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Changes variables of this process for one test and puts back what was there.
class Environment {
public:
    Environment() = default;
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    // Puts back every variable that set touched: a saved value is restored, a variable that did
    // not exist is unset again; this also runs when an assertion ends the test early.
    ~Environment() {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }
    void set(const char* name, const std::optional<QByteArray>& value) {
        // Only the first change to a name saves the earlier value, so setting a variable twice
        // still restores what it was before the test.
        if (!m_saved.contains(name))
            m_saved.insert(name,
                           qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

private:
    // Each variable's value before the test; nullopt means it was unset.
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

// Type and permission bits of the path itself: lstat does not follow a symlink, so a link reads as
// a link. A path that does not exist gives 0, which S_ISDIR rejects.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Owner of the path itself, not of a link's target, or uid_t(-1) when lstat fails.
uid_t ownerOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// What already stands at the folder's place before prepare runs.
enum class Before { Nothing, OpenToAll, Link, AnotherUsers };

// lockSet and tmpSet say whether FIREBIRD_LOCK and FIREBIRD_TMP already point into a folder of the
// test's own; refused says whether prepare must throw.
struct FolderCase {
    const char* name;
    bool lockSet;
    bool tmpSet;
    Before before;
    bool refused;
};

class EngineFolderChoice : public ::testing::TestWithParam<FolderCase> {};

TEST_P(EngineFolderChoice, KeepsWhatIsSetAndGivesTheRestAFolderOnlyThisUserCanUse) {
    const FolderCase& c = GetParam();
    // Only root can chown a folder to another uid, so without root the case is skipped rather than
    // set up wrongly.
    if (c.before == Before::AnotherUsers && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    QTemporaryDir temp;
    QTemporaryDir mine;
    Environment env;
    // With no runtime folder, userFolder falls back to the cache folder, as the assertion just
    // below expects.
    env.set("XDG_RUNTIME_DIR", std::nullopt);
    env.set("XDG_CACHE_HOME", QFile::encodeName(temp.path()));
    const QString folder = EngineFolders::userFolder();
    ASSERT_EQ(folder, temp.path() + QStringLiteral("/brolavi/firebird"));
    const QByteArray ownLock = QFile::encodeName(mine.filePath(QStringLiteral("lock")));
    const QByteArray ownTmp = QFile::encodeName(mine.filePath(QStringLiteral("tmp")));
    // Each variable either points into mine, which prepare must leave alone, or is removed.
    env.set("FIREBIRD_LOCK", c.lockSet ? std::optional(ownLock) : std::nullopt);
    env.set("FIREBIRD_TMP", c.tmpSet ? std::optional(ownTmp) : std::nullopt);
    // Only the parent is made for cases that put something at the folder's own place; in the
    // Nothing case prepare has to create the whole path itself.
    if (c.before != Before::Nothing) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    }
    switch (c.before) {
    case Before::Nothing:
        break;
    case Before::OpenToAll:
        ASSERT_TRUE(QDir().mkdir(folder));
        // chmod is needed because mkdir applies the umask; the folder is not refused, so prepare
        // must bring its bits down to 0700.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        break;
    case Before::Link:
        // A symlink to a folder this user owns is still refused: a real directory must stand at
        // that path.
        ASSERT_TRUE(QFile::link(mine.path(), folder));
        break;
    case Before::AnotherUsers:
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        break;
    }

    // On refusal the message must name the folder, and neither variable may be left set.
    if (c.refused) {
        try {
            EngineFolders::prepare();
            FAIL() << "a folder that is not this user's own was taken";
        } catch (const BrolaviError& e) {
            EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
        }
        EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK"));
        EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_TMP"));
        return;
    }
    EngineFolders::prepare();
    EXPECT_EQ(qgetenv("FIREBIRD_LOCK"), c.lockSet ? ownLock : QFile::encodeName(folder));
    EXPECT_EQ(qgetenv("FIREBIRD_TMP"), c.tmpSet ? ownTmp : QFile::encodeName(folder));
    // With both variables already set, userFolder is not needed, so it must not be created.
    if (c.lockSet && c.tmpSet) {
        EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing made when both are set";
        return;
    }
    EXPECT_TRUE(S_ISDIR(modeOf(folder)));
    // All mode bits, including setuid, setgid and sticky, must be exactly 0700; e.g. the 0777
    // folder above must come out as 0700.
    EXPECT_EQ(modeOf(folder) & 07777, mode_t(0700));
    EXPECT_EQ(ownerOf(folder), ::geteuid());
    // Writing a file shows the user can really use the folder, not just that its bits look right.
    QFile probe(folder + QStringLiteral("/probe"));
    EXPECT_TRUE(probe.open(QIODevice::WriteOnly)) << "this user writes there";
}

// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFolderChoice,
    ::testing::Values(FolderCase{"NothingSet", false, false, Before::Nothing, false},
                      FolderCase{"LockSet", true, false, Before::Nothing, false},
                      FolderCase{"TmpSet", false, true, Before::Nothing, false},
                      FolderCase{"BothSet", true, true, Before::Nothing, false},
                      FolderCase{"FolderOpenToAll", false, false, Before::OpenToAll, false},
                      FolderCase{"LinkInItsPlace", false, false, Before::Link, true},
                      FolderCase{"AnotherUsersFolder", false, false, Before::AnotherUsers, true}),
    [](const auto& c) { return std::string(c.param.name); });

// The shapes XDG_RUNTIME_DIR can take: unset, a private directory, one open to others, a symlink,
// a relative path, and one owned by another user.
enum class Runtime { Unset, Private, OpenToOthers, Link, Relative, AnotherUsers };

struct PlaceCase {
    const char* name;
    Runtime runtime;
    bool cacheSet;
    const char* expected; // under the case's folder: {run}, {cache}, {home}
};

class EngineFolderPlace : public ::testing::TestWithParam<PlaceCase> {};

// A folder no other user can make first: the session's own runtime folder when it is one, else the user's
// cache folder; never the temporary folder everyone writes.
TEST_P(EngineFolderPlace, IsOneNoOtherUserCanMakeFirst) {
    const PlaceCase& c = GetParam();
    if (c.runtime == Runtime::AnotherUsers && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    // run, cache and home all live under one temporary folder, which also stands in as TMPDIR, so
    // the last check can see whether anything was made there.
    QTemporaryDir temp;
    const QString runtime = temp.filePath(QStringLiteral("run"));
    const QString cache = temp.filePath(QStringLiteral("cache"));
    const QString home = temp.filePath(QStringLiteral("home"));
    // cache is not made here, so prepare must create it; run starts at 0700 and only the cases
    // below change that.
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(home));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    Environment env;
    env.set("TMPDIR", QFile::encodeName(temp.path()));
    env.set("HOME", QFile::encodeName(home));
    env.set("FIREBIRD_LOCK", std::nullopt);
    env.set("FIREBIRD_TMP", std::nullopt);
    env.set("XDG_CACHE_HOME", c.cacheSet ? std::optional(QFile::encodeName(cache)) : std::nullopt);
    switch (c.runtime) {
    case Runtime::Unset:
        env.set("XDG_RUNTIME_DIR", std::nullopt);
        break;
    case Runtime::Private:
        env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        break;
    case Runtime::OpenToOthers:
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
        env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        break;
    case Runtime::Link:
        ASSERT_TRUE(QFile::link(runtime, temp.filePath(QStringLiteral("link"))));
        env.set("XDG_RUNTIME_DIR", QFile::encodeName(temp.filePath(QStringLiteral("link"))));
        break;
    case Runtime::Relative:
        // A relative path is not accepted as the runtime folder, whatever it would resolve to from
        // the current directory.
        env.set("XDG_RUNTIME_DIR", QByteArray("run"));
        break;
    case Runtime::AnotherUsers:
        ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
        env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        break;
    }
    // Placeholders become this case's paths, e.g. {run}/firebird becomes the temporary folder's
    // run/firebird.
    QString expected = QString::fromUtf8(c.expected);
    expected.replace(QStringLiteral("{run}"), runtime)
        .replace(QStringLiteral("{cache}"), cache)
        .replace(QStringLiteral("{home}"), home);

    EXPECT_EQ(EngineFolders::userFolder(), expected);
    EngineFolders::prepare();
    // With neither variable set beforehand, both must point at the same folder.
    EXPECT_EQ(qgetenv("FIREBIRD_LOCK"), QFile::encodeName(expected));
    EXPECT_EQ(qgetenv("FIREBIRD_TMP"), QFile::encodeName(expected));
    // Walks up from the chosen folder and checks each parent for as long as its name is firebird
    // or brolavi; e.g. for {run}/firebird only firebird is checked, because run stops the walk.
    for (QString folder = expected;
         folder.endsWith(QStringLiteral("/firebird")) || folder.endsWith(QStringLiteral("/brolavi"));
         folder = QFileInfo(folder).path()) {
        EXPECT_TRUE(S_ISDIR(modeOf(folder))) << folder.toStdString();
        EXPECT_EQ(modeOf(folder) & 07777, mode_t(0700)) << folder.toStdString();
        EXPECT_EQ(ownerOf(folder), ::geteuid()) << folder.toStdString();
    }
    // No per-user folder named after the uid may appear in TMPDIR.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("firebird-%1").arg(::geteuid()))))
        << "nothing in the temporary folder";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFolderPlace,
    ::testing::Values(
        PlaceCase{"PrivateRuntimeFolder", Runtime::Private, true, "{run}/firebird"},
        PlaceCase{"RuntimeFolderOthersMayUse", Runtime::OpenToOthers, true, "{cache}/brolavi/firebird"},
        PlaceCase{"RuntimeFolderALink", Runtime::Link, true, "{cache}/brolavi/firebird"},
        PlaceCase{"RuntimeFolderRelative", Runtime::Relative, true, "{cache}/brolavi/firebird"},
        PlaceCase{"RuntimeFolderAnotherUsers", Runtime::AnotherUsers, true, "{cache}/brolavi/firebird"},
        PlaceCase{"NoRuntimeFolder", Runtime::Unset, true, "{cache}/brolavi/firebird"},
        PlaceCase{"NoRuntimeNorCacheFolder", Runtime::Unset, false, "{home}/.cache/brolavi/firebird"}),
    [](const auto& c) { return std::string(c.param.name); });

struct HolderCase {
    const char* name;
    bool lockSet;
};

class EngineLockFolder : public ::testing::TestWithParam<HolderCase> {};

// Real processes, as the program and a second copy of it would run.
TEST_P(EngineLockFolder, IsTheOneTheEngineUsesAndASecondCopyIsStillRefused) {
    // A scratch database holding the customers' table, for the holder program to open.
    ScratchDatabase db{{QStringLiteral("TABCADCLI")}};
    QTemporaryDir temp;
    QTemporaryDir own;
    // The child processes get this environment, not the test's own, so Environment is not needed
    // here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.path());
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.remove(QStringLiteral("FIREBIRD_TMP"));
    if (GetParam().lockSet)
        env.insert(QStringLiteral("FIREBIRD_LOCK"), own.path());
    const QString expected =
        GetParam().lockSet ? own.path() : temp.path() + QStringLiteral("/brolavi/firebird");

    QProcess first;
    first.setProcessEnvironment(env);
    // DB_HOLDER is a macro naming the helper program; it prints "ready" once it has the database
    // open and, as the end of the test expects, exits 0 when its input closes.
    first.start(QStringLiteral(DB_HOLDER), {db.path()});
    // Waits up to 20 s for the engine to start; if it never does, its stderr is shown.
    ASSERT_TRUE(first.waitForReadyRead(20000)) << first.readAllStandardError().toStdString();
    ASSERT_EQ(first.readAllStandardOutput().trimmed(), QByteArray("ready"));
    // While the first copy holds the database, the chosen folder must contain fb_init and an
    // fb_lock_ file, which shows the engine uses that folder.
    const QStringList files = QDir(expected).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("fb_init"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(std::any_of(files.cbegin(), files.cend(),
                            [](const QString& f) { return f.startsWith(QStringLiteral("fb_lock_")); }))
        << "the database's lock file: " << files.join(u' ').toStdString();
    // With FIREBIRD_LOCK set beforehand, prepare must still make the user folder for FIREBIRD_TMP.
    if (GetParam().lockSet) {
        EXPECT_TRUE(QFileInfo(temp.path() + QStringLiteral("/brolavi/firebird")).isDir())
            << "the temporary files still get this user's folder";
    }

    // A second copy with the same environment sees the same lock files, so it must exit 1 and
    // report "already opened" rather than open the database as well.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(DB_HOLDER), {db.path()});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 1) << "a second copy opened the database";
    EXPECT_TRUE(second.readAllStandardError().contains("already opened"));

    // Closing the first copy's input lets it release the database and exit 0.
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(SetOrNot, EngineLockFolder,
                         ::testing::Values(HolderCase{"FreshFolder", false},
                                           HolderCase{"FolderSetBefore", true}),
                         [](const auto& c) { return std::string(c.param.name); });

} // namespace
