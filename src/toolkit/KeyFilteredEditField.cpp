#include "toolkit/KeyFilteredEditField.h"

#include "platform/numbers/PhoneText.h"
#include "platform/sound/SystemBeep.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/KeyFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// The key as a string: the text it types, or for the editing and moving keys, which
// type none, the control character that stands for them. Empty for a key that is no
// typed key at all (a modifier, a function key).
QString TypedKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Delete:
        return QString(QChar(127));
    default:
        return event.text();
    }
}

} // namespace

KeyFilteredEditField::KeyFilteredEditField(const char* label, const QString& characters,
                                           QWidget* parent)
    : SAEditField(parent)
    , m_label(label)
    , m_characters(characters)
{
}

void KeyFilteredEditField::SetKeyDownHandler(KeyDownHandler handler)
{
    m_keyDown = std::move(handler);
}

void KeyFilteredEditField::keyPressEvent(QKeyEvent* event)
{
    // A layout that types the digits of another script types them as ASCII digits here.
    const QString ascii = PhoneText::WithAsciiDigits(event->text());
    if (ascii != event->text()) {
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), ascii,
                        event->isAutoRepeat(), event->count());
        keyPressEvent(&typed);
        event->setAccepted(typed.isAccepted());
        return;
    }
    const QString key = TypedKey(*event);
    if (!KeyFilter::IsCommandChord(*event) && !key.isEmpty() && Event_KeyDown(key)) {
        event->accept();
        return;
    }
    SAEditField::keyPressEvent(event);
}

void KeyFilteredEditField::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = PhoneText::WithAsciiDigits(event->commitString());
    // A commit that the filter or the owner used up goes no further; the rest of the event
    // (the text being composed) does.
    const bool usedUp = !commit.isEmpty() && Event_KeyDown(commit);
    QInputMethodEvent typed(event->preeditString(), event->attributes());
    if (!usedUp)
        typed.setCommitString(commit, event->replacementStart(), event->replacementLength());
    SAEditField::inputMethodEvent(&typed);
}

bool KeyFilteredEditField::Event_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded(m_label, [&] {
        if (!KeyFilter::Accepts(m_characters, key)) {
            SystemBeep::Current().Beep();
            return true;
        }
        KeyAccepted();
        return m_keyDown ? m_keyDown(key) : false;
    });
}
