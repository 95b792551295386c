#include "app/StartupFixture.h"
#include "settings/DockIconSwitch.h"
#include "shell/TaskbarPresence.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A bundle date long past, so a new one shows.
const QDateTime LongAgo = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

void SetModified(const QString& path, const QDateTime& time)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time.toSecsSinceEpoch();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QDateTime Modified(const QString& path) { return QFileInfo(path).lastModified().toUTC(); }

class LocationSwitchDockIcon : public ::testing::Test {
protected:
    void Write(const QByteArray& bytes, QFile::Permissions permissions)
    {
        QFile file(bundle.InfoPlist());
        QFile::setPermissions(bundle.InfoPlist(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(QFile::setPermissions(bundle.InfoPlist(), permissions));
        SetModified(bundle.Path(), LongAgo);
    }
    QByteArray Read() const
    {
        QFile file(bundle.InfoPlist());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TemporaryBundle bundle;
};

const QFile::Permissions ReadWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
// The permission bits of the file system: owner, group and others.
const QFile::Permissions ModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

TEST_F(LocationSwitchDockIcon, FirstStringElementOfTheValueIsRewrittenByteForByte)
{
    // CR LF line ends and bytes that are no UTF-8 must come through untouched.
    const QByteArray head = "<plist>\r\n<key>Name</key><string>T\xE9l\xFF</string>\r\n<key>LSUIElement</key>";
    struct Case {
        const char* what;
        QByteArray before;
        bool hide;
        QByteArray after;
        bool touched;
    };
    const Case cases[] = {
        {"hide", head + "<string>0</string>\r\n</plist>", true, head + "<string>1</string>\r\n</plist>",
         true},
        {"show", head + "<string>1</string>\r\n</plist>", false, head + "<string>0</string>\r\n</plist>",
         true},
        {"only the first of two", head + "<string>0</string><string>0</string>", true,
         head + "<string>1</string><string>0</string>", true},
        {"already hidden: nothing written", head + "<string>1</string>", true,
         head + "<string>1</string>", false},
        {"no such element", head + "<true/>", true, head + "<true/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.before, ReadWrite);
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);

        Preferences::SetLSUIElement(c.hide);

        EXPECT_EQ(Read(), c.after);
        EXPECT_EQ(QFileInfo(bundle.InfoPlist()).permissions() & ModeBits, ReadWrite);
        if (c.touched)
            EXPECT_GE(Modified(bundle.Path()), start) << "the bundle's date is the present";
        else
            EXPECT_EQ(Modified(bundle.Path()), LongAgo);
    }
}

TEST_F(LocationSwitchDockIcon, LockedOrMissingFileIsLeftAloneSilently)
{
    const QByteArray plist = "<key>LSUIElement</key><string>0</string>";
    Write(plist, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    Preferences::SetLSUIElement(true);

    EXPECT_EQ(Read(), plist);
    EXPECT_EQ(Modified(bundle.Path()), LongAgo);

    QFile::setPermissions(bundle.InfoPlist(), ReadWrite);
    ASSERT_TRUE(QFile::remove(bundle.InfoPlist()));
    SetModified(bundle.Path(), LongAgo);

    Preferences::SetLSUIElement(true);

    EXPECT_FALSE(QFile::exists(bundle.InfoPlist()));
    EXPECT_EQ(Modified(bundle.Path()), LongAgo);
}

TEST(LocationSwitchTaskbar, WithoutDockIconWindowsBecomeToolWindows)
{
    TaskbarPresence filter;
    qApp->installEventFilter(&filter);
    QWidget window;
    auto* inside = new QWidget(&window);
    QDialog dialog;
    QMenu menu;
    menu.addAction("Item");

    window.show();
    dialog.show();
    menu.popup(QPoint(10, 10));

    EXPECT_EQ(window.windowType(), Qt::Tool);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialog.windowType(), Qt::Tool);
    EXPECT_EQ(inside->windowType(), Qt::Widget);
    EXPECT_EQ(menu.windowType(), Qt::Popup);
    menu.close();

    qApp->removeEventFilter(&filter);
    QWidget ordinary;
    ordinary.show();
    EXPECT_EQ(ordinary.windowType(), Qt::Window);
}
