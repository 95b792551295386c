/*
 * Derives the bundle's paths and its display name from one root, AppPath, so a path set through
 * SetAppPath moves them all. Setting an empty path goes back to the executable's location.
 */
#include "platform/system/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Bundle {

namespace {
QString& OverridePath()
{
    static QString path;
    return path;
}
} // namespace

QString AppPath()
{
    if (!OverridePath().isEmpty())
        return OverridePath();
    // <bundle>/Contents/MacOS/Telvanta
    QDir dir(QCoreApplication::applicationDirPath());
    // From /opt/Telvanta.app/Contents/MacOS the two steps up give /opt/Telvanta.app.
    dir.cdUp();
    dir.cdUp();
    return dir.absolutePath();
}

void SetAppPath(const QString& path) { OverridePath() = path; }

QString ContentsPath() { return AppPath() + QStringLiteral("/Contents"); }
QString ResourcesPath() { return ContentsPath() + QStringLiteral("/Resources"); }
QString InfoPlistPath() { return ContentsPath() + QStringLiteral("/Info.plist"); }

QString DisplayName()
{
    // Only the last suffix is dropped, so a bundle renamed to "Telvanta 2.app" shows as "Telvanta
    // 2".
    const QString name = QFileInfo(AppPath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("Telvanta") : name;
}

QString ShortVersion() { return QStringLiteral(TELVANTA_SHORT_VERSION); }
QString BundleIdentifier() { return QStringLiteral(TELVANTA_BUNDLE_ID); }

} // namespace Bundle
