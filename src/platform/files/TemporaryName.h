#pragma once

#include <QByteArray>

// The name under which the next version of a file is written beside it before it takes the
// file's place: hidden, the file's name, the program's mark and random letters and digits
// (".Recent Calls.telvanta-save-4fQx9bZk2LmP"). No person gives a file such a name, so what
// a cut-off write left under it can be told from the copies people keep beside their files
// (".backup", ".orig01", an editor's or another program's temporary), which never have it.
class TemporaryName {
public:
    // A new name for a version of the file named fileName (as the file system holds names).
    // A long name is cut so that the whole stays within what a folder takes.
    static QByteArray For(const QByteArray& fileName);

    // Whether name is one that For gives for fileName.
    static bool IsOf(const QByteArray& name, const QByteArray& fileName);
};
