// A day of changes to an address book on a network file system, shortened: round after round
// a card is edited, added, removed or renamed, its folder looked at again aside as the timer
// does every 10 seconds (here every folder is taken to lie on NFS), and the book and its
// snapshot brought up to date as after each change. The program's memory is printed after
// each tenth of the rounds, so that growth over the run shows: resident memory, the C
// library's heaps (one for each thread it has seen, up to its limit) and what they hold.
// LOOKS (2000 unless given) rounds; a day of a book that keeps changing is 8,640 looks.
// The cards of FOLDER are changed: give it a folder made for the run.
//     bench_AddressBookDayOfChangesBench FOLDER [LOOKS]
#include "AddressBookBenchWorld.h"

#include "platform/files/DirectoryWatch.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <malloc.h>

using namespace BookBench;

namespace {

QString OnNfs(const QString&)
{
    return QStringLiteral("NFS");
}

// How many heaps (arenas) the C library keeps: one for each thread that allocated, as far as
// its limit allows, each holding on to what it once grew to.
int Arenas()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    int arenas = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++arenas;
    std::free(text);
    return arenas;
}

void PrintMemoryAfter(int looks)
{
    const auto [rss, peak] = MemoryMB();
    const struct mallinfo2 heap = mallinfo2();
    std::printf("after %5d looks: resident %6.1f MB, %3d C library heaps holding %6.1f MB, %6.1f MB in use\n",
                looks, rss, Arenas(), double(heap.arena + heap.hblkhd) / (1 << 20),
                double(heap.uordblks + heap.hblkhd) / (1 << 20));
    std::fflush(stdout);
}

// One change of round's kind to the card at files[at]: its name edited (and back the next
// time), a card added, the card added before removed, the card's file renamed (and back).
bool Change(QStringList& files, qsizetype at, int round, const QString& folder)
{
    const QString added = folder + QStringLiteral("/day-of-changes.vcf");
    switch (round % 4) {
    case 0: {
        QByteArray data = ReadFile(files[at]);
        const qsizetype name = data.indexOf("\nN:");
        if (name < 0)
            return false;
        if (data.mid(name + 3, 7) == "Edited ")
            data.remove(name + 3, 7);
        else
            data.insert(name + 3, "Edited ");
        return WriteFile(files[at], data);
    }
    case 1:
        return WriteFile(added, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:day-of-changes-" + QByteArray::number(round)
                                + "\r\nN:Added;Card;;;\r\nFN:Card Added\r\nTEL;TYPE=CELL:+49 30 "
                                + QByteArray::number(1000000 + round) + "\r\nEND:VCARD\r\n");
    case 2:
        return QFile::remove(added);
    default: {
        QString renamed = files[at];
        if (renamed.endsWith(QStringLiteral("-r.vcf")))
            renamed.remove(renamed.size() - 6, 2);
        else
            renamed.insert(renamed.size() - 4, QStringLiteral("-r"));
        if (!QFile::rename(files[at], renamed))
            return false;
        files[at] = renamed;
        return true;
    }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    const int looks = argc > 2 ? std::max(10, std::atoi(argv[2])) : 2000;
    QApplication app(argc, argv);
    DirectoryWatch::Use(&OnNfs);
    QStringList files = CardFiles(environment.book);
    if (files.isEmpty())
        return 1;
    std::printf("%lld card files, %d looks with a change before each\n", qlonglong(files.size()), looks);
    InstallProgram();
    ProcessEvents();

    // The timer's look, driven here without its 10 seconds' wait.
    DirectoryWatch watch(environment.book);
    QStringList collections = QDir(environment.book).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    watch.WatchSubfolders(std::set<QString>(collections.cbegin(), collections.cend()));
    PrintMemoryAfter(0);
    for (int round = 0; round < looks; ++round) {
        const qsizetype at = (qsizetype(round / 4) * 7919) % files.size();
        const QString folder = QFileInfo(files[at]).absolutePath();
        if (!Change(files, at, round, folder)) {
            std::fprintf(stderr, "the change of round %d to %s failed\n", round, qPrintable(files[at]));
            return 1;
        }
        QEventLoop loop;
        QObject::connect(&watch, &DirectoryWatch::Changed, &loop, &QEventLoop::quit);
        // Gone with the round, so that the bench itself keeps nothing from round to round.
        QTimer timeOut;
        timeOut.setSingleShot(true);
        QObject::connect(&timeOut, &QTimer::timeout, [round] {
            std::fprintf(stderr, "the look of round %d found no change\n", round);
            std::exit(1);
        });
        timeOut.start(std::chrono::minutes(1));
        watch.LookAgainAside();
        loop.exec();
        // What the program does after a change: the book reads what changed, the snapshot
        // is sorted again.
        AddressBook::Current().LookAgain();
        ProcessEvents();
        Globals::UpdateAddressBook();
        if ((round + 1) % std::max(1, looks / 10) == 0)
            PrintMemoryAfter(round + 1);
    }
    return Finish();
}
