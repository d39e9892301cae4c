/*
 * Builds the program's screens and data module in a fixed order, tears them down in reverse, and
 * runs the program from its command line. run answers --version and --help before any display is
 * needed and picks the database. It then constructs AppBrolavi, which creates the first screen
 * list, opens TDM into the global DM, refuses a file lacking the shop's tables, creates the second
 * list and binds every screen. A failure is turned into a text by openFailureText and written to
 * standard error; otherwise the splash is shown and the event loop runs.
 */
#include "app/AppBrolavi.h"

#include "app/uBrolavi.h"
#include "app/uSobre.h"
#include "app/uSplash.h"
#include "backup/BackupJobs.h"
#include "backup/uBackup.h"
#include "cash/uVendasAvista.h"
#include "consultation/uConsulta.h"
#include "credit/uCompras.h"
#include "credit/uDividas.h"
#include "credit/uNovaDivida.h"
#include "credit/uPagamentos.h"
#include "credit/uPix.h"
#include "customers/uCadCli.h"
#include "customers/uPesquisaCli.h"
#include "data/DatabaseAccess.h"
#include "data/Schema.h"
#include "data/uDM.h"
#include "platform/core/DatabaseLocation.h"
#include "platform/core/Errors.h"
#include "platform/core/FirebirdStatus.h"
#include "platform/core/ProcessStart.h"
#include "platform/core/Version.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/ProgramApplication.h"
#include "shop/uLoja.h"
#include "users/uCadUsu.h"
#include "users/uLogin.h"
#include "users/uTrocaSenha.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Deletes the object and nulls the global pointer, so a later destroy of the same screen deletes
// nothing.
template <typename T> void destroy(T*& instance) {
    delete instance;
    instance = nullptr;
}

// One screen's single instance (its global pointer, declared in its header).
struct Screen {
    // Each lambda holds a reference to the global pointer, not its value: instance() returns
    // whatever the pointer holds when called, nullptr before create or after destroy.
    std::function<void()> create;
    std::function<void()> destroy;
    std::function<Form*()> instance;
};

// T is the screen's class, made with its default constructor and stored straight into the global.
template <typename T> Screen screen(T*& instance) {
    return {[&instance] { instance = new T(); }, [&instance] { destroy(instance); },
            [&instance]() -> Form* {
                return instance;
            }};
}

// Every screen, made in this order and destroyed in the reverse one: the first ones before the data module
// opens the database (the splash shows meanwhile), the others once it has. A new screen is one entry here.
const std::vector<Screen>& screensBeforeData() {
    // Built on the first call and kept for the run, so creation, binding and reverse destruction
    // all walk the same entries in the same order.
    static const std::vector<Screen> all = {screen(FSplash),       screen(FCadUsu), screen(FTrocaSenha),
                                            screen(FVendasAvista), screen(FLogin),  screen(TelaInicial),
                                            screen(FCadCli)};
    return all;
}

const std::vector<Screen>& screensAfterData() {
    static const std::vector<Screen> all = {
        screen(FDividas), screen(FNovaDivida), screen(FPesquisaCli), screen(FPagamentos), screen(FPix),
        screen(FSobre),   screen(FBackup),     screen(FConsulta),    screen(FCompras),    screen(FLoja)};
    return all;
}

// Last entry first: for the list before data, FCadCli goes first and FSplash last.
void destroyInReverse(const std::vector<Screen>& screens) {
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        it->destroy();
}

// Before anything writes to it (the login makes its table of users when it is missing): a Firebird file of
// another program would get the shop's tables one by one, and every screen would then fail on the others.
void refuseAnotherProgramsDatabase(Connection& connection) {
    // An empty list means every expected table is there; otherwise the missing names, joined by
    // commas, go into the error.
    const QStringList missing = Schema::missingTables(connection);
    if (missing.isEmpty())
        return;
    throw BrolaviError(
        QStringLiteral("O arquivo %1 não é um banco de dados do Brolavi: faltam as tabelas "
                       "%2.\nNada foi gravado nele.")
            .arg(QDir::toNativeSeparators(connection.databasePath()), missing.join(QStringLiteral(", "))));
}

} // namespace

AppBrolavi::AppBrolavi(const QString& databasePath)
    : AppBrolavi(DatabaseAccess::ofFile(databasePath)) {}

// If opening the data module or the table check fails, what was made is undone before the error
// goes on, so run never holds a half-built program.
AppBrolavi::AppBrolavi(const DatabaseAccess& access) {
    for (const Screen& s : screensBeforeData())
        s.create();
    try {
        // The second screen list is made only after this and the table check succeed.
        DM = new TDM(access);
        refuseAnotherProgramsDatabase(DM->FDConnection1);
    } catch (...) {
        destroy(DM);
        destroyInReverse(screensBeforeData());
        throw;
    }
    for (const Screen& s : screensAfterData())
        s.create();
    // TelaInicial and FLogin both exist by now, as both are in the first list.
    FLogin->onLoggedIn = [] {
        ModalHost::show(TelaInicial);
    };
    // Binding is its own pass, run only once DM is open and every screen of both lists exists:
    // first list, then second.
    for (const auto* screens : {&screensBeforeData(), &screensAfterData()})
        for (const Screen& s : *screens)
            s.instance()->bindData();
}

AppBrolavi::~AppBrolavi() {
    // An hourly backup still running reads the database through the engine the data module's end shuts down.
    BackupJobs::waitForBackground();
    // The exact reverse of construction: second list, then DM, then first list.
    destroyInReverse(screensAfterData());
    destroy(DM);
    destroyInReverse(screensBeforeData());
}

// A non-engine error keeps its own message. An engine error is classified by its status and gets
// an explanation before the engine's text. For example InUse on a local path gives the "already in
// use by another copy" text, naming the path in forward slashes after localhost: as the server
// name to type.
QString AppBrolavi::openFailureText(const BrolaviError& error, const QString& databasePath) {
    const auto* engineError = dynamic_cast<const DatabaseError*>(&error);
    if (!engineError)
        return error.message();
    const QString engineText = error.message();
    const DatabaseLocation location(databasePath);
    const QString settings = QDir::toNativeSeparators(DatabaseAccess::settingsFile());
    switch (Firebird::problemOf(engineError->engineStatus())) {
    case Firebird::Problem::InUse:
    case Firebird::Problem::LockTimeout:
        // The file is held by an engine of another kind: a server, or a program that opened it in-process.
        if (location.isServer())
            return QStringLiteral("O banco de dados %1 está aberto diretamente (sem o servidor) por outro "
                                  "programa no computador do servidor, talvez uma cópia do Brolavi que não "
                                  "usa o servidor.\nFeche esse programa, ou aponte-o para o servidor, e abra "
                                  "o Brolavi novamente.\n\n%2")
                .arg(databasePath, engineText);
        return QStringLiteral(
                   "O banco de dados já está em uso por outra cópia do Brolavi.\n"
                   "Feche a outra cópia e abra o programa novamente.\n"
                   "Se a loja usa um servidor Firebird neste computador, ele pode ser quem tem o "
                   "arquivo: informe o nome do banco no servidor (por exemplo localhost:%1) em %2 ou "
                   "com --database.\n\n%3")
            .arg(QDir::fromNativeSeparators(databasePath), settings, engineText);
    case Firebird::Problem::Damaged:
        return QStringLiteral("O arquivo %1 está danificado ou não é um banco de dados do Brolavi.\n"
                              "Nada foi gravado nele.\n\n%2")
            .arg(QDir::toNativeSeparators(databasePath), engineText);
    case Firebird::Problem::LoginRefused:
        return QStringLiteral("O servidor recusou o usuário ou a senha do banco de dados %1.\nConfira o "
                              "usuário e a senha em %2.\n\n%3")
            .arg(databasePath, settings, engineText);
    case Firebird::Problem::ConnectionLost:
        if (location.isServer())
            return QStringLiteral("Não foi possível falar com o servidor %1.\nVerifique se o computador do "
                                  "servidor está ligado, se o Firebird está em execução nele e se a rede "
                                  "está funcionando.\n\n%2")
                .arg(location.server(), engineText);
        // A lost connection to a local file has no server to name, so it gets the same generic
        // text as any other problem.
        return QStringLiteral("Não foi possível abrir o banco de dados.\n\n%1").arg(engineText);
    default:
        return QStringLiteral("Não foi possível abrir o banco de dados.\n\n%1").arg(engineText);
    }
}

namespace {

// %1 is the settings file and %2 the default database path, both filled in by run.
QString usage() {
    return QStringLiteral(
        "uso: brolavi [--database NOME]\n"
        "  --database NOME  abre o banco NOME: um arquivo deste computador, ou o banco de um servidor\n"
        "                   Firebird (servidor:/caminho/DBBROLAVI.FDB, servidor/porta:apelido)\n"
        "  --version        mostra a versão\n"
        "  --help           mostra esta ajuda\n"
        "Sem --database: o banco indicado em %1 (BancoDeDados/Nome,\n"
        "com BancoDeDados/Usuario e BancoDeDados/Senha para um servidor), ou o arquivo %2.\n"
        "ISC_USER e ISC_PASSWORD, quando definidos, dão o usuário e a senha se o arquivo de configuração\n"
        "não os der.\n");
}

} // namespace

// Exit status: 0 for --version or --help, 2 when --database has no name, the termination status or
// else 1 when the database does not open, otherwise what the event loop returns.
int AppBrolavi::run(int argc, char** argv) {
    // Answered before Qt looks for a display, so they work from a terminal without one.
    QString databaseName;
    // The first --version or --help returns at once; a later --database overrides an earlier one;
    // other arguments are not rejected here.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--version")) {
            std::printf("brolavi %s\n", BrolaviVersion);
            return 0;
        }
        if (arg == QStringLiteral("--help")) {
            std::fputs(usage()
                           .arg(QDir::toNativeSeparators(DatabaseAccess::settingsFile()),
                                QDir::toNativeSeparators(Schema::defaultDatabasePath()))
                           .toLocal8Bit()
                           .constData(),
                       stdout);
            return 0;
        }
        if (arg == QStringLiteral("--database") || arg.startsWith(QStringLiteral("--database="))) {
            // With an '=' the name is everything after the first '='; without one the next
            // argument is taken and skipped. "--database=" and a trailing "--database" both give
            // an empty name.
            databaseName = arg.contains(u'=')
                               ? arg.section(u'=', 1)
                               : (i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString());
            if (databaseName.isEmpty()) {
                std::fputs("brolavi: --database precisa do nome do banco de dados\n", stderr);
                return 2;
            }
        }
    }
    // Before anything loads the engine or starts a thread.
    QString failure = prepareProcess();
    ProgramApplication::holdTerminationSignals();
    ProgramApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    // Declared after app, so it is destroyed first on return while the application still exists;
    // its destructor waits for a background backup.
    std::unique_ptr<AppBrolavi> program;
    // An empty databaseName leaves the choice to the settings file or the default file, as the
    // help text describes.
    const DatabaseAccess access = DatabaseAccess::chosen(databaseName);
    if (failure.isEmpty()) {
        try {
            program = std::make_unique<AppBrolavi>(access);
        } catch (const BrolaviError& e) {
            failure = openFailureText(e, access.name);
        }
    }
    // Only now: opening the database (or trying to) put the engine's own handlers in place.
    app.endOnTerminationSignals();
    if (!failure.isEmpty()) {
        Messages::standardError(failure);
        // A termination signal caught during the open gives its status; otherwise 1.
        return app.terminationStatus().value_or(1);
    }
    // Only the splash is shown here; its timer leads to the login, and the login to TelaInicial.
    FSplash->show();
    return ProgramApplication::exec();
}
