#pragma once

#include <QUrl>
#include <memory>

// Opens a URL with the desktop's handler for its scheme (browser, mail, the address book,
// the chat client). Tests put a recorder in its place.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // False when no handler took the URL.
    virtual bool OpenURL(const QUrl& url);

    static DesktopServices& Current();
    // Tests put services of their own in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<DesktopServices> services);
};
