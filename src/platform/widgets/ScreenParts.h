#pragma once

#include <QString>
#include <QStringView>

class DBText;
class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

// Pieces several screens are built from, so that they look and read alike.
namespace ScreenParts {

// The strip of operation buttons under a screen's title; its buttons go into row.
QFrame* toolbar(QWidget* parent, QHBoxLayout*& row);
// A flat operation button of such a strip ("Novo [F4]"); the focus stays in the fields.
QToolButton* toolButton(const QString& name, const QString& caption, QWidget* parent, int minimumHeight = 44);
// The "Valor Total" row under a screen's grid, added to into: its label and the total, right-aligned.
DBText* totalRow(QWidget* parent, QBoxLayout* into, int minimumWidth = 140);
// The toolbar of the screens a sale is rung up on (the ledger and the cash sale), its buttons in their
// row; the caller adds what else it has and the stretch.
struct SaleToolbar {
    QFrame* bar = nullptr;
    QHBoxLayout* row = nullptr;
    QToolButton* search = nullptr; // BPesquisar, its caption set by the screen
    QToolButton* newItem = nullptr;
    QToolButton* finish = nullptr;
    QToolButton* edit = nullptr;
    QToolButton* remove = nullptr;
};
SaleToolbar saleToolbar(QWidget* parent);
// A muted caption and the name it introduces ("Cliente:" and the customer's name, in the style sheet's
// section nameStyle), added to into as one row; the name label is DBText1.
struct NameRow {
    QLabel* caption = nullptr;
    DBText* name = nullptr;
};
NameRow nameRow(QWidget* parent, QBoxLayout* into, const QString& caption, QStringView nameStyle);
// A typed quantity or count: a whole number, or ConversionError with the text as typed.
int wholeNumber(const QString& typed);

} // namespace ScreenParts
