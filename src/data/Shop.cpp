/*
 * Keeps the shop's own details in the single row of TABLOJA whose CODIGO is 1, and checks and
 * normalises its PIX key by kind. save() validates with problem(), normalises, makes sure the
 * table and its receipt-width column exist, then upserts; details() makes sure of the same and
 * reads the row back. kindCode/kindFromCode and paperWidth/widthFromPaper convert between the
 * enums and what the table stores, in both directions.
 */
#include "data/Shop.h"

#include "data/Documents.h"
#include "platform/core/Connection.h"
#include "platform/core/Query.h"

#include "platform/core/Errors.h"
#include <QList>
#include <QRegularExpression>

namespace {

// Passed as a parameter value to the catalogue lookups; the create and alter statements spell the
// name out themselves.
const QString Table = QStringLiteral("TABLOJA");

// The number's digits without the country code: an area code (11 to 99) and the number.
QString nationalNumber(const QString& typed) {
    QString d = Documents::digits(typed);
    // "+55 (11) 98765-4321" gives digits 5511987654321, 13 long, so the 55 goes: 11987654321. A
    // 10-digit number starting 55 keeps it as its area code.
    if ((d.size() == 12 || d.size() == 13) && d.startsWith(QStringLiteral("55")))
        d = d.mid(2);
    // Only 10 (landline) or 11 (mobile) digits pass, and neither of the two area-code digits may
    // be 0.
    if ((d.size() != 10 && d.size() != 11) || d[0] == u'0' || d[1] == u'0')
        return {};
    return d;
}

// PIX takes only mobile numbers for a phone key: an area code and 9 digits starting with 9.
QString phoneKey(const QString& typed) {
    const QString d = nationalNumber(typed);
    // The first digit after the area code must be 9: 11987654321 becomes +5511987654321.
    if (d.size() != 11 || d[2] != u'9')
        return {};
    return QStringLiteral("+55") + d;
}

bool isLandline(const QString& typed) {
    return nationalNumber(typed).size() == 10;
}

// The first character of the text that is not a printable ASCII one; empty when there is none.
QString firstBeyondAscii(const QString& text) {
    // Works on code points, so a character beyond the basic plane comes back whole, not as half a
    // surrogate pair; control characters and DEL count as beyond too.
    for (const char32_t c : text.toUcs4())
        if (c < 0x20 || c > 0x7E)
            return QString::fromUcs4(&c, 1);
    return {};
}

// The payment carries the key's bytes under a length that must count its characters too: ASCII only.
QString emailKey(const QString& typed) {
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    const QString key = typed.trimmed().toLower();
    // The length is checked after trimming, so it is what will be stored.
    return key.size() <= Shop::PixKeyLength && firstBeyondAscii(key).isEmpty() && shape.match(key).hasMatch()
               ? key
               : QString();
}

QString randomKey(const QString& typed) {
    // Five hex groups of 8-4-4-4-12; lower-casing first lets a key typed in capitals pass.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    const QString key = typed.trimmed().toLower();
    return shape.match(key).hasMatch() ? key : QString();
}

} // namespace

QString Shop::kindCode(PixKeyKind kind) {
    // These codes go into PIX_TIPO, which holds 10 characters; None stores empty.
    switch (kind) {
    case PixKeyKind::Document:
        return QStringLiteral("CPF/CNPJ");
    case PixKeyKind::Phone:
        return QStringLiteral("TELEFONE");
    case PixKeyKind::Email:
        return QStringLiteral("EMAIL");
    case PixKeyKind::Random:
        return QStringLiteral("ALEATORIA");
    case PixKeyKind::None:
        break;
    }
    return {};
}

PixKeyKind Shop::kindFromCode(const QString& code) {
    // Trims the stored value first; an empty or unknown code reads as None, the exact inverse of
    // kindCode.
    for (PixKeyKind kind : {PixKeyKind::Document, PixKeyKind::Phone, PixKeyKind::Email, PixKeyKind::Random})
        if (code.trimmed() == kindCode(kind))
            return kind;
    return PixKeyKind::None;
}

int Shop::paperWidth(ReceiptWidth width) {
    // Millimetres stored in LARGURA_RECIBO; A4 is 210.
    switch (width) {
    case ReceiptWidth::Roll80:
        return 80;
    case ReceiptWidth::Roll58:
        return 58;
    case ReceiptWidth::A4:
        break;
    }
    return 210;
}

ReceiptWidth Shop::widthFromPaper(const QVariant& millimetres) {
    // Null (a row from before the column) and any width other than 80 or 58 read as A4, so A4
    // saved as 210 reads back as A4.
    for (ReceiptWidth width : {ReceiptWidth::Roll80, ReceiptWidth::Roll58})
        if (!millimetres.isNull() && millimetres.toInt() == paperWidth(width))
            return width;
    return ReceiptWidth::A4;
}

QString Shop::pixKey(PixKeyKind kind, const QString& typed) {
    switch (kind) {
    case PixKeyKind::Document: {
        // Stored as bare digits when they make a valid CPF or a valid CNPJ.
        const QString d = Documents::digits(typed);
        return Documents::validCpf(d) || Documents::validCnpj(d) ? d : QString();
    }
    case PixKeyKind::Phone:
        return phoneKey(typed);
    case PixKeyKind::Email:
        return emailKey(typed);
    case PixKeyKind::Random:
        return randomKey(typed);
    case PixKeyKind::None:
        break;
    }
    return {};
}

// Returns the first problem found, checked in the order of these steps; empty text with no field
// means the details can be saved.
ShopProblem Shop::problem(const ShopDetails& details) {
    using Field = ShopProblem::Field;
    if (details.name.trimmed().isEmpty())
        return {QStringLiteral("FAVOR DIGITE O NOME DA LOJA"), Field::Name};
    const struct {
        const QString& text;
        int length;
        const char* caption;
        Field field;
    } fields[] = {{details.name, NameLength, "NOME", Field::Name},
                  {details.address, AddressLength, "ENDEREÇO", Field::Address},
                  {details.telephone, TelephoneLength, "TELEFONE", Field::Telephone},
                  {details.city, CityLength, "CIDADE", Field::City}};
    for (const auto& f : fields)
        if (f.text.trimmed().size() > f.length)
            return {QStringLiteral("O CAMPO %1 ACEITA NO MÁXIMO %2 CARACTERES")
                        .arg(QString::fromUtf8(f.caption))
                        .arg(f.length),
                    f.field};
    // The document is optional; when given it must be one Documents::formatted accepts.
    if (!details.document.trimmed().isEmpty() && Documents::formatted(details.document).isEmpty())
        return {QStringLiteral("CPF OU CNPJ INVÁLIDO"), Field::Document};
    if (details.pixKind == PixKeyKind::None) {
        // No kind and no key is valid; a key with no kind asks for the kind.
        if (details.pixKey.trimmed().isEmpty())
            return {};
        return {QStringLiteral("ESCOLHA O TIPO DA CHAVE PIX"), Field::PixKind};
    }
    if (details.pixKind == PixKeyKind::Email)
        if (const QString beyond = firstBeyondAscii(details.pixKey.trimmed()); !beyond.isEmpty())
            return {QStringLiteral("O CAMPO CHAVE PIX NÃO ACEITA \"%1\": SÓ LETRAS SEM ACENTO, NÚMEROS E "
                                   "SINAIS SIMPLES")
                        .arg(beyond),
                    Field::PixKey};
    // A 10-digit number would fail the general check too; this names why.
    if (details.pixKind == PixKeyKind::Phone && isLandline(details.pixKey))
        return {QStringLiteral("TELEFONE FIXO NÃO É CHAVE PIX: DIGITE O CELULAR COM DDD"), Field::PixKey};
    if (pixKey(details.pixKind, details.pixKey).isEmpty())
        return {QStringLiteral("CHAVE PIX INVÁLIDA PARA O TIPO ESCOLHIDO"), Field::PixKey};
    return {};
}

ShopDetails Shop::normalized(const ShopDetails& details) {
    // Expects details that problem() accepted: text trimmed, document formatted, and the key in
    // its stored form, such as +55 and digits for a phone or lower case for an e-mail.
    ShopDetails out = details;
    out.name = details.name.trimmed();
    out.address = details.address.trimmed();
    out.telephone = details.telephone.trimmed();
    out.city = details.city.trimmed();
    out.document = details.document.trimmed().isEmpty() ? QString() : Documents::formatted(details.document);
    out.pixKey = pixKey(details.pixKind, details.pixKey);
    return out;
}

void Shop::ensureTable() {
    // One catalogue query returns two counts, the table's and the width column's, so both are
    // known in one round trip.
    m_connection.ensureOpen();
    const QString widthColumn = QStringLiteral("LARGURA_RECIBO");
    // The table, and the column added to it after the first tables were made.
    const auto found = [this, &widthColumn] {
        return m_connection.select(
            QStringLiteral("select (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = ?), "
                           "(select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? and "
                           "RDB$FIELD_NAME = ?) from RDB$DATABASE"),
            {Table, Table, widthColumn});
    };
    const Row present = found().value(0);
    // A missing table is created with the width column already in it, so nothing more is needed.
    if (present.value(0).toInt() == 0) {
        m_connection.execute(QStringLiteral("create table TABLOJA (CODIGO integer not null primary key, "
                                            "NOME varchar(%1), DOCUMENTO varchar(%2), ENDERECO varchar(%3), "
                                            "TELEFONE varchar(%4), CIDADE varchar(%5), PIX_TIPO varchar(10), "
                                            "PIX_CHAVE varchar(%6), LARGURA_RECIBO smallint)")
                                 .arg(NameLength)
                                 .arg(DocumentLength)
                                 .arg(AddressLength)
                                 .arg(TelephoneLength)
                                 .arg(CityLength)
                                 .arg(PixKeyLength));
        return;
    }
    if (present.value(1).toInt() > 0)
        return;
    // Null in the row already there: A4, as the receipts printed before.
    try {
        // Adding a column only to a table that lacks it; a failure is rethrown unless a fresh look
        // finds the column now there.
        m_connection.execute(QStringLiteral("alter table TABLOJA add LARGURA_RECIBO smallint"));
    } catch (const DatabaseError&) {
        // Another till may have added it at the same moment.
        if (found().value(0).value(1).toInt() == 0)
            throw;
    }
}

ShopDetails Shop::details() {
    ensureTable();
    Query row(m_connection);
    // Only row 1 is ever written, so this reads the whole of the settings.
    row.setSql(QStringLiteral("select * from TABLOJA where CODIGO = 1"));
    row.open();
    ShopDetails details;
    // With no row yet, the default-constructed details come back.
    if (!row.isEmpty()) {
        auto text = [&row](const char* column) {
            return row.value(QLatin1String(column)).toString();
        };
        details = {text("NOME"),      text("DOCUMENTO"),
                   text("ENDERECO"),  text("TELEFONE"),
                   text("CIDADE"),    kindFromCode(text("PIX_TIPO")),
                   text("PIX_CHAVE"), widthFromPaper(row.value(QStringLiteral("LARGURA_RECIBO")))};
    }
    row.close();
    return details;
}

void Shop::save(const ShopDetails& details) {
    // Invalid details throw with the same text the screen would show, before anything touches the
    // database.
    const ShopProblem wrong = problem(details);
    if (!wrong.text.isEmpty())
        throw BrolaviError(wrong.text);
    const ShopDetails row = normalized(details);
    ensureTable();
    // Matching on CODIGO makes the first save insert row 1 and every later save overwrite it, so
    // the table keeps one row.
    m_connection.execute(
        QStringLiteral("update or insert into TABLOJA (CODIGO, NOME, DOCUMENTO, ENDERECO, TELEFONE, "
                       "CIDADE, PIX_TIPO, PIX_CHAVE, LARGURA_RECIBO) values (1, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "matching (CODIGO)"),
        {row.name, row.document, row.address, row.telephone, row.city, kindCode(row.pixKind), row.pixKey,
         paperWidth(row.receiptWidth)});
}
