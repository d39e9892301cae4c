/*
 * Builds the pieces several screens share: a styled toolbar strip with its button row, flat
 * toolbar buttons, the sale toolbar made from five of them, a caption-and-name row, a
 * right-aligned total row, and a strict whole-number parse. Each builder makes its widgets
 * children of the given parent and hands back pointers; the row builders also add their layout to
 * the caller's box layout. Looks come from Style::rules, which throws for a section the sheet
 * lacks.
 */
#include "platform/widgets/ScreenParts.h"

#include "platform/core/Errors.h"
#include "platform/widgets/DataWidgets.h"
#include "platform/widgets/Style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ScreenParts {

// row is an out-parameter: the layout is built on the strip, so the strip owns it and the caller
// appends the buttons and any stretch.
QFrame* toolbar(QWidget* parent, QHBoxLayout*& row) {
    auto* strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("Toolbar"));
    strip->setStyleSheet(Style::rules(u"toolbar"));
    row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 4, 6, 4);
    return strip;
}

QToolButton* toolButton(const QString& name, const QString& caption, QWidget* parent, int minimumHeight) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    // Without focus, a click leaves the keyboard focus in the field being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setMinimumHeight(minimumHeight);
    return b;
}

SaleToolbar saleToolbar(QWidget* parent) {
    SaleToolbar t;
    t.bar = toolbar(parent, t.row);
    // Empty caption here; the screen gives the search button its own text later.
    t.search = toolButton(QStringLiteral("BPesquisar"), QString(), t.bar);
    t.search->setToolTip(QStringLiteral("Pesquisar Clientes"));
    t.newItem = toolButton(QStringLiteral("BNovo"), QStringLiteral("Novo [F4]"), t.bar);
    t.finish = toolButton(QStringLiteral("BPagamento"), QStringLiteral("Finalizar Venda [F5]"), t.bar);
    t.edit = toolButton(QStringLiteral("BEditar"), QStringLiteral("Editar [F6]"), t.bar);
    t.remove = toolButton(QStringLiteral("BExcluir"), QStringLiteral("Excluir [F7]"), t.bar);
    // Added left to right in this order, search first.
    for (QToolButton* b : {t.search, t.newItem, t.finish, t.edit, t.remove})
        t.row->addWidget(b);
    return t;
}

// The line layout is made without a parent; addLayout on into takes it over.
NameRow nameRow(QWidget* parent, QBoxLayout* into, const QString& caption, QStringView nameStyle) {
    NameRow row;
    auto* line = new QHBoxLayout;
    row.caption = new QLabel(caption, parent);
    row.caption->setStyleSheet(Style::rules(u"muted"));
    row.name = new DBText(parent);
    row.name->setObjectName(QStringLiteral("DBText1"));
    row.name->setStyleSheet(Style::rules(nameStyle));
    line->addWidget(row.caption);
    // Stretch 1 lets the name take all the width the caption leaves.
    line->addWidget(row.name, 1);
    into->addLayout(line);
    return row;
}

// Trimmed first, so " 12 " gives 12; empty text, a fraction, letters or a number past int's range
// leave ok false and throw with the text as typed.
int wholeNumber(const QString& typed) {
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError::invalidValue(typed);
    return n;
}

DBText* totalRow(QWidget* parent, QBoxLayout* into, int minimumWidth) {
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the label and the total against the right edge.
    row->addStretch(1);
    auto* label = new QLabel(QStringLiteral("Valor Total"), parent);
    label->setStyleSheet(Style::rules(u"bold"));
    auto* total = new DBText(parent);
    total->setObjectName(QStringLiteral("DBText2"));
    total->setMinimumWidth(minimumWidth);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setStyleSheet(Style::rules(u"total"));
    row->addWidget(label);
    row->addWidget(total);
    into->addLayout(row);
    return total;
}

} // namespace ScreenParts
