/*
 * Tests of the user registration screen, driven almost wholly by keys: F4 starts Novo, Return
 * moves from the name to the login and then to the two password edits, F5 is Gravar, F6 Editar, F7
 * Excluir. Each CadUsu test begins with FCadUsu shown active over the three users UserScreens
 * seeds: the master in row 0, ANA in row 1, CHEFE in row 2. Results are checked four ways: the
 * TabUsuarios state, the focused widget, the messages recorded and the rows read back by
 * user(code) as code|name|login|password|type|date. The parameterized suites cover taken names and
 * logins, the reserved "MASTER" name, the order of the save checks and the digit-only password
 * edits.
 */
#include "Printers.h"
#include "TestDatabase.h"
#include "UserScreens.h"
#include "platform/core/Transaction.h"
#include "platform/widgets/DataWidgets.h"
#include "users/uCadUsu.h"
#include "users/uTrocaSenha.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Fixture for the registration screen; every test derived from it starts browsing, with the grid
// on its first row.
class CadUsu : public UserScreens {
protected:
    void SetUp() override {
        UserScreens::SetUp();
        // Shown after the base setup so the screen opens on the users that setup created.
        showActive(FCadUsu);
    }
    // Whether the screen is browsing: nothing can be typed into its fields and the grid can be moved.
    bool browsing() const {
        // Every one of the five conditions must hold. A single writable field, a disabled grid or
        // a dataset left in Insert or Edit makes this false, which is how the tests tell that a
        // save or a cancel really ended the typing.
        return DM->TabUsuarios.state() == TableDataset::State::Browse && FCadUsu->DBEdit1->isReadOnly() &&
               FCadUsu->DBEdit2->isReadOnly() && FCadUsu->Edit1->isReadOnly() &&
               FCadUsu->Edit2->isReadOnly() && FCadUsu->DBGrid1->isEnabled();
    }
    // Novo, then the name, login and both passwords, each followed by Enter except the last.
    void typeNewUser(const QString& name, const QString& login, const QString& password,
                     const QString& repeated) {
        // Leaves the caret in Edit2 after the repeated password, with no Return, so the caller's
        // next key (usually F5) is pressed from that field.
        press(Qt::Key_F4);
        for (const QString& text : {name, login, password}) {
            type(text);
            press(Qt::Key_Return);
        }
        type(repeated);
    }
};

// Walks the whole focus order by Return and checks the saved row: the name and login come back
// upper-cased and the type is N, from the normal radio button.
TEST_F(CadUsu, RegistersANormalUserWithTheKeyboardAlone) {
    EXPECT_TRUE(browsing());
    EXPECT_EQ(FCadUsu->titleLabel()->text(), QStringLiteral("Cadastro de Usuários"));
    // The three seeded users.
    EXPECT_EQ(FCadUsu->DBGrid1->datasetModel()->rowCount(), 3);
    EXPECT_TRUE(FCadUsu->RadioButton2->isChecked()) << "the first row is a master";
    press(Qt::Key_F4);
    EXPECT_FALSE(browsing());
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Insert);
    // The code of the new row is shown before anything is saved, one past the three existing
    // codes.
    EXPECT_EQ(FCadUsu->DBText1->text(), QStringLiteral("4"));
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit1);
    EXPECT_TRUE(FCadUsu->RadioButton1->isChecked()) << "a new user starts as a normal one";
    type(QStringLiteral("joão da silva"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit2);
    type(QStringLiteral("joao"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->Edit1);
    type(QStringLiteral("123456"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->Edit2);
    type(QStringLiteral("123456"));
    press(Qt::Key_F5);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    // "joão da silva" is stored as "JOÃO DA SILVA", accent kept; the last field is the test
    // clock's day.
    EXPECT_EQ(user(4), QStringLiteral("4|JOÃO DA SILVA|JOAO|123456|N|2025-12-09"));
    EXPECT_TRUE(browsing()) << "the fields are read-only again";
    // Both password edits are emptied once the save succeeds, so no password stays on screen.
    EXPECT_TRUE(FCadUsu->Edit1->text().isEmpty());
    EXPECT_TRUE(FCadUsu->Edit2->text().isEmpty());
    EXPECT_EQ(FCadUsu->DBGrid1->datasetModel()->rowCount(), 4);
    // Row index 3 is the fourth row; column 2 holds the login.
    EXPECT_EQ(FCadUsu->DBGrid1->cellText(3, 2), QStringLiteral("JOAO"));
}

// Checks that the radio choice is saved as the type and that both an insert and an edit write the
// clock's day.
TEST_F(CadUsu, SavesTheTypeChosenAndTheDayOfEverySave) {
    typeNewUser(QStringLiteral("BIA"), QStringLiteral("BIA"), QStringLiteral("1"), QStringLiteral("1"));
    // The second radio button saves type M.
    FCadUsu->RadioButton2->click();
    press(Qt::Key_F5);
    EXPECT_EQ(user(4), QStringLiteral("4|BIA|BIA|1|M|2025-12-09"));

    // Editing starts from the user's own type and password, whichever row the choice showed last.
    clickRow(FCadUsu->DBGrid1, 0);
    // The master's row shows the second radio button. Moving to ANA must switch it back, or an
    // edit would save the type left from the previous row.
    EXPECT_TRUE(FCadUsu->RadioButton2->isChecked());
    FCadUsu->DBGrid1->setFocus();
    press(Qt::Key_Down); // to ANA, by the keyboard
    EXPECT_EQ(DM->TabUsuariosLOGIN.asString(), QStringLiteral("ANA"));
    EXPECT_TRUE(FCadUsu->RadioButton1->isChecked());
    // The clock is moved before F6, so the edit's save carries 2026-03-01 rather than the setup's
    // day.
    clock.set(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    press(Qt::Key_F6);
    // Editar fills both password edits with the stored password, so saving without retyping keeps
    // it.
    EXPECT_EQ(FCadUsu->Edit1->text(), QStringLiteral("111111"));
    EXPECT_EQ(FCadUsu->Edit2->text(), QStringLiteral("111111"));
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit1);
    press(Qt::Key_F5);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    EXPECT_EQ(user(2), QStringLiteral("2|ANA|ANA|111111|N|2026-03-01")) << "an edit is dated too";
    EXPECT_TRUE(browsing());
}

// One taken-name or taken-login case: what is typed, how the field is left and the two warnings
// expected.
struct TakenCase {
    const char* name;
    const char* login;
    bool leaveTheField; // false: F5 straight from the field, which leaves no field
    const char* warning;
    const char* then; // what Gravar says next, the duplicate gone
};

class TakenOnNew : public CadUsu, public ::testing::WithParamInterface<TakenCase> {};

// Whether the case is about the name is read from the warning text. The login cases first type the
// free name "BIA" and then the login.
TEST_P(TakenOnNew, IsWarnedEmptiedAndNeverSaved) {
    const TakenCase& c = GetParam();
    const bool nameTaken = QString::fromUtf8(c.warning).contains(QStringLiteral("USUÁRIO"));
    press(Qt::Key_F4);
    type(QString::fromUtf8(c.name));
    if (!nameTaken) {
        press(Qt::Key_Return);
        type(QString::fromUtf8(c.login));
    }
    // The field whose check fires and which must be emptied and focused again.
    DBEdit* field = nameTaken ? FCadUsu->DBEdit1 : FCadUsu->DBEdit2;
    // The check must fire both on leaving the field by Return and on a direct F5.
    if (c.leaveTheField)
        press(Qt::Key_Return);
    else
        press(Qt::Key_F5);
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|") + QString::fromUtf8(c.warning)});
    EXPECT_EQ(messages.shown.value(0).icon, QMessageBox::Warning);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The refusal keeps the new row in Insert, so typing can go on.
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Insert);

    messages.clear();
    // With the duplicate emptied, Gravar now stops on the empty field with the case's second
    // warning, and the table still holds three users.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|") + QString::fromUtf8(c.then)});
    EXPECT_EQ(users().size(), 3);
}

// The test expects case and trailing spaces not to matter: "ana" and "ANA " clash with ANA, and
// "chefe" clashes with CHEFE's login.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakenOnNew,
    ::testing::Values(
        TakenCase{"ana", "", true, "NOME DE USUÁRIO JÁ EXISTENTE", "POR FAVOR DIGITE NOME DO USUÁRIO"},
        TakenCase{"ANA ", "", true, "NOME DE USUÁRIO JÁ EXISTENTE", "POR FAVOR DIGITE NOME DO USUÁRIO"},
        TakenCase{"ANA", "", false, "NOME DE USUÁRIO JÁ EXISTENTE", "POR FAVOR DIGITE NOME DO USUÁRIO"},
        TakenCase{"BIA", "chefe", true, "NOME DE LOGIN JÁ EXISTENTE", "POR FAVOR DIGITE O LOGIN DO USUÁRIO"},
        TakenCase{"BIA", "CHEFE", false, "NOME DE LOGIN JÁ EXISTENTE",
                  "POR FAVOR DIGITE O LOGIN DO USUÁRIO"}));

// Message boxes as real ones behave: each takes the active window while it is open and leaves none active.
class ActivatingMessages : public RecordingMessages {
public:
    // Shows and activates an empty top-level widget for as long as the recorded box is open, then
    // hides it and leaves no window active. The screen thus loses activation the way it would
    // under a real modal box.
    QMessageBox::StandardButton show(const Request& request) override {
        QWidget box;
        box.show();
        QApplication::setActiveWindow(&box);
        const QMessageBox::StandardButton answer = RecordingMessages::show(request);
        box.hide();
        QApplication::setActiveWindow(nullptr);
        return answer;
    }
};

// A real box takes activation away from the screen, and focus can be lost with it. The caret must
// still be in the name field once the screen is active again.
TEST_F(CadUsu, AfterARealWarningTheCaretIsBackInTheRefusedField) {
    ActivatingMessages boxes;
    press(Qt::Key_F4);
    type(QStringLiteral("ANA"));
    press(Qt::Key_Return);
    ASSERT_EQ(boxes.log(), QStringList{QStringLiteral("warning|AVISO !|NOME DE USUÁRIO JÁ EXISTENTE")});
    // Pending events run before the screen is reactivated, so any queued focus change has already
    // happened when focus is checked.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(FCadUsu);
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit1);
}

// Unlike Novo, an edit may reuse another user's name. Two Returns keep ANA's login and pass over
// it, and F5 is pressed from Edit1, whose password Editar already filled.
TEST_F(CadUsu, AnEditedUserMayTakeAnotherUsersName) {
    clickRow(FCadUsu->DBGrid1, 1);
    press(Qt::Key_F6);
    FCadUsu->DBEdit1->selectAll();
    type(QStringLiteral("CHEFE"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit2);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->Edit1);
    press(Qt::Key_F5);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    // The name changes to CHEFE; the login, the password and the type stay ANA's.
    EXPECT_EQ(user(2), QStringLiteral("2|CHEFE|ANA|111111|N|2025-12-09"));
}

// One attempt to change ANA's login during an edit, and whether it must be refused.
struct EditedLogin {
    const char* login;
    bool leaveTheField; // false: F5 straight from the field, which leaves no field
    bool refused;
};

class LoginOnEdit : public CadUsu, public ::testing::WithParamInterface<EditedLogin> {};

// Two users under one login could not be told apart at the login, nor by the screens after it.
TEST_P(LoginOnEdit, AnotherUsersLoginIsRefusedAsTheDatabaseComparesIt) {
    const EditedLogin& c = GetParam();
    // Row 1 is ANA.
    clickRow(FCadUsu->DBGrid1, 1); // ANA
    press(Qt::Key_F6);
    // From the name field to the login field.
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit2);
    FCadUsu->DBEdit2->selectAll();
    type(QString::fromUtf8(c.login));
    press(c.leaveTheField ? Qt::Key_Return : Qt::Key_F5);
    // Accepted cases are ANA's own login and a free one. Both are saved upper-cased, and the
    // screen goes back to browsing.
    if (!c.refused) {
        if (c.leaveTheField)
            press(Qt::Key_F5);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
        EXPECT_EQ(user(2),
                  QStringLiteral("2|ANA|%1|111111|N|2025-12-09").arg(QString::fromUtf8(c.login).toUpper()));
        EXPECT_TRUE(browsing());
        return;
    }
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|NOME DE LOGIN JÁ EXISTENTE")});
    EXPECT_TRUE(FCadUsu->DBEdit2->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit2);
    // The refusal keeps the edit open: the state is Edit, not Insert.
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Edit);
    messages.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("warning|AVISO !|POR FAVOR DIGITE O LOGIN DO USUÁRIO")});
    // The date still reads "-", so no save reached the row after the refusal.
    EXPECT_EQ(user(2), QStringLiteral("2|ANA|ANA|111111|N|-"));
}

// CHEFE's login is refused whatever its case or trailing space, and so is MASTER's login; ANA
// keeping her own login and "aninha" are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginOnEdit,
    ::testing::Values(EditedLogin{"CHEFE", true, true}, EditedLogin{"CHEFE ", true, true},
                      EditedLogin{"chefe", true, true}, EditedLogin{"CHEFE", false, true},
                      EditedLogin{"MASTER", true, true}, EditedLogin{"MASTER", false, true},
                      EditedLogin{"ANA", true, false}, EditedLogin{"aninha", false, false}));

// A name typed for a grid row being edited, or for a new user, and whether the reserved-name check
// refuses it.
struct MasterName {
    int row; // the grid row edited; -1 for a new user
    const char* name;
    bool refused;
};

class NamedMaster : public CadUsu, public ::testing::WithParamInterface<MasterName> {};

// The user named "MASTER" can be neither edited nor deleted: another user named so could never be again.
TEST_P(NamedMaster, IsTheSeededMastersNameAlone) {
    // The seeded master is renamed here, so the test covers a table where the seeded master holds
    // another name.
    const MasterName& c = GetParam();
    // The seeded master under another name, as an older file may hold it: "MASTER" is taken by nobody.
    sql(QStringLiteral("update usuarios set Nome = 'DONO' where Codigo = 1"));
    // Closing and reopening makes the screen read the users again, DONO included.
    FCadUsu->close();
    showActive(FCadUsu);
    // Kept so that a refusal can be shown to have written nothing.
    const QStringList before = users();
    if (c.row < 0) {
        press(Qt::Key_F4);
    } else {
        clickRow(FCadUsu->DBGrid1, c.row);
        press(Qt::Key_F6);
        FCadUsu->DBEdit1->selectAll();
    }
    // Read after F4 or F6, so a new user's check uses the code the screen gave it.
    const int code = DM->TabUsuariosCODIGO.asInteger();
    type(QString::fromUtf8(c.name));
    press(Qt::Key_Return);
    if (c.refused) {
        EXPECT_EQ(messages.log(), QStringList{QStringLiteral(
                                      "warning|AVISO !|O NOME \"MASTER\" É RESERVADO AO USUÁRIO MASTER")});
        EXPECT_TRUE(FCadUsu->DBEdit1->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), FCadUsu->DBEdit1);
        EXPECT_FALSE(browsing());
        EXPECT_EQ(users(), before);
        return;
    }
    // A new user also needs a login and both passwords before Gravar accepts it.
    if (c.row < 0) {
        type(QStringLiteral("NOVO"));
        press(Qt::Key_Return);
        type(QStringLiteral("1"));
        press(Qt::Key_Return);
        type(QStringLiteral("1"));
    }
    press(Qt::Key_F5);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    // Field 1 of the row is the name, stored upper-cased.
    EXPECT_EQ(user(code).section(u'|', 1, 1), QString::fromUtf8(c.name).toUpper());
}

// Rows 1 and 2 (ANA, CHEFE) and a new user may not take "MASTER" in any case or with a trailing
// space. Row 0, the renamed seeded master, may take it back, and names that merely begin with
// MASTER are free.
INSTANTIATE_TEST_SUITE_P(NamesAndCodes, NamedMaster,
                         ::testing::Values(MasterName{1, "MASTER", true}, MasterName{1, "master", true},
                                           MasterName{1, "MASTER ", true}, MasterName{2, "MASTER", true},
                                           MasterName{-1, "MASTER", true}, MasterName{1, "MASTERS", false},
                                           MasterName{-1, "MASTER DA LOJA", false},
                                           MasterName{0, "MASTER", false}));

// One failing save: the four typed values, the warning, the object name that must hold the caret,
// and whether both password edits end empty.
struct SaveCheck {
    const char* name;
    const char* login;
    const char* password;
    const char* repeated;
    const char* warning;
    const char* focus;
    bool passwordsEmptied;
};

class SaveChecks : public CadUsu, public ::testing::WithParamInterface<SaveCheck> {};

TEST_P(SaveChecks, StopAtTheFirstFailureWithTheCaretInItsField) {
    const SaveCheck& c = GetParam();
    typeNewUser(QString::fromUtf8(c.name), QString::fromUtf8(c.login), QString::fromUtf8(c.password),
                QString::fromUtf8(c.repeated));
    press(Qt::Key_F5);
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("warning|AVISO !|") + QString::fromUtf8(c.warning)});
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
    // Only a password mismatch empties both password edits; the other failures leave them as
    // typed.
    EXPECT_EQ(FCadUsu->Edit1->text().isEmpty() && FCadUsu->Edit2->text().isEmpty(), c.passwordsEmptied);
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Insert) << "still typing the new user";
    EXPECT_EQ(users().size(), 3);
}

// The checks run in this order: name, login, password, repeated password, then whether the two
// match. A name of spaces alone counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveChecks,
    ::testing::Values(
        SaveCheck{"", "BIA", "1", "1", "POR FAVOR DIGITE NOME DO USUÁRIO", "DBEdit1", false},
        SaveCheck{"   ", "BIA", "1", "1", "POR FAVOR DIGITE NOME DO USUÁRIO", "DBEdit1", false},
        SaveCheck{"BIA", "", "1", "1", "POR FAVOR DIGITE O LOGIN DO USUÁRIO", "DBEdit2", false},
        SaveCheck{"BIA", "BIA", "", "1", "POR FAVOR DIGITE A SENHA DO USUÁRIO", "Edit1", false},
        SaveCheck{"BIA", "BIA", "1", "", "POR FAVOR REDIGITE A SENHA DO USUÁRIO", "Edit2", false},
        SaveCheck{"BIA", "BIA", "12", "13", "SENHAS DIFERENTES, POR FAVOR DIGITE NOVAMENTE", "Edit1", true}));

// The grid opens on the seeded master. Editar and Excluir are each refused at once with a warning,
// with no confirmation asked first.
TEST_F(CadUsu, TheSeededMasterIsNeitherEditedNorDeleted) {
    ASSERT_EQ(DM->TabUsuariosNOME.asString(), QStringLiteral("MASTER"));
    press(Qt::Key_F6);
    press(Qt::Key_F7);
    EXPECT_EQ(messages.log(),
              (QStringList{QStringLiteral("warning|AVISO !|USUÁRIO \"MASTER' NÃO PODE SER EDITADO"),
                           QStringLiteral("warning|AVISO !|USUÁRIO \"MASTER' NÃO PODE SER DELETADO")}))
        << "no question before the refusal";
    EXPECT_TRUE(browsing());
    // Password 907438, type M, and no date: nothing was written.
    EXPECT_EQ(user(1), QStringLiteral("1|MASTER|MASTER|907438|M|-"));

    // Browsing, its fields take nothing typed: no way round "Editar".
    FCadUsu->DBEdit1->setFocus();
    // While browsing, text typed into a read-only field is dropped.
    type(QStringLiteral("X"));
    FCadUsu->Edit1->setFocus();
    type(QStringLiteral("1"));
    press(Qt::Key_F5);
    EXPECT_EQ(FCadUsu->DBEdit1->text(), QStringLiteral("MASTER"));
    EXPECT_TRUE(FCadUsu->Edit1->text().isEmpty());
    EXPECT_TRUE(browsing());
    // Gravar while browsing adds no message: still only the two refusals.
    EXPECT_EQ(messages.shown.size(), 2) << "Gravar while browsing does nothing";
    EXPECT_EQ(user(1), QStringLiteral("1|MASTER|MASTER|907438|M|-"));
}

// CHEFE, logged in, deletes its own row. With no answer queued, the test expects the question to
// keep the user, as a No does.
TEST_F(CadUsu, DeletingTheLoggedInUserLeavesTheRunGoing) {
    logInAs(QStringLiteral("CHEFE"));
    clickRow(FCadUsu->DBGrid1, 2);
    press(Qt::Key_F7);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("question|Confirmação|DESEJA REALMENTE EXCLUIR ESTE USUÁRIO?")});
    EXPECT_EQ(users().size(), 3) << "No keeps the user";

    messages.clear();
    // A Yes queued for the second Excluir makes the delete go through.
    messages.answers.enqueue(QMessageBox::Yes);
    press(Qt::Key_F7);
    EXPECT_EQ(users(), (QStringList{QStringLiteral("1|MASTER|MASTER|907438|M|-"),
                                    QStringLiteral("2|ANA|ANA|111111|N|-")}));
    EXPECT_EQ(FCadUsu->DBGrid1->datasetModel()->rowCount(), 2);
    // The screen stays open after the logged-in user's own row is gone.
    EXPECT_TRUE(FCadUsu->isVisible());

    // The change of password finds nobody under the login and writes nothing.
    FCadUsu->close();
    messages.clear();
    showActive(FTrocaSenha);
    // The password screen opens empty because no user carries the current login.
    EXPECT_TRUE(FTrocaSenha->Edit3->text().isEmpty());
    EXPECT_TRUE(FTrocaSenha->Edit1->text().isEmpty());
    EXPECT_TRUE(FTrocaSenha->DBText1->text().isEmpty());
    FTrocaSenha->Edit3->setText(QStringLiteral("CHEFE"));
    FTrocaSenha->Edit1->setText(QStringLiteral("1"));
    FTrocaSenha->Edit2->setText(QStringLiteral("1"));
    // Gravar warns and leaves the screen open; the table keeps two users.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.log(),
              QStringList{QStringLiteral("warning|AVISO !|USUÁRIO DO LOGIN ATUAL NÃO ENCONTRADO")});
    EXPECT_TRUE(FTrocaSenha->isVisible());
    EXPECT_EQ(users().size(), 2);
}

// While a new user is being typed, Novo, grid clicks, Editar and Excluir are all ignored. The X
// button (SpeedButton2) closes the screen and drops the new row.
TEST_F(CadUsu, NovoAndTheGridWaitWhileAUserIsTypedAndXDropsIt) {
    press(Qt::Key_F4);
    type(QStringLiteral("BIA"));
    press(Qt::Key_F4);
    FCadUsu->DBEdit1->flush();
    // The pending row does not take the place of the first grid row.
    EXPECT_EQ(FCadUsu->DBGrid1->cellText(0, 1), QStringLiteral("MASTER")) << "the new user hides no row";
    EXPECT_EQ(FCadUsu->DBText1->text(), QStringLiteral("4"));
    EXPECT_EQ(FCadUsu->DBEdit1->text(), QStringLiteral("BIA"));
    // A click on another row does not leave Insert, and the typed name stays.
    clickRow(FCadUsu->DBGrid1, 1);
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Insert);
    EXPECT_EQ(FCadUsu->DBEdit1->text(), QStringLiteral("BIA"));
    press(Qt::Key_F6);
    press(Qt::Key_F7);
    EXPECT_TRUE(messages.shown.isEmpty()) << "Editar and Excluir wait too";
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Insert);

    FCadUsu->SpeedButton2->click();
    EXPECT_FALSE(FCadUsu->isVisible());
    EXPECT_TRUE(browsing());
    EXPECT_EQ(users().size(), 3);

    // An edit dropped the same way.
    showActive(FCadUsu);
    clickRow(FCadUsu->DBGrid1, 1);
    press(Qt::Key_F6);
    FCadUsu->DBEdit1->selectAll();
    type(QStringLiteral("OUTRA"));
    // Focus leaves the name field with OUTRA typed in it before X. The cancel must still drop that
    // name, and ANA's row must be unchanged.
    FCadUsu->Edit1->setFocus();
    FCadUsu->SpeedButton2->click();
    EXPECT_TRUE(browsing());
    EXPECT_EQ(user(2), QStringLiteral("2|ANA|ANA|111111|N|-"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Gravar on the password screen leaves TabUsuarios narrowed to one record; reopening the
// registration screen must list all three again.
TEST_F(CadUsu, ReopenedAfterAChangeOfPasswordListsEveryUser) {
    FCadUsu->close();
    logInAs(QStringLiteral("ANA"));
    showActive(FTrocaSenha);
    press(Qt::Key_F5);
    // The test needs Gravar here to close the password screen.
    ASSERT_FALSE(FTrocaSenha->isVisible());
    EXPECT_EQ(DM->TabUsuarios.recordCount(), 1) << "the change leaves the users narrowed to one";
    showActive(FCadUsu);
    EXPECT_EQ(DM->TabUsuarios.recordCount(), 3);
    EXPECT_EQ(FCadUsu->DBGrid1->datasetModel()->rowCount(), 3);
}

struct PasswordField {
    const char* screen;
    const char* field;
};

// Built on UserScreens rather than CadUsu, so neither screen is open before the test picks one.
class PasswordFields : public UserScreens, public ::testing::WithParamInterface<PasswordField> {};

TEST_P(PasswordFields, TakeSixDigitsAtMostAndNothingElse) {
    Form* screen = QString::fromUtf8(GetParam().screen) == QStringLiteral("FCadUsu")
                       ? static_cast<Form*>(FCadUsu)
                       : FTrocaSenha;
    showActive(screen);
    auto* field = screen->findChild<QLineEdit*>(QString::fromUtf8(GetParam().field));
    ASSERT_NE(field, nullptr);
    // On the registration screen the password edits only take text after Novo, so focus walks from
    // the name by at most three Returns until it reaches the edit under test.
    if (screen == FCadUsu) {
        press(Qt::Key_F4);
        for (int moves = 0; moves < 3 && QApplication::focusWidget() != field; ++moves)
            press(Qt::Key_Return); // from the name on, as the user goes
    }
    field->setFocus();
    field->clear();
    // The typed text holds eight digits, 9,0,7,4,3,8,1,2. Only digits are kept, and only the first
    // six fit: 907438.
    type(QStringLiteral("9a0 7-4x3,8.12"));
    EXPECT_EQ(field->text(), QStringLiteral("907438"));
    // The edit keeps the digits but shows one asterisk per digit.
    EXPECT_EQ(field->displayText(), QStringLiteral("******"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("90743"));
}

INSTANTIATE_TEST_SUITE_P(EveryPasswordField, PasswordFields,
                         ::testing::Values(PasswordField{"FCadUsu", "Edit1"},
                                           PasswordField{"FCadUsu", "Edit2"},
                                           PasswordField{"FTrocaSenha", "Edit1"},
                                           PasswordField{"FTrocaSenha", "Edit2"}));

// Another till may register a user under the code this screen showed while its own was being typed.
TEST_F(CadUsu, ACodeAnotherTillTookMeanwhileGivesTheUserTheNextFreeOne) {
    typeNewUser(QStringLiteral("BIA"), QStringLiteral("BIA"), QStringLiteral("1"), QStringLiteral("1"));
    // The screen has shown code 4, and another connection then stores CAIO under that same code.
    EXPECT_EQ(FCadUsu->DBText1->text(), QStringLiteral("4"));
    sql(QStringLiteral("insert into USUARIOS (CODIGO, NOME, LOGIN, SENHA, TIPO, DATA) values (4, 'CAIO', "
                       "'CAIO', '2', 'N', '2025-12-01')"));
    press(Qt::Key_F5);
    // The save goes through without a message: CAIO keeps code 4 and BIA moves to the next free
    // code, 5.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.log().join(u'\n').toStdString();
    EXPECT_EQ(user(4), QStringLiteral("4|CAIO|CAIO|2|N|2025-12-01"));
    EXPECT_EQ(user(5), QStringLiteral("5|BIA|BIA|1|N|2025-12-09"));
    EXPECT_TRUE(browsing());
}

TEST_F(CadUsu, WhenAnotherTillKeepsTakingTheCodeTheUserIsRefusedInPortuguese) {
    typeNewUser(QStringLiteral("BIA"), QStringLiteral("BIA"), QStringLiteral("1"), QStringLiteral("1"));
    AnotherTill till(db.path());
    // The other till is set up to take codes ahead of the screen, through the insert given here.
    till.takeCodesBefore(DM->TabUsuarios, 1000,
                         QStringLiteral("insert into USUARIOS (CODIGO, NOME, LOGIN, SENHA, TIPO) values (?, "
                                        "'OUTRO', 'OUTRO', '2', 'N')"));
    press(Qt::Key_F5);
    // The test expects one code taken for each attempt the save makes, KeyConflicts::Attempts in
    // all, before it gives up.
    EXPECT_EQ(till.taken().size(), KeyConflicts::Attempts) << "tried again a few times, then gave up";
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.front().kind, Messages::Kind::StandardError);
    EXPECT_TRUE(messages.shown.front().text.startsWith(QStringLiteral(
        "JÁ EXISTE UM REGISTRO COM ESTE CÓDIGO: A OPERAÇÃO NÃO FOI CONCLUÍDA. TENTE NOVAMENTE.\n")))
        << messages.shown.front().text.toStdString();
    // No BIA row is stored, and the new row stays in Insert, so the user can press Gravar again.
    EXPECT_EQ(sqlValue(QStringLiteral("select count(*) from USUARIOS where NOME = 'BIA'")).toInt(), 0);
    EXPECT_EQ(DM->TabUsuarios.state(), TableDataset::State::Insert) << "the user typed is still there";
}

} // namespace
