#pragma once

#include <QString>

// The program's own folder, "Velnor/Telvanta" inside the user's Application Support folder,
// which holds the recent calls and the call log. Nothing keeps the path: every user builds
// it anew, so a folder removed during the run is noticed by the next user.
namespace ProgramFolder {

// A file or folder that could not be written or made, and the reason.
struct Failure {
    QString path;
    QString reason;
};

// The folder's path, whether or not it exists; empty when the platform names no
// Application Support folder.
QString Path();

// Makes whatever of Application Support, "Velnor" and "Telvanta" is missing, leaving an
// existing item of either name alone, folder or not. Returns the folder's path when it now
// exists as a folder, else an empty text, and failure names the folder that could not be
// had (a file named "Velnor" in its place, a read-only parent) and why.
QString Make(Failure* failure = nullptr);

} // namespace ProgramFolder
