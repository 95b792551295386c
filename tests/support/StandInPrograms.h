#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A folder of programs of the test's own, first on PATH for the life of the object, in
// place of the desktop's and the sound server's tools (xdg-open, xdg-mime, pactl). Each is
// a shell script; "$0.got" names a file beside it where it can leave what it was given.
class StandInPrograms {
public:
    StandInPrograms()
        : savedPath(qgetenv("PATH"))
    {
        EXPECT_TRUE(folder.isValid());
        qputenv("PATH", folder.path().toUtf8() + ":" + savedPath);
    }
    ~StandInPrograms() { qputenv("PATH", savedPath); }
    StandInPrograms(const StandInPrograms&) = delete;
    StandInPrograms& operator=(const StandInPrograms&) = delete;

    // Writes the program `name`, a shell script with `body`.
    void Write(const QString& name, const QByteArray& body)
    {
        QFile script(folder.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the program `name` left in its "$0.got" file; empty until it has.
    QByteArray Got(const QString& name) const
    {
        QFile got(folder.filePath(name + ".got"));
        return got.open(QIODevice::ReadOnly) ? got.readAll() : QByteArray();
    }

private:
    QTemporaryDir folder;
    QByteArray savedPath;
};
