/*
 * Builds a two-column screen: a backup written into a chosen directory on the left, and a restore
 * from a chosen file on the right. Each side has a read-only path, a picker, a job button and a
 * progress memo. The directory lives in a stored setting: FormShow puts it into Edit1, and
 * Edit1Change writes each non-empty change back. Both jobs go through runJob, which locks the
 * buttons, streams the job's lines into the memo and hands back the failure, whose type the click
 * handler turns into a message. Lines from hourly backups are kept in m_hourlyNotes and replayed
 * into the backup memo on each showing.
 */
#include "backup/uBackup.h"

#include "backup/BackupJobs.h"
#include "data/BackupFolder.h"
#include "data/Users.h"
#include "data/uDM.h"
#include "platform/core/Errors.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Messages.h"
#include "platform/widgets/Style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

TFBackup* FBackup = nullptr;

namespace {

const QString DialogFilter = QStringLiteral("Backup (*.bck)");

// The directory part of a chosen file, with its trailing separator, as the setting keeps it.
QString directoryOf(const QString& file) {
    QString dir = QFileInfo(file).absolutePath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return QDir::toNativeSeparators(dir);
}

// Where the dialogs start: the program's folder, proposing the backup's name.
QString proposedFile() {
    // The dialog proposes BackupJobs::FileName inside the program's own folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath(BackupJobs::FileName);
}

// The backup picture with the arrow of its badge turned upwards: the way back in.
QImage withBadgeUpwards(const QString& resource) {
    QImage image(resource);
    if (image.isNull())
        return image;
    const qreal ratio = image.devicePixelRatio();
    image = image.convertToFormat(QImage::Format_ARGB32);
    // With a ratio of 1, the scan, the copy and the painting all work in plain pixels; the loaded
    // ratio is put back before returning.
    image.setDevicePixelRatio(1);
    QRect badge;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only opaque, orange pixels count: high red, middling green and little blue. Their
            // bounding box grows one pixel at a time.
            if (c.alpha() > 200 && c.red() > 200 && c.green() > 90 && c.green() < 200 && c.blue() < 90)
                badge |= QRect(x, y, 1, 1);
        }
    }
    if (badge.isEmpty())
        return image;
    // The badge is round and sits in the bottom corner; its light top is not orange enough to be found.
    const int margin = std::max(1, badge.width() / 20);
    const QRect circle = QRect(badge.left(), badge.bottom() - badge.width() + 1, badge.width(), badge.width())
                             .adjusted(-margin, -margin, margin, margin);
    // The square's content is flipped vertically, so the arrow inside the badge points the other
    // way.
    const QImage flipped = image.copy(circle).mirrored(false, true);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(circle));
    painter.setClipPath(clip);
    // Source mode replaces the pixels inside the ellipse, alpha included, instead of blending the
    // flipped badge over the old one.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(circle.topLeft(), flipped);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

QIcon restoreIcon() {
    QIcon icon;
    // Both resolutions go into one icon, so the larger one serves high-density screens. A picture
    // that fails to load is skipped, and with both missing the icon is empty.
    for (const QString& file : {QStringLiteral(":/img/backup.png"), QStringLiteral(":/img/backup@2x.png")}) {
        const QImage image = withBadgeUpwards(file);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QPushButton* jobButton(const QString& name, const QString& caption, const QIcon& icon, QWidget* parent) {
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(name);
    // Not auto-default, so focusing the button does not make it the dialog's default.
    b->setAutoDefault(false);
    b->setIconSize(QSize(32, 32));
    b->setMinimumHeight(46);
    b->setStyleSheet(Style::rules(u"backupButton"));
    return b;
}

// One half of the screen: its heading, the path with its picker, the button and the progress lines.
struct Half {
    QLineEdit* edit;
    QToolButton* picker;
    QPushButton* button;
    QPlainTextEdit* memo;
};

// Lays out one column on the parent. The button is made by the caller and only placed here, and
// the returned pointers are the ones the form keeps.
Half addHalf(QWidget* parent, const QString& heading, const QString& caption, const QString& pickerName,
             const QString& editName, const QString& memoName, QPushButton* button) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(6);
    auto* title = new QLabel(heading, parent);
    title->setStyleSheet(Style::rules(u"heading"));
    layout->addWidget(title);
    layout->addSpacing(4);
    layout->addWidget(new QLabel(caption, parent));

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    Half half{};
    half.edit = new QLineEdit(parent);
    half.edit->setObjectName(editName);
    half.edit->setReadOnly(true);
    // Only the picker fills it: the screen opens with the focus on its first button instead.
    half.edit->setFocusPolicy(Qt::ClickFocus);
    half.edit->setMinimumHeight(26);
    half.edit->setStyleSheet(Style::rules(u"backupPath"));
    half.picker = new QToolButton(parent);
    half.picker->setObjectName(pickerName);
    half.picker->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    half.picker->setIconSize(QSize(20, 20));
    half.picker->setFixedSize(30, 26);
    // Without focus, the picker is reached only by the mouse.
    half.picker->setFocusPolicy(Qt::NoFocus);
    row->addWidget(half.edit, 1);
    row->addWidget(half.picker);
    layout->addLayout(row);
    layout->addSpacing(6);

    half.button = button;
    layout->addWidget(button);
    layout->addSpacing(6);
    auto* progress = new QLabel(QStringLiteral("Andamento:"), parent);
    progress->setStyleSheet(Style::rules(u"muted"));
    layout->addWidget(progress);
    half.memo = new QPlainTextEdit(parent);
    half.memo->setObjectName(memoName);
    half.memo->setReadOnly(true);
    half.memo->setStyleSheet(Style::rules(u"backupLog"));
    // The memo takes the stretch, so any extra height goes to the progress lines.
    layout->addWidget(half.memo, 1);
    return half;
}

} // namespace

TFBackup::TFBackup(QWidget* parent)
    : Form(QStringLiteral("Backup / Restore"), {}, parent) {
    setObjectName(QStringLiteral("FBackup"));
    SpeedButton3 = closeButton();
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));

    auto* columns = new QHBoxLayout(body());
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    body()->setStyleSheet(Style::rules(u"backupHalves"));

    auto* left = new QWidget(body());
    left->setObjectName(QStringLiteral("BackupHalf"));
    // The job buttons are made before their halves because addHalf places the button it is given.
    BBackup = jobButton(QStringLiteral("BBackup"), QStringLiteral("BACKUP"),
                        QIcon(QStringLiteral(":/img/backup.png")), left);
    const Half backup =
        addHalf(left, QStringLiteral("Backup do banco de dados"), QStringLiteral("Selecionar Diretorio:"),
                QStringLiteral("SpeedButton1"), QStringLiteral("Edit1"), QStringLiteral("MBackup"), BBackup);
    Edit1 = backup.edit;
    SpeedButton1 = backup.picker;
    SpeedButton1->setToolTip(QStringLiteral("Selecionar o diretório do backup"));
    MBackup = backup.memo;
    columns->addWidget(left, 1);

    auto* line = new QFrame(body());
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(Style::rules(u"backupRule"));
    columns->addWidget(line);

    auto* right = new QWidget(body());
    right->setObjectName(QStringLiteral("RestoreHalf"));
    BRestore = jobButton(QStringLiteral("BRestore"), QStringLiteral("RESTAURAR"), restoreIcon(), right);
    const Half restore = addHalf(right, QStringLiteral("Restauração do banco de dados"),
                                 QStringLiteral("Selecionar Arquivo:"), QStringLiteral("SpeedButton2"),
                                 QStringLiteral("Edit2"), QStringLiteral("MRestore"), BRestore);
    Edit2 = restore.edit;
    SpeedButton2 = restore.picker;
    SpeedButton2->setToolTip(QStringLiteral("Selecionar o arquivo de backup"));
    MRestore = restore.memo;
    columns->addWidget(right, 1);

    // Connected after both halves exist, since the handlers use fields from either side.
    on(BBackup, &QPushButton::clicked, [this] { BBackupClick(); });
    on(BRestore, &QPushButton::clicked, [this] { BRestoreClick(); });
    on(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    on(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    // Also fires when FormShow or the picker sets the text, so every change reaches the setting.
    // Edit2 has no such handler, because the restore file is not stored.
    on(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    setFixedSize(820, 460);
}

void TFBackup::FormShow() {
    MBackup->clear();
    MRestore->clear();
    // Replays the hourly lines gathered so far, since the memo was just cleared.
    for (const QString& line : std::as_const(m_hourlyNotes))
        MBackup->appendPlainText(line);
    // With no stored setting the field is emptied, which Edit1Change ignores.
    Edit1->setText(BackupFolder(*DM).stored().value_or(QString()));
    Edit2->clear();
}

void TFBackup::Edit1Change() {
    // Emptied by a show without a setting: there is no directory to keep.
    if (Edit1->text().isEmpty())
        return;
    BackupFolder(*DM).store(Edit1->text());
}

void TFBackup::SpeedButton1Click() {
    // A save dialog is used to choose a directory: the user confirms a file name and only its
    // folder is kept. An empty result means the dialog was cancelled, and the field stays as it
    // was.
    const QString chosen = FileDialogs::instance().saveFile(this, QStringLiteral("Selecionar Diretorio"),
                                                            proposedFile(), DialogFilter);
    if (!chosen.isEmpty())
        Edit1->setText(directoryOf(chosen));
}

void TFBackup::SpeedButton2Click() {
    // In the backup folder when there is one: its dated copies are what a restore usually goes back to.
    const std::optional<QString> folder = BackupFolder(*DM).stored();
    // The stored folder is used only if it still exists as a directory; otherwise the dialog
    // starts in the program's folder.
    const QString start =
        folder && QFileInfo(*folder).isDir() ? QDir(*folder).filePath(BackupJobs::FileName) : proposedFile();
    const QString chosen =
        FileDialogs::instance().openFile(this, QStringLiteral("Selecionar Arquivo"), start, DialogFilter);
    if (!chosen.isEmpty())
        Edit2->setText(QDir::toNativeSeparators(chosen));
}

void TFBackup::BBackupClick() {
    if (Edit1->text().isEmpty()) {
        Messages::error(QStringLiteral("Por favor selecione o diretório do backup"));
        return;
    }
    // Read once, before the job starts.
    const QString directory = Edit1->text();
    const std::exception_ptr failure = runJob(
        MBackup, [&](const auto& onLine) { BackupJobs::backup(DM->FDConnection1, directory, onLine); });
    if (!failure) {
        Messages::plain(QStringLiteral("Backup realizado com sucesso!"));
        return;
    }
    // The failure is rethrown only to pick the message by its type. The specific catches come
    // before the catch-all, which takes every other error runJob returned.
    try {
        std::rethrow_exception(failure);
    } catch (const BackupJobs::UnverifiedBackup&) {
        Messages::error(UnverifiedMessage);
    } catch (const BackupJobs::AnotherJobRunning& e) {
        Messages::warning(e.message());
    } catch (...) {
        Messages::error(QStringLiteral("Não foi possivel realizar o backup!"));
    }
}

// Kept for replay on later showings, and shown at once.
void TFBackup::noteHourly(const QString& line) {
    m_hourlyNotes << line;
    MBackup->appendPlainText(line);
}

void TFBackup::BRestoreClick() {
    // A restore replaces the books and the users, its own master included: only a master may.
    if (!Users(*DM).currentIsMaster()) {
        Messages::warning(QStringLiteral("SOMENTE UM USUÁRIO MASTER PODE RESTAURAR O BANCO DE DADOS"));
        return;
    }
    if (Edit2->text().isEmpty()) {
        Messages::error(QStringLiteral("Por favor selecione o diretório do backup"));
        return;
    }
    // Declining leaves the memo and the data as they were.
    if (!Messages::confirm(QStringLiteral("A restauração substitui todos os dados atuais pelos do arquivo "
                                          "escolhido. Deseja continuar?")))
        return;
    const QString file = Edit2->text();
    const std::exception_ptr failure =
        runJob(MRestore, [&](const auto& onLine) { BackupJobs::restore(DM->FDConnection1, file, onLine); });
    if (!failure) {
        Messages::plain(QStringLiteral("Restauração realizado com sucesso!"));
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const BackupJobs::ForeignBackup&) {
        Messages::error(QStringLiteral("O arquivo selecionado não é um backup do Brolavi!"));
    } catch (const BackupJobs::OtherTillsAttached& e) {
        Messages::warning(e.message());
    } catch (const BackupJobs::AnotherJobRunning& e) {
        Messages::warning(e.message());
    } catch (...) {
        Messages::error(QStringLiteral("Não foi possivel realizar a Restauração!"));
    }
}

std::exception_ptr TFBackup::runJob(QPlainTextEdit* memo, const Job& job) {
    // The buttons are locked before the job starts. The guard's destructor unlocks them on every
    // way out: a normal return, the caught failure, or an exception not derived from
    // std::exception that leaves this method.
    lock(true);
    const struct Unlock {
        TFBackup* form;
        ~Unlock() { form->lock(false); }
    } unlock{this};
    try {
        // Each line is trimmed, so surrounding whitespace and line ends from the job don't produce
        // blank memo lines.
        job([memo](const QString& line) {
            memo->appendPlainText(line.trimmed());
            // The newest line in sight, the verification's result last of all.
            memo->moveCursor(QTextCursor::End);
            // The lines show while the job runs; the locked buttons take no click meanwhile.
            QCoreApplication::processEvents();
        });
    } catch (const std::exception& e) {
        // The dialog only says that it failed: the engine's reason stays under the progress lines.
        const auto* known = dynamic_cast<const BrolaviError*>(&e);
        memo->appendPlainText(known ? known->message() : QString::fromLocal8Bit(e.what()));
        memo->moveCursor(QTextCursor::End);
        // current_exception keeps the original type, which the callers test by rethrowing.
        return std::current_exception();
    }
    return {};
}

void TFBackup::lock(bool locked) {
    // The close button is among them, so the form can't be closed while a job runs.
    for (QWidget* w :
         std::initializer_list<QWidget*>{BBackup, BRestore, SpeedButton1, SpeedButton2, SpeedButton3})
        w->setEnabled(!locked);
}
