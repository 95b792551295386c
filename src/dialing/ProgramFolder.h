#pragma once

#include <QString>

// The program's own folder, "Velnor/Telvanta" inside the user's Application Support folder,
// which holds the recent calls and the call log. Nothing keeps the path: every user builds
// it anew, so a folder removed during the run is noticed by the next user.
namespace ProgramFolder {

// The folder's path, whether or not it exists; empty when the platform names no
// Application Support folder.
QString Path();

// Makes whatever of Application Support, "Velnor" and "Telvanta" is missing, leaving an
// existing item of either name alone (a file named "Velnor" stops it without a message).
// Returns the folder's path when it now exists as a folder, else an empty text.
QString Make();

} // namespace ProgramFolder
