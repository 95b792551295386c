/*
 * Drives the edit fields by key events, composed text and the clipboard, and checks what they let
 * in, when they beep, what their owner hears and how the menu's select-all command reaches them.
 * The Fields table makes the one-line kinds; 'S' is the unfiltered SAEditField, which the filter
 * tests skip or expect to take everything. Typed and composed text passes the filter first, then
 * the owner's handler, then goes into the field; pasted and program text goes around both.
 * Refusals are counted by a ScopedCountingSystemBeep made before the keys are sent. The select-all
 * tests send a command through a Menu that looks up the focused control, so they need an active
 * window.
 */
#include "shell/FocusedMenuTargets.h"
#include "shell/Menu.h"
#include "support/CountingSystemBeep.h"
#include "support/QtPrinters.h"
#include "toolkit/AreaCodesLimitedField.h"
#include "toolkit/NumberEditField.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/PhoneLimitedEditField.h"
#include "toolkit/PhoneSMSLimitedEditField.h"
#include "toolkit/SAEditField.h"
#include "toolkit/SATextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The one-line fields, each with the letter that stands for it in the tables below.
struct FieldKind {
    char letter;
    const char* name;
    // Gives a new field without a parent; the caller takes it over, in a unique_ptr or through a
    // window's layout.
    std::function<SAEditField*()> make;
};

// A kind added here is refused every text in the first test until its letter is put into that
// test's acceptedBy strings. Tests that skip 'S' cast the others to KeyFilteredEditField,
// unchecked at run time, so any other kind must derive from it.
const FieldKind Fields[] = {
    {'S', "SAEditField", [] { return new SAEditField; }},
    {'P', "PhoneEditField", [] { return new PhoneEditField; }},
    {'L', "PhoneLimitedEditField", [] { return new PhoneLimitedEditField; }},
    {'A', "AreaCodesLimitedField", [] { return new AreaCodesLimitedField; }},
    {'N', "NumberEditField", [] { return new NumberEditField; }},
    {'M', "PhoneSMSLimitedEditField", [] { return new PhoneSMSLimitedEditField; }},
};

// Sends press and release with the text given here, not one worked out from the key, so signs
// without a key code of their own can be typed. The events go straight to `field`, which need be
// neither shown nor focused.
void Type(QWidget* field, Qt::Key key, const QString& text = {},
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, field, key, text, modifiers);
}

} // namespace

TEST(KeyFilteredEditFields, TakeOnlyTheirOwnCharactersLetterCaseIgnored)
{
    struct Case {
        Qt::Key key;
        QString text;
        // The letters of the kinds that take the text. "SPM" for "+" means that SAEditField,
        // PhoneEditField and PhoneSMSLimitedEditField take it, while the other three stay empty
        // and beep once.
        const char* acceptedBy;
    };
    const Case cases[] = {
        {Qt::Key_7, "7", "SPLANM"},
        {Qt::Key_A, "a", "SPLA"},
        {Qt::Key_D, "D", "SPLA"},
        {Qt::Key_E, "e", "S"},
        {Qt::Key_Space, " ", "SA"},
        {Qt::Key_Minus, "-", "SP"},
        {Qt::Key_ParenLeft, "(", "SP"},
        {Qt::Key_ParenRight, ")", "SP"},
        {Qt::Key_Plus, "+", "SPM"},
        {Qt::Key_Comma, ",", "SPLA"},
        {Qt::Key_Ampersand, "&", "SPLA"},
        {Qt::Key_Exclam, "!", "SPLA"},
        {Qt::Key_Asterisk, "*", "SPLA"},
        {Qt::Key_NumberSign, "#", "SPLA"},
        {Qt::Key_Period, ".", "S"},
        {Qt::Key_Eacute, "é", "S"},
        {Qt::Key_unknown, "\u20ac", "S"},
    };
    for (const FieldKind& kind : Fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " typing " + c.text.toStdString());
            ScopedCountingSystemBeep beep;
            // A new field for each key, so a refused one must leave it empty.
            std::unique_ptr<SAEditField> field(kind.make());
            Type(field.get(), c.key, c.text);
            const bool accepted = QByteArray(c.acceptedBy).contains(kind.letter);
            EXPECT_EQ(field->text(), accepted ? c.text : QString());
            EXPECT_EQ(beep.Count(), accepted ? 0 : 1);
        }
    }
}

// The same key goes to a plain SAEditField and to the filtered one, both holding "12" with the
// cursor at the same place, and the results must agree. Delete is the exception: at cursor 0 the
// filtered field keeps "12", leaves the cursor where it is and beeps.
TEST(KeyFilteredEditFields, ControlKeysWorkAsInAPlainFieldButForwardDeleteIsRefused)
{
    struct Case {
        Qt::Key key;
        // Chosen so that a moving or deleting key has something to do: Left and Backspace start at
        // 2, Right and Delete at 0.
        int cursorBefore;
        bool refused;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, 2, false}, {Qt::Key_Left, 2, false},   {Qt::Key_Right, 0, false},
        {Qt::Key_Home, 2, false},      {Qt::Key_End, 0, false},    {Qt::Key_Return, 1, false},
        {Qt::Key_Enter, 1, false},     {Qt::Key_Escape, 1, false}, {Qt::Key_Up, 1, false},
        {Qt::Key_Delete, 0, true},
    };
    for (const FieldKind& kind : Fields) {
        // This kind is the measure itself, and it does not refuse Delete.
        if (kind.letter == 'S')
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " key " + KeyName(c.key));
            SAEditField plain;
            plain.setText("12");
            plain.setCursorPosition(c.cursorBefore);
            Type(&plain, c.key);

            // Made after the plain field had its key, so the count covers the filtered field
            // alone.
            ScopedCountingSystemBeep beep;
            std::unique_ptr<SAEditField> field(kind.make());
            field->setText("12");
            field->setCursorPosition(c.cursorBefore);
            Type(field.get(), c.key);
            EXPECT_EQ(field->text(), c.refused ? "12" : plain.text());
            EXPECT_EQ(field->cursorPosition(), c.refused ? c.cursorBefore : plain.cursorPosition());
            EXPECT_EQ(beep.Count(), c.refused ? 1 : 0);
        }
    }
}

// A line edit inserts the text of a key held with Meta or with Ctrl+Alt, which is how AltGr
// arrives on some systems, so such chords have to pass the filter. With Ctrl alone nothing is
// typed, so nothing is refused and no beep sounds.
TEST(KeyFilteredEditFields, ChordsThatTypeTextAreFilteredThoseThatTypeNoneAreNot)
{
    struct Case {
        const char* what;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        QString expected;
        int beeps;
    };
    const QList<Case> cases = {
        {"Meta with a refused letter", Qt::Key_E, "e", Qt::MetaModifier, "12", 1},
        {"Meta with a digit", Qt::Key_5, "5", Qt::MetaModifier, "125", 0},
        {"Ctrl+Alt with a refused letter", Qt::Key_E, "e", Qt::ControlModifier | Qt::AltModifier,
         "12", 1},
        {"Meta with a move", Qt::Key_Home, "", Qt::MetaModifier, "12", 0},
        {"Ctrl with a letter is a shortcut", Qt::Key_E, "e", Qt::ControlModifier, "12", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedCountingSystemBeep beep;
        PhoneLimitedEditField field;
        // Leaves the cursor at the end, so the accepted "5" makes "125".
        field.setText("12");
        Type(&field, c.key, c.text, c.modifiers);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(beep.Count(), c.beeps);
    }
}

TEST(KeyFilteredEditFields, ComposedTextIsFilteredLikeTypedKeys)
{
    for (const FieldKind& kind : Fields) {
        SCOPED_TRACE(kind.name);
        ScopedCountingSystemBeep beep;
        std::unique_ptr<SAEditField> field(kind.make());
        // A commit is taken or refused as a whole: "1é" does not leave its "1" behind. The
        // filtered fields thus keep "12" and beep twice, for the first and the last commit.
        for (const QString commit : {QString("é"), QString("12"), QString("1é")}) {
            QInputMethodEvent composed;
            composed.setCommitString(commit);
            QApplication::sendEvent(field.get(), &composed);
        }
        EXPECT_EQ(field->text(), kind.letter == 'S' ? "é121é" : "12");
        EXPECT_EQ(beep.Count(), kind.letter == 'S' ? 0 : 2);
    }
}

// Digits as an Arabic or Persian keyboard layout types them, and full-width digits and signs
// as Japanese input commits them, go in as the ASCII digits and signs they are; the owner
// sees them so. Text of other scripts is still refused.
TEST(KeyFilteredEditFields, DigitsOfEveryScriptAreTypedAsAsciiDigits)
{
    for (const FieldKind& kind : Fields) {
        if (kind.letter == 'S')
            continue;
        SCOPED_TRACE(kind.name);
        ScopedCountingSystemBeep beep;
        std::unique_ptr<SAEditField> made(kind.make());
        auto* field = static_cast<KeyFilteredEditField*>(made.get());
        QStringList seen;
        field->SetKeyDownHandler([&](const QString& key) {
            seen << key;
            // False lets the key go on into the field.
            return false;
        });
        Type(field, Qt::Key_unknown, QString::fromUtf8("\u0663"));
        Type(field, Qt::Key_unknown, QString::fromUtf8("\u06F4"));
        // The full-width digits come in one commit, so the owner hears them as one key, "03".
        // After the typed "3" and "4" the text is "3403".
        for (const char* commit : {"\uFF10\uFF13", "\u0939", "\uFF0B"}) {
            QInputMethodEvent composed;
            composed.setCommitString(QString::fromUtf8(commit));
            QApplication::sendEvent(field, &composed);
        }
        // The same two filtered kinds that take a plain "+" in the first table.
        const bool takesPlus = kind.letter == 'P' || kind.letter == 'M';
        EXPECT_EQ(field->text(), takesPlus ? "3403+" : "3403");
        EXPECT_EQ(seen, takesPlus ? QStringList({"3", "4", "03", "+"})
                                  : QStringList({"3", "4", "03"}));
        // One beep for the letter of another script, and one more where the full-width plus is
        // refused.
        EXPECT_EQ(beep.Count(), takesPlus ? 1 : 2);
    }
}

TEST(KeyFilteredEditFields, PastedAndProgramTextIsNotFiltered)
{
    for (const FieldKind& kind : Fields) {
        SCOPED_TRACE(kind.name);
        ScopedCountingSystemBeep beep;
        std::unique_ptr<SAEditField> field(kind.make());
        field->setText("é x");
        EXPECT_EQ(field->text(), "é x");

        QApplication::clipboard()->setText("Call (0) ext. 5");
        // The paste goes in at the cursor; false means moving there without selecting, as a
        // selection would be replaced.
        field->end(false);
        // The event carries the text "v", but with Ctrl it is the paste shortcut and not typing.
        // The letters, blanks and full stop it brings in stay without a beep.
        Type(field.get(), Qt::Key_V, "v", Qt::ControlModifier);
        EXPECT_EQ(field->text(), "é xCall (0) ext. 5");
        field->insert("?");
        EXPECT_EQ(field->text(), "é xCall (0) ext. 5?");
        EXPECT_EQ(beep.Count(), 0);
    }
}

TEST(KeyFilteredEditFields, OwnerSeesOnlyAcceptedKeysAndMayKeepThemOut)
{
    for (const FieldKind& kind : Fields) {
        if (kind.letter == 'S')
            continue;
        SCOPED_TRACE(kind.name);
        ScopedCountingSystemBeep beep;
        std::unique_ptr<SAEditField> made(kind.make());
        auto* field = static_cast<KeyFilteredEditField*>(made.get());
        QStringList seen;
        field->SetKeyDownHandler([&](const QString& key) {
            seen << key;
            // True keeps the key out of the field, without a beep, since it was the owner who
            // refused it.
            return key == "2";
        });
        Type(field, Qt::Key_1, "1");
        Type(field, Qt::Key_X, "x");
        Type(field, Qt::Key_2, "2");
        Type(field, Qt::Key_3, "3");
        Type(field, Qt::Key_Delete);
        Type(field, Qt::Key_Left);
        Type(field, Qt::Key_Return, "\r");
        Type(field, Qt::Key_Enter, "\r");
        // "x" and Delete are missing because the filter refused them first; they are the two
        // beeps. Left, Return and keypad Enter arrive as characters 28, 13 and 3. Return and Enter
        // were both sent with "\r", so the key tells them apart, not its text.
        EXPECT_EQ(seen, (QStringList{"1", "2", "3", QString(QChar(28)), QString(QChar(13)),
                                     QString(QChar(3))}));
        EXPECT_EQ(field->text(), "13");
        EXPECT_EQ(beep.Count(), 2);
    }
}

// TextIsClean is set by an accepted key, before the handler runs and before the text changes.
// Owners rely on that order: a handler already finds the mark set for the key it is hearing of.
TEST(PhoneEditField, MarksTextTypedByTheUserBeforeTheOwnerSeesTheKey)
{
    ScopedCountingSystemBeep beep;
    PhoneEditField field;
    EXPECT_FALSE(field.TextIsClean);

    field.setText("555");
    Type(&field, Qt::Key_E, "e");
    EXPECT_FALSE(field.TextIsClean) << "a program's text and a refused key are not typed text";

    // An arrow key changes no text, yet counts as typed.
    Type(&field, Qt::Key_Left);
    EXPECT_TRUE(field.TextIsClean);

    // The owner clears the mark once it has seen a change; the next key sets it again
    // before the owner's handler hears of that key.
    QList<bool> cleanWhenOwnerRan;
    field.SetKeyDownHandler([&](const QString&) {
        cleanWhenOwnerRan << field.TextIsClean;
        return false;
    });
    // Stands for the owner that clears the mark. It runs after the key handler, as the text
    // changes only once the handler has let the key through.
    QObject::connect(&field, &QLineEdit::textChanged, [&] { field.TextIsClean = false; });
    field.TextIsClean = false;
    // The cursor stands at 2 after the arrow key, so this makes "55a5" and Backspace brings "555"
    // back. Both times the handler sees true and the text change then clears the mark, which ends
    // false.
    Type(&field, Qt::Key_A, "a");
    Type(&field, Qt::Key_Backspace);
    EXPECT_EQ(cleanWhenOwnerRan, (QList<bool>{true, true}));
    EXPECT_EQ(field.text(), "555");
    EXPECT_FALSE(field.TextIsClean);
}

namespace {

// A window that holds one text control, as the program's windows hold theirs.
struct FieldWindow {
    explicit FieldWindow(QWidget* control)
    {
        auto* layout = new QVBoxLayout(&window);
        // Makes the control a child of `window`, which deletes it; callers must not delete it
        // themselves.
        layout->addWidget(control);
    }
    QWidget window;
};

struct Selection {
    int start;
    int length;
    bool operator==(const Selection&) const = default;
};

// Reads the selection of either kind of control in one form. The control must be a QLineEdit or a
// QPlainTextEdit.
Selection SelectionOf(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        // Without a selection QLineEdit gives -1 as its start, so the cursor position stands in:
        // an empty field reads {0, 0}.
        if (!line->hasSelectedText())
            return {line->cursorPosition(), 0};
        return {line->selectionStart(), line->selectionLength()};
    }
    const QTextCursor cursor = qobject_cast<QPlainTextEdit*>(control)->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Sets the text and leaves the cursor at 2, or at the end of a shorter text, with nothing
// selected. A selection found later must then come from the command under test.
void PutText(QWidget* control, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(text);
        line->setCursorPosition(qMin(2, int(text.size())));
        return;
    }
    auto* area = qobject_cast<QPlainTextEdit*>(control);
    area->setPlainText(text);
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(qMin(2, int(text.size())));
    area->setTextCursor(cursor);
}

} // namespace

TEST(SelectAllFields, EditSelectAllSelectsTheWholeTextOfTheFocusedFieldAndGoesOn)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        QString text;
    };
    std::vector<Case> cases;
    for (const FieldKind& kind : Fields)
        cases.push_back({kind.name, kind.make, "+49 (30) 1234"});
    // The line break counts as one position in a text cursor, so the expected length is 10 + 1 +
    // 11 = 22, the size of the string.
    cases.push_back({"SATextArea", [] { return new SATextArea; }, "first line\nsecond line"});
    // With nothing to select, the command must still be handled and go on to the application.
    cases.push_back({"empty SAEditField", [] { return new SAEditField; }, ""});
    cases.push_back({"empty SATextArea", [] { return new SATextArea; }, ""});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu bar;
        bar.SetTargetLookup(FocusedMenuTargets::Find);
        int applicationRuns = 0;
        // Bound to the same command as the field's own handling; one run shows that the field
        // selected its text and passed the command on.
        bar.ApplicationHandlers().Bind("EditSelectall", [&] {
            ++applicationRuns;
            return true;
        });
        QWidget* control = c.make();
        FieldWindow holder(control);
        holder.window.show();
        QApplication::setActiveWindow(&holder.window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&holder.window));
        // Comes after the window is active, as the lookup goes by the focused control.
        control->setFocus();
        PutText(control, c.text);

        EXPECT_TRUE(bar.Dispatch("EditSelectall"));
        EXPECT_EQ(SelectionOf(control), (Selection{0, int(c.text.size())}));
        EXPECT_EQ(applicationRuns, 1) << "the field lets the command go on";
    }
}

TEST(SelectAllFields, OnlyTheFocusedFieldSelects)
{
    Menu bar;
    bar.SetTargetLookup(FocusedMenuTargets::Find);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* focused = new PhoneEditField;
    auto* other = new SAEditField;
    layout->addWidget(focused);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focused->setText("0301234");
    other->setText("other");
    // Focus given this way selects nothing in a QLineEdit, unlike focus by Tab, so the selection
    // below is the command's work.
    focused->setFocus();

    bar.Dispatch("EditSelectall");
    EXPECT_EQ(focused->selectedText(), "0301234");
    EXPECT_FALSE(other->hasSelectedText());
}
