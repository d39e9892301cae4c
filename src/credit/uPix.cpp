/*
 * Shows one PIX payment: a QR code drawn from the payload, the amount to pay, and the same payload
 * as read-only text with a button that copies it. The constructor only builds the layout, so the
 * screen stays blank until setPayment fills all three parts from one payload and amount.
 */
#include "credit/uPix.h"

#include "platform/widgets/Messages.h"
#include "platform/widgets/QrCode.h"
#include "platform/widgets/Style.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFPix* FPix = nullptr;

// Borderless with a title strip and a close button. Enter does not move focus here, since the
// screen has no fields to step through.
TFPix::TFPix(QWidget* parent)
    : Form(QStringLiteral("PIX"),
           {.borderless = true, .titleStrip = true, .keyPreview = true, .enterMovesFocus = false}, parent) {
    setObjectName(QStringLiteral("FPix"));
    SpeedButton1 = closeButton();
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(14, 10, 14, 12);
    Image1 = new QLabel(body());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet(Style::rules(u"paper"));
    // The QR code takes all the spare height (stretch 1), so the amount and the code text keep
    // their size when the screen is resized.
    layout->addWidget(Image1, 1);

    auto* amountRow = new QHBoxLayout;
    amountRow->addStretch(1);
    auto* caption = new QLabel(QStringLiteral("Valor à Pagar"), body());
    caption->setStyleSheet(Style::rules(u"bold"));
    Label1 = new QLabel(body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(Style::rules(u"pixAmount"));
    amountRow->addWidget(caption);
    amountRow->addWidget(Label1);
    amountRow->addStretch(1);
    layout->addLayout(amountRow);

    layout->addWidget(new QLabel(QStringLiteral("PIX Copia e Cola"), body()));
    auto* codeRow = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(body());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(84);
    Memo1->setStyleSheet(Style::rules(u"monospace"));
    Memo1->setWordWrapMode(QTextOption::WrapAnywhere); // one long word: cut it evenly, not at its blanks
    BCopiar = new QPushButton(QStringLiteral("Copiar"), body());
    BCopiar->setObjectName(QStringLiteral("BCopiar"));
    BCopiar->setAutoDefault(false);
    BCopiar->setMinimumHeight(34);
    codeRow->addWidget(Memo1, 1);
    codeRow->addWidget(BCopiar);
    layout->addLayout(codeRow);

    on(BCopiar, &QPushButton::clicked, [this] { BCopiarClick(); });
    resize(460, 590);
}

void TFPix::setPayment(const QString& payload, Currency amount) {
    // The image and the text come from the same payload, so scanning the code and pasting the text
    // pay the same thing.
    Image1->setPixmap(QPixmap::fromImage(QrCode::image(payload, ModuleSize)));
    Label1->setText(amount.format());
    Memo1->setPlainText(payload);
}

void TFPix::BCopiarClick() {
    // Copies what the text area holds. The area is read-only, so this is the last payload
    // setPayment wrote, or empty before the first call.
    QGuiApplication::clipboard()->setText(Memo1->toPlainText());
}
