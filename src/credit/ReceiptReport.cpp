/*
 * Produces the payment receipt as a prepared report, either on an A4 page or on a receipt roll,
 * according to the shop's receiptWidth. texts() works out every text outside the entries once,
 * keyed by the name of the object that prints it. On A4 those texts are poured into fixed bands
 * with setText; on a roll the bands are built around them, with Stack placing each text under the
 * one before. prepared then turns the settlement's optional partial payment and its entries into
 * DBRecibo rows, and Report::prepare merges the template with those rows.
 */
#include "credit/ReceiptReport.h"

#include "data/PixCode.h"
#include "platform/core/Formats.h"
#include "platform/widgets/QrCode.h"
#include "platform/widgets/Style.h"
#include "reports/ReportLayout.h"
#include "reports/ReportSource.h"
#include "reports/RowList.h"
#include "reports/TextMetrics.h"

#include <algorithm>
#include <utility>

namespace ReceiptReport {

using namespace Report;

namespace {

// Shared by the field references, by both templates' dataset and by the row source, so all of them
// must agree.
const QString Lines = QStringLiteral("DBRecibo");
const QColor Teal(0x12, 0x50, 0x4f);

// e.g. field("VALOR") gives [DBRecibo."VALOR"].
QString field(const char* column) {
    return QStringLiteral("[DBRecibo.\"%1\"]").arg(QLatin1String(column));
}

// The texts are left empty here and filled by prepared through setText, so each object's name must
// match a key from texts().
Band titleBand() {
    Band b{QStringLiteral("ReportTitle1"), BandKind::ReportTitle, 64, false, {}};
    const TextStyle plain{10, false, Qt::black};
    b.objects = {
        text(QStringLiteral("ShopName"), QString(), QRectF(0, 0, 180, 7), {15, true, Teal}),
        text(QStringLiteral("ShopDocument"), QString(), QRectF(0, 8, 180, 5), plain),
        text(QStringLiteral("ShopAddress"), QString(), QRectF(0, 13, 180, 5), plain),
        text(QStringLiteral("ShopTelephone"), QString(), QRectF(0, 18, 180, 5), plain),
        placed(growing(text(QStringLiteral("Title"), QStringLiteral("RECIBO DE PAGAMENTO"),
                            QRectF(0, 29, 0, 8), {16, true, Qt::black})),
               Place::Centred),
        text(QStringLiteral("Customer"), QString(), QRectF(0, 41, 180, 6), {12, true, Qt::black}),
        text(QStringLiteral("PaidAt"), QString(), QRectF(0, 48, 180, 5), plain),
        text(QStringLiteral("FormOfPayment"), QString(), QRectF(0, 54, 180, 5), plain),
    };
    return b;
}

struct Column {
    const char* caption;
    const char* field;
    double left;
    double width;
    Qt::Alignment align;
};

// Positions and widths in mm inside A4's 180 mm print width; the value column ends at 154 + 24 =
// 178.
const Column Columns[] = {
    {"Descrição", "DESCRICAO", 2, 96, Qt::AlignLeft},
    {"Parcela", "PARCELA", 100, 30, Qt::AlignLeft},
    {"Vencimento", "DATA_VENC", 131, 22, Qt::AlignHCenter},
    {"Valor", "VALOR", 154, 24, Qt::AlignRight},
};

// One caption per column, named Header1 to Header4 in Columns order.
Band pageHeaderBand() {
    Band b{QStringLiteral("PageHeader1"), BandKind::PageHeader, 8, true, {}};
    int n = 0;
    for (const Column& c : Columns)
        b.objects << text(QStringLiteral("Header%1").arg(++n), QString::fromUtf8(c.caption),
                          QRectF(c.left, 2, c.width, 5), {9, true, Qt::black}, c.align | Qt::AlignTop);
    return b;
}

// Each object is named "DBRecibo" plus its field, e.g. DBReciboVALOR. Only the description wraps
// and stretches, so a long description makes its row taller while the other columns stay on one
// line.
Band dataBand() {
    Band b{QStringLiteral("MasterData1"), BandKind::MasterData, 7, false, {}};
    for (const Column& c : Columns) {
        Object o = text(QStringLiteral("DBRecibo") + QLatin1String(c.field), field(c.field),
                        QRectF(c.left, 1, c.width, 5), {10, false, Qt::black}, c.align | Qt::AlignTop);
        o.wraps = o.stretches = QLatin1String(c.field) == QLatin1String("DESCRICAO");
        b.objects << o;
    }
    return b;
}

// Four caption and value pairs. Each value object's name is the caption's name less "Label" (5
// characters), e.g. PaidLabel gives Paid, matching the keys from texts(). The rows start at 2, 9,
// 16 and 23 mm, and the last row's 9 mm step ends at 32, the band's height.
Band summaryBand() {
    Band b{QStringLiteral("ReportSummary1"), BandKind::Summary, 32, true, {}};
    const char* rows[][2] = {{"PaidLabel", "Total pago:"},
                             {"ReceivedLabel", "Valor recebido:"},
                             {"ChangeLabel", "Troco:"},
                             {"StillOpenLabel", "Saldo em aberto:"}};
    double top = 2;
    for (const auto& [name, caption] : rows) {
        const bool last = QLatin1String(name) == QLatin1String("StillOpenLabel");
        const TextStyle style{last ? 12.0 : 11.0, true, last ? Style::colour(u"total") : Qt::black};
        const QString label = QString::fromLatin1(name);
        b.objects << text(label, QString::fromUtf8(caption), QRectF(80, top, 68, 6), style,
                          Qt::AlignRight | Qt::AlignTop)
                  << text(label.chopped(5), QString(), QRectF(150, top, 28, 6), style,
                          Qt::AlignRight | Qt::AlignTop);
        top += last ? 9 : 7;
    }
    return b;
}

// Unlike the booklet's helper, this keeps the value untrimmed and expects the label to carry its
// own trailing space.
QString labelled(const QString& label, const QString& value) {
    return value.trimmed().isEmpty() ? QString() : label + value;
}

using Texts = QVector<std::pair<QString, QString>>;

// What the receipt says beyond its entries, by the name of the object that prints it, in print order.
Texts texts(const Receipt& receipt) {
    const ShopDetails& shop = receipt.shop;
    const Settlement& paid = receipt.settlement;
    QStringList place;
    for (const QString& part : {shop.address, shop.city})
        if (!part.trimmed().isEmpty())
            place << part.trimmed();
    // More paid than owed leaves the customer a credit, not a debt below zero.
    const bool credit = paid.stillOpen < Currency();
    // "Received" is empty when no amount handed over is known. On A4 that empty text is still set
    // into the template; the roll's totals leave the row out. The StillOpenLabel entry replaces
    // the A4 summary's fixed caption, so a credit is named there too.
    return {
        {QStringLiteral("ShopName"), shop.name},
        {QStringLiteral("ShopDocument"), labelled(QStringLiteral("CPF/CNPJ: "), shop.document)},
        {QStringLiteral("ShopAddress"), place.join(QStringLiteral(" - "))},
        {QStringLiteral("ShopTelephone"), labelled(QStringLiteral("Telefone: "), shop.telephone)},
        {QStringLiteral("Customer"), QStringLiteral("Cliente: ") + receipt.customer},
        {QStringLiteral("PaidAt"), QStringLiteral("Data: ") + Formats::date(paid.paidAt.date()) + u' ' +
                                       paid.paidAt.time().toString(Formats::LongTime)},
        {QStringLiteral("FormOfPayment"), QStringLiteral("Forma de pagamento: ") + paid.formOfPayment},
        {QStringLiteral("Paid"), paid.paid.format()},
        {QStringLiteral("Received"), receipt.received ? receipt.received->format() : QString()},
        {QStringLiteral("Change"), change(receipt).format()},
        {QStringLiteral("StillOpenLabel"),
         credit ? QStringLiteral("Crédito do cliente:") : QStringLiteral("Saldo em aberto:")},
        {QStringLiteral("StillOpen"), (credit ? -paid.stillOpen : paid.stillOpen).format()},
    };
}

// Returns the first entry with that name, or an empty string when there is none, and an empty text
// is then skipped by Stack::add.
QString textOf(const Texts& all, const QString& name) {
    for (const auto& [object, value] : all)
        if (object == name)
            return value;
    return {};
}

// The roll: the paper's width, the margins its printer leaves, and the type that reads well on it.
struct Roll {
    double paper;
    double side;
    double points;
    double valueWidth; // room for an amount at the right edge
};

// A roll 80 mm or wider gets 4 mm side margins, 9 pt type and 25 mm for amounts; any narrower roll
// gets 5 mm, 8 pt and 19 mm.
Roll roll(int millimetres) {
    if (millimetres >= 80)
        return {double(millimetres), 4, 9, 25};
    return {double(millimetres), 5, 8, 19};
}

constexpr double RollTop = 3;
constexpr double RollBottom = 4;
// The PIX image's side in mm; rollPix caps it at the print width.
constexpr double QrSide = 38;
// Narrower than this, a description leaves its line to itself and its amount goes on the line under it.
constexpr double MinDescriptionWidth = 40;

// Texts as wide as the paper, one under the other; each breaks into lines and pushes the next down.
class Stack {
public:
    explicit Stack(double width)
        : m_width(width) {}

    // An empty or whitespace-only value adds nothing and leaves no gap. The box starts one line
    // tall and is allowed to wrap and stretch; the top then moves down by that one line plus 0.4
    // mm.
    void add(const QString& name, const QString& value, const TextStyle& style,
             Qt::Alignment align = Qt::AlignHCenter) {
        if (value.trimmed().isEmpty())
            return;
        Object o = text(name, value, QRectF(0, m_top, m_width, TextMetrics::lineHeight(style)), style,
                        align | Qt::AlignTop);
        o.wraps = o.stretches = o.literal = true;
        m_objects << o;
        m_top += o.rect.height() + 0.4;
    }
    // The line is drawn 1 mm below the current top, and the next text starts 2.4 mm lower.
    void rule(const QString& name) {
        m_objects << line(name, QRectF(0, m_top + 1, m_width, 0), true);
        m_top += 2.4;
    }
    // The top only ever moves down, to 0.4 mm below the object's bottom, so two objects on the
    // same row, such as a caption and its amount, leave it under the lower of the two.
    void place(const Object& o) {
        m_objects << o;
        m_top = std::max(m_top, o.rect.bottom() + 0.4);
    }
    double top() const { return m_top; }
    // The band's height is wherever the stack's top has reached.
    Band band(const QString& name, BandKind kind) const { return {name, kind, m_top, false, m_objects}; }

private:
    double m_width;
    double m_top = 0;
    QVector<Object> m_objects;
};

// The shop's lines and the title are centred, while the customer and payment lines are
// left-aligned. The description and value captions share one row, and the description's caption
// stops 1 mm short of the amount column.
Band rollHead(const Texts& all, const Roll& r, double width) {
    const TextStyle plain{r.points, false, Qt::black};
    const TextStyle small{r.points - 1, false, Qt::black};
    Stack head(width);
    head.add(QStringLiteral("ShopName"), textOf(all, QStringLiteral("ShopName")),
             {r.points + 2, true, Qt::black});
    head.add(QStringLiteral("ShopDocument"), textOf(all, QStringLiteral("ShopDocument")), plain);
    head.add(QStringLiteral("ShopAddress"), textOf(all, QStringLiteral("ShopAddress")), small);
    head.add(QStringLiteral("ShopTelephone"), textOf(all, QStringLiteral("ShopTelephone")), small);
    head.rule(QStringLiteral("HeadRule"));
    head.add(QStringLiteral("Title"), QStringLiteral("RECIBO DE PAGAMENTO"), {r.points + 1, true, Qt::black});
    for (const char* name : {"Customer", "PaidAt", "FormOfPayment"})
        head.add(QLatin1String(name), textOf(all, QLatin1String(name)), plain, Qt::AlignLeft);
    head.rule(QStringLiteral("EntriesRule"));
    const TextStyle caption{r.points - 1, true, Qt::black};
    const QRectF captions(0, head.top(), width, TextMetrics::lineHeight(caption));
    head.place(text(QStringLiteral("DescriptionCaption"), QStringLiteral("Descrição"),
                    captions.adjusted(0, 0, -r.valueWidth - 1, 0), caption));
    head.place(text(QStringLiteral("ValueCaption"), QStringLiteral("Valor"),
                    captions.adjusted(width - r.valueWidth, 0, 0, 0), caption,
                    Qt::AlignRight | Qt::AlignTop));
    return head.band(QStringLiteral("ReportTitle1"), BandKind::ReportTitle);
}

// Each entry: its description, then its instalment and due date, with the amount at the right of the
// description where the paper leaves room for both, or of the line under it on the narrow roll.
Band rollEntry(const Roll& r, double width) {
    const TextStyle plain{r.points, false, Qt::black};
    const TextStyle small{r.points - 1, false, Qt::black};
    const double line = TextMetrics::lineHeight(plain);
    // With a 72 mm print width and the 25 mm amount column, 47 ≥ 40, so the amount sits beside the
    // description. With 48 mm and 19 mm, 29 < 40, so the amount drops to the second line and the
    // description takes the full width.
    const bool beside = width - r.valueWidth >= MinDescriptionWidth;
    const double valueTop = beside ? 0.6 : 0.6 + line;
    Object description = text(QStringLiteral("DBReciboDESCRICAO"), field("DESCRICAO"),
                              QRectF(0, 0.6, beside ? width - r.valueWidth - 1 : width, line), plain);
    Object detail =
        text(QStringLiteral("DBReciboDETALHE"), field("DETALHE"),
             QRectF(0, 0.6 + line, width - r.valueWidth - 1, TextMetrics::lineHeight(small)), small);
    description.wraps = description.stretches = detail.wraps = detail.stretches = true;
    const Object value = shrinking(text(QStringLiteral("DBReciboVALOR"), field("VALOR"),
                                        QRectF(width - r.valueWidth, valueTop, r.valueWidth, line), plain,
                                        Qt::AlignRight | Qt::AlignTop));
    // 0.6 mm above and below, the description's line, then the taller of the detail's line and,
    // when the amount is moved down, a full line for it.
    const double height = 1.2 + line + std::max(TextMetrics::lineHeight(small), beside ? 0.0 : line);
    return {QStringLiteral("MasterData1"), BandKind::MasterData, height, false, {description, detail, value}};
}

// Each amount is looked up under the row's name less "Label". The last row's caption also comes
// from texts(), so it reads as a credit when there is one, and it is bold and 1 pt larger than the
// others.
Band rollTotals(const Texts& all, const Roll& r, double width) {
    Stack totals(width);
    totals.rule(QStringLiteral("TotalsRule"));
    const char* rows[][2] = {{"PaidLabel", "Total pago:"},
                             {"ReceivedLabel", "Valor recebido:"},
                             {"ChangeLabel", "Troco:"},
                             {"StillOpenLabel", "Saldo em aberto:"}};
    for (const auto& [name, words] : rows) {
        const QString label = QString::fromLatin1(name);
        const QString value = textOf(all, label.chopped(5));
        // What was handed over, when it is not known, is left out rather than printed blank.
        if (value.isEmpty())
            continue;
        const bool last = label == QLatin1String("StillOpenLabel");
        const TextStyle style{last ? r.points + 1 : r.points, last, Qt::black};
        const QRectF row(0, totals.top(), width, TextMetrics::lineHeight(style));
        Object caption = shrinking(text(label, last ? textOf(all, label) : QString::fromUtf8(words),
                                        row.adjusted(0, 0, -r.valueWidth - 1, 0), style));
        Object amount = shrinking(text(label.chopped(5), value, row.adjusted(width - r.valueWidth, 0, 0, 0),
                                       style, Qt::AlignRight | Qt::AlignTop));
        caption.literal = amount.literal = true;
        totals.place(caption);
        totals.place(amount);
    }
    return totals.band(QStringLiteral("ReportFooter1"), BandKind::Footer);
}

// The PIX code of the amount paid, for the customer to keep.
Band rollPix(const QString& payload, const Texts& all, const Roll& r, double width) {
    Stack pix(width);
    pix.rule(QStringLiteral("PixRule"));
    pix.add(QStringLiteral("PixCaption"), QStringLiteral("PIX - ") + textOf(all, QStringLiteral("Paid")),
            {r.points, true, Qt::black});
    const double side = std::min(QrSide, width);
    pix.place(picture(QStringLiteral("PixQrCode"), QrCode::image(payload),
                      QRectF((width - side) / 2, pix.top(), side, side)));
    return pix.band(QStringLiteral("ReportSummary1"), BandKind::Summary);
}

Template rollReceipt(const Receipt& receipt, const Texts& all, int millimetres) {
    const Roll r = roll(millimetres);
    Template t;
    t.name = QStringLiteral("Recibo");
    t.pageSize = QSizeF(r.paper, ContentLength);
    t.margins = QMarginsF(r.side, RollTop, r.side, RollBottom);
    t.dataset = Lines;
    const double width = t.printableWidth();
    t.bands = {rollHead(all, r, width), rollEntry(r, width), rollTotals(all, r, width)};
    const ShopDetails& shop = receipt.shop;
    // The PIX band is added only when the payment was made with the Pix form of payment and the
    // shop has a PIX key.
    if (receipt.settlement.formOfPayment == LedgerWords::Pix && !shop.pixKey.isEmpty())
        t.bands << rollPix(PixCode::payload(shop, receipt.settlement.paid), all, r, width);
    return t;
}

// An entry's instalment and due date, on the line under its description on a roll: "À Prazo" says no more
// than its due date does, and a cash-sale item's date is the sale's, the receipt's own.
QString detail(const Settlement::Entry& e) {
    // e.g. plan "3/5" with a valid due date gives "3/5 - Venc. " followed by the date; a missing
    // due date gives the plan alone; an empty plan gives the due part alone.
    QString plan = e.instalment.trimmed();
    QString due = e.due.isValid() ? QStringLiteral("Venc. ") + Formats::date(e.due) : QString();
    if (plan == LedgerWords::CashSale || due.isEmpty())
        return plan;
    if (plan.isEmpty() || plan == LedgerWords::OnCredit)
        return due;
    return plan + QStringLiteral(" - ") + due;
}

} // namespace

// e.g. 30 paid and 50 received give 20 of change; no received amount, or one not above the amount
// paid, gives a zero Currency.
Currency change(const Receipt& receipt) {
    // An amount below what was paid (confirmed without the check Enter makes) leaves no change.
    const Currency paid = receipt.settlement.paid;
    return receipt.received && *receipt.received > paid ? *receipt.received - paid : Currency();
}

// A4 with 15 mm margins, leaving the 180 mm the columns and the title texts are laid out on.
Template recibo() {
    Template t;
    t.name = QStringLiteral("Recibo");
    t.pageSize = QSizeF(210, 297);
    t.margins = QMarginsF(15, 15, 15, 15);
    t.dataset = Lines;
    t.bands = {titleBand(), pageHeaderBand(), dataBand(), summaryBand()};
    return t;
}

Prepared prepared(const Receipt& receipt) {
    const Texts all = texts(receipt);
    const Settlement& paid = receipt.settlement;
    Template t;
    // The A4 template has fixed objects and receives the texts by name; the roll template is built
    // with the texts already in it, at the paper width the shop's setting gives.
    if (receipt.shop.receiptWidth == ReceiptWidth::A4) {
        t = recibo();
        for (const auto& [name, value] : all)
            t.setText(name, value);
    } else {
        t = rollReceipt(receipt, all, Shop::paperWidth(receipt.shop.receiptWidth));
    }

    QVector<Row> rows;
    // A partial payment comes first, as its own row with no instalment, due date or detail.
    if (paid.partial)
        rows << Row{QStringLiteral("Pagamento parcial"), QVariant(), QVariant(),
                    QVariant::fromValue(*paid.partial), QString()};
    for (const Settlement::Entry& e : paid.entries)
        rows << Row{e.description, e.instalment, e.due, QVariant::fromValue(e.value), detail(e)};
    // The column names must stay in the same order as each Row's values, since PositionSource
    // matches them by position; DETALHE is only printed on a roll.
    RowList lines({QStringLiteral("DESCRICAO"), QStringLiteral("PARCELA"), QStringLiteral("DATA_VENC"),
                   QStringLiteral("VALOR"), QStringLiteral("DETALHE")},
                  rows);
    PositionSource source(Lines, lines);
    return prepare(t, source);
}

} // namespace ReceiptReport
