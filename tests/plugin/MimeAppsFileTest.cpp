#include "PluginHome.h"
#include "support/FakeOtherPrograms.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QByteArray Ours = "telvanta-dial.desktop";

// The handler of tel: links as xdg-mime answers it for the test's home alone: no desktop
// environment of its own, no system folders. Empty when it names none.
QByteArray TelHandler(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"})
        environment.remove(name);
    environment.insert("XDG_DATA_HOME", qEnvironmentVariable("XDG_DATA_HOME"));
    environment.insert("XDG_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
    environment.insert("XDG_DATA_DIRS", home + "/system-data");
    environment.insert("XDG_CONFIG_DIRS", home + "/system-config");
    QProcess query;
    query.setProcessEnvironment(environment);
    query.start("xdg-mime", {"query", "default", "x-scheme-handler/tel"});
    EXPECT_TRUE(query.waitForFinished(20000));
    return query.readAllStandardOutput().trimmed();
}

// Programs that open tel: links when mimeapps.list names them; none claims the scheme on
// its own, so with no default xdg-mime names none.
void InstallOtherHandlers(const PluginHome& home)
{
    home.MakeFolder();
    for (const char* name : {"other.desktop", "a.desktop", "b.desktop"}) {
        QFile file(home.Folder() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\n");
    }
}

void WriteMimeApps(const QByteArray& text)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile file(config + "/mimeapps.list");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The user's mimeapps.list through installing and removing the plug-in: the lines not
// ours stay byte for byte, installing makes xdg-mime answer the plug-in, and removing
// brings back the answer that the file gave without it.
TEST(MimeAppsFile, InstallAndRemoveKeepWhatIsNotOursAndTheAnswerOfXdgMime)
{
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray installed;
        QByteArray removed;
        QByteArray answerBefore;
        QByteArray answerAfter; // after removal
    };
    const QByteArray group = "[Default Applications]\n";
    const QByteArray tel = "x-scheme-handler/tel=";
    const QByteArray ours = tel + Ours + ";";
    const QByteArray other = tel + "other.desktop;\n";
    const QList<Case> cases = {
        {"a Latin-1 comment and stray bytes",
         "# Caf\xE9 \x96 written by another tool\n" + group + "text/x-\xFF=b\xC3.desktop;\n\x80\n" + other,
         "# Caf\xE9 \x96 written by another tool\n" + group + "text/x-\xFF=b\xC3.desktop;\n\x80\n" + ours
             + "other.desktop;\n",
         "# Caf\xE9 \x96 written by another tool\n" + group + "text/x-\xFF=b\xC3.desktop;\n\x80\n" + other,
         "other.desktop", "other.desktop"},
        // xdg-mime sees no group behind the mark: a group of ours follows
        {"a byte-order mark", "\xEF\xBB\xBF" + group + other,
         "\xEF\xBB\xBF" + group + other + "\n" + group + ours + "\n",
         "\xEF\xBB\xBF" + group + other + "\n" + group, "", ""},
        {"line ends of another system", "[Default Applications]\r\n" + tel + "other.desktop;\r\n",
         "[Default Applications]\r\n" + ours + "other.desktop;\r\n",
         "[Default Applications]\r\n" + tel + "other.desktop;\r\n", "other.desktop", "other.desktop"},
        {"two lines of the key", group + tel + "a.desktop;\n" + tel + "b.desktop;\n",
         group + ours + "a.desktop;\n" + ours + "b.desktop;\n",
         group + tel + "a.desktop;\n" + tel + "b.desktop;\n", "a.desktop", "a.desktop"},
        // left by an earlier install: ours comes off both lines
        {"ours on two lines", group + ours + "\n" + ours + "other.desktop;\n",
         group + ours + "\n" + ours + "other.desktop;\n", group + other, "", "other.desktop"},
        {"an empty line of the key", group + tel + "\n" + other,
         group + ours + "\n" + tel + "\n" + ours + "other.desktop;\n", group + tel + "\n" + other, "", ""},
        {"a header after blanks, one with a comment",
         "  [Default Applications]\n" + other + "[Default Applications] # mine\ntext/plain=gedit.desktop\n",
         "  [Default Applications]\n" + other + "[Default Applications] # mine\ntext/plain=gedit.desktop\n"
             + ours + "\n",
         "  [Default Applications]\n" + other + "[Default Applications] # mine\ntext/plain=gedit.desktop\n",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir system;
        PluginHome home;
        FakeOtherPrograms programs;
        InstallOtherHandlers(home);
        WriteMimeApps(c.before);
        EXPECT_EQ(TelHandler(system.path()), c.answerBefore);

        ASSERT_TRUE(Globals::InstallPlugin());
        EXPECT_EQ(home.MimeApps(), c.installed);
        EXPECT_EQ(TelHandler(system.path()), Ours);

        ASSERT_EQ(Globals::UninstallPlugin(), 0);
        EXPECT_EQ(home.MimeApps(), c.removed);
        EXPECT_EQ(TelHandler(system.path()), c.answerAfter);
    }
}

} // namespace
