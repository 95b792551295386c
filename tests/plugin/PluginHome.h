#pragma once

#include "platform/desktop/DesktopEntries.h"
#include "plugin/AddressBookPlugin.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A data and a config folder of their own for one test, so each starts without an
// applications folder and without a mimeapps.list; the test's previous folders come back
// afterwards.
class PluginHome {
public:
    PluginHome()
        : oldData(qgetenv("XDG_DATA_HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    }
    ~PluginHome()
    {
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    PluginHome(const PluginHome&) = delete;
    PluginHome& operator=(const PluginHome&) = delete;

    QString Folder() const { return dir.path() + "/data/applications"; }
    QString EntryPath() const { return Folder() + "/" + AddressBookPlugin::FileName; }
    // The user's icons of the hicolor theme in one size ("128x128").
    QString IconFolder(const QString& size) const { return dir.path() + "/data/icons/hicolor/" + size + "/apps"; }

    void MakeFolder() const { ASSERT_TRUE(QDir().mkpath(Folder())); }

    // An installed plug-in with this text.
    void Install(const QByteArray& entry) const
    {
        MakeFolder();
        QFile file(EntryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry);
    }

    // An installed plug-in of that version ("" for none).
    void InstallVersion(const QByteArray& version) const
    {
        QByteArray entry = "[Desktop Entry]\nType=Application\nName=Dial with Telvanta\n";
        if (!version.isNull())
            entry += "X-Telvanta-Plugin-Version=" + version + "\n";
        Install(entry);
    }

    QByteArray Entry() const { return Read(EntryPath()); }
    QByteArray MimeApps() const { return Read(dir.path() + "/config/mimeapps.list"); }

private:
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QByteArray oldData;
    QByteArray oldConfig;
};

// Desktop entries whose writes and deletions fail, as a full disk or a locked file would
// make them fail; the defaults go to the real mimeapps.list.
class FailingDesktopEntries : public DesktopEntries {
public:
    bool Write(const QString&, const QByteArray&) override { return false; }
    bool Remove(const QString&) override { return false; }
};

// Puts desktop entries in place while it lives, then the real ones again.
class ScopedDesktopEntries {
public:
    explicit ScopedDesktopEntries(std::unique_ptr<DesktopEntries> entries)
    {
        DesktopEntries::Install(std::move(entries));
    }
    ~ScopedDesktopEntries() { DesktopEntries::Install(nullptr); }
    ScopedDesktopEntries(const ScopedDesktopEntries&) = delete;
    ScopedDesktopEntries& operator=(const ScopedDesktopEntries&) = delete;
};
