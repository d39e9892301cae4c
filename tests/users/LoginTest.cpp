/*
 * Drives the login screen through a program fixture and checks both its widgets and the usuarios
 * table behind it. The Login fixture shows FLogin as the active window and types into its two
 * edits. Most tests then click SpeedButton2 and read what was recorded: modal dialogs opened,
 * message boxes shown, and values queried with sqlValue. The cases cover seeding the master user
 * into a missing or empty table, refusing wrong or empty credentials, the key handling of both
 * fields, a seed that fails in the database, and the catalogue check VerificaExisteTabela.
 */
#include "Printers.h"
#include "ProgramFixture.h"
#include "app/uBrolavi.h"
#include "data/Schema.h"
#include "data/uDM.h"
#include "platform/core/Errors.h"
#include "users/uLogin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class Login : public ProgramFixture {
protected:
    // Shows the login as the splash does and types the credentials.
    void showAndType(const QString& login, const QString& password) {
        showActive(FLogin);
        // keyClicks sends each character as its own key event, so the fields' own filters
        // (upper-casing, digits only) apply just as they would for a person typing.
        QTest::keyClicks(FLogin->Edit1, login);
        QTest::keyClicks(FLogin->Edit2, password);
    }
    // Counts the rows of usuarios, which shows whether showing the login inserted the master.
    int users() { return sqlValue(QStringLiteral("select count(*) from usuarios")).toInt(); }
};

TEST_F(Login, CreatesTheMissingUsersTableAndSeedsTheMaster) {
    // The login is typed in lower case on purpose, and the table is checked before any click,
    // because showing the login is enough to create and seed it.
    showAndType(QStringLiteral("master"), QStringLiteral("907438"));
    EXPECT_TRUE(VerificaExisteTabela(DM->FDConnection1, QStringLiteral("USUARIOS")));
    // Joining every column into one string checks the whole seeded row in one expectation;
    // coalesce turns the login moment, still null, into '-'.
    EXPECT_EQ(sqlValue(QStringLiteral(
                           "select Codigo || '|' || Nome || '|' || Login || '|' || Senha || '|' || Tipo "
                           "|| '|' || cast(Data as varchar(10)) || '|' || coalesce(DATA_HORA_LOGIN, '-') "
                           "from usuarios"))
                  .toString(),
              QStringLiteral("1|MASTER|MASTER|907438|M|2025-12-09|-"));
    EXPECT_EQ(FLogin->Edit1->text(), QStringLiteral("MASTER"))
        << "typed in lower case, entered in upper case";

    // Right credentials open TelaInicial modally with no message box and stamp the login moment on
    // the master's row as day/month/year text.
    FLogin->SpeedButton2->click();
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("TelaInicial")});
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(
        sqlValue(QStringLiteral("select DATA_HORA_LOGIN from usuarios where Login = 'MASTER'")).toString(),
        QStringLiteral("09/12/2025 14:05:33"));
    EXPECT_EQ(FLogin->currentLogin(), QStringLiteral("MASTER")) << "the login field keeps the current login";
}

// Seeding depends on the row count, not on who created the table: an empty table gets the master
// once, and a table that already has rows gets none, so the master's credentials are refused
// there.
TEST_F(Login, SeedsAnEmptyTableAndLeavesOneWithRowsAsItIs) {
    createUsers({});
    FLogin->show();
    EXPECT_EQ(users(), 1);
    FLogin->hide();
    FLogin->show();
    EXPECT_EQ(users(), 1) << "seeded once";

    TestDatabase other;
    // Resetting first destroys the old program before the new one is built on the other database,
    // so the two never exist at once.
    program.reset();
    program = std::make_unique<AppBrolavi>(other.path());
    createUsers({{QStringLiteral("ANA"), QStringLiteral("123"), QStringLiteral("N")}});
    showAndType(QStringLiteral("MASTER"), QStringLiteral("907438"));
    EXPECT_EQ(users(), 1) << "a table with rows gets no master";
    FLogin->SpeedButton2->click();
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|USUÁRIO OU SENHA INVÁLIDO")});
}

// Raw UTF-8 literals, which the test turns into QString with fromUtf8.
struct Credentials {
    const char* login;
    const char* password;
};

class RefusedLogin : public Login, public ::testing::WithParamInterface<Credentials> {};

// Every refused pair must leave the same trace: one warning box, both edits emptied, focus back on
// the login edit, no modal and no login moment written.
TEST_P(RefusedLogin, WarnsEmptiesTheFieldsAndWritesNothing) {
    showAndType(QString::fromUtf8(GetParam().login), QString::fromUtf8(GetParam().password));
    FLogin->SpeedButton2->click();
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|USUÁRIO OU SENHA INVÁLIDO")});
    EXPECT_EQ(messages.shown.front().icon, QMessageBox::Warning);
    EXPECT_TRUE(FLogin->Edit1->text().isEmpty());
    EXPECT_TRUE(FLogin->Edit2->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), FLogin->Edit1);
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_TRUE(sqlValue(QStringLiteral("select DATA_HORA_LOGIN from usuarios")).isNull());
}

// The cases are a wrong last digit, an extra letter, each field empty, both empty, and a login too
// long for its column, which must be refused as invalid rather than raise a database error.
INSTANTIATE_TEST_SUITE_P(WrongOrEmpty, RefusedLogin,
                         ::testing::Values(Credentials{"MASTER", "907437"}, Credentials{"MASTERX", "907438"},
                                           Credentials{"", "907438"}, Credentials{"MASTER", ""},
                                           Credentials{"", ""},
                                           // longer than the login column
                                           Credentials{"999999999999", "907438"}));

// The login edit upper-cases what is typed and accepts a quote, and Enter there moves focus on.
// The password edit keeps only digits, at most six: the typed mix of letters, blanks, punctuation
// and eight digits leaves the first six. It masks them with asterisks and ignores Enter.
TEST_F(Login, ThePasswordFieldTakesSixDigitsAndEnterThereDoesNothing) {
    showActive(FLogin);
    EXPECT_EQ(QApplication::focusWidget(), FLogin->Edit1);
    QTest::keyClicks(FLogin->Edit1, QStringLiteral("ma'ster"));
    EXPECT_EQ(FLogin->Edit1->text(), QStringLiteral("MA'STER"));
    QTest::keyClick(FLogin->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FLogin->Edit2) << "Enter moves on from the login";

    QTest::keyClicks(FLogin->Edit2, QStringLiteral("9a0 7-4x3,8.12"));
    EXPECT_EQ(FLogin->Edit2->text(), QStringLiteral("907438"));
    EXPECT_EQ(FLogin->Edit2->displayText(), QStringLiteral("******"));
    QTest::keyClick(FLogin->Edit2, Qt::Key_Backspace);
    EXPECT_EQ(FLogin->Edit2->text(), QStringLiteral("90743"));
    QTest::keyClick(FLogin->Edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FLogin->Edit2)
        << "Enter in the password neither moves nor confirms";
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Login VarChar(3) cannot hold the master's login, so the seed's insert fails on show. The test
// expects the database's truncation text in the standard error box, the window still visible,
// TabUsuarios left in Insert state and no row written.
TEST_F(Login, AFailingSeedGoesToTheErrorBoxAndTheLoginStaysOpen) {
    // A users table whose login column cannot take the master's login.
    sql(QStringLiteral("create table usuarios (Codigo Integer primary key, Data Date, Tipo VarChar(1), "
                       "Login VarChar(3), DATA_HORA_LOGIN VarChar(20),Nome VarChar(60), Senha varchar(6))"));
    FLogin->show();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.front().kind, Messages::Kind::StandardError);
    EXPECT_TRUE(messages.shown.front().text.contains(QStringLiteral("truncation")))
        << messages.shown.front().text.toStdString();
    EXPECT_TRUE(FLogin->isVisible());
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Insert) << "the dataset keeps its state";
    EXPECT_EQ(users(), 0);
}

// The name is matched as given against upper-case catalogue names, so a lower-case name is not
// found. A name carrying quotes answers false instead of matching every table, and a connection to
// a missing file answers false instead of throwing.
TEST_F(Login, TheCatalogueCheckAnswersFalseOnAnyError) {
    EXPECT_TRUE(VerificaExisteTabela(DM->FDConnection1, QStringLiteral("TABCADCLI")));
    EXPECT_FALSE(VerificaExisteTabela(DM->FDConnection1, QStringLiteral("tabcadcli")))
        << "the catalogue is upper case";
    EXPECT_FALSE(VerificaExisteTabela(DM->FDConnection1, QStringLiteral("X' OR '1'='1")));
    Connection broken;
    broken.setDatabasePath(db.dir() + QStringLiteral("/none.fdb"));
    EXPECT_FALSE(VerificaExisteTabela(broken, QStringLiteral("TABCADCLI")));
}

} // namespace
