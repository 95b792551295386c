#pragma once

// What the address-book benchmarks share: the program's start on the offscreen platform
// with private HOME and XDG folders, one location with every default (groups shown in the
// status menu), a status item that keeps its menu as the tray does, and the folder named
// on the command line as the address book (make one with bench/make_address_book.py).

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "phonebook/StatusMenu.h"
#include "phonebook/StatusMenuBuilder.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/system/Bundle.h"
#include "platform/tray/StatusItem.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace BookBench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Work>
double TimeMs(Work&& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return MsSince(start);
}

// CPU time of the whole process (every thread), in ms: on a shared machine it says what the
// work costs when wall time says how long it took.
inline double ProcessCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline void PrintMemory()
{
    const auto [rss, peak] = MemoryMB();
    std::printf("%-44s %8.1f MB (peak %.1f MB)\n", "memory, window and status menu built", rss, peak);
}

inline void Print(const char* what, double ms)
{
    std::printf("%-44s %8.1f ms\n", what, ms);
}

inline void PrintRuns(const char* what, std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    std::printf("%-44s %8.1f ms median, %.1f ms max of %zu\n", what, runs[runs.size() / 2], runs.back(),
                runs.size());
}

// Keeps the menu it is given and frees the one before as the tray's item does.
class HeldStatusItem : public StatusItem {
public:
    ~HeldStatusItem() override { delete m_menu; }
    bool Available() const override { return true; }
    void WhenAvailabilityChanges(std::function<void()>) override {}
    bool InMenuBar() const override { return m_shown; }
    void Show() override { m_shown = true; }
    void Close() override { m_shown = false; }
    QMenu* Menu() const override { return m_menu; }
    void SetMenu(QMenu* menu) override
    {
        if (m_menu && m_menu != menu)
            m_menu->deleteLater();
        m_menu = menu;
    }
    QIcon Image() const override { return {}; }
    void SetImage(const QIcon&) override {}
    QIcon AlternateImage() const override { return {}; }
    void SetAlternateImage(const QIcon&) override {}
    bool HighlightMode() const override { return false; }
    void SetHighlightMode(bool) override {}

private:
    QPointer<QMenu> m_menu;
    bool m_shown = false;
};

// Sets up the environment before the application exists; the book is argv[1].
class Environment {
public:
    Environment(int argc, char** argv)
    {
        if (argc < 2) {
            std::fprintf(stderr, "usage: %s ADDRESS_BOOK_FOLDER\n", argv[0]);
            std::exit(2);
        }
        book = QString::fromLocal8Bit(argv[1]);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
        qputenv("TELVANTA_ADDRESS_BOOK", book.toLocal8Bit());
    }

    QTemporaryDir home;
    QString book;
};

// The program's parts that read the book, once the application exists.
inline void InstallProgram()
{
    Bundle::SetAppPath(QStringLiteral(TELVANTA_APP_DIR));
    Preferences::Locations = {std::make_shared<Location>()};
    Preferences::cl = 0;
    Preferences::currentGroup = 1; // "All"
    Preferences::mainTop = 100;
    Preferences::mainLeft = 10;
    Preferences::mainWidth = 700;
    Preferences::mainHeight = 500;
    Preferences::splitPosition = 140;
    PhoneBookPlainWD::InstallServices();
    StatusMenu::InstallServices();
    AppGlobals::ABMenu = std::make_unique<HeldStatusItem>();
    Globals::RegisterABNotificationReceiver();
}

// Lets go of the program's parts while the application still exists.
inline int Finish()
{
    delete PhoneBookPlainWD::Instance();
    AppGlobals::ABMenu.reset();
    Globals::RefTimer.reset();
    Globals::NotifReceiver.reset();
    Globals::Groups.reset();
    AddressBook::Install(nullptr);
    return 0;
}

// What the event loop does next: posted events in their order, the old menu's deletion
// among them.
inline void ProcessEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A card file as another program reads and writes it, whole, in place.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The paths of the book's card files: the folder's own, then those of its collections.
inline QStringList CardFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    for (const QString& collection : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir inside(dir.filePath(collection));
        for (const QString& name : inside.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
            files.append(inside.filePath(name));
    }
    return files;
}

// Rewrites one card in place with another name and waits until the book announces it.
inline bool ChangeCard(const QString& path, int round)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    file.close();
    const qsizetype n = data.indexOf("\nN:");
    if (n < 0)
        return false;
    data.insert(n + 3, "Changed" + QByteArray::number(round));
    QSignalSpy spy(&AddressBook::Current(), &AddressBook::Notification);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(data);
    file.close();
    return spy.wait(5000);
}

} // namespace BookBench
