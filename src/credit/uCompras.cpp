/*
 * Shows one customer's purchases in a read-only grid, with their total. The constructor lays out
 * the name row, a six-column grid and the total row. bindData then creates the query with a sum
 * over the value column and binds the grid and the total to it, so it must run before FormShow.
 * setSource supplies the dataset whose current row names the customer. FormShow uses that row's
 * name and DATA to prepare and open the query, and FormClose closes only the query.
 */
#include "credit/uCompras.h"

#include "data/Purchases.h"
#include "data/uDM.h"
#include "platform/core/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/ScreenParts.h"
#include "platform/widgets/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFCompras* FCompras = nullptr;

TFCompras::TFCompras(QWidget* parent)
    : Form(QStringLiteral("Compras do Cliente"), {}, parent) {
    setObjectName(QStringLiteral("FCompras"));
    setWindowTitle(QStringLiteral("Compras do Cliente"));
    SpeedButton2 = closeButton();
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(14, 10, 14, 10);
    // The name label stays unbound here; setSource later binds it to the customer name of whatever
    // source it is given.
    DBText1 = ScreenParts::nameRow(body(), layout, QStringLiteral("Cliente:"), u"customerName").name;

    DBGrid1 = new DBGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data Compra"), Qt::AlignCenter, 90},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), left, 260},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), Qt::AlignCenter, 80},
                         {QStringLiteral("VALOR_UN"), QStringLiteral("Valor Unitário"), right, 110},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), right, 110},
                         {QStringLiteral("STATUS"), QStringLiteral("Modalidade"), Qt::AlignCenter, 100}});
    layout->addWidget(DBGrid1, 1);

    DBText2 = ScreenParts::totalRow(body(), layout);
    resize(820, 420);
}

TFCompras::~TFCompras() = default;

void TFCompras::bindData() {
    QCompras = new Query(DM->FDConnection1, this);
    // The total row reads this sum by the name TDM::SumName, the same name the binding below uses.
    QCompras->defineSum(TDM::SumName, ColumnName::TabDividas_VALOR);
    DSCompras = new DataSource(QCompras, this);
    DBGrid1->bind(DSCompras);
    DBText2->bind(DSCompras, TDM::SumName);
}

void TFCompras::setSource(DataSource* source) {
    // The source is only kept here; FormShow reads its current row each time the screen is shown.
    m_source = source;
    DBText1->bind(source, ColumnName::TabCadCli_NOME);
}

void TFCompras::FormShow() {
    const Dataset* row = m_source ? m_source->dataSet() : nullptr;
    // With no source, a closed dataset or no current record, prepare gets an empty name and a null
    // date instead of failing.
    const bool hasRow = row && row->isOpen() && row->recordNo() >= 0;
    Purchases::prepare(*QCompras, hasRow ? row->value(ColumnName::TabCadCli_NOME).toString() : QString(),
                       hasRow ? row->value(QStringLiteral("DATA")).toDate() : QDate());
    QCompras->open();
}

void TFCompras::FormClose() {
    // The customers are left as they are: the screen below may be showing or about to use the current one.
    QCompras->close();
}
