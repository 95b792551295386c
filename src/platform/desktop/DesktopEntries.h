#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>

// The user's own desktop entries, in the applications folder of the user's data folder
// ($XDG_DATA_HOME/applications), and the user's choice of default handlers in
// $XDG_CONFIG_HOME/mimeapps.list; where either variable is unset or relative, the folder
// in the home (~/.local/share, ~/.config) stands in. Tests put entries of their own in
// place, to make a write fail where the file system would not.
class DesktopEntries {
public:
    virtual ~DesktopEntries() = default;

    // The applications folder; empty when the user has no data folder.
    virtual QString Folder() const;
    // Writes the entry fileName into the folder, made when missing: under a temporary name
    // first, renamed into place once whole, so a write that fails leaves the entry of that
    // name as it was. False when the entry was not replaced.
    virtual bool Write(const QString& fileName, const QByteArray& contents);
    // Puts the picture png, named fileName ("telvanta.png"), among the user's own icons of
    // the hicolor theme, in the folder of its size ($XDG_DATA_HOME/icons/hicolor/128x128/apps),
    // where an entry's Icon key finds it by name; written whole as Write writes an entry.
    // False when it was not written, or png is no picture.
    virtual bool WriteIcon(const QString& fileName, const QByteArray& png);
    // The folder of the user's own hicolor icons of size, where WriteIcon puts them
    // ($XDG_DATA_HOME/icons/hicolor/16x16/apps); empty when the user has no data folder.
    virtual QString IconFolder(const QSize& size) const;
    // Deletes the entry; false when it is still there afterwards.
    virtual bool Remove(const QString& fileName);
    // Makes the entry the preferred handler of mimeType ("x-scheme-handler/tel").
    virtual bool SetDefault(const QString& mimeType, const QString& fileName);
    // Takes the entry off mimeType's handlers; the others stay.
    virtual bool RemoveDefault(const QString& mimeType, const QString& fileName);

    static DesktopEntries& Current();
    // Tests put entries of their own in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<DesktopEntries> entries);
};
