/*
 * Times 20 refills of the Phone Book window's list in a row, with no search typed.
 */
#include "AddressBookBenchWorld.h"
using namespace BookBench;
int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    QApplication app(argc, argv);
    InstallProgram();
    PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
    // Handles events pending from the window's opening before the first timed refill.
    QCoreApplication::processEvents();
    std::vector<double> all;
    for (int round = 0; round < 20; ++round)
        all.push_back(TimeMs([window] { window->ClearListSelection(); window->UpdateView(); }));
    PrintRuns("refill", all);
    return Finish();
}
