/*
 * Lists ledger entries for a cash-flow consultation and acts on the listed rows. consultation()
 * turns the selectors into a CashFlow::Consultation: all customers or one by name; unpaid, paid or
 * overdue; and a period with an optional date range. CashFlow::prepare writes it into QConsulta
 * before the query opens. Every change of a selector closes the query, so an open query always
 * matches the selectors on screen, which the reminder relies on. The grid, the total, and the
 * print, spreadsheet, purchases, delete and reminder actions all read from QConsulta and its
 * current row; deleting is offered only to a master user.
 */
#include "consultation/uConsulta.h"

#include "consultation/CashFlowReport.h"
#include "credit/LedgerGrid.h"
#include "credit/uCompras.h"
#include "credit/uDividas.h"
#include "customers/uPesquisaCli.h"
#include "data/Ledger.h"
#include "data/OverdueReminder.h"
#include "data/Shop.h"
#include "data/Users.h"
#include "data/uDM.h"
#include "platform/core/Clock.h"
#include "platform/core/Formats.h"
#include "platform/core/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/ScreenParts.h"
#include "platform/widgets/Style.h"
#include "reports/Printing.h"
#include "reports/ReportLayout.h"
#include "reports/SpreadsheetExport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFConsulta* FConsulta = nullptr;

namespace {

QDateEdit* datePicker(const QString& name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(Formats::ShortDate);
    picker->setStyleSheet(Style::rules(u"datePicker"));
    return picker;
}

} // namespace

TFConsulta::TFConsulta(QWidget* parent)
    : Form(QStringLiteral("Fluxo de Caixa"), {}, parent)
    , Relatorio(CashFlowReport::relatorio()) {
    setObjectName(QStringLiteral("FConsulta"));
    // The window title differs from the title given to Form.
    setWindowTitle(QStringLiteral("Consultas"));
    SpeedButton4 = closeButton();
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());
    auto* content = new QVBoxLayout;
    content->setContentsMargins(14, 10, 14, 10);
    content->addLayout(buildSelectors());
    const ScreenParts::NameRow name =
        ScreenParts::nameRow(body(), content, QStringLiteral("Nome:"), u"heading");
    Label3 = name.caption;
    DBText1 = name.name;

    DBGrid1 = new DBGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    using LedgerGrid::column;
    DBGrid1->setColumns(
        {column(ColumnName::TabDividas_DATA, 85, QStringLiteral("Data Compra")),
         column(ColumnName::TabCadCli_NOME, 170), column(ColumnName::TabCadCli_TELEFONE, 105),
         column(ColumnName::TabDividas_DESCRICAO, 165), column(ColumnName::TabDividas_PARCELA, 85),
         column(ColumnName::TabDividas_QUANTIDADE, 75), column(ColumnName::TabDividas_VALOR_UN, 95),
         column(ColumnName::TabDividas_VALOR, 95), column(ColumnName::TabDividas_DATA_VENC, 85),
         column(ColumnName::TabDividas_DATA_PAG, 130), column(ColumnName::TabDividas_FORM_PAG, 110)});
    // Row colours come from LedgerGrid, with dark green passed in.
    LedgerGrid::colourRows(DBGrid1, QColor(Qt::darkGreen));
    content->addWidget(DBGrid1, 1);

    DBText2 = ScreenParts::totalRow(body(), content, 160);
    layout->addLayout(content, 1);

    connectHandlers();
    resize(1260, 640);
}

QWidget* TFConsulta::buildToolbar() {
    QHBoxLayout* tools = nullptr;
    auto* toolbar = ScreenParts::toolbar(body(), tools);
    BConsultar =
        ScreenParts::toolButton(QStringLiteral("BConsultar"), QStringLiteral("Pesquisar [F4]"), toolbar);
    // Delete sits alone in Panel6 so FormShow can hide it from users who are not masters.
    Panel6 = new QFrame(toolbar);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* panelLayout = new QHBoxLayout(Panel6);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    BExcluir = ScreenParts::toolButton(QStringLiteral("BExcluir"), QStringLiteral("Excluir [F7]"), Panel6);
    panelLayout->addWidget(BExcluir);
    BCompras = ScreenParts::toolButton(QStringLiteral("BCompras"),
                                       QStringLiteral(" Compras do Cliente [F11]"), toolbar);
    BImprimir =
        ScreenParts::toolButton(QStringLiteral("BImprimir"), QStringLiteral("Imprimir [F10]"), toolbar);
    BPlanilha =
        ScreenParts::toolButton(QStringLiteral("BPlanilha"), QStringLiteral("Planilha [F12]"), toolbar);
    tools->addWidget(BConsultar);
    tools->addWidget(Panel6);
    tools->addWidget(BCompras);
    BLembrete =
        ScreenParts::toolButton(QStringLiteral("BLembrete"), QStringLiteral("Lembrete [F8]"), toolbar);
    // BLembrete is created before these two but added after them, so it ends up last.
    tools->addWidget(BImprimir);
    tools->addWidget(BPlanilha);
    tools->addWidget(BLembrete);
    tools->addStretch(1);
    return toolbar;
}

QHBoxLayout* TFConsulta::buildSelectors() {
    auto* selectors = new QHBoxLayout;
    // Item 0 is every customer and item 1 is one customer by name; nameChosen tests for 1.
    RadioGroup1 = new RadioGroup(QStringLiteral("Tipo Consulta"),
                                 {QStringLiteral("Todos"), QStringLiteral("Nome")}, body());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The item index is cast straight to CashFlow::Kind, so the items must follow that enum's
    // order.
    RadioGroup2 = new RadioGroup(
        QStringLiteral("Opções"),
        {QStringLiteral("Não Pagas"), QStringLiteral("Pagas"), QStringLiteral("Vencidas")}, body());
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    auto* period = new QGroupBox(QStringLiteral("Período"), body());
    auto* periodLayout = new QVBoxLayout(period);
    ComboBox1 = new QComboBox(period);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The period index is likewise cast to CashFlow::Period and compared with Period::Custom, so
    // the order matters here too.
    ComboBox1->addItems({QStringLiteral("Hoje"), QStringLiteral("Mês Atual"), QStringLiteral("Todo Período"),
                         QStringLiteral("Personalizado")});
    auto* range = new QHBoxLayout;
    DateTimePicker1 = datePicker(QStringLiteral("DateTimePicker1"), period);
    DateTimePicker2 = datePicker(QStringLiteral("DateTimePicker2"), period);
    range->addWidget(DateTimePicker1);
    range->addWidget(new QLabel(QStringLiteral("Até:"), period));
    range->addWidget(DateTimePicker2);
    periodLayout->addWidget(ComboBox1);
    periodLayout->addLayout(range);
    BPesquisar = ScreenParts::toolButton(QStringLiteral("BPesquisar"), QString(), body());
    BPesquisar->setToolTip(QStringLiteral("Pesquisar Clientes"));
    selectors->addWidget(RadioGroup1);
    selectors->addWidget(RadioGroup2);
    selectors->addWidget(period);
    selectors->addWidget(BPesquisar);
    selectors->addStretch(1);
    return selectors;
}

void TFConsulta::connectHandlers() {
    on(RadioGroup1, &RadioGroup::clicked, [this] { RadioGroup1Click(); });
    on(RadioGroup2, &RadioGroup::clicked, [this] { RadioGroup2Click(); });
    on(ComboBox1, &QComboBox::currentIndexChanged, [this] { ComboBox1Change(); });
    on(BPesquisar, &QToolButton::clicked, [this] { BPesquisarClick(); });
    on(BExcluir, &QToolButton::clicked, [this] { BExcluirClick(); });
    action(BConsultar, Qt::Key_F4, [this] { BConsultarClick(); });
    action(BCompras, Qt::Key_F11, [this] { BComprasClick(); });
    action(BImprimir, Qt::Key_F10, [this] { BImprimirClick(); });
    action(BPlanilha, Qt::Key_F12, [this] { BPlanilhaClick(); });
    action(BLembrete, Qt::Key_F8, [this] { BLembreteClick(); });
    // F2 opens the customer picker only in by-name mode, where its button is visible.
    addFunctionKey(Qt::Key_F2, [this] {
        if (nameChosen())
            BPesquisarClick();
    });
    // Only who sees the delete button may delete.
    addFunctionKey(Qt::Key_F7, [this] {
        if (m_master)
            BExcluirClick();
    });
}

TFConsulta::~TFConsulta() = default;

void TFConsulta::bindData() {
    // Created here and owned by the form, starting from the statement CashFlow gives for the
    // initial state.
    QConsulta = new Query(DM->FDConnection1, this);
    QConsulta->setSql(CashFlow::initialStatement());
    // The sum of the value column backs the total under TDM::SumName.
    QConsulta->defineSum(TDM::SumName, ColumnName::TabDividas_VALOR);
    DSConsulta = new DataSource(QConsulta, this);
    DBGrid1->bind(DSConsulta);
    DBText2->bind(DSConsulta, TDM::SumName);
    // Every unpaid entry of a big shop takes the database about a second to add up: the rows come first.
    DBText2->setDeferSlowValues(true);
    // The name follows the customer table's current row, which the picker moves.
    DBText1->bind(&DM->DSCadCli, ColumnName::TabCadCli_NOME);
}

bool TFConsulta::nameChosen() const {
    return RadioGroup1->itemIndex() == 1;
}

bool TFConsulta::hasCurrentRow() const {
    // The query must be open and positioned on a row; an open query without rows does not count.
    return QConsulta->isOpen() && QConsulta->recordNo() >= 0;
}

CashFlow::Consultation TFConsulta::consultation() const {
    CashFlow::Consultation c;
    c.scope = nameChosen() ? CashFlow::Scope::OneCustomer : CashFlow::Scope::AllCustomers;
    // max(0, ...) maps "nothing selected" (-1) to the first item, so the casts never take a
    // negative value.
    c.kind = CashFlow::Kind(std::max(0, RadioGroup2->itemIndex()));
    c.period = CashFlow::Period(std::max(0, ComboBox1->currentIndex()));
    c.from = DateTimePicker1->date();
    c.to = DateTimePicker2->date();
    // The name is filled only for the one-customer scope, and only when the customer table has a
    // row to read it from.
    if (c.scope == CashFlow::Scope::OneCustomer && DM->TabCadCli.isOpen() && !DM->TabCadCli.isEmpty())
        c.customerName = DM->TabCadCliNOME.asString();
    return c;
}

void TFConsulta::FormShow() {
    // Read on each showing, so a change of user between showings is picked up.
    m_master = Users(*DM).currentIsMaster();
    Panel6->setVisible(m_master);
    Label3->hide();
    DBText1->hide();
    QConsulta->close();
    RadioGroup1->setItemIndex(0);
    // Called by hand because setting the index in code need not emit a click; it hides the picker
    // button and closes the query.
    RadioGroup1Click();
    RadioGroup2->setItemIndex(0);
    ComboBox1->setCurrentIndex(0);
    // setCurrentIndex emits nothing when the index is already 0, so the handler is called directly
    // to set the date pickers' state.
    ComboBox1Change();
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
}

void TFConsulta::FormClose() {
    QConsulta->close();
    DM->TabCadCli.close();
    DM->TabDividas.close();
}

void TFConsulta::RadioGroup1Click() {
    if (nameChosen()) {
        BPesquisar->setText(QStringLiteral("Pesquisar\nClientes [F2]"));
        BPesquisar->show();
        return;
    }
    // Switching to all customers hides the picker and the name, and drops the listing.
    BPesquisar->hide();
    Label3->hide();
    DBText1->hide();
    QConsulta->close();
}

void TFConsulta::RadioGroup2Click() {
    QConsulta->close();
}

void TFConsulta::ComboBox1Change() {
    // Closing first keeps the open query in line with the selectors; the dates are editable only
    // for the custom period.
    QConsulta->close();
    const bool custom = ComboBox1->currentIndex() == int(CashFlow::Period::Custom);
    DateTimePicker1->setEnabled(custom);
    DateTimePicker2->setEnabled(custom);
}

void TFConsulta::BPesquisarClick() {
    if (!nameChosen())
        return;
    // Modal: the caption and name appear once the picker is closed. The old listing is dropped
    // because it may belong to another customer.
    ModalHost::show(FPesquisaCli);
    Label3->show();
    DBText1->show();
    QConsulta->close();
}

void TFConsulta::BConsultarClick() {
    DM->TabCadCli.open();
    DM->TabDividas.open();
    // With no period chosen, nothing is queried.
    if (ComboBox1->currentIndex() < 0)
        return;
    // A custom range that starts after it ends, such as the 10th to the 5th, is refused, and both
    // dates go back to today.
    if (ComboBox1->currentIndex() == int(CashFlow::Period::Custom) &&
        DateTimePicker1->date() > DateTimePicker2->date()) {
        Messages::warning(
            QStringLiteral("INTERVALO DE DATAS INVÁLIDO, A DATA INICIAL É MAIOR QUE A DATA FINAL!"));
        DateTimePicker1->setDate(Clock::today());
        DateTimePicker2->setDate(Clock::today());
        DM->TabDividas.close();
        // The statement held from before is shown again.
        QConsulta->open();
        return;
    }
    const CashFlow::Consultation c = consultation();
    if (c.period == CashFlow::Period::Custom) {
        // Inicio and Final hold the custom range as formatted text; they change only for a custom
        // period.
        Inicio = Formats::date(c.from);
        Final = Formats::date(c.to);
    }
    // prepare sets the statement from the selectors, and the open that follows runs it.
    CashFlow::prepare(*QConsulta, c);
    QConsulta->open();
}

void TFConsulta::BExcluirClick() {
    // After a refused date range the grid shows the earlier rows again but the ledger is closed: that is no
    // consultation to delete from.
    if (!DM->TabDividas.isOpen() || !hasCurrentRow()) {
        Messages::warning(QStringLiteral("BANCO DE DADOS VAZIO"));
        return;
    }
    if (Messages::confirm(QStringLiteral("Deseja Realmente Excluir?")))
        Ledger(*DM).deleteEntry(QConsulta->value(QStringLiteral("CODIGO")));
    // The listing is run again whether or not the deletion was confirmed, so the grid follows the
    // ledger.
    BConsultarClick();
}

void TFConsulta::BComprasClick() {
    if (!hasCurrentRow())
        return;
    // The purchases screen reads the consultation's source, so it follows the current row.
    FCompras->setSource(DSConsulta);
    ModalHost::show(FCompras);
}

void TFConsulta::BImprimirClick() {
    // Prints only an open consultation, with its headline rebuilt from the current selectors.
    if (!QConsulta->isOpen() || ComboBox1->currentIndex() < 0)
        return;
    CashFlowReport::setHeadline(Relatorio, consultation());
    // The report's rows come from QConsulta under the name "DBRelatorio".
    Report::PositionSource rows(QStringLiteral("DBRelatorio"), *QConsulta);
    Report::Document pages(Relatorio, rows);
    Printing::show(pages, this);
}

void TFConsulta::BPlanilhaClick() {
    // The spreadsheet takes the grid's columns and reads its rows from the query, with the value
    // column passed separately.
    SpreadsheetExport::save(this, SpreadsheetExport::fileName(QStringLiteral("Fluxo de Caixa")),
                            QStringLiteral("Fluxo de Caixa"), DBGrid1->datasetModel()->columns(), QConsulta,
                            {ColumnName::TabDividas_VALOR});
}

void TFConsulta::BLembreteClick() {
    // Any change of the kind closes the query, so an open one with "Vencidas" chosen lists overdue entries.
    if (RadioGroup2->itemIndex() != int(CashFlow::Kind::Overdue) || !hasCurrentRow()) {
        Messages::warning(QStringLiteral("LISTE AS VENCIDAS E SELECIONE O CLIENTE"));
        return;
    }
    const QString name = QConsulta->value(ColumnName::TabCadCli_NOME).toString();
    // Fetches the entries overdue as of today for the row's customer code, not just the rows
    // listed.
    const QVector<OverdueEntry> entries = OverdueReminder::overdueEntries(
        DM->FDConnection1, QConsulta->value(QStringLiteral("CLIENTE")), Clock::today());
    if (entries.isEmpty()) {
        Messages::warning(QStringLiteral("NENHUMA CONTA VENCIDA EM ABERTO PARA ESTE CLIENTE"));
        return;
    }
    // The message names the customer, lists the entries and adds the shop's details.
    const QString message = OverdueReminder::message(name, entries, Shop(DM->FDConnection1).details());
    // The phone column is checked before any link is built, and the problem found decides what is
    // copied.
    const OverdueReminder::WhatsAppNumber number =
        OverdueReminder::whatsAppNumber(QConsulta->value(QStringLiteral("TELEFONE")).toString());
    if (number.problem == OverdueReminder::PhoneProblem::None) {
        // With a usable number, the clipboard gets the message, a blank line, and a link built
        // from the number's digits and the message.
        QGuiApplication::clipboard()->setText(message + QStringLiteral("\n\n") +
                                              OverdueReminder::link(number.digits, message));
        Messages::plain(
            QStringLiteral("MENSAGEM COPIADA PARA A ÁREA DE TRANSFERÊNCIA, COM O LINK DO WHATSAPP"));
        return;
    }
    // Without a usable number, only the message is copied, and the warning says why.
    QGuiApplication::clipboard()->setText(message);
    switch (number.problem) {
    case OverdueReminder::PhoneProblem::Missing:
        Messages::warning(QStringLiteral("CLIENTE SEM TELEFONE: MENSAGEM COPIADA SEM O LINK DO WHATSAPP"));
        break;
    case OverdueReminder::PhoneProblem::NoAreaCode:
        Messages::warning(
            QStringLiteral("TELEFONE DO CLIENTE SEM DDD: MENSAGEM COPIADA SEM O LINK DO WHATSAPP"));
        break;
    // Any other problem is reported as an invalid number.
    default:
        Messages::warning(
            QStringLiteral("TELEFONE DO CLIENTE INVÁLIDO: MENSAGEM COPIADA SEM O LINK DO WHATSAPP"));
        break;
    }
}
