#pragma once

#include <QString>

// The user's folders that the program writes into.
namespace FileLocations {
QString ApplicationSupport(); // where "Velnor/Telvanta" lives
QString Desktop();            // the error log goes here
QString Library();            // the user's library (plug-ins)
} // namespace FileLocations
