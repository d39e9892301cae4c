/*
 * Builds the borderless start-up screen and moves its progress bar by time alone, not by any
 * loading: a 200 ms timer started at construction steps the bar by 10 until it reaches 100, then
 * shows the login through ModalHost. The global FSplash is the first screen the application makes
 * and the one run shows.
 */
#include "app/uSplash.h"

#include "platform/widgets/Branding.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/ModalHost.h"
#include "platform/widgets/Style.h"
#include "users/uLogin.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TFSplash* FSplash = nullptr;

TFSplash::TFSplash(QWidget* parent)
    : Form(QStringLiteral("Brolavi"),
           {.borderless = true, .titleStrip = false, .keyPreview = false, .enterMovesFocus = false}, parent) {
    setObjectName(QStringLiteral("FSplash"));
    body()->setStyleSheet(Style::rules(u"paper"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(24, 20, 24, 16);

    auto* picture = new QLabel(body());
    picture->setPixmap(QPixmap(QStringLiteral(":/img/splash.png")));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    auto* version = new QLabel(Branding::Version, body());
    version->setStyleSheet(Style::rules(u"emphasis"));
    auto* year = new QLabel(Branding::Year, body());
    auto* loading = new QLabel(QStringLiteral("Carregando Sistema..."), body());
    auto* row = new QHBoxLayout;
    row->addWidget(version);
    row->addStretch(1);
    row->addWidget(year);
    layout->addLayout(row);
    layout->addWidget(loading);

    ProgressBar1 = new QProgressBar(body());
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // Reads 100% until the first tick replaces it.
    Label5 = new QLabel(QStringLiteral("100%"), body());
    Label5->setObjectName(QStringLiteral("Label5"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(ProgressBar1, 1);
    bar->addWidget(Label5);
    layout->addLayout(bar);

    for (const QString& line : {Branding::AuthorLine, Branding::ContactLine}) {
        auto* l = new QLabel(line, body());
        l->setStyleSheet(Style::rules(u"splashNote"));
        layout->addWidget(l);
    }

    // Ticks reach Timer1Timer through the event loop.
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    on(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    Timer1->start();
}

// Label5 takes the value from before the step, so it trails the bar. The first tick shows 0% and
// sets 10. The tenth shows 90%, sets 100, stops the timer and shows the login, ten ticks or about
// two seconds after they begin.
void TFSplash::Timer1Timer() {
    Label5->setText(QString::number(ProgressBar1->value()) + u'%');
    ProgressBar1->setValue(ProgressBar1->value() + 10);
    if (ProgressBar1->value() == 100) {
        Timer1->stop();
        ModalHost::show(FLogin);
    }
}
