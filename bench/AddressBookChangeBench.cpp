// One card of a large address book changed while the program runs, with the Phone Book
// window open and the status menu shown: how long the program is blocked refreshing (the
// changed file read, the snapshot rebuilt, the window refilled, the menu rebuilt and the
// old one freed). The refresh's one-second pause is not counted.
//     bench_AddressBookChangeBench FOLDER
#include "AddressBookBenchWorld.h"

#include "phonebook/RefreshTimer.h"

using namespace BookBench;

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    QApplication app(argc, argv);
    InstallProgram();
    PhoneBookPlainWD::Show();
    QCoreApplication::processEvents();
    Globals::RefreshABmenu();
    ProcessEvents();

    const QStringList files = CardFiles(environment.book);
    if (files.isEmpty())
        return 1;
    std::vector<double> refresh, book;
    for (int round = 0; round < 7; ++round) {
        const QString path = files[(files.size() / 7) * round];
        if (!ChangeCard(path, round)) {
            std::fprintf(stderr, "the change of %s was not announced\n", qPrintable(path));
            return 1;
        }
        refresh.push_back(TimeMs([] {
            RefreshTimer().Action();
            ProcessEvents();
        }));
        // The book's own share: the changed file read and the snapshot rebuilt.
        ChangeCard(path, round + 100);
        book.push_back(TimeMs([] {
            AddressBook::Current().People();
            Globals::UpdateAddressBook();
        }));
        ProcessEvents();
    }
    PrintRuns("one changed card: book and snapshot", book);
    PrintRuns("one changed card: blocked refreshing in all", refresh);
    PrintMemory();
    return Finish();
}
