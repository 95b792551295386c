#pragma once

#include <QString>

// The application bundle Telvanta.app: Contents/MacOS holds the executable,
// Contents/Resources the pictures and tables, Contents/Info.plist the bundle information.
namespace Bundle {

// The Telvanta.app folder: found from the executable's path, unless a test set it.
QString AppPath();
void SetAppPath(const QString& path);

QString ContentsPath();
QString ResourcesPath();
QString InfoPlistPath();

QString DisplayName();      // the application as the user sees it named: "Telvanta"
QString ShortVersion();     // "2.3.1"
QString BundleIdentifier(); // "com.velnorware.telvanta"

} // namespace Bundle
