#pragma once

#include <QString>

// The user's folders that the program writes into.
namespace FileLocations {
QString ApplicationSupport(); // where "Velnor/Telvanta" lives
QString Desktop();            // the error log goes here

// Makes the folder at path when nothing stands there (its parent must exist); true when
// a folder stands there now. Whatever else stands there is left alone, with "it is not a
// folder" as the reason in error; a folder that cannot be made gives the system's reason.
bool MakeFolder(const QString& path, QString* error = nullptr);
} // namespace FileLocations
