/*
 * Ties a widget to one column of a data source's current row and keeps the two in step. Each of
 * the four controls owns a FieldLink, repaints on its refresh signal and writes its text on
 * flushRequested (sent when the row is about to be posted) or when it loses focus. A user edit
 * calls beginEdit, which puts the table into editing and marks the link modified; write stores the
 * value and clears the mark. While the link changes the row itself, m_writing keeps that change
 * from repainting the control. DBText only shows a value, and waits while hidden or while the
 * value still needs the database.
 */
#include "platform/widgets/DataWidgets.h"

#include "platform/core/DataSource.h"
#include "platform/core/Dataset.h"
#include "platform/core/Formats.h"
#include "platform/core/TableDataset.h"
#include "platform/widgets/InputRules.h"
#include "platform/widgets/Messages.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

FieldLink::FieldLink(QObject* parent)
    : QObject(parent) {}

void FieldLink::bind(DataSource* source, const QString& field) {
    // Drops the old source's connections so that a rebound link does not follow two sources.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_field = field;
    // When the source switches to another dataset, attach follows the new one.
    if (m_source)
        connect(m_source, &DataSource::dataSetChanged, this, &FieldLink::attach);
    attach();
}

void FieldLink::attach() {
    // m_connected is a QPointer, so a destroyed dataset leaves it null and nothing is
    // disconnected.
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = dataset();
    if (m_connected) {
        connect(m_connected, &Dataset::currentChanged, this, [this] {
            if (!m_writing)
                emit refresh();
        });
        connect(m_connected, &Dataset::stateChanged, this, [this] {
            if (m_writing)
                return;
            // A change of state, such as a post or a cancel, ends any pending typed change, so the
            // stored value is shown again.
            modified = false;
            emit refresh();
        });
        // Lets the control write its typed text before the row is posted, so a conversion error
        // comes out there.
        connect(m_connected, &Dataset::aboutToPost, this, &FieldLink::flushRequested);
        connect(m_connected, &Dataset::rowsChanged, this, [this] {
            if (!m_writing)
                emit refresh();
        });
    }
    // Refreshes even without a dataset, so the control goes blank at once.
    emit refresh();
}

Dataset* FieldLink::dataset() const {
    return m_source ? m_source->dataSet() : nullptr;
}

TableDataset* FieldLink::table() const {
    return qobject_cast<TableDataset*>(dataset());
}

bool FieldLink::isActive() const {
    return dataset() && dataset()->isOpen();
}

QVariant FieldLink::value() const {
    // With no field name the value is null.
    return isActive() && !m_field.isEmpty() ? dataset()->value(m_field) : QVariant();
}

bool FieldLink::beginEdit() {
    TableDataset* t = table();
    // Only a TableDataset can be edited; on false the callers leave modified unset, so nothing is
    // written.
    if (!t || !t->isOpen())
        return false;
    if (!t->isEditing()) {
        // The control already shows what was typed: keep it from being repainted with the stored value.
        m_writing = true;
        try {
            // A row to edit, or a new one when the table is empty.
            if (t->isEmpty())
                t->append();
            else
                t->edit();
        } catch (...) {
            // Clears the flag before rethrowing; otherwise later refreshes would stay suppressed.
            m_writing = false;
            throw;
        }
        m_writing = false;
    }
    return true;
}

void FieldLink::write(const QVariant& v) {
    TableDataset* t = table();
    // Writes nothing unless a typed change is pending and the row is in editing.
    if (!t || !t->isEditing() || !modified)
        return;
    m_writing = true;
    try {
        // An emptied text is no value: a required column must refuse it, not store ''.
        const bool emptied = v.typeId() == QMetaType::QString && v.toString().isEmpty();
        t->setValue(m_field, emptied ? QVariant() : v);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    // Cleared only on success; after a throw modified stays true, so display keeps the typed text
    // on screen.
    modified = false;
}

int FieldLink::maxLength() const {
    TableDataset* t = table();
    if (!t || !t->isOpen())
        return 0;
    // An unknown column gives 0, which display treats as no limit.
    const int c = t->columnIndex(m_field);
    if (c < 0)
        return 0;
    const ColumnInfo& info = t->schema().columns[c];
    return info.type == ColumnType::Text ? info.length : 0;
}

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this)) {
    // A pasted TAB or NUL would be stored in the name or address and cut it where it is shown.
    InputRules::noControls(this);
    connect(m_link, &FieldLink::refresh, this, &DBEdit::display);
    connect(m_link, &FieldLink::flushRequested, this, &DBEdit::flush);
    // textEdited comes only from the user, never from setText, so display's own setText starts no
    // edit.
    connect(this, &QLineEdit::textEdited, this, [this] {
        guarded([this] {
            if (m_link->beginEdit())
                m_link->modified = true;
        });
    });
}

void DBEdit::bind(DataSource* source, const QString& field) {
    setProperty(InputRules::FieldNameProperty, field);
    m_link->bind(source, field);
}

void DBEdit::flush() {
    const QString typed = InputRules::maskedText(this);
    // With an input mask, an empty masked text is written as null.
    m_link->write(typed.isEmpty() && !inputMask().isEmpty() ? QVariant() : QVariant(typed));
}

void DBEdit::setFieldText(const QString& text) {
    // setText sends no textEdited, so the edit is started and marked here.
    if (m_link->beginEdit())
        m_link->modified = true;
    setText(text);
}

void DBEdit::setLocked(bool on) {
    m_locked = on;
    // Also read-only while the link has no open dataset.
    setReadOnly(m_locked || !m_link->isActive());
}

void DBEdit::display() {
    if (!m_link->isActive()) {
        setText(QString());
        setReadOnly(true);
        return;
    }
    setReadOnly(m_locked);
    // A limit already set stays in place when the length is unknown.
    if (const int n = m_link->maxLength(); n > 0)
        setMaxLength(n);
    // A pending typed change is not overwritten by the stored value.
    if (m_link->modified)
        return;
    const QVariant v = m_link->value();
    // With focus it shows the plain, editable form; without focus it shows the display form, for
    // example money as R$ 1.234,56.
    setText(hasFocus() ? Formats::plainText(v) : Formats::displayText(v));
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    // The editing form first, so that the line edit's own focus handling (select all on Tab) applies to it.
    if (!m_link->modified && m_link->isActive()) {
        // Only when nothing typed is pending, so that no change of the user's is lost.
        const QString plain = Formats::plainText(m_link->value());
        if (plain != text())
            setText(plain);
    }
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Writes after the base handling; display then repaints in display form because the control no
    // longer has focus.
    guarded([this] { flush(); });
    display();
}

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this)) {
    connect(m_link, &FieldLink::refresh, this, &DBMemo::display);
    connect(m_link, &FieldLink::flushRequested, this, &DBMemo::flush);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // m_showing is set by display, so its own setPlainText is not taken for typing.
        if (m_showing)
            return;
        guarded([this] {
            if (m_link->beginEdit())
                m_link->modified = true;
        });
    });
}

void DBMemo::bind(DataSource* source, const QString& field) {
    m_link->bind(source, field);
}

void DBMemo::flush() {
    m_link->write(toPlainText());
}

void DBMemo::display() {
    // An inactive link always repaints, even if modified is still set.
    if (m_link->modified && m_link->isActive())
        return;
    m_showing = true;
    setPlainText(Formats::plainText(m_link->value()));
    setReadOnly(!m_link->isActive());
    m_showing = false;
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // A key that upper case leaves unchanged goes through normally. The read-only check is needed
    // because insertPlainText does not check it.
    if (m_upperCase && !typed.isEmpty() && typed != typed.toUpper() && !isReadOnly()) {
        insertPlainText(typed.toUpper());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
    // Pasted text keeps its lines but no other control character (a NUL would cut it where it is shown).
    if (source && source->hasText())
        insertPlainText(InputRules::withoutControls(source->text(), true));
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    guarded([this] { flush(); });
}

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_link(new FieldLink(this)) {
    // Editable, so currentText can hold any typed text, not only the listed items.
    setEditable(true);
    InputRules::noControls(lineEdit());
    connect(m_link, &FieldLink::refresh, this, &DBComboBox::display);
    connect(m_link, &FieldLink::flushRequested, this, &DBComboBox::flush);
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (m_showing)
            return;
        // Fires for program changes too; the m_showing check above filters out display's own.
        guarded([this] {
            if (m_link->beginEdit())
                m_link->modified = true;
        });
    });
}

void DBComboBox::bind(DataSource* source, const QString& field) {
    if (lineEdit())
        lineEdit()->setProperty(InputRules::FieldNameProperty, field);
    m_link->bind(source, field);
}

void DBComboBox::flush() {
    m_link->write(currentText());
}

void DBComboBox::display() {
    if (m_link->modified && m_link->isActive())
        return;
    m_showing = true;
    // A typed text longer than its column would be refused by the database when the row is saved.
    if (const int n = m_link->maxLength(); n > 0 && lineEdit())
        lineEdit()->setMaxLength(n);
    setCurrentText(Formats::plainText(m_link->value()));
    setEnabled(m_link->isActive());
    m_showing = false;
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    guarded([this] { flush(); });
}

DBText::DBText(QWidget* parent)
    : QLabel(parent)
    , m_link(new FieldLink(this)) {
    connect(m_link, &FieldLink::refresh, this, &DBText::display);
}

void DBText::bind(DataSource* source, const QString& field) {
    m_link->bind(source, field);
}

void DBText::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // A label refreshed while hidden was only marked stale; it reads its value now.
    if (m_stale)
        display();
}

void DBText::display() {
    // A hidden label asks the database nothing until it is shown.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const Dataset* source = m_link->isActive() ? m_link->dataset() : nullptr;
    // A value not at hand would need the database, so the label shows blank now and reads it after
    // the timer.
    if (m_deferSlow && source && !source->isValueAtHand(m_link->dataField())) {
        setText(QString());
        // The timer is made once and reused; start restarts a pending wait instead of adding a
        // second one.
        if (!m_later) {
            m_later = new QTimer(this);
            m_later->setSingleShot(true);
            // Long enough for the window's paint, posted before, to come first.
            m_later->setInterval(10);
            connect(m_later, &QTimer::timeout, this, [this] { guarded([this] { displayNow(); }); });
        }
        m_later->start();
        return;
    }
    displayNow();
}

void DBText::displayNow() {
    // Stops any pending deferred read, so that the value is not read twice.
    if (m_later)
        m_later->stop();
    // If the label was hidden before the timer fired, the read waits for the next show.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    setText(Formats::displayText(m_link->value()));
}

void DBText::showDeferred() {
    // Acts only while a deferred read is pending.
    if (m_later && m_later->isActive())
        displayNow();
}
