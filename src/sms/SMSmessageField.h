#pragma once

#include "toolkit/SATextArea.h"

#include <QByteArray>
#include <functional>
#include <optional>

// The text area in which an SMS is written. From the keyboard (and from input methods,
// character by character) it takes only the characters of the bundle's "GSMCharSet" and
// the control keys other than Return; any other key is refused with the system beep.
// Keys that pass go to the owner, whose True keeps them out. It holds at most 160
// characters, and text pasted or dropped is cut to what is left of one SMS.
class SMSmessageField : public SATextArea {
    Q_OBJECT
public:
    // The owner's handling of a key that passed the filter; True keeps the key out.
    using KeyDownHandler = std::function<bool(const QString& key)>;

    static constexpr int LimitText = 160;

    explicit SMSmessageField(QWidget* parent = nullptr);

    // The accepted character codes, big-endian 16-bit entries; absent until the field
    // opens (an odd last byte is no entry).
    std::optional<QByteArray> tab;

    // Builds the table from "GSMCharSet" when it is absent.
    void InitTab();
    // The field's opening: builds the table.
    void Event_Open();

    void SetKeyDownHandler(KeyDownHandler handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // True when the key is used up: refused by the filter or taken by the owner.
    bool Event_KeyDown(const QString& key);
    bool Listed(uint code) const;
    // Characters the field can still take in place of the selection.
    int RoomLeft() const;

    KeyDownHandler m_keyDown;
};
