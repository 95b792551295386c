// The status menu of a large address book rebuilt (groups shown), and the old menu freed.
//     bench_StatusMenuBench FOLDER
#include "AddressBookBenchWorld.h"

using namespace BookBench;

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    QApplication app(argc, argv);
    InstallProgram();
    Globals::RefreshABmenu();
    ProcessEvents();

    std::vector<double> build, freeing;
    for (int round = 0; round < 7; ++round) {
        build.push_back(TimeMs([] { Globals::RefreshABmenu(); }));
        freeing.push_back(TimeMs([] { ProcessEvents(); }));
    }
    qsizetype items = 0;
    if (QMenu* menu = AppGlobals::ABMenu->Menu())
        items = menu->findChildren<QAction*>().size();
    std::printf("%lld menu items\n", static_cast<long long>(items));
    PrintRuns("status menu rebuilt", build);
    PrintRuns("old status menu freed", freeing);
    PrintMemory();
    return Finish();
}
