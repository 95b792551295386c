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
    const auto items = [] { return AppGlobals::ABMenu->Menu()->findChildren<QAction*>().size(); };
    std::printf("%lld menu items after a rebuild\n", static_cast<long long>(items()));
    PrintRuns("status menu rebuilt", build);
    PrintRuns("old status menu freed", freeing);

    // What the user waits for when opening "All" (filled then), and every group after it.
    QMenu* all = nullptr;
    for (QAction* action : AppGlobals::ABMenu->Menu()->actions())
        if (action->text() == QLatin1String("All"))
            all = action->menu();
    if (all) {
        Print("\"All\" submenu opened the first time", TimeMs([all] { emit all->aboutToShow(); }));
        const double groups = TimeMs([] {
            for (QAction* action : AppGlobals::ABMenu->Menu()->actions())
                if (action->menu())
                    emit action->menu()->aboutToShow();
        });
        Print("every other submenu of the menu opened", groups);
        std::printf("%lld menu items with every group opened\n", static_cast<long long>(items()));
        Print("that menu freed", TimeMs([] {
                  Globals::RefreshABmenu();
                  ProcessEvents();
              }));
    }
    PrintMemory();
    return Finish();
}
