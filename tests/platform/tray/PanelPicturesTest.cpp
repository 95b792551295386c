#include "platform/tray/PanelPictures.h"
#include "support/OtherUser.h"
#include "support/ScopedEnvironment.h"
#include "support/StandardErrorCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 30000;

// A picture of 16 x 16 pixels that no other picture has, as a PNG file in folder.
QString PictureFile(const QTemporaryDir& folder, const QString& name, QRgb colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(3, 5, qRgba(10, 20, 30, 128));
    const QString path = folder.filePath(name + ".png");
    image.save(path, "PNG");
    return path;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage Drawn(const QIcon& icon) { return icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32); }


// What stands under a name: its kind, its owner, a link's text, and the bytes of the file it
// leads to.
struct Standing {
    mode_t type = 0;
    uid_t owner = 0;
    QByteArray link;
    QByteArray bytes;
    bool operator==(const Standing&) const = default;
};

Standing Look(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return {};
    QByteArray link(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(name.constData(), link.data(), size_t(link.size()));
    link.truncate(std::max<ssize_t>(size, 0));
    return {status.st_mode & S_IFMT, status.st_uid, link, Bytes(path)};
}

} // namespace

// Each picture goes among the user's icons of its size, where the panel looks a name up: a
// file that is missing is written, one that holds the same bytes is left as it is, one that
// holds others is replaced. From then on the icon is called by its name and draws as before.
TEST(PanelPictures, APictureIsCalledByItsNameOnceItStandsAmongTheUsersIcons)
{
    QTemporaryDir home;
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", home.filePath("data").toUtf8());
    const QString folder = home.filePath("data/icons/hicolor/16x16/apps/");
    struct Case {
        QString name;
        QRgb colour;
        QByteArray before; // the file that stands there already; none when empty
    };
    const QString other = PictureFile(home, "other", qRgb(0, 0, 255));
    QList<Case> cases{{"telvanta-test-missing", qRgb(255, 0, 0), {}},
                      {"telvanta-test-same", qRgb(0, 255, 0), {}},
                      {"telvanta-test-other", qRgb(255, 255, 0), Bytes(other)}};
    QList<QString> files;
    QList<QIcon> icons;
    const QDateTime old = QDateTime::currentDateTimeUtc().addYears(-3);
    for (Case& c : cases) {
        files.append(PictureFile(home, c.name, c.colour));
        if (c.name.endsWith("same"))
            c.before = Bytes(files.last());
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(Write(folder + c.name + ".png", c.before));
            QFile placed(folder + c.name + ".png");
            ASSERT_TRUE(placed.open(QIODevice::ReadWrite));
            ASSERT_TRUE(placed.setFileTime(old, QFileDevice::FileModificationTime));
        }
        icons.append(PanelPictures::Icon(c.name, files.last(), QPixmap(files.last())));
    }

    PanelPictures::Install();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::equal(icons.cbegin(), icons.cend(), cases.cbegin(),
                              [](const QIcon& icon, const Case& c) { return icon.name() == c.name; });
        },
        WaitMs));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        SCOPED_TRACE(c.name.toStdString());
        const QString installed = folder + c.name + ".png";
        EXPECT_EQ(Bytes(installed), Bytes(files.at(i)));
        if (c.name.endsWith("same"))
            EXPECT_EQ(QFileInfo(installed).lastModified().toUTC(), old) << "a file that holds the picture is left";
        EXPECT_EQ(icons.at(i).name(), c.name);
        EXPECT_EQ(Drawn(icons.at(i)), QImage(files.at(i)).convertToFormat(QImage::Format_ARGB32));
    }

    // A picture whose icon is made later goes in place as well.
    const QString late = PictureFile(home, "telvanta-test-late", qRgb(9, 9, 9));
    const QIcon lateIcon = PanelPictures::Icon("telvanta-test-late", late, QPixmap(late));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lateIcon.name() == "telvanta-test-late"; }, WaitMs));
    EXPECT_EQ(Bytes(folder + "telvanta-test-late.png"), Bytes(late));
    EXPECT_EQ(lateIcon.name(), "telvanta-test-late");
}

// Where the user's icons cannot be written, the icon keeps no name, so the panel gets the
// picture itself, and standard error says why, once.
TEST(PanelPictures, APictureThatCannotBePutInPlaceIsSentItselfAndToldOnce)
{
    QTemporaryDir home;
    ASSERT_TRUE(Write(home.filePath("blocked/icons"), "not a folder"));
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", home.filePath("blocked").toUtf8());
    StandardErrorCapture errors;
    const QString first = PictureFile(home, "telvanta-test-blocked-1", qRgb(1, 2, 3));
    const QString second = PictureFile(home, "telvanta-test-blocked-2", qRgb(4, 5, 6));
    const QIcon firstIcon = PanelPictures::Icon("telvanta-test-blocked-1", first, QPixmap(first));
    const QIcon secondIcon = PanelPictures::Icon("telvanta-test-blocked-2", second, QPixmap(second));
    PanelPictures::Install();
    // Pictures go in place one after the other: once a later one stands, both are done.
    environment.Set("XDG_DATA_HOME", home.filePath("open").toUtf8());
    const QString open = PictureFile(home, "telvanta-test-open", qRgb(7, 8, 9));
    const QIcon openIcon = PanelPictures::Icon("telvanta-test-open", open, QPixmap(open));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openIcon.name() == "telvanta-test-open"; }, WaitMs));

    EXPECT_TRUE(firstIcon.name().isEmpty());
    EXPECT_TRUE(secondIcon.name().isEmpty());
    EXPECT_EQ(Drawn(firstIcon), QImage(first).convertToFormat(QImage::Format_ARGB32));
    const QString told = errors.Text();
    EXPECT_EQ(told.count("tray menu's pictures"), 1) << told.toStdString();
    EXPECT_TRUE(told.contains(home.filePath("blocked/icons"))) << told.toStdString();
    EXPECT_EQ(openIcon.name(), "telvanta-test-open");
}

// The tray's pictures among the user's icons are the program's own files. Where anything
// else stands under one of their names (a link, absolute or relative, to a picture of the
// user's; a folder; another user's file, even one that holds the picture), it is left as it
// is, and so is the file a link leads to: the icon keeps no name, so the panel gets that
// picture itself, and standard error says so once. The other pictures go in place.
TEST(PanelPictures, WhatIsNoFileOfTheUsersOwnUnderAPicturesNameIsLeftAsItIs)
{
    QTemporaryDir home;
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", home.filePath("data").toUtf8());
    const QString folder = home.filePath("data/icons/hicolor/16x16/apps/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto link = [](const QString& to, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()), 0);
    };
    struct Case {
        QString name;
        std::function<void(const QString& at, const QString& picture)> place;
    };
    QList<Case> cases{
        {"telvanta-test-absolute-link",
         [&](const QString& at, const QString&) {
             link(PictureFile(home, "mine-absolute", qRgb(0, 0, 255)), at);
         }},
        {"telvanta-test-relative-link",
         [&](const QString& at, const QString&) {
             PictureFile(home, "mine-relative", qRgb(0, 0, 254));
             link("../../../../../mine-relative.png", at);
         }},
        {"telvanta-test-folder", [](const QString& at, const QString&) { ASSERT_TRUE(QDir().mkpath(at)); }},
    };
    if (OtherUser::Available())
        cases.append({"telvanta-test-other-users",
                      [](const QString& at, const QString& picture) {
                          ASSERT_TRUE(Write(at, Bytes(picture)));
                          ASSERT_TRUE(OtherUser::Own(at));
                      }});
    QList<QString> files;
    QList<QIcon> icons;
    QList<Standing> before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        files.append(PictureFile(home, c.name, qRgb(200, 100, int(files.size()))));
        const QString at = folder + c.name + ".png";
        c.place(at, files.last());
        before.append(Look(at));
        ASSERT_NE(before.last().type, 0u);
        icons.append(PanelPictures::Icon(c.name, files.last(), QPixmap(files.last())));
    }
    StandardErrorCapture errors;
    PanelPictures::Install();
    // Pictures go in place one after the other: once a later one stands, all are done.
    const QString free = PictureFile(home, "telvanta-test-free", qRgb(7, 8, 9));
    const QIcon freeIcon = PanelPictures::Icon("telvanta-test-free", free, QPixmap(free));
    ASSERT_TRUE(QTest::qWaitFor([&] { return freeIcon.name() == "telvanta-test-free"; }, WaitMs));
    EXPECT_EQ(Bytes(folder + "telvanta-test-free.png"), Bytes(free));

    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name.toStdString());
        EXPECT_EQ(Look(folder + cases.at(i).name + ".png"), before.at(i)) << "what stood there is left as it was";
        EXPECT_TRUE(icons.at(i).name().isEmpty());
        EXPECT_EQ(Drawn(icons.at(i)), QImage(files.at(i)).convertToFormat(QImage::Format_ARGB32));
    }
    const QString told = errors.Text();
    EXPECT_EQ(told.count("tray menu's pictures"), 1) << told.toStdString();
}
