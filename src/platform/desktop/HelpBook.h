#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The program's help: HTML pages in the bundle's Resources/help folder, read in the
// default web browser (through DesktopServices). The book counts as registered while its index page is there.
// Links of the form "help:anchor=NAME" open the index page at that anchor.
class HelpBook {
public:
    // Hands a URL to the system's handler; true when it took it. Where it could not be
    // opened, the user has been told.
    using Opener = std::function<bool(const QUrl&)>;

    explicit HelpBook(const QString& folder = DefaultFolder(), Opener opener = OpenWithSystem);

    static QString DefaultFolder();
    static bool OpenWithSystem(const QUrl& url);

    bool IsRegistered() const;
    QUrl IndexUrl() const;
    QUrl AnchorUrl(const QString& anchor) const;

    // Opens the index page; false for a book that is not registered or a URL not taken.
    bool OpenIndex() const;
    // Opens a "help:anchor=NAME" link; false for any other link, for a book that is not
    // registered, or when the system took no URL.
    bool Open(const QString& helpLink) const;

private:
    QString m_folder;
    Opener m_opener;
};
