#include "app/uBrolavi.h"

#include "app/uSobre.h"
#include "app/uSplash.h"
#include "backup/BackupJobs.h"
#include "backup/uBackup.h"
#include "cash/uVendasAvista.h"
#include "consultation/uConsulta.h"
#include "credit/uDividas.h"
#include "customers/uCadCli.h"
#include "data/BackupFolder.h"
#include "data/Customers.h"
#include "data/Ledger.h"
#include "data/Tills.h"
#include "data/Users.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/DatabaseLocation.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/widgets/Branding.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/Style.h"
#include "shop/uLoja.h"
#include "users/uCadUsu.h"
#include "users/uLogin.h"
#include "users/uTrocaSenha.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TTelaInicial* TelaInicial = nullptr;

TTelaInicial::TTelaInicial(QWidget* parent)
    : Form(QStringLiteral("Brolavi v.2.0"),
           {.borderless = false, .titleStrip = false, .keyPreview = false, .enterMovesFocus = false},
           parent) {
    setObjectName(QStringLiteral("TelaInicial"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/img/logo.png")));
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // A plain strip rather than a QToolBar: a toolbar would fold buttons away on a narrow screen and ignores
    // hiding a button directly.
    ToolBar1 = new QFrame(body());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setStyleSheet(Style::rules(u"mainToolbar"));
    m_toolLayout = new QHBoxLayout(ToolBar1);
    m_toolLayout->setContentsMargins(2, 2, 2, 2);
    m_toolLayout->setSpacing(2);

    BClientes =
        addButton(QStringLiteral("BClientes"), QStringLiteral("Clientes"), QStringLiteral("clientes"));
    BDividas = addButton(QStringLiteral("BDividas"), QStringLiteral("Vendas à Prazo"),
                         QStringLiteral("vendas_prazo"));
    BVendas_vista = addButton(QStringLiteral("BVendas_vista"), QStringLiteral("Vendas à Vista"),
                              QStringLiteral("vendas_vista"));
    BVendas_rapidas = addButton(QStringLiteral("BVendas_rapidas"), QStringLiteral("Vendas Ràpidas"),
                                QStringLiteral("vendas_rapidas"));
    BConsultar =
        addButton(QStringLiteral("BConsultar"), QStringLiteral("Fluxo Caixa"), QStringLiteral("fluxo_caixa"));
    m_toolLayout->addStretch(1);
    BTrocaSenha = addButton(QStringLiteral("BTrocaSenha"), QStringLiteral("Trocar Login/Senha"),
                            QStringLiteral("trocar_senha"));
    BCadUsu = addButton(QStringLiteral("BCadUsu"), QStringLiteral("Cadastrar Usuário"),
                        QStringLiteral("cadastrar_usuario"));
    BLoja = addButton(QStringLiteral("BLoja"), QStringLiteral("Dados da Loja"), QStringLiteral("loja"));
    BBackup = addButton(QStringLiteral("BBackup"), QStringLiteral("Backup"), QStringLiteral("backup"));
    BSobre = addButton(QStringLiteral("BSobre"), QString(), QStringLiteral("sobre"));
    BSobre->setToolTip(QStringLiteral("Sobre"));
    BSobre->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BSobre->setStyleSheet(Style::rules(u"iconOnly"));
    on(BSobre, &QToolButton::clicked, [this] { BSobreClick(); });
    on(BClientes, &QToolButton::clicked, [this] { BClientesClick(); });
    on(BDividas, &QToolButton::clicked, [this] { BDividasClick(); });
    on(BVendas_vista, &QToolButton::clicked, [this] { BVendas_vistaClick(); });
    on(BVendas_rapidas, &QToolButton::clicked, [this] { BVendas_rapidasClick(); });
    on(BConsultar, &QToolButton::clicked, [this] { BConsultarClick(); });
    on(BTrocaSenha, &QToolButton::clicked, [this] { BTrocaSenhaClick(); });
    on(BCadUsu, &QToolButton::clicked, [this] { BCadUsuClick(); });
    on(BLoja, &QToolButton::clicked, [this] { BLojaClick(); });
    on(BBackup, &QToolButton::clicked, [this] { BBackupClick(); });
    layout->addWidget(ToolBar1);

    m_background = new QLabel(body());
    m_background->setObjectName(QStringLiteral("Image1"));
    m_background->setScaledContents(true);
    m_background->setPixmap(QPixmap(QStringLiteral(":/img/background.png")));
    m_background->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_background, 1);

    StatusBar1 = new QStatusBar(body());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(Branding::StatusLine, StatusBar1));
    LBackup = new QLabel(StatusBar1);
    LBackup->setObjectName(QStringLiteral("LBackup"));
    // A long reason is cut at the window's edge rather than widening the window.
    LBackup->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addPermanentWidget(LBackup, 1);
    layout->addWidget(StatusBar1);

    // Runs from creation, behind the login too.
    Timer1 = new QTimer(this);
    Timer1->setInterval(3600000);
    on(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    Timer1->start();
}

QToolButton* TTelaInicial::addButton(const QString& name, const QString& caption, const QString& icon) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(QIcon(QStringLiteral(":/img/%1.png").arg(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(48, 48));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    m_toolLayout->addWidget(b);
    return b;
}

void TTelaInicial::FormShow() {
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // Maximised, also where no window manager does it for us.
    if (const QScreen* s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    FSplash->hide();
    FLogin->hide();
    const bool master = Users(*DM).currentIsMaster();
    BCadUsu->setVisible(master);
    BLoja->setVisible(master);
}

void TTelaInicial::FormClose() {
    // The splash is the program's main window: closing the main screen ends the run.
    FSplash->close();
    QApplication::quit();
}

void TTelaInicial::Timer1Timer() {
    // A backup or restore of the backup screen is running (this tick came through its progress lines): the
    // next hour's tick will do.
    if (BackupJobs::running())
        return;
    if (DatabaseLocation(DM->FDConnection1.databasePath()).isServer()) {
        hourlyBackupOnServer();
        return;
    }
    const std::optional<QString> folder = BackupFolder(*DM).stored();
    if (!folder) {
        Messages::box(QStringLiteral("BACKUP AUTOMÁTICO!"),
                      QStringLiteral("Por favor selecione o diretório do backup no BOTÂO BACKUP"),
                      QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    startHourlyBackup(*folder);
}

void TTelaInicial::startHourlyBackup(const QString& folder) {
    // On a thread of its own: on a big shop's books the backup and its verification take many seconds, which
    // a sale must not wait for.
    BackupJobs::backupInBackground(DM->FDConnection1, folder,
                                   [screen = QPointer<TTelaInicial>(this),
                                    time = Formats::dateTime(Clock::now())](std::exception_ptr failure) {
                                       if (screen)
                                           guarded([&] { screen->tellHourlyOutcome(time, failure); });
                                   });
}

void TTelaInicial::tellHourlyOutcome(const QString& time, const std::exception_ptr& failure) {
    // Never a box over a sale for a backup that failed its verification: the status bar and the memo say
    // so, and the next good backup takes the mark away. On a server every failure is told so, as the other
    // tills' users cannot see this till's boxes; here any other failure reaches the standard error box.
    const bool onServer = DatabaseLocation(DM->FDConnection1.databasePath()).isServer();
    try {
        if (failure)
            std::rethrow_exception(failure);
        tellHourly(onServer ? QStringLiteral("Backup automático feito em %1").arg(time) : QString(), false);
    } catch (const BackupJobs::UnverifiedBackup& e) {
        tellHourly(QStringLiteral("BACKUP AUTOMÁTICO NÃO VERIFICADO EM %1: O ÚLTIMO BACKUP BOM FOI MANTIDO")
                       .arg(time),
                   true, e.message());
    } catch (const BrolaviError& e) {
        if (!onServer)
            throw;
        tellHourly(QStringLiteral("BACKUP AUTOMÁTICO FALHOU EM %1: %2").arg(time, e.message().simplified()),
                   true, e.message());
    }
}

void TTelaInicial::tellHourly(const QString& text, bool failed, const QString& reason) {
    LBackup->setStyleSheet(failed ? Style::rules(u"alarm") : QString());
    LBackup->setToolTip(reason);
    LBackup->setText(text);
    if (failed)
        FBackup->noteHourly(text + (reason.isEmpty() ? QString() : u'\n' + reason));
}

void TTelaInicial::hourlyBackupOnServer() {
    // The tills share the database and its backup: one of them is enough, and the others would only load
    // the server. Whatever happens is told in the status bar: a box would stop a till in the middle of a
    // sale. One line there; a failure's whole reason under the mouse.
    const QString time = Formats::dateTime(Clock::now());
    try {
        if (!Tills::isOldest(DM->FDConnection1))
            return;
        const std::optional<QString> folder = BackupFolder(*DM).stored();
        if (!folder) {
            tellHourly(
                QStringLiteral("BACKUP AUTOMÁTICO NÃO FEITO EM %1: SELECIONE O DIRETÓRIO DO BACKUP NO BOTÃO "
                               "BACKUP")
                    .arg(time),
                true);
            return;
        }
        startHourlyBackup(*folder);
    } catch (const BrolaviError&) {
        tellHourlyOutcome(time, std::current_exception());
    }
}

void TTelaInicial::BClientesClick() {
    ModalHost::show(FCadCli);
}

void TTelaInicial::BDividasClick() {
    ModalHost::show(FDividas);
}

void TTelaInicial::BVendas_vistaClick() {
    ModalHost::show(FVendasAvista);
}

namespace {

void showCashSaleForWalkIn() {
    FVendasAvista->BPesquisar->setEnabled(false);
    FVendasAvista->DBText1->bind(&DM->DSCadCli, ColumnName::TabCadCli_NOME);
    FVendasAvista->AvulsoTrue = true;
    ModalHost::show(FVendasAvista);
}

} // namespace

void TTelaInicial::BVendas_rapidasClick() {
    Customers(*DM).chooseWalkInCustomer();
    // This till's quick sale lists and pays its own items, not those other tills ring up at the same time.
    DM->beginCashSale();
    showCashSaleForWalkIn();
}

void TTelaInicial::BConsultarClick() {
    ModalHost::show(FConsulta);
}

void TTelaInicial::BTrocaSenhaClick() {
    ModalHost::show(FTrocaSenha);
}

void TTelaInicial::BCadUsuClick() {
    ModalHost::show(FCadUsu);
}

void TTelaInicial::BLojaClick() {
    ModalHost::show(FLoja);
}

void TTelaInicial::BBackupClick() {
    ModalHost::show(FBackup);
}

void TTelaInicial::BSobreClick() {
    ModalHost::show(FSobre);
}
