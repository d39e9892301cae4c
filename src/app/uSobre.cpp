/*
 * Builds the about box: a closable form on a paper-styled body, one centred column with the logo
 * scaled to fit 160 by 160 with its proportions kept, the program's name, the version and the
 * author and contact lines, at a fixed width of 420 pixels. The global FSobre holds its single
 * instance, made and destroyed with the application's screens and opened from the main screen's
 * button.
 */
#include "app/uSobre.h"

#include "platform/widgets/Branding.h"
#include "platform/widgets/Style.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFSobre* FSobre = nullptr;

TFSobre::TFSobre(QWidget* parent)
    : Form(QStringLiteral("Sobre o Sistema"), {}, parent) {
    setObjectName(QStringLiteral("FSobre"));
    // The form's own close button, kept under the name SpeedButton2.
    SpeedButton2 = closeButton();
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    body()->setStyleSheet(Style::rules(u"paper"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(32, 20, 32, 24);
    layout->setSpacing(8);

    auto* picture = new QLabel(body());
    picture->setPixmap(QPixmap(QStringLiteral(":/img/logo.png"))
                           .scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    auto* name = new QLabel(QStringLiteral("Brolavi"), body());
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(Style::rules(u"aboutName"));
    layout->addWidget(name);
    auto* version = new QLabel(Branding::Version, body());
    version->setObjectName(QStringLiteral("LabelVersao"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    layout->addSpacing(8);
    for (const QString& line : {Branding::AuthorLine, Branding::ContactLine}) {
        auto* l = new QLabel(line, body());
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(Style::rules(u"aboutLine"));
        layout->addWidget(l);
    }
    setFixedWidth(420);
}
