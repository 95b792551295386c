#include "toolkit/HotKeyLetterField.h"

#include "platform/sound/SystemBeep.h"
#include "toolkit/KeyFilter.h"

#include <QKeyEvent>
#include <QValidator>

namespace {

// One letter or nothing, turned into upper case. Every road by which text enters a line
// edit passes its validator, so pasted and dropped text meet the rule of typed text.
class OneCapitalLetter : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Acceptable;
        if (input.size() != 1 || !input.front().isLetter())
            return Invalid;
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

HotKeyLetterField::HotKeyLetterField(QWidget* parent)
    : SAEditField(parent)
{
    // The one-letter limit is the validator's: a length limit would cut pasted text down
    // to its first character instead of refusing it.
    setValidator(new OneCapitalLetter(this));
    setAlignment(Qt::AlignHCenter);
    connect(this, &QLineEdit::inputRejected, this, [this] {
        // The program's own setText is checked too, but only the user's edits beep.
        if (isModified())
            SystemBeep::Current().Beep();
    });
}

void HotKeyLetterField::SetKeyDownHandler(KeyDownHandler handler) { m_keyDown = std::move(handler); }

void HotKeyLetterField::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Delete)) {
        if (hasSelectedText() || cursorPosition() > 0)
            backspace();
        else
            del();
        event->accept();
        return;
    }
    const QString key = event->text();
    if (m_keyDown && !KeyFilter::IsCommandChord(*event) && key.size() == 1 && key.front().isPrint()
        && m_keyDown(key)) {
        event->accept();
        return;
    }
    SAEditField::keyPressEvent(event);
}
