#include "platform/widgets/ScreenParts.h"

#include "platform/core/Errors.h"
#include "platform/widgets/DataWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ScreenParts {

QFrame* toolbar(QWidget* parent, QHBoxLayout*& row) {
    auto* strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("Toolbar"));
    strip->setStyleSheet(
        QStringLiteral("#Toolbar { background: #eef3f3; border-bottom: 1px solid #c5d3d3; }"
                       "QToolButton { padding: 4px 10px; font-weight: bold; color: #12504f; }"
                       "QToolButton:hover { background: #d9e7e6; border-radius: 3px; }"
                       "QToolButton:disabled { color: #9aa; }"));
    row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 4, 6, 4);
    return strip;
}

QToolButton* toolButton(const QString& name, const QString& caption, QWidget* parent, int minimumHeight) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setMinimumHeight(minimumHeight);
    return b;
}

SaleToolbar saleToolbar(QWidget* parent) {
    SaleToolbar t;
    t.bar = toolbar(parent, t.row);
    t.search = toolButton(QStringLiteral("BPesquisar"), QString(), t.bar);
    t.search->setToolTip(QStringLiteral("Pesquisar Clientes"));
    t.newItem = toolButton(QStringLiteral("BNovo"), QStringLiteral("Novo [F4]"), t.bar);
    t.finish = toolButton(QStringLiteral("BPagamento"), QStringLiteral("Finalizar Venda [F5]"), t.bar);
    t.edit = toolButton(QStringLiteral("BEditar"), QStringLiteral("Editar [F6]"), t.bar);
    t.remove = toolButton(QStringLiteral("BExcluir"), QStringLiteral("Excluir [F7]"), t.bar);
    for (QToolButton* b : {t.search, t.newItem, t.finish, t.edit, t.remove})
        t.row->addWidget(b);
    return t;
}

int wholeNumber(const QString& typed) {
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError::invalidValue(typed);
    return n;
}

DBText* totalRow(QWidget* parent, QBoxLayout* into, int minimumWidth) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* label = new QLabel(QStringLiteral("Valor Total"), parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* total = new DBText(parent);
    total->setObjectName(QStringLiteral("DBText2"));
    total->setMinimumWidth(minimumWidth);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #b71c1c;"));
    row->addWidget(label);
    row->addWidget(total);
    into->addLayout(row);
    return total;
}

} // namespace ScreenParts
