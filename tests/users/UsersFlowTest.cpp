/*
 * Runs whole sessions of the program against one database and follows users from the login through
 * the screens TelaInicial opens. Each session is a new program instance on the same database, so
 * what one session saves is read back by the next. Scripts registered with modal.onShow under a
 * dialog's name play the keystrokes inside that dialog when it opens. The first test registers a
 * user as the master and has that user change their password. The SharedLogin cases give two users
 * one login and check that the typed password decides which record logs in.
 */
#include "Printers.h"
#include "UserScreens.h"
#include "app/uBrolavi.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"
#include "users/uCadUsu.h"
#include "users/uLogin.h"
#include "users/uTrocaSenha.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// From a database without users: the program seeds its master user itself.
class UsersFlow : public UserScreens {
protected:
    // Calls ProgramFixture::SetUp directly, skipping UserScreens' own SetUp, which SharedLogin
    // relies on for its prepared users; here the table starts empty and the program seeds the
    // master.
    void SetUp() override { ProgramFixture::SetUp(); }

    // A new run of the program on the same database, logging in with these credentials; the main screen, if
    // it opens, runs the script.
    void runAndLogIn(const QString& login, const QString& password,
                     ScriptedModalHost::Script mainScreen = {}) {
        // The old run ends before the next one opens the same database.
        program.reset();
        program = std::make_unique<AppBrolavi>(db.path());
        // The script must be registered before the confirm click, because a successful confirm
        // opens TelaInicial at once.
        if (mainScreen)
            modal.onShow(QStringLiteral("TelaInicial"), std::move(mainScreen));
        showActive(FLogin);
        // type and press act on whatever has focus: first the login edit, then the password edit
        // once Return has moved focus there.
        type(login);
        press(Qt::Key_Return);
        type(password);
        FLogin->SpeedButton2->click();
    }
};

TEST_F(UsersFlow, AMasterRegistersAUserWhoLogsInAndChangesTheirPassword) {
    runAndLogIn(QStringLiteral("master"), QStringLiteral("907438"), [this](QDialog*) {
        EXPECT_TRUE(TelaInicial->BCadUsu->isVisibleTo(TelaInicial));
        // Registered inside the main screen's script, so it takes effect only while TelaInicial is
        // open and BCadUsu opens FCadUsu.
        modal.onShow(QStringLiteral("FCadUsu"), [](QDialog*) {
            // Row 0, column 4 of the grid holds the master's login moment, written by this very
            // run.
            EXPECT_EQ(FCadUsu->DBGrid1->cellText(0, 4), QStringLiteral("09/12/2025 14:05:33"))
                << "the moment of this login";
            // F4 starts a new record, and the loop fills name, login and password, each Return
            // moving to the next field; the password is then typed a second time before F5 saves.
            press(Qt::Key_F4);
            for (const char* text : {"bia souza", "bia", "123456"}) {
                type(QString::fromUtf8(text));
                press(Qt::Key_Return);
            }
            type(QStringLiteral("123456"));
            press(Qt::Key_F5);
        });
        TelaInicial->BCadUsu->click();
    });
    EXPECT_EQ(modal.shown, (QStringList{QStringLiteral("TelaInicial"), QStringLiteral("FCadUsu")}));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    // The new user gets code 2, an upper-cased name and login, type N and the creation date.
    EXPECT_EQ(user(2), QStringLiteral("2|BIA SOUZA|BIA|123456|N|2025-12-09"));

    // modal.shown keeps growing across runs, so it is cleared before each new one.
    modal.shown.clear();
    runAndLogIn(QStringLiteral("bia"), QStringLiteral("123456"), [this](QDialog*) {
        EXPECT_FALSE(TelaInicial->BCadUsu->isVisibleTo(TelaInicial)) << "a normal user";
        modal.onShow(QStringLiteral("FTrocaSenha"), [](QDialog*) {
            // FTrocaSenha opens showing the logged-in user's login in Edit3.
            EXPECT_EQ(FTrocaSenha->Edit3->text(), QStringLiteral("BIA"));
            typeNewPasswordAndSave(QStringLiteral("654321"));
        });
        TelaInicial->BTrocaSenha->click();
    });
    EXPECT_EQ(modal.shown, (QStringList{QStringLiteral("TelaInicial"), QStringLiteral("FTrocaSenha")}));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();

    modal.shown.clear();
    // After the change, the old password must be refused with the usual warning.
    runAndLogIn(QStringLiteral("bia"), QStringLiteral("123456"));
    EXPECT_TRUE(modal.shown.isEmpty()) << "the old password is refused";
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|USUÁRIO OU SENHA INVÁLIDO")});
    runAndLogIn(QStringLiteral("bia"), QStringLiteral("654321"));
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("TelaInicial")});
}

struct SharedCase {
    // typed is what goes into the login edit; code is the record expected to log in.
    const char* sharedLogin; // given to ANA (code 2) besides its owner, as an older file may hold it
    const char* typed;
    const char* password;
    int code; // the user logged in
    bool master;
};

class SharedLogin : public UserScreens, public ::testing::WithParamInterface<SharedCase> {
protected:
    void SetUp() override {
        // After the users from UserScreens are in place, code 2 takes sharedLogin, so two rows
        // carry the same login.
        UserScreens::SetUp();
        sql(QStringLiteral("update usuarios set Login = ? where Codigo = 2"),
            {QString::fromUtf8(GetParam().sharedLogin)});
    }
    // Each user as "code|login|password|moment of login".
    QStringList credentials() {
        // list() joins the rows with ';' in Codigo order, so index code - 1 holds that user's
        // entry when codes run 1, 2, 3.
        return sqlValue(QStringLiteral("select list(Codigo || '|' || Login || '|' || Senha || '|' || "
                                       "coalesce(DATA_HORA_LOGIN, '-'), ';') from (select * from usuarios "
                                       "order by Codigo)"))
            .toString()
            .split(u';');
    }
};

// The user logged in is the one whose password was typed, whoever else has the login: the main screen's
// master buttons, the change of password and the moment of login all go to that one record.
TEST_P(SharedLogin, TheUserLoggedInIsTheOneWhosePasswordMatched) {
    const SharedCase& c = GetParam();
    QStringList expected = credentials();
    // Only the logged-in user's entry may change: it gets the new password and the login moment,
    // and its login is copied from its own entry.
    expected[c.code - 1] = QStringLiteral("%1|%2|654321|09/12/2025 14:05:33")
                               .arg(c.code)
                               .arg(expected[c.code - 1].section(u'|', 1, 1));
    QString nameShown;
    // The main screen's script checks the master-only buttons, then changes the password through
    // FTrocaSenha. nameShown is captured by reference and checked after the run.
    modal.onShow(QStringLiteral("TelaInicial"), [&](QDialog*) {
        EXPECT_EQ(TelaInicial->BCadUsu->isVisibleTo(TelaInicial), c.master);
        EXPECT_EQ(TelaInicial->BLoja->isVisibleTo(TelaInicial), c.master);
        modal.onShow(QStringLiteral("FTrocaSenha"), [&](QDialog*) {
            nameShown = FTrocaSenha->DBText1->text();
            typeNewPasswordAndSave(QStringLiteral("654321"));
        });
        TelaInicial->BTrocaSenha->click();
    });
    showActive(FLogin);
    type(QString::fromUtf8(c.typed));
    press(Qt::Key_Return);
    type(QString::fromUtf8(c.password));
    FLogin->SpeedButton2->click();
    EXPECT_EQ(modal.shown, (QStringList{QStringLiteral("TelaInicial"), QStringLiteral("FTrocaSenha")}));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    // Field 1 of that user's users() entry must match the name FTrocaSenha displayed.
    EXPECT_EQ(nameShown, users().value(c.code - 1).section(u'|', 1, 1));
    // value_or(0) turns a missing current user into 0, so the expectation fails instead of
    // throwing.
    EXPECT_EQ(DM->currentUserCode().value_or(0), c.code);
    EXPECT_EQ(credentials(), expected);
}

// Each shared login is tried with each owner's password. The trailing-blank cases show that the
// login is matched as the database compares it, ignoring trailing blanks, and that a lower-case
// login is upper-cased before matching.
INSTANTIATE_TEST_SUITE_P(TwoUsersOneLogin, SharedLogin,
                         ::testing::Values(SharedCase{"CHEFE", "CHEFE", "222222", 3, true},
                                           SharedCase{"CHEFE", "CHEFE", "111111", 2, false},
                                           SharedCase{"MASTER", "MASTER", "907438", 1, true},
                                           SharedCase{"MASTER", "MASTER", "111111", 2, false},
                                           // the database ignores trailing blanks, and so does the run
                                           SharedCase{"MASTER", "MASTER ", "907438", 1, true},
                                           SharedCase{"MASTER", "master ", "111111", 2, false}));

} // namespace
