#include "platform/desktop/DesktopEntries.h"

#include "platform/desktop/MimeAppsList.h"
#include "platform/files/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <functional>

namespace {

std::unique_ptr<DesktopEntries>& Installed()
{
    static std::unique_ptr<DesktopEntries> entries;
    return entries;
}

// The user's folder of location (data or configuration), named by variable. Qt takes a
// relative value as a folder below the current one, so an entry would land wherever the
// program was started from; the XDG base directory rules have such a value ignored, and
// the folder in the home (homeFolder) stands in for it.
QString UserFolder(QStandardPaths::StandardLocation location, const char* variable, const QString& homeFolder)
{
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isRelativePath(set))
        return QDir::homePath() + homeFolder;
    return QStandardPaths::writableLocation(location);
}

QString DataFolder()
{
    return UserFolder(QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString MimeAppsPath()
{
    const QString config =
        UserFolder(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", QStringLiteral("/.config"));
    return config.isEmpty() ? QString() : config + QStringLiteral("/mimeapps.list");
}

// Reads the user's mimeapps.list as it is on disk (none yet reads as empty), rewrites it
// and writes it back whole; a text the rewrite leaves alone is not written.
bool RewriteMimeApps(const std::function<QByteArray(const QByteArray&)>& rewrite)
{
    const QString path = MimeAppsPath();
    if (path.isEmpty())
        return false;
    QByteArray text;
    RegularFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        text = file.readAll();
        file.close();
    }
    const QByteArray changed = rewrite(text);
    if (changed == text)
        return true;
    return QDir().mkpath(QFileInfo(path).absolutePath()) && RegularFile::SaveWhole(path, changed);
}

} // namespace

QString DesktopEntries::Folder() const
{
    const QString data = DataFolder();
    return data.isEmpty() ? QString() : data + QStringLiteral("/applications");
}

bool DesktopEntries::Write(const QString& fileName, const QByteArray& contents)
{
    const QString folder = Folder();
    return !folder.isEmpty() && QDir().mkpath(folder)
           && RegularFile::SaveWhole(folder + QLatin1Char('/') + fileName, contents);
}

bool DesktopEntries::WriteIcon(const QString& fileName, const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    const QSize size = QImageReader(&buffer).size();
    const QString folder = size.isValid() ? IconFolder(size) : QString();
    return !folder.isEmpty() && QDir().mkpath(folder)
           && RegularFile::SaveWhole(folder + QLatin1Char('/') + fileName, png);
}

QString DesktopEntries::IconFolder(const QSize& size) const
{
    const QString data = DataFolder();
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/icons/hicolor/%1x%2/apps").arg(size.width()).arg(size.height());
}

bool DesktopEntries::Remove(const QString& fileName)
{
    const QString folder = Folder();
    if (folder.isEmpty())
        return false;
    QFile file(folder + QLatin1Char('/') + fileName);
    file.remove();
    return !file.exists();
}

bool DesktopEntries::SetDefault(const QString& mimeType, const QString& fileName)
{
    return RewriteMimeApps([&](const QByteArray& text) {
        return MimeAppsList::WithDefault(text, mimeType, fileName);
    });
}

bool DesktopEntries::RemoveDefault(const QString& mimeType, const QString& fileName)
{
    return RewriteMimeApps([&](const QByteArray& text) {
        return MimeAppsList::WithoutDefault(text, mimeType, fileName);
    });
}

DesktopEntries& DesktopEntries::Current()
{
    static DesktopEntries real;
    return Installed() ? *Installed() : real;
}

void DesktopEntries::Install(std::unique_ptr<DesktopEntries> entries)
{
    Installed() = std::move(entries);
}
