/*
 * Logs a user in. The constructor builds a branding column and a form column. FormShow focuses the
 * login field and has Users prepare the users table. Confirm passes login and password to
 * Users::logIn. A returned moment is kept in DataLogin before onLoggedIn runs. No moment means a
 * warning and both fields emptied for a new try. The close button leaves the application instead
 * of closing the form.
 */
#include "users/uLogin.h"

#include "data/Users.h"
#include "data/uDM.h"
#include "platform/widgets/Branding.h"
#include "platform/widgets/InputRules.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/Style.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFLogin* FLogin = nullptr;

TFLogin::TFLogin(QWidget* parent)
    : Form(QStringLiteral("Login"), {}, parent) {
    setObjectName(QStringLiteral("FLogin"));
    SpeedButton1 = closeButton();
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // The "X" here ends the program at once; nothing is written.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    auto* columns = new QHBoxLayout(body());
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* left = new QWidget(body());
    left->setObjectName(QStringLiteral("LoginBrand"));
    left->setStyleSheet(Style::rules(u"loginBrand"));
    auto* brand = new QVBoxLayout(left);
    brand->setContentsMargins(28, 24, 28, 20);
    auto* welcome = new QLabel(QStringLiteral("BEM VINDO AO SISTEMA"), left);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setStyleSheet(Style::rules(u"loginWelcome"));
    auto* picture = new QLabel(left);
    picture->setPixmap(QPixmap(QStringLiteral(":/img/logo.png"))
                           .scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QStringLiteral("Brolavi"), left);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(Style::rules(u"loginName"));
    auto* version = new QLabel(QStringLiteral("Ver. 2.0"), left);
    version->setAlignment(Qt::AlignCenter);
    auto* author = new QLabel(Branding::AuthorLine, left);
    author->setAlignment(Qt::AlignCenter);
    author->setStyleSheet(Style::rules(u"loginNote"));
    brand->addWidget(welcome);
    brand->addStretch(1);
    brand->addWidget(picture);
    brand->addWidget(name);
    brand->addWidget(version);
    brand->addStretch(1);
    brand->addWidget(author);
    columns->addWidget(left, 1);

    auto* right = new QWidget(body());
    right->setStyleSheet(Style::rules(u"paper"));
    auto* form = new QVBoxLayout(right);
    form->setContentsMargins(28, 28, 28, 24);
    form->setSpacing(6);
    auto* instruction = new QLabel(QStringLiteral("DIGITE O NOME DE LOGIN E SENHA"), right);
    instruction->setStyleSheet(Style::rules(u"emphasis"));
    form->addWidget(instruction);
    form->addSpacing(12);
    form->addWidget(new QLabel(QStringLiteral("Login do usuário:"), right));
    Edit1 = new QLineEdit(right);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    InputRules::upperCase(Edit1);
    Edit1->setMaxLength(Users::LoginLength);
    form->addWidget(Edit1);
    form->addSpacing(6);
    form->addWidget(new QLabel(QStringLiteral("Senha:"), right));
    Edit2 = new QLineEdit(right);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    InputRules::password(Edit2);
    keepEnter(Edit2);
    form->addWidget(Edit2);
    form->addSpacing(16);
    SpeedButton2 = new QPushButton(QStringLiteral("Confirmar"), right);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // With autoDefault off, the button does not become the dialog's default when focused, so it
    // does not take Enter that way.
    SpeedButton2->setAutoDefault(false);
    SpeedButton2->setMinimumHeight(32);
    SpeedButton2->setStyleSheet(Style::rules(u"primaryButton"));
    on(SpeedButton2, &QPushButton::clicked, [this] { SpeedButton2Click(); });
    form->addWidget(SpeedButton2);
    form->addStretch(1);
    columns->addWidget(right, 1);
    // The fixed size matches the two equal-stretch columns laid out above.
    setFixedSize(560, 330);
}

TFLogin::~TFLogin() = default;

QString TFLogin::currentLogin() const {
    // Read from the data module, not from Edit1.
    return DM->currentLogin();
}

void TFLogin::FormShow() {
    Edit1->setFocus();
    Users(*DM).prepareTable();
}

void TFLogin::SpeedButton1Click() {
    // Ends the application's event loop with exit code 0.
    QApplication::exit(0);
}

void TFLogin::SpeedButton2Click() {
    // An empty optional means the login and password did not match.
    const std::optional<QDateTime> moment = Users(*DM).logIn(Edit1->text(), Edit2->text());
    if (!moment) {
        Messages::warning(QStringLiteral("USUÁRIO OU SENHA INVÁLIDO"));
        Edit1->clear();
        Edit2->clear();
        Edit1->setFocus();
        return;
    }
    // Stored before onLoggedIn runs, so whatever it opens already sees the moment.
    DataLogin = *moment;
    // May be empty, so it is called only when set.
    if (onLoggedIn)
        onLoggedIn();
}
