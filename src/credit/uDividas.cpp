/*
 * Runs the credit ledger screen: a toolbar, the chosen customer's name, a grid of that customer's
 * entries and their total. A customer is chosen through the search picker, after which the shared
 * ledger table in DM is opened and filtered to the customer's credit account. New entries,
 * payments, corrections, deletion, the booklet and the spreadsheet all act on the customer and
 * ledger tables held by DM. A customer counts as chosen only while the name label shows text, and
 * FormShow empties it. Most actions first drop an unconfirmed correction, so a half-edited row is
 * never left pending behind another screen.
 */
#include "credit/uDividas.h"

#include "credit/BookletReport.h"
#include "credit/LedgerGrid.h"
#include "credit/uNovaDivida.h"
#include "credit/uPagamentos.h"
#include "customers/uPesquisaCli.h"
#include "data/Booklet.h"
#include "data/Ledger.h"
#include "data/Shop.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/ScreenParts.h"
#include "platform/widgets/Style.h"
#include "reports/Printing.h"
#include "reports/SpreadsheetExport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFDividas* FDividas = nullptr;

TFDividas::TFDividas(QWidget* parent)
    : Form(QStringLiteral("Vendas à Prazo"), {}, parent) {
    setObjectName(QStringLiteral("FDividas"));
    setWindowTitle(QStringLiteral("Lançamentos"));
    SpeedButton2 = closeButton();
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ScreenParts::SaleToolbar toolbar = ScreenParts::saleToolbar(body());
    BPesquisar = toolbar.search;
    BNovo = toolbar.newItem;
    BPagamento = toolbar.finish;
    BEditar = toolbar.edit;
    BExcluir = toolbar.remove;
    // The booklet and spreadsheet buttons go after the shared toolbar's own buttons, and the
    // stretch keeps the whole row packed to the left.
    BCarne = ScreenParts::toolButton(QStringLiteral("BCarne"), QStringLiteral("Carnê [F8]"), toolbar.bar);
    toolbar.row->addWidget(BCarne);
    BPlanilha =
        ScreenParts::toolButton(QStringLiteral("BPlanilha"), QStringLiteral("Planilha [F12]"), toolbar.bar);
    toolbar.row->addWidget(BPlanilha);
    toolbar.row->addStretch(1);
    layout->addWidget(toolbar.bar);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(14, 10, 14, 10);
    DBText1 = ScreenParts::nameRow(body(), content, QStringLiteral("Cliente:"), u"customerName").name;

    DBGrid1 = new DBGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(LedgerGrid::entryColumns(250));
    LedgerGrid::colourRows(DBGrid1);
    content->addWidget(DBGrid1, 1);

    DBText2 = ScreenParts::totalRow(body(), content);
    layout->addLayout(content, 1);

    on(BPesquisar, &QToolButton::clicked, [this] { BPesquisarClick(); });
    on(BNovo, &QToolButton::clicked, [this] { BNovoClick(); });
    on(BPagamento, &QToolButton::clicked, [this] { BPagamentoClick(); });
    on(BEditar, &QToolButton::clicked, [this] { BEditarClick(); });
    on(BExcluir, &QToolButton::clicked, [this] { BExcluirClick(); });
    on(BCarne, &QToolButton::clicked, [this] { BCarneClick(); });
    action(BPlanilha, Qt::Key_F12, [this] { BPlanilhaClick(); });
    // Each function key clicks its button, so a key and a mouse click run the same handler.
    addFunctionKey(Qt::Key_F2, [this] { BPesquisar->click(); });
    addFunctionKey(Qt::Key_F4, [this] { BNovo->click(); });
    addFunctionKey(Qt::Key_F5, [this] { BPagamento->click(); });
    addFunctionKey(Qt::Key_F6, [this] { BEditar->click(); });
    addFunctionKey(Qt::Key_F7, [this] { BExcluir->click(); });
    addFunctionKey(Qt::Key_F8, [this] { BCarne->click(); });
    resize(900, 520);
}

void TFDividas::bindData() {
    DBGrid1->bind(&DM->DSDividas);
    DBText2->bind(&DM->DSDividas, TDM::SumName);
}

bool TFDividas::customerChosen() const {
    // Judged by the label alone: it is empty after FormShow and fills only once customerPicked has
    // bound it to the customer table.
    return !DBText1->text().isEmpty();
}

void TFDividas::dropCorrection() {
    // Outside edit mode there is nothing to drop; otherwise the grid goes read-only before the
    // pending edit is cancelled.
    if (!DM->TabDividas.isEditing())
        return;
    DBGrid1->setEditable(false);
    DM->TabDividas.cancel();
}

void TFDividas::FormShow() {
    DM->TabCadCli.open();
    // Emptying the name makes every action treat the customer as not chosen until the picker runs
    // again.
    DBText1->setText(QString());
    DBGrid1->setEditable(false);
    BPesquisar->setText(QStringLiteral("Pesquisar\nClientes [F2]"));
}

void TFDividas::FormClose() {
    dropCorrection();
    // Both shared tables are closed on leaving, after any pending correction has been cancelled.
    DM->TabCadCli.close();
    DM->TabDividas.close();
}

bool TFDividas::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* focus = QApplication::focusWidget();
    // Enter is taken only while focus is on the grid or one of its children, such as an open cell
    // editor.
    if (enter && focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus))) {
        DBGrid1KeyPress();
        return true; // the grid's own editor must not see this Enter a second time
    }
    return false;
}

void TFDividas::BPesquisarClick() {
    dropCorrection();
    ModalHost::show(FPesquisaCli);
    customerPicked();
}

void TFDividas::customerPicked() {
    // The name follows the current customer from the first showing of the picker on.
    DBText1->bind(&DM->DSCadCli, ColumnName::TabCadCli_NOME);
    // When the picker reports no choice, the ledger is left as it was and only the label binding
    // changes.
    if (!FPesquisaCli->customerChosen())
        return;
    DM->TabDividas.open();
    DM->filterCustomerLedger(LedgerWords::creditAccountCondition());
}

void TFDividas::BNovoClick() {
    dropCorrection();
    DM->TabCadCli.open();
    // An empty customer table closes both tables and refuses. With customers present but none
    // chosen, only a warning is shown and the tables stay open.
    if (DM->TabCadCli.isEmpty()) {
        DM->TabCadCli.close();
        DM->TabDividas.close();
        Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
    } else if (!customerChosen()) {
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE ANTES DE CADASTRAR UMA NOVA DIVIDA"));
    } else {
        ModalHost::show(FNovaDivida);
    }
}

void TFDividas::BPagamentoClick() {
    dropCorrection();
    DM->TabCadCli.open();
    DM->TabDividas.open();
    if (DM->TabCadCli.isEmpty()) {
        Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
    } else if (!customerChosen()) {
        DM->TabCadCli.close();
        DM->TabDividas.close();
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE"));
    } else {
        // The filter is reset with an empty condition here; the payment screen applies its own
        // account condition when it is shown.
        DBGrid1->bind(&DM->DSDividas);
        DBText1->bind(&DM->DSCadCli, ColumnName::TabCadCli_NOME);
        DM->filterCustomerLedger(QString());
        // Opened from the ledger and not from a cash sale, so the payment screen lists the ledger
        // accounts and lets the mode be chosen.
        FPagamentos->setFromCashSale(false);
        ModalHost::show(FPagamentos);
    }
}

void TFDividas::BEditarClick() {
    if (!DM->TabDividas.isOpen() || DM->TabDividas.isEmpty()) {
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE"));
        return;
    }
    // The row stays in edit mode until Enter in the grid saves it or dropCorrection cancels it.
    DM->TabDividas.edit();
    // Only the description, the quantity and the unit value may be corrected.
    DBGrid1->setEditable(true, {0, 3, 4, 6});
}

void TFDividas::DBGrid1KeyPress() {
    if (!DM->TabDividas.isEditing()) {
        Messages::warning(QStringLiteral("PARA EDITAR CLICK NO BOTÃO EDITAR"));
        return;
    }
    // A value that does not convert leaves the entry in correction, nothing stored.
    if (!DBGrid1->finishEditing())
        return;
    // Ledger stores the edited row. The grid becomes read-only again only after that, so a failing
    // save leaves the row open for another try.
    Ledger(*DM).saveCorrection();
    DBGrid1->setEditable(false);
}

void TFDividas::BExcluirClick() {
    dropCorrection();
    if (!DM->TabDividas.isOpen() || DM->TabDividas.isEmpty()) {
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE"));
        return;
    }
    // Only the grid's current ledger row is deleted, and only after the user confirms.
    if (!Messages::confirm(QStringLiteral("Deseja Realmente Excluir?")))
        return;
    Ledger(*DM).deleteCurrentEntry();
}

void TFDividas::BCarneClick() {
    dropCorrection();
    // A chosen name is not enough: the customer table must also be open and hold rows, because its
    // current row supplies the code and the address fields.
    if (!customerChosen() || !DM->TabCadCli.isOpen() || DM->TabCadCli.isEmpty()) {
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE"));
        return;
    }
    // The open instalments are read from the database by customer code, apart from the rows the
    // grid shows.
    const QVector<OpenInstalment> open =
        Booklet::openInstalments(DM->FDConnection1, DM->TabCadCliCODIGO.value());
    if (open.isEmpty()) {
        Messages::warning(QStringLiteral("NENHUMA PARCELA EM ABERTO PARA ESTE CLIENTE"));
        return;
    }
    const BookletCustomer customer{DM->TabCadCliNOME.asString(),     DM->TabCadCliCPF.asString(),
                                   DM->TabCadCliENDERECO.asString(), DM->TabCadCliNUMERO.asString(),
                                   DM->TabCadCliBAIRRO.asString(),   DM->TabCadCliCIDADE.asString(),
                                   DM->TabCadCliESTADO.asString()};
    // The shop details are read when the booklet is printed, so it carries the shop's current
    // data.
    Printing::show(BookletReport::prepare(Shop(DM->FDConnection1).details(), customer, open), this);
}

void TFDividas::BPlanilhaClick() {
    dropCorrection();
    if (!customerChosen() || !DM->TabCadCli.isOpen() || DM->TabCadCli.isEmpty()) {
        Messages::warning(QStringLiteral("POR FAVOR SELECIONE O CLIENTE"));
        return;
    }
    const QString name = DM->TabCadCliNOME.asString();
    // The file name is built from the customer's name, the grid's own columns give the layout, and
    // only the value column is passed for totalling.
    SpreadsheetExport::save(this, SpreadsheetExport::fileName(QStringLiteral("Conta ") + name), name,
                            DBGrid1->datasetModel()->columns(), &DM->TabDividas,
                            {ColumnName::TabDividas_VALOR});
}
