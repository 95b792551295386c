#pragma once

#include "platform/files/TemporaryName.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>
#include <unistd.h>

// What people keep beside one of the program's files, none of it written by the program: the
// copies made before a hand edit (".backup", ".before"), a `cp -p` copy eight days old, one
// that `sudo cp` left (another user's, where the test runs as root and can give it away), a
// second name of the file itself, a leftover of an earlier build's writes (the file's name, a
// dot and six letters), and, under the program's own temporary form, a file of another
// user's, a second name of another file and a link. Made beside file, which is where a save
// of file writes (through a link, the file it leads to), and removed again at the end.
class UsersCopies {
public:
    explicit UsersCopies(const QString& file)
    {
        const QString folder = QFileInfo(file).absolutePath();
        const QByteArray name = QFile::encodeName(QFileInfo(file).fileName());
        const auto temporaryForm = [&] { return folder + '/' + QFile::decodeName(TemporaryName::For(name)); };
        Add(file + ".backup", "a copy before a hand edit");
        Add(file + ".before", "another one");
        Add(file + ".orig01", "kept with cp -p");
        QFile old(file + ".orig01");
        EXPECT_TRUE(old.open(QIODevice::ReadWrite)
                    && old.setFileTime(QDateTime::currentDateTime().addDays(-8), QFileDevice::FileModificationTime));
        Add(file + ".Xk3pQ9", "an earlier build's leftover");
        if (QFileInfo::exists(file)) {
            EXPECT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(file + ".hardln").constData()), 0);
            copies.append({file + ".hardln", TestFiles::Read(file), {}});
        }
        const QString notes = folder + "/notes";
        Add(notes, "the user's notes");
        const QString secondName = temporaryForm();
        EXPECT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(secondName).constData()), 0);
        copies.append({secondName, "the user's notes", {}});
        const QString link = temporaryForm();
        EXPECT_TRUE(QFile::link(notes, link));
        copies.append({link, {}, notes});
        if (OtherUser::Available()) {
            for (const QString& others : {file + ".rootfl", temporaryForm()}) {
                Add(others, "another user's");
                EXPECT_TRUE(OtherUser::Own(others));
            }
        }
    }

    ~UsersCopies()
    {
        for (const Copy& copy : copies)
            QFile::remove(copy.path);
    }
    UsersCopies(const UsersCopies&) = delete;
    UsersCopies& operator=(const UsersCopies&) = delete;

    // A temporary file that a cut-off write of file left beside it, holding bytes.
    static QString Leftover(const QString& file, const QByteArray& bytes)
    {
        const QString path = QFileInfo(file).absolutePath() + '/'
                             + QFile::decodeName(TemporaryName::For(QFile::encodeName(QFileInfo(file).fileName())));
        TestFiles::Write(path, bytes);
        return path;
    }

    // The names of those that are gone or changed.
    QStringList Lost() const
    {
        QStringList lost;
        for (const Copy& copy : copies) {
            const QFileInfo there(copy.path);
            const bool kept = copy.linkTo.isEmpty() ? there.isFile() && !there.isSymLink() && TestFiles::Read(copy.path) == copy.bytes
                                                    : there.isSymLink() && there.symLinkTarget() == copy.linkTo;
            if (!kept)
                lost.append(there.fileName());
        }
        return lost;
    }

private:
    struct Copy {
        QString path;
        QByteArray bytes;
        QString linkTo;
    };

    void Add(const QString& path, const QByteArray& bytes)
    {
        TestFiles::Write(path, bytes);
        copies.append({path, bytes, {}});
    }

    QList<Copy> copies;
};
