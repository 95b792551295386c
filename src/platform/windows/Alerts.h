#pragma once

#include <QString>
#include <memory>
#include <optional>

// The system's standard alert: an icon, a message, an explanation and up to three buttons
// plus a help button. The real one is a QMessageBox; tests put a recorder in its place.
class Alerts {
public:
    // What one of the three buttons shows.
    struct ButtonText {
        enum Kind { None, SystemCaption, Custom };
        Kind kind = None;
        QString text; // only for Custom
        bool operator==(const ButtonText&) const = default;
    };

    // Alert types: 0 stop, 1 note, 2 caution, 3 plain.
    // Button numbers: 1 default, 2 cancel, 3 other, 4 help.
    struct Request {
        qint16 alertType = 0;
        QString error;       // the message
        QString explanation; // the explanatory text
        ButtonText defaultText;
        ButtonText cancelText;
        ButtonText otherText;
        bool helpButton = false;
        qint16 defaultButton = 1;
        qint16 cancelButton = 0;
        quint16 position = 0; // 0: the system's placement; OnParentWindow: over the front window
        bool movable = true;
        bool operator==(const Request&) const = default;
    };
    static constexpr quint16 OnParentWindow = 0xB00A;

    virtual ~Alerts() = default;

    // Shows the alert application-modally and returns the number of the button pressed,
    // or nullopt when no alert could be shown.
    virtual std::optional<int> StandardAlert(const Request& request);

    static Alerts& Current();
    // Tests put alerts of their own in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<Alerts> alerts);
};
