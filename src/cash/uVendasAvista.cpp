/*
 * Enters items that a customer pays for at once, then hands them to the payment screen. The
 * customer comes from the picker or, in walk-in mode, from the customer table bound to DBText1;
 * customerChosen only checks that a name is shown. BNovo opens the three item fields and shows
 * BConfirmar, whose visibility marks entering mode; Confirmar, or Enter in the value field, writes
 * the item through Ledger. Selecting a grid row copies it into the fields, BEditar puts that
 * ledger row in edit, and Enter in the value field then corrects it. Closing the screen closes its
 * tables, ends the cash sale and clears walk-in mode.
 */
#include "cash/uVendasAvista.h"

#include "credit/LedgerGrid.h"
#include "credit/uPagamentos.h"
#include "customers/uPesquisaCli.h"
#include "data/Ledger.h"
#include "data/uDM.h"
#include "platform/core/Currency.h"
#include "platform/core/Formats.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/InputRules.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/ScreenParts.h"
#include "platform/widgets/Style.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFVendasAvista* FVendasAvista = nullptr;

TFVendasAvista::TFVendasAvista(QWidget* parent)
    : Form(QStringLiteral("Vendas à Vista"), {}, parent) {
    setObjectName(QStringLiteral("FVendasAvista"));
    SpeedButton2 = closeButton();
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The shared sale toolbar supplies the five buttons; the stretch keeps them on the left.
    const ScreenParts::SaleToolbar toolbar = ScreenParts::saleToolbar(body());
    BPesquisar = toolbar.search;
    BNovo = toolbar.newItem;
    BPagamento = toolbar.finish;
    BEditar = toolbar.edit;
    BExcluir = toolbar.remove;
    toolbar.row->addStretch(1);
    layout->addWidget(toolbar.bar);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(14, 10, 14, 10);
    DBText1 = new DBText(body());
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setStyleSheet(Style::rules(u"customerName"));
    content->addWidget(DBText1);

    content->addLayout(buildItemEntry());

    DBGrid1 = new DBGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    using LedgerGrid::column;
    DBGrid1->setColumns(
        {column(ColumnName::TabDividas_DATA, 90), column(ColumnName::TabDividas_DESCRICAO, 300),
         column(ColumnName::TabDividas_QUANTIDADE, 90), column(ColumnName::TabDividas_VALOR_UN, 120),
         column(ColumnName::TabDividas_VALOR, 120)});
    content->addWidget(DBGrid1, 1);
    // The total row is created here and bound later, in bindData.
    DBText2 = ScreenParts::totalRow(body(), content);
    layout->addLayout(content, 1);

    connectHandlers();
    resize(860, 520);
}

QGridLayout* TFVendasAvista::buildItemEntry() {
    auto* item = new QGridLayout;
    Edit1 = new QLineEdit(body());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Descriptions longer than 150 characters are cut off while typing.
    Edit1->setMaxLength(150);
    InputRules::upperCase(Edit1);
    Edit3 = new QLineEdit(body());
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setAlignment(Qt::AlignRight);
    Edit3->setMaximumWidth(80);
    Edit2 = new QLineEdit(body());
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setAlignment(Qt::AlignRight);
    Edit2->setMaximumWidth(140);
    // The unit value takes money input, which Currency::parse reads later.
    InputRules::money(Edit2);
    BConfirmar = new QPushButton(QStringLiteral("Confirmar"), body());
    BConfirmar->setObjectName(QStringLiteral("BConfirmar"));
    BConfirmar->setAutoDefault(false);
    // Because the button never takes focus, typing stays in the fields. Enter in Edit2 reaches the
    // same confirm path through the event filter.
    BConfirmar->setFocusPolicy(Qt::NoFocus);
    BConfirmar->setStyleSheet(Style::rules(u"primaryButtonTall"));
    item->addWidget(new QLabel(QStringLiteral("Descrição:"), body()), 0, 0);
    item->addWidget(new QLabel(QStringLiteral("Quant:"), body()), 0, 1);
    item->addWidget(new QLabel(QStringLiteral("Valor Unitário:"), body()), 0, 2);
    item->addWidget(Edit1, 1, 0);
    item->addWidget(Edit3, 1, 1);
    item->addWidget(Edit2, 1, 2);
    item->addWidget(BConfirmar, 1, 3);
    item->setColumnStretch(0, 1);
    // Tab follows the columns: description, then quantity, then unit value.
    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, Edit2);
    return item;
}

void TFVendasAvista::connectHandlers() {
    on(BPesquisar, &QToolButton::clicked, [this] { BPesquisarClick(); });
    // Each toolbar button also answers its function key.
    action(BNovo, Qt::Key_F4, [this] { BNovoClick(); });
    action(BPagamento, Qt::Key_F5, [this] { BPagamentoClick(); });
    action(BEditar, Qt::Key_F6, [this] { BEditarClick(); });
    action(BExcluir, Qt::Key_F7, [this] { BExcluirClick(); });
    on(BConfirmar, &QPushButton::clicked, [this] { BConfirmarClick(); });
    on(DBGrid1, &QTableView::clicked, [this] { DBGrid1CellClick(); });
    // The fields show the row the user moved to by keys as well as by a click, so that Editar changes the row
    // they show. Not while an item or a row is being typed.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Runs only when the grid has focus, so selection moves made by code don't overwrite the
        // fields. It is skipped while an item is being entered or a ledger row is in edit, because
        // either would lose the typed values.
        if (DBGrid1->hasFocus() && !enteringItem() && DM->TabDividas.isOpen() && !DM->TabDividas.isEditing())
            guarded([this] { DBGrid1CellClick(); });
    });
    addFunctionKey(Qt::Key_F2, [this] {
        // In walk-in mode the customer is fixed, so F2 opens no picker.
        if (!AvulsoTrue)
            BPesquisarClick();
    });
    // Lets eventFilter see the Enter keys pressed in the unit value.
    Edit2->installEventFilter(this);
}

void TFVendasAvista::bindData() {
    DBGrid1->bind(&DM->DSDividas);
    // The total shows the sum defined under TDM::SumName on the ledger source.
    DBText2->bind(&DM->DSDividas, TDM::SumName);
}

bool TFVendasAvista::customerChosen() const {
    // The shown name is the only test: an empty name means no customer yet.
    return !DBText1->text().isEmpty();
}

void TFVendasAvista::setFieldsEditable(bool on) {
    for (QLineEdit* e : {Edit1, Edit3, Edit2})
        e->setReadOnly(!on);
}

bool TFVendasAvista::enteringItem() const {
    // Measured relative to the form, so the mode holds even while the form itself is hidden.
    return BConfirmar->isVisibleTo(this);
}

void TFVendasAvista::FormShow() {
    // Every showing starts outside any entry: the fields are read-only and empty, and Confirmar is
    // hidden.
    setFieldsEditable(false);
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(QString());
    if (AvulsoTrue) {
        // The walk-in customer needs no search, so the button is disabled and blank, and the name
        // is bound at once.
        BPesquisar->setEnabled(false);
        BPesquisar->setText(QString());
        BConfirmar->hide();
        DM->TabCadCli.open();
        DBText1->bind(&DM->DSCadCli, ColumnName::TabCadCli_NOME);
    } else {
        BPesquisar->setEnabled(true);
        BPesquisar->setText(QStringLiteral("Pesquisar\nClientes [F2]"));
        BConfirmar->hide();
        DM->TabCadCli.open();
        DBText1->setText(QString());
    }
}

void TFVendasAvista::FormClose() {
    DM->TabCadCli.close(); // a pending edit of a row is dropped with it
    DM->TabDividas.close();
    // Ends the cash sale begun when the customer was picked; walk-in mode lasts for one showing
    // only.
    DM->endCashSale();
    AvulsoTrue = false;
}

bool TFVendasAvista::eventFilter(QObject* watched, QEvent* event) {
    // The key is not consumed here; after Edit2Enter runs, it is passed on to Form::eventFilter.
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            guarded([this] { Edit2Enter(); });
    }
    return Form::eventFilter(watched, event);
}

void TFVendasAvista::BPesquisarClick() {
    // Shown modally, so customerPicked runs once the picker is closed.
    ModalHost::show(FPesquisaCli);
    customerPicked();
}

void TFVendasAvista::customerPicked() {
    // The name follows the current customer from the first showing of the picker on.
    DBText1->bind(&DM->DSCadCli, ColumnName::TabCadCli_NOME);
    // When the picker reports no choice, this returns after binding, without beginning a sale or
    // clearing the fields.
    if (!FPesquisaCli->customerChosen())
        return;
    // Begins the cash sale for the customer now current in the customer table, then empties the
    // item fields for the next entry.
    DM->beginCashSale();
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(QString());
}

void TFVendasAvista::BNovoClick() {
    // A row being corrected is finished (or dropped) before a new item starts.
    if (DM->TabDividas.isEditing())
        return;
    // Opened here as well, since an earlier check may have closed it.
    DM->TabCadCli.open();
    if (DM->TabCadCli.isEmpty()) {
        DM->TabCadCli.close();
        DM->TabDividas.close();
        Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
        return;
    }
    if (!customerChosen()) {
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE ANTES DE CADASTRAR UMA NOVA VENDA"));
        return;
    }
    Edit1->clear();
    Edit2->clear();
    // A new item starts with a quantity of 1.
    Edit3->setText(QStringLiteral("1"));
    Edit1->setFocus();
    setFieldsEditable(true);
    // Showing Confirmar switches on entering mode, which blocks Editar and stops the grid from
    // copying rows into the fields.
    BConfirmar->show();
}

void TFVendasAvista::BConfirmarClick() {
    // The three tables are opened before writing; the empty-table and no-customer checks close
    // some of them again.
    DM->TabCadCli.open();
    DM->TabDesc_Compras.open();
    TableDataset& ledger = DM->TabDividas;
    ledger.open();
    if (DM->TabCadCli.isEmpty()) {
        DM->TabCadCli.close();
        Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
        return;
    }
    if (!customerChosen()) {
        ledger.close();
        DM->TabCadCli.close();
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE "));
        return;
    }
    if (Edit1->text().isEmpty()) {
        Messages::warning(QStringLiteral("POR FAVOR DIGITE A DESCRIÇÃO "));
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().isEmpty()) {
        Messages::warning(QStringLiteral("POR FAVOR DIGITE O VALOR "));
        Edit2->setFocus();
        return;
    }
    // Both values are converted before the write. The fourth SaleItem value is the same quantity
    // as text: quantity 3 at a unit value of 2.50 gives unit 2.50, quantity 3 and "3".
    const int quantity = ScreenParts::wholeNumber(Edit3->text());
    const Currency unit = Currency::parse(Edit2->text());
    Ledger(*DM).cashSaleItem(DM->TabCadCliCODIGO.value(),
                             SaleItem{Edit1->text(), unit, quantity, QString::number(quantity)});
    // After the write, the fields return to the new-item state but read-only, and entering mode
    // ends.
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(QStringLiteral("1"));
    Edit1->setFocus();
    setFieldsEditable(false);
    BConfirmar->hide();
}

void TFVendasAvista::DBGrid1CellClick() {
    // Copies the current ledger row into the fields: the description, the unit value formatted as
    // currency, and the quantity.
    Edit1->setText(DM->TabDividasDESCRICAO.asString());
    Edit2->setText(DM->TabDividasVALOR_UN.asCurrency().format());
    Edit3->setText(DM->TabDividasQUANTIDADE.asString());
}

void TFVendasAvista::BEditarClick() {
    // Not in the middle of entering a new item, and only with an item listed to correct (a description typed
    // before any customer's items are listed has no row behind it).
    TableDataset& ledger = DM->TabDividas;
    // A non-empty Edit1 stands for a row copied into the fields by a grid selection.
    if (Edit1->text().isEmpty() || enteringItem() || !ledger.isOpen() || ledger.isEmpty())
        return;
    // The row stays in edit until Enter in the value field stores the correction; meanwhile Novo
    // and Pagamento do nothing.
    ledger.edit();
    Edit1->setFocus();
    setFieldsEditable(true);
}

void TFVendasAvista::Edit2Enter() {
    TableDataset& ledger = DM->TabDividas;
    // Outside a correction, Enter acts as Confirmar, with all of its checks.
    if (!ledger.isEditing()) {
        BConfirmarClick();
        return;
    }
    if (Edit1->text().isEmpty())
        return;
    // Every value converts before the row is touched, so a refused one leaves it as it was.
    const int quantity = ScreenParts::wholeNumber(Edit3->text());
    const Currency unit = Currency::parse(Edit2->text());
    // Writes the corrected values into the row in edit, then makes the fields read-only again.
    Ledger(*DM).correctCashSaleItem(SaleItem{Edit1->text(), unit, quantity, QString::number(quantity)});
    setFieldsEditable(false);
}

void TFVendasAvista::BExcluirClick() {
    TableDataset& ledger = DM->TabDividas;
    if (!ledger.isOpen() || ledger.isEmpty()) {
        Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
        return;
    }
    if (!Messages::confirm(QStringLiteral("Deseja Realmente Excluir?")))
        return;
    // Deletes the ledger's current row, the one selected in the grid.
    Ledger(*DM).deleteCurrentEntry();
}

void TFVendasAvista::BPagamentoClick() {
    // The payment lists the items again, which would end a correction under way: the Enter that follows
    // would then store the corrected fields as a new item.
    if (DM->TabDividas.isEditing())
        return;
    // The customer table is opened by FormShow; a closed or empty table means there is no customer
    // data.
    if (!DM->TabCadCli.isOpen() || DM->TabCadCli.isEmpty()) {
        Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
        return;
    }
    if (!customerChosen()) {
        DM->TabCadCli.close();
        DM->TabDividas.close();
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE"));
        return;
    }
    // Tells the payment screen it is working for a cash sale, then shows it modally.
    FPagamentos->setFromCashSale(true);
    ModalHost::show(FPagamentos);
}
