/*
 * Takes payment for a customer's open entries, both from the credit ledger and from a cash sale.
 * When shown it filters the shared ledger either to the cash-sale account or to every other
 * account. Three modes then pay the whole filtered total, a typed part, or the rows selected in
 * the grid. Enter in the amount field checks the amount against what is due, shows the change and
 * confirms. Confirming runs the mode's payment through Ledger inside settle and keeps the
 * resulting Settlement as a receipt. A scoped guard re-filters the ledger and clears the amount
 * afterwards, and the receipt and PIX buttons work from that kept receipt and the current mode's
 * amount.
 */
#include "credit/uPagamentos.h"

#include "credit/LedgerGrid.h"
#include "credit/uPix.h"
#include "data/Ledger.h"
#include "data/PixCode.h"
#include "data/Shop.h"
#include "data/uDM.h"
#include "platform/core/Errors.h"
#include "platform/core/FilterExpression.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/InputRules.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/Style.h"
#include "reports/Printing.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TFPagamentos* FPagamentos = nullptr;

namespace {

// These values follow the radio group's option order, and every switch on itemIndex compares
// against them.
enum Mode { Total = 0, Parcial = 1, SelecionarCampos = 2 };

// The cash-sale and the ledger conditions on the account.
QString cashSaleAccount() {
    // The two conditions split the ledger on the account value: this one keeps only cash-sale
    // entries, and ledgerAccount keeps all the others.
    return QStringLiteral("AND Conta = ") + FilterExpression::quoted(LedgerWords::CashAccount);
}

QString ledgerAccount() {
    return QStringLiteral("AND Conta <> ") + FilterExpression::quoted(LedgerWords::CashAccount);
}

// Filtering again reads the ledger afresh, so what the payment wrote shows without another refresh.
void applyFilter(const QString& account) {
    DM->TabDividas.open();
    DM->filterCustomerLedger(account);
}

// Draws a 64 by 40 icon: a diamond in the PIX colour centred at (18, 20), with the word in the box
// from x 30 to the right edge.
QIcon pixIcon() {
    QPixmap pm(64, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Style::colour(u"pix"));
    p.translate(18, 20);
    // Turning a 20 by 20 rounded square by 45 degrees about the translated origin makes the
    // diamond.
    p.rotate(45);
    p.drawRoundedRect(QRectF(-10, -10, 20, 20), 4, 4);
    // The transform is reset before the text is drawn, so the word stands upright.
    p.resetTransform();
    p.setPen(Style::colour(u"ink"));
    QFont f(QStringLiteral("Liberation Sans"), 13, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(30, 0, 34, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("pix"));
    return QIcon(pm);
}

// The partial payment takes whole currency units only.
bool wholeAmount(const QString& typed) {
    // Digits only. For example, "150" passes, while "150,00", "-5", " 150" and an empty text fail,
    // so callers trim the text before asking.
    return !typed.isEmpty() &&
           std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QLabel* checkMark(QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("✔"), parent);
    l->setStyleSheet(Style::rules(u"checkMark"));
    return l;
}

} // namespace

TFPagamentos::TFPagamentos(QWidget* parent)
    : Form(QStringLiteral("Pagamentos"),
           {.borderless = true, .titleStrip = true, .keyPreview = true, .enterMovesFocus = false}, parent) {
    setObjectName(QStringLiteral("FPagamentos"));
    SpeedButton4 = closeButton();
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(14, 10, 14, 12);
    DBText1 = new DBText(body());
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setStyleSheet(Style::rules(u"payerName"));
    layout->addWidget(DBText1);

    DBGrid1 = new DBGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(LedgerGrid::entryColumns(220));
    // Several rows can be selected at once, and the selection mode sums and pays every selected
    // row.
    DBGrid1->setMultiRowSelection(true);
    layout->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(buildFormsOfPayment());
    RadioGroup1 = new RadioGroup(
        QStringLiteral("Modalidade Pagamento"),
        {QStringLiteral("Total"), QStringLiteral("Parcial"), QStringLiteral("Selecionar Campos")}, body());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));

    bottom->addWidget(RadioGroup1);
    bottom->addLayout(buildAmounts());
    layout->addLayout(bottom);
    layout->addLayout(buildButtons());
    connectHandlers();
    resize(880, 560);
}

QGridLayout* TFPagamentos::buildFormsOfPayment() {
    auto* forms = new QGridLayout;
    SpeedButton1 = new QToolButton(body());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Dinheiro"));
    SpeedButton2 = new QToolButton(body());
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("Cartão"));
    SpeedButton3 = new QToolButton(body());
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setIcon(pixIcon());
    SpeedButton3->setIconSize(QSize(64, 40));
    SpeedButton3->setToolTip(QStringLiteral("PIX"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        // The form buttons cannot take focus, so the amount field keeps the cursor while the form
        // of payment is changed.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(96, 44);
    }
    // There is one mark per form of payment. choose shows exactly one of them, and formOfPayment
    // reads the choice back from which mark is visible.
    Image1 = checkMark(body());
    Image2 = checkMark(body());
    Image3 = checkMark(body());
    forms->addWidget(SpeedButton1, 0, 0);
    forms->addWidget(Image1, 0, 1);
    forms->addWidget(SpeedButton2, 1, 0);
    forms->addWidget(Image2, 1, 1);
    forms->addWidget(SpeedButton3, 2, 0);
    forms->addWidget(Image3, 2, 1);
    return forms;
}

QGridLayout* TFPagamentos::buildAmounts() {
    auto* amounts = new QGridLayout;
    const QString big = Style::rules(u"bigAmount");
    amounts->addWidget(new QLabel(QStringLiteral("Entrada R$"), body()), 0, 0);
    Edit1 = new QLineEdit(body());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setStyleSheet(big);
    InputRules::money(Edit1);
    amounts->addWidget(Edit1, 0, 1);
    amounts->addWidget(new QLabel(QStringLiteral("Valor à Pagar"), body()), 1, 0);
    DBText3 = new DBText(body());
    DBText3->setObjectName(QStringLiteral("DBText3"));
    DBText3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBText3->setStyleSheet(big);
    amounts->addWidget(DBText3, 1, 1);
    amounts->addWidget(new QLabel(QStringLiteral("Troco"), body()), 2, 0);
    Label2 = new QLabel(body());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setStyleSheet(Style::rules(u"change"));
    amounts->addWidget(Label2, 2, 1);
    amounts->addWidget(new QLabel(QStringLiteral("Valor Total"), body()), 3, 0);
    DBText2 = new DBText(body());
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBText2->setStyleSheet(Style::rules(u"paymentTotal"));
    amounts->addWidget(DBText2, 3, 1);
    amounts->setColumnMinimumWidth(1, 170);
    return amounts;
}

QHBoxLayout* TFPagamentos::buildButtons() {
    BConfirmar = new QPushButton(QStringLiteral("Confirmar [F5]"), body());
    BConfirmar->setObjectName(QStringLiteral("BConfirmar"));
    BConfirmar->setAutoDefault(false);
    BConfirmar->setFocusPolicy(Qt::NoFocus);
    BConfirmar->setMinimumHeight(34);
    BConfirmar->setStyleSheet(Style::rules(u"primaryButton"));
    BRecibo = new QPushButton(QStringLiteral("Recibo [F8]"), body());
    BRecibo->setObjectName(QStringLiteral("BRecibo"));
    BPix = new QPushButton(QStringLiteral("PIX [F9]"), body());
    BPix->setObjectName(QStringLiteral("BPix"));
    for (QPushButton* b : {BRecibo, BPix}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(34);
        b->setStyleSheet(Style::rules(u"secondaryButton"));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BRecibo);
    buttons->addWidget(BPix);
    buttons->addWidget(BConfirmar, 1);
    return buttons;
}

void TFPagamentos::connectHandlers() {
    on(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    on(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    on(SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    on(RadioGroup1, &RadioGroup::clicked, [this] { RadioGroup1Click(); });
    on(DBGrid1, &QTableView::clicked, [this] { DBGrid1CellClick(); });
    // The keys change the selection too (arrows, typing a name in the grid): the sum shown is what gets paid.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Runs only in selection mode, and only while a sum is shown. After a payment the label
        // stays empty until a cell click starts a new selection.
        if (RadioGroup1->itemIndex() == SelecionarCampos && !DBText3->text().isEmpty())
            guarded([this] { showSelectedSum(); });
    });
    action(BConfirmar, Qt::Key_F5, [this] { BConfirmarClick(); });
    action(BRecibo, Qt::Key_F8, [this] { BReciboClick(); });
    action(BPix, Qt::Key_F9, [this] { BPixClick(); });
    // Enter in the amount field is caught by eventFilter below instead of moving focus.
    Edit1->installEventFilter(this);
}

void TFPagamentos::bindData() {
    DBText1->bind(&DM->DSCadCli, ColumnName::TabCadCli_NOME);
    DBGrid1->bind(&DM->DSDividas);
    DBText2->bind(&DM->DSDividas, TDM::SumName);
}

bool TFPagamentos::fromCashSale() const {
    return m_fromCashSale;
}

QString TFPagamentos::formOfPayment() const {
    // Card is checked before PIX, and cash is the answer when neither mark shows. isVisibleTo
    // judges against this form, so the answer holds even while the screen is hidden.
    if (Image2->isVisibleTo(this))
        return LedgerWords::Card;
    if (Image3->isVisibleTo(this))
        return LedgerWords::Pix;
    return LedgerWords::Cash;
}

void TFPagamentos::choose(QLabel* mark) {
    for (QLabel* m : {Image1, Image2, Image3})
        m->setVisible(m == mark);
}

void TFPagamentos::SpeedButton1Click() {
    choose(Image1);
}

void TFPagamentos::SpeedButton2Click() {
    choose(Image2);
}

void TFPagamentos::SpeedButton3Click() {
    choose(Image3);
}

void TFPagamentos::FormShow() {
    // The previous payment's receipt is dropped, so Recibo refuses until a new payment is made.
    m_receipt.reset();
    if (fromCashSale()) {
        // A cash sale always pays in Total mode, and the mode cannot be changed. This branch
        // leaves the amount and change fields as they were.
        RadioGroup1->setItemIndex(Total);
        RadioGroup1->setEnabled(false);
        applyFilter(cashSaleAccount());
    } else {
        DM->TabCadCli.open();
        applyFilter(ledgerAccount());
        Edit1->clear();
        Label2->clear();
        RadioGroup1->setEnabled(true);
        RadioGroup1->setItemIndex(Total);
    }
    // Brings the amount-due label in line with the mode just set.
    RadioGroup1Click();
    DBGrid1->clearSelection();
    Edit1->setFocus();
    // Cash is the preselected form of payment on every showing.
    choose(Image1);
}

void TFPagamentos::RadioGroup1Click() {
    switch (RadioGroup1->itemIndex()) {
    case Total:
        // Total shows the live filtered sum and Parcial hides the label. Selection mode unbinds
        // it, so it shows only what showSelectedSum writes.
        DBText3->bind(&DM->DSDividas, TDM::SumName);
        DBText3->show();
        break;
    case Parcial:
        DBText3->hide();
        break;
    default:
        DBText3->bind(nullptr, QString());
        DBText3->show();
    }
}

void TFPagamentos::DBGrid1CellClick() {
    // From a cash sale a click changes nothing but focus. From the ledger it switches to selection
    // mode and shows a blank change.
    if (!fromCashSale()) {
        RadioGroup1->setItemIndex(SelecionarCampos);
        RadioGroup1Click();
        DBText3->bind(nullptr, QString());
        Label2->setText(QStringLiteral(" "));
        showSelectedSum();
    }
    Edit1->setFocus();
}

void TFPagamentos::showSelectedSum() {
    // Sums VALOR over the selected rows. For example, rows of 10.00 and 25.50 give 35.50 in
    // Pag_Sel. With no rows the label empties, but Pag_Sel keeps its last value.
    const QVector<int> rows = DBGrid1->selectedRowNumbers();
    if (rows.isEmpty()) {
        DBText3->setText(QString());
        return;
    }
    Currency sum;
    const int value = DM->TabDividas.columnIndex(QStringLiteral("VALOR"));
    for (int r : rows)
        sum += DM->TabDividas.rowAt(r).value(value).value<Currency>();
    Pag_Sel = sum;
    DBText3->setText(Pag_Sel.format());
}

bool TFPagamentos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] { Edit1Enter(); });
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void TFPagamentos::Edit1Enter() {
    const Currency amount = Currency::parse(Edit1->text());
    // With no open entries the confirmation runs at once, and its own checks warn the user.
    if (nothingOpen()) {
        BConfirmarClick();
        return;
    }
    switch (RadioGroup1->itemIndex()) {
    case Total: {
        // The due amount is the filtered total. Typing 50 against 42.30 due shows 7.70 change, and
        // the amount is rewritten in display form before confirming.
        const Currency due = DM->TabDividas.aggregate(TDM::SumName).value_or(Currency());
        if (amount < due) {
            Messages::warning(QStringLiteral("VALOR MENOR QUE O VALOR A PAGAR"));
            Edit1->clear();
            Edit1->setFocus();
            return;
        }
        Label2->setText((amount - due).format());
        Edit1->setText(amount.format());
        BConfirmarClick();
        break;
    }
    case Parcial:
        // A part payment gives nothing back: the change of an earlier payment must not stay in view.
        Label2->clear();
        BConfirmarClick();
        break;
    default:
        // With nothing selected the kept sum belongs to rows already paid: the confirmation asks for rows.
        if (DBText3->text().isEmpty()) {
            BConfirmarClick();
            return;
        }
        // Selection mode checks the amount against the selected sum instead of the whole total.
        if (amount < Pag_Sel) {
            Messages::warning(QStringLiteral("VALOR MENOR QUE O VALOR A PAGAR"));
            Edit1->clear();
            Edit1->setFocus();
            return;
        }
        Label2->setText((amount - Pag_Sel).format());
        BConfirmarClick();
    }
}

void TFPagamentos::BConfirmarClick() {
    // The grid and the totals hear of the ledger once, when it is filtered again after the payment, instead
    // of also reading it as the payment's unit ends.
    ControlsDisabled quiet(DM->TabDividas);
    // Whatever the outcome, the caller's view is shown again and the amount field emptied.
    struct Closing {
        TFPagamentos* screen;
        // A destructor runs on a normal return and on a thrown exception alike, such as the
        // ConversionError from payPart, so closingSteps follows every confirmation.
        ~Closing() {
            guarded([this] { screen->closingSteps(); });
        }
    } closing{this};
    switch (RadioGroup1->itemIndex()) {
    case Total:
        payTotal();
        break;
    case Parcial:
        payPart();
        break;
    default:
        paySelected();
    }
}

void TFPagamentos::closingSteps() {
    // The filter is the same account condition that FormShow applied, so the grid stays on the
    // same set of entries.
    applyFilter(fromCashSale() ? cashSaleAccount() : ledgerAccount());
    Edit1->clear();
    // The rows are read again and the selection with them; the sum of the selection goes too, so that a later
    // confirmation asks for a selection instead of paying nothing.
    DBGrid1->clearSelection();
    if (RadioGroup1->itemIndex() == SelecionarCampos)
        DBText3->setText(QString());
}

bool TFPagamentos::nothingOpen() const {
    // The sum has no value when the filtered ledger holds no rows.
    return !DM->TabDividas.aggregate(TDM::SumName).has_value();
}

bool TFPagamentos::refusedAsEmpty() const {
    if (!nothingOpen())
        return false;
    Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
    Edit1->setFocus();
    return true;
}

void TFPagamentos::payTotal() {
    if (Edit1->text().isEmpty()) {
        Messages::warning(QStringLiteral("FAVOR DIGITE O VALOR"));
        Edit1->setFocus();
        return;
    }
    if (refusedAsEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("Deseja Confirmar o Pagamento?")))
        return;
    // The total is read after the confirmation dialog and passed to Ledger together with the
    // customer code.
    const Currency due = DM->TabDividas.aggregate(TDM::SumName).value_or(Currency());
    // From the cash sale the items listed are paid, which are this till's own: another till's items of the
    // same customer are for it to pay.
    if (fromCashSale())
        settle([this] { return Ledger(*DM).settleSelected(shownEntries(), formOfPayment()); });
    else
        settle([this, due] {
            return Ledger(*DM).settleAll(DM->TabCadCliCODIGO.value(), formOfPayment(), false, due);
        });
}

void TFPagamentos::payPart() {
    if (Edit1->text().isEmpty()) {
        Messages::warning(QStringLiteral("FAVOR DIGITE O VALOR"));
        Edit1->setFocus();
        return;
    }
    if (refusedAsEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("Deseja Confirmar o Pagamento?")))
        return;
    // The total owed is taken before the partial amount is checked, and both go to Ledger.
    const Currency VSoma = DM->TabDividas.aggregate(TDM::SumName).value_or(Currency());
    // A whole number of currency units; one too large for money is refused like any other bad amount.
    const QString typed = Edit1->text().trimmed();
    if (!wholeAmount(typed))
        throw ConversionError::invalidValue(Edit1->text());
    const Currency VParcial = Currency::parse(typed);
    settle([this, VSoma, VParcial] {
        return Ledger(*DM).settlePart(DM->TabCadCliCODIGO.value(), VSoma, VParcial, formOfPayment());
    });
}

void TFPagamentos::paySelected() {
    if (Edit1->text().isEmpty()) {
        Messages::warning(
            QStringLiteral("FAVOR DIGITE O VALOR E SELECIONE NA TABELA A(S) CONTA(S) A PAGAR "));
        Edit1->setFocus();
        return;
    }
    if (DBText3->text().isEmpty()) {
        Messages::warning(QStringLiteral("FAVOR SELECIONE UM REGISTRO NA TABELA A(S) CONTA(S) A PAGAR "));
        Edit1->setFocus();
        return;
    }
    if (!Messages::confirm(QStringLiteral("Deseja Confirmar o Pagamento?")))
        return;
    // The lambda holds entries by reference, which holds because settle calls it before returning.
    const QVector<ShownEntry> entries = shownEntries(DBGrid1->selectedRowNumbers());
    settle([this, &entries] { return Ledger(*DM).settleSelected(entries, formOfPayment()); });
}

QVector<ShownEntry> TFPagamentos::shownEntries(std::optional<QVector<int>> rows) const {
    const TableDataset& ledger = DM->TabDividas;
    // Without rows, every row of the filtered ledger is taken in order. Each entry pairs CODIGO
    // with VALOR.
    if (!rows) {
        rows.emplace();
        for (int r = 0; r < ledger.recordCount(); ++r)
            rows->append(r);
    }
    const int key = ledger.columnIndex(QStringLiteral("CODIGO"));
    const int value = ledger.columnIndex(QStringLiteral("VALOR"));
    QVector<ShownEntry> entries;
    for (int r : *rows) {
        const Row row = ledger.rowAt(r);
        entries.append({row.value(key), row.value(value).value<Currency>()});
    }
    return entries;
}

void TFPagamentos::settle(const std::function<Settlement()>& payment) {
    try {
        // Only AccountChanged is handled here; any other exception goes on to the caller.
        keepReceipt(payment());
    } catch (const AccountChanged& changed) {
        // Nothing was paid: no change to give. The closing steps show the account as it is now.
        Label2->clear();
        Messages::warning(changed.message());
    }
}

void TFPagamentos::keepReceipt(const Settlement& settlement) {
    // Nothing is kept when no entry was settled and the payment was not partial.
    if (settlement.entries.isEmpty() && !settlement.partial)
        return;
    ReceiptReport::Receipt receipt;
    receipt.customer = DM->TabCadCliNOME.asString();
    receipt.settlement = settlement;
    // The amount handed over as typed, or as Enter showed it.
    try {
        // parseDisplayed reads the typed text or the display form that Enter wrote back. On a
        // BrolaviError the amount received stays unknown.
        receipt.received = Currency::parseDisplayed(Edit1->text());
    } catch (const BrolaviError&) {
        receipt.received.reset();
    }
    m_receipt = receipt;
    // The change shown is the confirmed payment's, as its receipt prints it.
    Label2->setText(ReceiptReport::change(receipt).format());
}

void TFPagamentos::BReciboClick() {
    if (!m_receipt) {
        Messages::warning(QStringLiteral("NENHUM PAGAMENTO PARA IMPRIMIR"));
        return;
    }
    ReceiptReport::Receipt receipt = *m_receipt;
    // The shop details are read at print time and go only into the copy; the kept receipt itself
    // does not change.
    receipt.shop = Shop(DM->FDConnection1).details();
    Printing::show(ReceiptReport::prepared(receipt), this);
}

// Gives the QR amount: the filtered total in Total, the typed whole amount in Parcial, or Pag_Sel
// in selection mode. Zero or less is refused, so Total with nothing open gives 0 and returns none.
std::optional<Currency> TFPagamentos::pixAmount() const {
    Currency amount;
    switch (RadioGroup1->itemIndex()) {
    case Total:
        amount = DM->TabDividas.aggregate(TDM::SumName).value_or(Currency());
        break;
    case Parcial: {
        const QString typed = Edit1->text().trimmed();
        if (typed.isEmpty()) {
            Messages::warning(QStringLiteral("FAVOR DIGITE O VALOR"));
            return std::nullopt;
        }
        if (!wholeAmount(typed)) {
            Messages::warning(QStringLiteral("VALOR INVÁLIDO PARA O PAGAMENTO PARCIAL"));
            return std::nullopt;
        }
        amount = Currency::parse(typed);
        break;
    }
    default:
        if (DBText3->text().isEmpty()) {
            Messages::warning(QStringLiteral("FAVOR SELECIONE UM REGISTRO NA TABELA A(S) CONTA(S) A PAGAR "));
            return std::nullopt;
        }
        amount = Pag_Sel;
    }
    if (amount.cents() <= 0) {
        Messages::warning(QStringLiteral("NENHUM VALOR A PAGAR"));
        return std::nullopt;
    }
    return amount;
}

void TFPagamentos::BPixClick() {
    // The PIX mark must be chosen first; this button does not choose it.
    if (formOfPayment() != LedgerWords::Pix) {
        Messages::plain(QStringLiteral("ESCOLHA PIX COMO FORMA DE PAGAMENTO"));
        return;
    }
    const ShopDetails shop = Shop(DM->FDConnection1).details();
    // A shop without a PIX key is refused before any amount is worked out.
    if (shop.pixKey.isEmpty()) {
        Messages::warning(QStringLiteral("CADASTRE A CHAVE PIX DA LOJA"));
        return;
    }
    const std::optional<Currency> amount = pixAmount();
    if (!amount)
        return;
    // Only the payment code and amount are shown here; nothing is written to the ledger.
    FPix->setPayment(PixCode::payload(shop, *amount), *amount);
    ModalHost::show(FPix);
    Edit1->setFocus();
}
