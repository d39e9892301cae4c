/*
 * Tests the shop's details: which document numbers and PIX keys Documents and Shop accept and in
 * what form they store them, which problem Shop::problem names first, and how Shop creates, reads
 * and writes its single-row table TABLOJA in a database of each character set. Tables of cases
 * check the static functions directly. The ShopTable fixture opens a TestDatabase through TDM's
 * connection, and catalogue turns the whole database into one string, so any table or row the shop
 * adds shows as a changed string. The last tests build the table without the paper column and
 * check that Shop adds that column in place, even when a second till does the same at once.
 */
#include "data/Shop.h"
#include "OtherTill.h"
#include "Printers.h"
#include "ShopPrinters.h"
#include "TestDatabase.h"
#include "data/Documents.h"
#include "data/uDM.h"
#include "platform/core/Connection.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

namespace {

// One typed document and what Documents::formatted should return for it; masked and unmasked
// spellings of the same number expect the same masked text, e.g. 52998224725 and 529.982.247-25
// both give 529.982.247-25.
struct DocumentCase {
    const char* typed;
    const char* formatted; // empty: neither a CPF nor a CNPJ
};

TEST(ShopDocuments, ACpfOrACnpjIsKnownByItsCheckDigitsInAnyMask) {
    const DocumentCase cases[] = {
        {"529.982.247-25", "529.982.247-25"},
        {"52998224725", "529.982.247-25"},
        {"11.222.333/0001-81", "11.222.333/0001-81"},
        {"11222333000181", "11.222.333/0001-81"},
        {"529.982.247-24", ""},     // last check digit wrong
        {"529.982.247-15", ""},     // first check digit wrong
        {"11.222.333/0001-80", ""}, // the CNPJ's last one
        {"11.222.333/0001-91", ""}, // and its first
        {"111.111.111-11", ""},     // one digit repeated passes the check but is no CPF
        {"00000000000000", ""},
        {"5299822472", ""},   // a digit short
        {"529982247251", ""}, // one too many
        {"ABC", ""},
        {"", ""},
    };
    // Each case streams its input into the failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(Documents::formatted(QString::fromUtf8(c.typed)), QString::fromUtf8(c.formatted))
            << c.typed;
}

// Kind, typed text and the stored form; e.g. a phone loses its mask and gains +55, so (11)
// 91234-5678 is stored as +5511912345678, an email is trimmed and lowercased, and a random key is
// lowercased.
struct KeyCase {
    PixKeyKind kind;
    const char* typed;
    const char* stored; // empty: refused for that kind
};

TEST(ShopPixKeys, EachKindTakesItsOwnShapeAndIsStoredAsAPaymentCarriesIt) {
    const KeyCase cases[] = {
        {PixKeyKind::Document, "529.982.247-25", "52998224725"},
        {PixKeyKind::Document, "11.222.333/0001-81", "11222333000181"},
        {PixKeyKind::Document, "529.982.247-24", ""},
        {PixKeyKind::Phone, "(11) 91234-5678", "+5511912345678"},
        {PixKeyKind::Phone, "+55 61 3322-4455", ""}, // a landline: PIX takes mobile numbers only
        {PixKeyKind::Phone, "+551133334444", ""},
        {PixKeyKind::Phone, "+55 (21) 99876-5432", "+5521998765432"},
        {PixKeyKind::Phone, "5511912345678", "+5511912345678"},
        {PixKeyKind::Phone, "91234-5678", ""},      // no area code
        {PixKeyKind::Phone, "(11) 81234-5678", ""}, // 9 digits but not a mobile
        {PixKeyKind::Phone, "(01) 3322-4455", ""},  // no such area code
        {PixKeyKind::Phone, "loja@exemplo.com", ""},
        {PixKeyKind::Email, " Loja@Exemplo.COM.br ", "loja@exemplo.com.br"},
        {PixKeyKind::Email, "loja@exemplo", ""},
        {PixKeyKind::Email, "loja exemplo@x.com", ""},
        {PixKeyKind::Email, "@exemplo.com", ""},
        {PixKeyKind::Email, "joão@padaria.com.br", ""}, // the payment counts its bytes: ASCII only
        {PixKeyKind::Random, "123E4567-E89B-12D3-A456-426614174000", "123e4567-e89b-12d3-a456-426614174000"},
        {PixKeyKind::Random, "123e4567e89b12d3a456426614174000", ""},
        {PixKeyKind::Random, "123e4567-e89b-12d3-a456-42661417400g", ""},
        {PixKeyKind::None, "52998224725", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shop::pixKey(c.kind, QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
    // 70 letters plus "@loja.com" make a 79-character address that is otherwise well formed, so
    // only its length can refuse it.
    const QString longMail = QString(70, u'a') + QStringLiteral("@loja.com");
    EXPECT_EQ(Shop::pixKey(PixKeyKind::Email, longMail), QString()) << "longer than a PIX key may be";
}

// kindCode and kindFromCode must round-trip for every kind; an unknown code reads as None rather
// than failing.
TEST(ShopPixKeys, EveryKindReadsBackFromItsCode) {
    for (PixKeyKind kind :
         {PixKeyKind::None, PixKeyKind::Document, PixKeyKind::Phone, PixKeyKind::Email, PixKeyKind::Random})
        EXPECT_EQ(Shop::kindFromCode(Shop::kindCode(kind)), kind);
    EXPECT_EQ(Shop::kindFromCode(QStringLiteral("OUTRO")), PixKeyKind::None);
}

// Details that pass every check, with accented text, an unmasked CNPJ and a phone key typed with
// its mask; each test changes one field at a time.
ShopDetails sample() {
    return {QStringLiteral("AÇOUGUE SÃO JOÃO"),   QStringLiteral("11222333000181"),
            QStringLiteral("RUA DAS FLORES, 10"), QStringLiteral("(11)3322-4455"),
            QStringLiteral("SÃO PAULO"),          PixKeyKind::Phone,
            QStringLiteral("(11) 91234-5678")};
}

// Each case changes one field of the sample and expects the text of the first problem, or empty
// text when there is none; an empty document is accepted, but a key with no kind is not.
TEST(ShopDetailsProblems, TheFirstProblemIsNamedForTheShopkeeper) {
    struct Case {
        void (*change)(ShopDetails&);
        const char* problem;
    };
    const Case cases[] = {
        {[](ShopDetails&) {}, ""},
        {[](ShopDetails& d) { d.name = QStringLiteral("   "); }, "FAVOR DIGITE O NOME DA LOJA"},
        {[](ShopDetails& d) { d.city = QString(41, u'X'); }, "O CAMPO CIDADE ACEITA NO MÁXIMO 40 CARACTERES"},
        {[](ShopDetails& d) { d.document = QStringLiteral("11.222.333/0001-80"); }, "CPF OU CNPJ INVÁLIDO"},
        {[](ShopDetails& d) { d.document.clear(); }, ""},
        {[](ShopDetails& d) { d.pixKey = QStringLiteral("loja@exemplo.com"); },
         "CHAVE PIX INVÁLIDA PARA O TIPO ESCOLHIDO"},
        {[](ShopDetails& d) { d.pixKind = PixKeyKind::None; }, "ESCOLHA O TIPO DA CHAVE PIX"},
        {[](ShopDetails& d) {
             // An email key with a non-ASCII letter: the message quotes the letter it refuses.
             d.pixKind = PixKeyKind::Email;
             d.pixKey = QStringLiteral("joão@padaria.com.br");
         },
         "O CAMPO CHAVE PIX NÃO ACEITA \"ã\": SÓ LETRAS SEM ACENTO, NÚMEROS E SINAIS SIMPLES"},
        {[](ShopDetails& d) { d.pixKey = QStringLiteral("+551133334444"); },
         "TELEFONE FIXO NÃO É CHAVE PIX: DIGITE O CELULAR COM DDD"},
        {[](ShopDetails& d) { d.pixKey = QStringLiteral("(11) 3322-4455"); },
         "TELEFONE FIXO NÃO É CHAVE PIX: DIGITE O CELULAR COM DDD"},
        {[](ShopDetails& d) {
             // No kind together with no key raises no problem, unlike a key left without a kind.
             d.pixKind = PixKeyKind::None;
             d.pixKey.clear();
         },
         ""},
    };
    for (const auto& c : cases) {
        // A fresh sample for each case, so one change never carries over into the next.
        ShopDetails d = sample();
        c.change(d);
        EXPECT_EQ(Shop::problem(d).text, QString::fromUtf8(c.problem));
    }
}

// The tables of a database and the rows of each, as the catalogue and the tables say.
QString catalogue(Connection& connection) {
    // Joins the user tables' names, sorted, into one value and splits it, then counts each table's
    // rows, giving text such as "A=3 B=0 " with a trailing space; two such strings differ if a
    // table was added or a row count changed.
    const QStringList tables =
        connection
            .selectValue(
                QStringLiteral("select list(trim(RDB$RELATION_NAME), ' ') from (select RDB$RELATION_NAME "
                               "from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0 order by 1)"))
            .toString()
            .split(u' ');
    QString out;
    for (const QString& t : tables)
        out += QStringLiteral("%1=%2 ").arg(
            t, connection.selectValue(QStringLiteral("select count(*) from ") + t).toString());
    return out;
}

// A database from an older installation, in each character set one may have.
class ShopTable : public ::testing::TestWithParam<const char*> {
protected:
    // Members are built in declaration order: db makes the database in the parameter's character
    // set, dm opens its path, and connection borrows dm's connection, so that order must stay.
    ShopTable()
        : db(QString::fromUtf8(GetParam()))
        , dm(db.path())
        , connection(dm.FDConnection1) {
        // Opened up front so catalogue can query before any Shop exists.
        connection.ensureOpen();
    }
    TestDatabase db;
    TDM dm;
    Connection& connection;
};

// Merely asking for details must create TABLOJA with no row; the catalogue must differ by exactly
// "TABLOJA=0 ".
TEST_P(ShopTable, IsMadeOnFirstUseWithNothingElseChanged) {
    const QString before = catalogue(connection);
    EXPECT_EQ(Shop(connection).details(), ShopDetails{}) << "nothing stored yet";
    EXPECT_EQ(catalogue(connection), before + QStringLiteral("TABLOJA=0 "));
}

// Two saves leave one row holding the second; it reads back with the document masked, 52998224725
// as 529.982.247-25, and the key in stored form, with the accents intact in every character set.
TEST_P(ShopTable, KeepsOneRowOfDetailsWithTheirAccentsInTheirStoredForm) {
    Shop shop(connection);
    shop.save(sample());
    ShopDetails second = sample();
    second.name = QStringLiteral("PADARIA CORAÇÃO");
    second.document = QStringLiteral("52998224725");
    shop.save(second);
    ShopDetails expected = second;
    expected.document = QStringLiteral("529.982.247-25");
    expected.pixKey = QStringLiteral("+5511912345678");
    EXPECT_EQ(Shop(connection).details(), expected);
    EXPECT_EQ(connection.selectValue(QStringLiteral("select count(*) from TABLOJA")).toInt(), 1);
}

TEST_P(ShopTable, RefusesDetailsWithAProblemAndStoresNothing) {
    ShopDetails wrong = sample();
    wrong.pixKey = QStringLiteral("123");
    // "123" is no valid Phone key, so save throws the problem's own text and no row is written.
    try {
        Shop(connection).save(wrong);
        FAIL() << "saved";
    } catch (const BrolaviError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CHAVE PIX INVÁLIDA PARA O TIPO ESCOLHIDO"));
    }
    EXPECT_EQ(Shop(connection).details(), ShopDetails{});
}

// Each paper size is stored as the number Shop::paperWidth gives it in LARGURA_RECIBO and is read
// back; a null, or a number that no size has, reads as A4.
TEST_P(ShopTable, KeepsTheReceiptsPaperAndReadsA4WhereNoneIsKnown) {
    Shop shop(connection);
    EXPECT_EQ(shop.details().receiptWidth, ReceiptWidth::A4) << "nothing stored yet";
    for (ReceiptWidth paper : {ReceiptWidth::Roll58, ReceiptWidth::Roll80, ReceiptWidth::A4}) {
        ShopDetails details = sample();
        details.receiptWidth = paper;
        shop.save(details);
        EXPECT_EQ(Shop(connection).details().receiptWidth, paper);
        EXPECT_EQ(connection.selectValue(QStringLiteral("select LARGURA_RECIBO from TABLOJA")).toInt(),
                  Shop::paperWidth(paper));
    }
    for (const char* stored : {"null", "100", "0"}) {
        // Written in SQL directly so that save's checks cannot stand in the way.
        connection.execute(
            QStringLiteral("update TABLOJA set LARGURA_RECIBO = %1").arg(QLatin1String(stored)));
        EXPECT_EQ(shop.details().receiptWidth, ReceiptWidth::A4) << stored;
    }
}

// The table as the shop's details were first kept, before the receipt's paper was, with its row.
void makeOlderShopTable(Connection& connection) {
    connection.execute(QStringLiteral(
        "create table TABLOJA (CODIGO integer not null primary key, NOME varchar(60), DOCUMENTO varchar(18), "
        "ENDERECO varchar(100), TELEFONE varchar(14), CIDADE varchar(40), PIX_TIPO varchar(10), "
        "PIX_CHAVE varchar(77))"));
    // The document is stored masked and the key is already in stored form, as Shop::normalized
    // gives them, so the row compares equal to olderRow.
    connection.execute(QStringLiteral("insert into TABLOJA values (1, ?, ?, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("AÇOUGUE SÃO JOÃO"), QStringLiteral("11.222.333/0001-81"),
                        QStringLiteral("RUA DAS FLORES, 10"), QStringLiteral("(11)3322-4455"),
                        QStringLiteral("SÃO PAULO"), QStringLiteral("TELEFONE"),
                        QStringLiteral("+5511912345678")});
}

// What makeOlderShopTable's row should read back as: the sample passed through Shop::normalized.
ShopDetails olderRow() {
    return Shop::normalized(sample());
}

// Reading the details must add LARGURA_RECIBO to the existing TABLOJA rather than make a new
// table, so the catalogue stays the same and the column appears exactly once; a later save then
// stores the paper in it.
TEST_P(ShopTable, AnOlderTableGetsThePapersColumnAndKeepsItsRowOnA4) {
    makeOlderShopTable(connection);
    const QString before = catalogue(connection);
    EXPECT_EQ(Shop(connection).details(), olderRow());
    EXPECT_EQ(catalogue(connection), before) << "no table made, no row lost";
    EXPECT_EQ(
        connection
            .selectValue(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME "
                                        "= 'TABLOJA' and RDB$FIELD_NAME = 'LARGURA_RECIBO'"))
            .toInt(),
        1);
    ShopDetails roll = sample();
    roll.receiptWidth = ReceiptWidth::Roll80;
    Shop(connection).save(roll);
    EXPECT_EQ(Shop(connection).details(), Shop::normalized(roll));
}

TEST_P(ShopTable, TwoTillsFindingAnOlderTableAtTheSameMomentBothReadIt) {
    makeOlderShopTable(connection);
    const std::unique_ptr<Connection> otherTill = connectTo(db.path());
    ShopDetails seenThere;
    // The other till adds the column between this one's look at the catalogue and its own adding.
    AtStatement meanwhile(2, [&] { seenThere = Shop(*otherTill).details(); });
    EXPECT_EQ(Shop(connection).details(), olderRow());
    // Without this the test could pass with no race having happened.
    EXPECT_TRUE(meanwhile.ran());
    EXPECT_EQ(seenThere, olderRow());
}

// Each ShopTable test runs once for each character set.
INSTANTIATE_TEST_SUITE_P(OlderInstallations, ShopTable,
                         ::testing::Values("UTF8", "WIN1252", "ISO8859_1", "NONE"));

} // namespace
