// Seeded random use of every screen: keys, typing and clicks, with the message and modal seams answering at
// random. After each run nothing has crashed or escaped, and the books balance with what the screens
// confirmed.
//
// BROLAVI_RANDOM_SEEDS=first[,count] and BROLAVI_RANDOM_EVENTS=n run any seeds and length; a failing seed is
// printed with its last events so that the run can be repeated.

#include "Books.h"
#include "HourlyTick.h"
#include "ProgramFixture.h"
#include "RandomUser.h"
#include "app/uBrolavi.h"
#include "app/uSplash.h"
#include "backup/uBackup.h"
#include "data/uDM.h"
#include "platform/widgets/Form.h"
#include "users/uLogin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <exception>
#include <iostream>
#include <utility>

namespace {

struct Settings {
    quint64 firstSeed = 1;
    int seeds = 3;
    int events = 2500;

    static Settings fromEnvironment() {
        Settings s;
        if (const QString v = qEnvironmentVariable("BROLAVI_RANDOM_SEEDS"); !v.isEmpty()) {
            const QStringList parts = v.split(QLatin1Char(','));
            s.firstSeed = parts.at(0).toULongLong();
            s.seeds = parts.size() > 1 ? parts.at(1).toInt() : 1;
        }
        if (const QString v = qEnvironmentVariable("BROLAVI_RANDOM_EVENTS"); !v.isEmpty())
            s.events = v.toInt();
        return s;
    }
};

// One run: the user, the seams answering at random, the tally and the log of what happened.
class RandomUse : public Messages, public ModalHost, public FileDialogs {
public:
    RandomUse(quint64 seed, int events, Books& books, const QString& scratch)
        : m_user(seed)
        , m_books(books)
        , m_events(events)
        , m_scratch(scratch) {
        Messages::install(this);
        ModalHost::install(this);
        FileDialogs::install(this);
    }
    ~RandomUse() override {
        Messages::install(nullptr);
        ModalHost::install(nullptr);
        FileDialogs::install(nullptr);
    }
    RandomUse(const RandomUse&) = delete;
    RandomUse& operator=(const RandomUse&) = delete;

    // Runs the events from the main screen; the problems found, empty when none.
    QStringList run(QWidget* mainScreen, RecordingPrinting& printing) {
        // Each run starts at the login, as the program does.
        step(mainScreen, [] {
            ModalHost::show(FLogin);
            return RandomUser::Event{QStringLiteral("login")};
        });
        while (m_done < m_events && m_problems.isEmpty()) {
            // Now and then the hour strikes between two screens: its backup runs beside what comes next.
            if (m_user.chance(4))
                step(mainScreen, [] {
                    QMetaObject::invokeMethod(TelaInicial->Timer1, "timeout");
                    return RandomUser::Event{QStringLiteral("the hourly timer")};
                });
            step(mainScreen, [&] { return m_user.openScreen(mainScreen); });
            printing.shown.clear();
        }
        // Its outcome told while the seams still answer.
        waitForHourlyBackup();
        return m_problems;
    }

    QString lastEvents() const {
        QStringList out;
        for (const QString& e : m_log)
            out << QStringLiteral("  ") + e;
        return out.join(QLatin1Char('\n'));
    }
    int done() const { return m_done; }
    int standardErrors() const { return m_standardErrors; }
    const QMap<QString, int>& openings() const { return m_openings; }

    // The seams.
    QMessageBox::StandardButton show(const Request& request) override {
        QWidget* top = m_screens.isEmpty() ? nullptr : m_screens.last();
        note(QStringLiteral("    box %1: %2").arg(static_cast<int>(request.kind)).arg(request.text));
        switch (request.kind) {
        case Kind::StandardError:
            ++m_standardErrors;
            m_books.failed();
            // A typed text that is no number is refused by conversion, as the screens always did; anything
            // else in the error box (an engine error, a dataset in the wrong state) is a fault.
            if (!request.text.endsWith(QStringLiteral("não é um valor válido")))
                m_problems << QStringLiteral("error box: %1").arg(request.text);
            return QMessageBox::Ok;
        case Kind::Error:
        case Kind::Warning:
            m_books.refused();
            break;
        case Kind::Plain:
            m_books.informed(request.text, top);
            break;
        default:
            break;
        }
        if (request.buttons.testFlag(QMessageBox::Yes)) {
            if (m_user.chance(65)) {
                m_books.answeredYes(top, request.text);
                return QMessageBox::Yes;
            }
            return QMessageBox::No;
        }
        return QMessageBox::Ok;
    }

    int showModal(QDialog* form) override {
        ++m_openings[form->objectName()];
        m_screens << form;
        form->setResult(0);
        form->show();
        QApplication::setActiveWindow(form);
        // Deeper screens get fewer events: the picker and the payment are short visits.
        const int budget = m_screens.size() == 1 ? 20 + m_user.below(120) : 3 + m_user.below(25);
        for (int i = 0; i < budget && form->isVisible() && m_done < m_events && m_problems.isEmpty(); ++i)
            step(form, [&] { return m_user.act(form); });
        if (form->isVisible())
            form->close();
        m_screens.removeLast();
        if (!m_screens.isEmpty())
            QApplication::setActiveWindow(m_screens.last());
        return form->result();
    }

    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return somePath(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return somePath(); }
    QString directory(QWidget*, const QString&, const QString&) override {
        const QString p = somePath();
        return p.isEmpty() ? p : QFileInfo(p).path();
    }

private:
    template <typename Act> void step(QWidget* screen, Act act) {
        ++m_done;
        QWidget* top = m_screens.isEmpty() ? nullptr : m_screens.last();
        m_books.beforeEvent(top);
        RandomUser::Event event;
        try {
            event = act();
        } catch (const std::exception& e) {
            m_problems << QStringLiteral("an exception escaped: %1").arg(QString::fromUtf8(e.what()));
        } catch (...) {
            m_problems << QStringLiteral("an exception escaped");
        }
        note(QStringLiteral("%1 [%2] %3").arg(m_done).arg(screen->objectName(), event.text));
        m_books.afterEvent(top, event.confirm);
        for (const QString& n : m_books.takeNotes())
            note(QStringLiteral("    books: ") + n);
        // After every event, so that a failure names the event that caused it.
        if (m_problems.isEmpty())
            checkBooks();
    }

    void checkBooks() { m_problems << m_books.differences() << m_books.orphans(); }

    // A backup file in one of two folders, or a cancel.
    QString somePath() {
        const int roll = m_user.below(3);
        if (roll == 0)
            return {};
        const QString folder = m_scratch + (roll == 1 ? QStringLiteral("/a") : QStringLiteral("/b"));
        QDir().mkpath(folder);
        return folder + QStringLiteral("/DBBROLAVI.bck");
    }

    void note(const QString& line) {
        m_log.push_back(line);
        if (m_log.size() > 400)
            m_log.pop_front();
    }

    RandomUser m_user;
    Books& m_books;
    int m_events;
    int m_done = 0;
    int m_standardErrors = 0;
    QString m_scratch;
    QList<QWidget*> m_screens;
    QStringList m_problems;
    std::deque<QString> m_log;
    QMap<QString, int> m_openings;
};

class RandomUseTest : public ProgramFixture {
protected:
    void seed() {
        createUsers({{QStringLiteral("MASTER"), QStringLiteral("907438"), QStringLiteral("M")},
                     {QStringLiteral("ANA"), QStringLiteral("123456"), QStringLiteral("N")}});
        logInAs(QStringLiteral("MASTER"));
        const QStringList names = {QStringLiteral("JOÃO DA SILVA"), QStringLiteral("MARIA SOUZA"),
                                   QStringLiteral("JOSÉ PEREIRA"), QStringLiteral("CLIENTE AVULSO")};
        int entry = 0;
        for (int c = 1; c <= names.size(); ++c) {
            sql(QStringLiteral("insert into TABCADCLI (CODIGO, NOME, DATA) values (?, ?, ?)"),
                {c, names.at(c - 1), QDateTime(QDate(2025, 1, c), QTime(9, 0))});
            for (int i = 0; i < 4; ++i) {
                ++entry;
                const bool paid = i == 3;
                const bool cash = i == 2;
                const QString value =
                    QStringLiteral("%1.%2").arg(10 * c + i).arg(5 * i, 2, 10, QLatin1Char('0'));
                sql(QStringLiteral(
                        "insert into TABDIVIDAS (CODIGO, CLIENTE, DATA, DESCRICAO, QUANTIDADE, DATA_VENC, "
                        "DATA_PAG, VALOR_UN, VALOR, PARCELA, STATUS_PAG, CONTA, FORM_PAG) values "
                        "(?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {entry, c, QDate(2025, 11, 1 + i), QStringLiteral("ITEM %1").arg(entry),
                     QDate(2025, 12, 1 + 5 * i),
                     paid ? QVariant(QDateTime(QDate(2025, 12, 1), QTime(10, 0))) : QVariant(), value, value,
                     cash ? QStringLiteral("À Vista") : QStringLiteral("À Prazo"),
                     paid ? QStringLiteral("PG") : QStringLiteral("NP"),
                     cash ? QStringLiteral("V") : QStringLiteral("N"),
                     paid ? QStringLiteral("Dinheiro") : QVariant()});
                sql(QStringLiteral(
                        "insert into TABDESC_COMPRAS (CODIGO, CLIENTE, DATA, DESCRICAO, VALOR, STATUS, "
                        "QUANTIDADE, VALOR_UN, COD_VENDA) values (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                    {entry, c, QDate(2025, 11, 1 + i), QStringLiteral("ITEM %1").arg(entry), value,
                     cash ? QStringLiteral("À Vista") : QStringLiteral("À Prazo"), value, entry});
            }
        }
    }
};

TEST_F(RandomUseTest, BooksBalanceAfterLongRandomUse) {
    const Settings settings = Settings::fromEnvironment();
    seed();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A path typed by hand is relative to the working folder: keep what it writes in the scratch folder.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    const struct Back {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{workingFolder};
    // Where the hourly backup writes.
    sql(QStringLiteral("insert into TABBACKUP (DIRETORIO) values (?)"),
        {QDir::toNativeSeparators(scratch.path() + QStringLiteral("/"))});
    Books books;
    books.open();
    // The start-up's splash hands over to the login on its own timer: this run starts past both.
    FSplash->Timer1->stop();
    // Every seed goes on from where the previous one left the books and the screens.
    for (int s = 0; s < settings.seeds; ++s) {
        const quint64 seedNumber = settings.firstSeed + static_cast<quint64>(s);
        const int changesBefore = books.changes();
        RandomUse use(seedNumber, settings.events, books, scratch.path());
        showActive(TelaInicial);
        const QStringList problems = use.run(TelaInicial, printing);
        std::cout << "seed " << seedNumber << ": " << use.done() << " events, "
                  << (books.changes() - changesBefore) << " changes to the books, " << use.standardErrors()
                  << " typed values refused by conversion; screens opened:";
        for (auto it = use.openings().cbegin(); it != use.openings().cend(); ++it)
            std::cout << ' ' << it.key().toStdString() << '=' << it.value();
        std::cout << std::endl;
        ASSERT_TRUE(problems.isEmpty())
            << "seed " << seedNumber << " failed; repeat with BROLAVI_RANDOM_SEEDS=" << settings.firstSeed
            << ',' << (s + 1) << " BROLAVI_RANDOM_EVENTS=" << settings.events << ":\n"
            << problems.join(QLatin1Char('\n')).toStdString() << "\nlast events:\n"
            << use.lastEvents().toStdString();
    }
}

} // namespace
