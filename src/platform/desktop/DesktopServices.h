#pragma once

#include <QString>
#include <functional>
#include <memory>

// Hands links and files to the desktop's opener (xdg-open), which starts the program that
// the desktop registers for the link's scheme or the file's type: the browser, the chat
// client, the calendar, the vCard reader. When nothing takes the link, or the opener ends
// without having opened it, the user is told in an alert that names what was being opened.
// Tests put a recorder of the hand-overs in place of the opener.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Hands over `url`, coded text that reaches the opener byte for byte; `what` names it
    // for the user ("the contact's card"). False, once the user has been told, when the
    // opener could not be started. True when it was handed over: whether it was opened is
    // known only later, and then `ended`, when given, learns it (false when nothing opened
    // it, just before the user is told).
    bool OpenURL(const QString& url, const QString& what,
                 std::function<void(bool opened)> ended = {});
    // The caution alert of a hand-over that did not happen: "Could not open " + `what`,
    // with `explanation` under it. For links that are refused before they reach the opener.
    static void TellNotOpened(const QString& what, const QString& explanation);
    // The URL of a local file as OpenURL takes it.
    static QString FileURL(const QString& path);

    static DesktopServices& Current();
    // Tests put services of their own in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<DesktopServices> services);

protected:
    // Starts the opener on `url`. False when it could not be started; otherwise `ended` is
    // called once, from the event loop, with whether the link was opened: false when
    // nothing opens its scheme or the opener ended without having opened it.
    virtual bool Launch(const QString& url, std::function<void(bool opened)> ended);

private:
    static bool StartOpener(const QString& url, std::function<void(bool opened)> ended);
    static void TellLinkNotOpened(const QString& url, const QString& what);
};
