#include "sms/SMSmessageField.h"

#include "platform/sound/SystemBeep.h"
#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"
#include "sms/GSMLength.h"
#include "toolkit/KeyFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace {

constexpr uint Return = 13;

// The key as the filter sees it: the text it types, or the control character that stands
// for the two keys whose text does not tell them apart. Empty for a key that types nothing
// (arrows, Home, modifiers), which no filter holds up.
QString TypedKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Enter:
        return QString(QChar(3));
    default:
        return event.text();
    }
}

// A key that puts a character into the text, and so counts against its limit.
bool Inserts(const QString& key)
{
    const uint code = key.front().unicode();
    return (code >= 32 && code != 127) || code == Return || code == 3;
}

} // namespace

SMSmessageField::SMSmessageField(QWidget* parent)
    : SATextArea(parent)
{
}

void SMSmessageField::InitTab()
{
    if (!tab)
        tab = ProjectResources::GSMCharSet();
}

void SMSmessageField::Event_Open()
{
    ExceptionHandler::Guarded("SMSmessageField.Open", [this] { InitTab(); });
}

void SMSmessageField::SetKeyDownHandler(KeyDownHandler handler) { m_keyDown = std::move(handler); }

bool SMSmessageField::Listed(uint code) const
{
    if (!tab)
        return false;
    const QByteArray& entries = *tab;
    for (qsizetype offset = 0; offset + 1 < entries.size(); offset += 2) {
        // Entries are signed 16-bit numbers: one of 0x8000 or above matches no character.
        const auto entry = static_cast<qint16>((static_cast<quint8>(entries.at(offset)) << 8)
                                               | static_cast<quint8>(entries.at(offset + 1)));
        if (entry >= 0 && static_cast<uint>(entry) == code)
            return true;
    }
    return false;
}

bool SMSmessageField::Event_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("SMSmessageField.KeyDown", [&] {
        const uint code = key.front().unicode();
        if (Listed(code) || (code < 32 && code != Return))
            return m_keyDown ? m_keyDown(key) : false;
        SystemBeep::Current().Beep();
        return true;
    });
}

int SMSmessageField::RoomLeft() const
{
    return LimitText - GSMLength::Characters(toPlainText())
        + GSMLength::Characters(textCursor().selectedText());
}

void SMSmessageField::keyPressEvent(QKeyEvent* event)
{
    const QString key = TypedKey(*event);
    if (KeyFilter::IsCommandChord(*event) || key.isEmpty()) {
        SATextArea::keyPressEvent(event);
        return;
    }
    if (Event_KeyDown(key)) {
        event->accept();
        return;
    }
    if (Inserts(key) && RoomLeft() < GSMLength::Characters(key)) {
        SystemBeep::Current().Beep();
        event->accept();
        return;
    }
    SATextArea::keyPressEvent(event);
}

void SMSmessageField::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        SATextArea::inputMethodEvent(event);
        return;
    }
    // The composition is shown as it goes; what it commits is typed one character at a
    // time, each through the filter and the owner as a key of its own.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    SATextArea::inputMethodEvent(&withoutCommit);
    for (qsizetype i = 0; i < commit.size(); i += GSMLength::CharacterSize(commit, i)) {
        const QString key = commit.mid(i, GSMLength::CharacterSize(commit, i));
        if (Event_KeyDown(key))
            continue;
        if (RoomLeft() < GSMLength::Characters(key)) {
            SystemBeep::Current().Beep();
            continue;
        }
        QTextCursor cursor = textCursor();
        cursor.insertText(key);
        setTextCursor(cursor);
    }
}

void SMSmessageField::insertFromMimeData(const QMimeData* source)
{
    ExceptionHandler::Guarded("SMSmessageField.InsertFromMimeData", [&] {
        if (!source->hasText())
            return;
        QString text = source->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        QTextCursor cursor = textCursor();
        const QString kept = toPlainText();
        const qint32 unitsLeft = GSMLength::SMSUnits - GSMLength::Of(kept)
            + GSMLength::Of(cursor.selectedText());
        // A character takes at least one unit, so what fits the units fits the 160
        // characters too.
        const QString fit = GSMLength::FittingStart(text, unitsLeft);
        if (fit.size() < text.size())
            SystemBeep::Current().Beep();
        cursor.insertText(fit);
        setTextCursor(cursor);
    });
}
