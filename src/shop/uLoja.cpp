/*
 * Edits the shop's single set of details. The constructor builds a toolbar with one save button
 * and a two-column grid of captions and fields. FormShow loads the stored ShopDetails into the
 * fields each time the screen shows. BGravarClick reads the fields back in the same order, asks
 * Shop::problem for the first fault, and then either warns and focuses the field at fault or saves
 * and closes. The two combo boxes work by index, which is cast straight to and from PixKeyKind and
 * ReceiptWidth.
 */
#include "shop/uLoja.h"

#include "data/Shop.h"
#include "data/uDM.h"
#include "platform/widgets/InputRules.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ScreenParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

TFLoja* FLoja = nullptr;

TFLoja::TFLoja(QWidget* parent)
    : Form(QStringLiteral("Dados da Loja"), {}, parent) {
    setObjectName(QStringLiteral("FLoja"));
    SpeedButton1 = closeButton();
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QHBoxLayout* tools = nullptr;
    // toolbar() hands back its inner row through tools, which stays null until this call and
    // receives the buttons after it.
    auto* toolbar = ScreenParts::toolbar(body(), tools);
    BGravar = ScreenParts::toolButton(QStringLiteral("BGravar"), QStringLiteral("Gravar [F5]"), toolbar, 34);
    tools->addWidget(BGravar);
    tools->addStretch(1);
    layout->addWidget(toolbar);

    auto* fields = new QWidget(body());
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(20, 14, 20, 18);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // The captions name the field when an upper-case text would not fit it.
    auto edit = [fields](const char* name, int length, const char* upperCaption) {
        auto* e = new QLineEdit(fields);
        e->setObjectName(QLatin1String(name));
        if (upperCaption)
            InputRules::upperCase(e, QString::fromUtf8(upperCaption));
        else
            InputRules::noControls(e);
        e->setMaxLength(length);
        return e;
    };
    Edit1 = edit("Edit1", Shop::NameLength, "NOME");
    Edit2 = edit("Edit2", Shop::DocumentLength, nullptr);
    Edit3 = edit("Edit3", Shop::AddressLength, "ENDEREÇO");
    Edit4 = edit("Edit4", Shop::TelephoneLength, nullptr);
    // The save reads this field through InputRules::maskedText, not text().
    InputRules::editMask(Edit4, QStringLiteral("!\\(99\\)99999-9999;1;_"));
    Edit5 = edit("Edit5", Shop::CityLength, "CIDADE");
    ComboBox1 = new QComboBox(fields);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Item i stands for PixKeyKind value i, so these items must keep the enum's order.
    ComboBox1->addItems({QStringLiteral("Nenhuma"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Telefone"),
                         QStringLiteral("E-mail"), QStringLiteral("Chave aleatória")});
    Edit6 = edit("Edit6", Shop::PixKeyLength, nullptr);
    ComboBox2 = new QComboBox(fields);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("A4"), QStringLiteral("80 mm"), QStringLiteral("58 mm")});
    // This one table places each caption and field on its own grid row and also sets the tab
    // order, so a field added here gets both.
    const std::pair<const char*, QWidget*> rows[] = {
        {"Nome:", Edit1},      {"CPF/CNPJ:", Edit2},
        {"Endereço:", Edit3},  {"Telefone:", Edit4},
        {"Cidade:", Edit5},    {"Tipo da chave PIX:", ComboBox1},
        {"Chave PIX:", Edit6}, {"Largura do recibo:", ComboBox2}};
    int row = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), fields), row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(fields, 1);
    // Links neighbours pairwise. The 8 rows give 7 calls, from Edit1 through Edit6 to ComboBox2,
    // and stopping at i + 1 keeps rows[i + 1] inside the array.
    for (int i = 0; i + 1 < int(std::size(rows)); ++i)
        setTabOrder(rows[i].second, rows[i + 1].second);

    on(BGravar, &QToolButton::clicked, [this] { BGravarClick(); });
    addFunctionKey(Qt::Key_F5, [this] { BGravarClick(); });
    resize(560, 366);
}

void TFLoja::FormShow() {
    // A fresh Shop on the data module's connection reads the stored details on every show, so no
    // unsaved text from an earlier visit remains.
    const ShopDetails details = Shop(DM->FDConnection1).details();
    Edit1->setText(details.name);
    Edit2->setText(details.document);
    Edit3->setText(details.address);
    Edit4->setText(details.telephone);
    Edit5->setText(details.city);
    ComboBox1->setCurrentIndex(int(details.pixKind));
    Edit6->setText(details.pixKey);
    ComboBox2->setCurrentIndex(int(details.receiptWidth));
    Edit1->setFocus();
    Edit1->selectAll();
}

void TFLoja::BGravarClick() {
    // Built in the order FormShow fills the fields. The indices are cast back to the enums, so
    // index 2 of ComboBox2 becomes the third ReceiptWidth value.
    const ShopDetails details{Edit1->text(), Edit2->text(),
                              Edit3->text(), InputRules::maskedText(Edit4),
                              Edit5->text(), PixKeyKind(ComboBox1->currentIndex()),
                              Edit6->text(), ReceiptWidth(ComboBox2->currentIndex())};
    const ShopProblem problem = Shop::problem(details);
    if (!problem.text.isEmpty()) {
        Messages::warning(problem.text);
        // In the order of ShopProblem::Field.
        QWidget* const focus[] = {Edit1, Edit1, Edit3, Edit4, Edit5, Edit2, ComboBox1, Edit6};
        // The field's enum value indexes focus directly, so the array needs one widget for each
        // ShopProblem::Field value, in that order.
        focus[int(problem.field)]->setFocus();
        return;
    }
    // Reached only when Shop::problem returns empty text.
    Shop(DM->FDConnection1).save(details);
    close();
}
