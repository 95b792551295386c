// Start to ready with a large address book: the book read and the snapshot built, the
// Phone Book window opened and filled with "All", the status menu built; then memory.
//     bench_AddressBookStartBench FOLDER
#include "AddressBookBenchWorld.h"

using namespace BookBench;

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    Environment environment(argc, argv);
    QApplication app(argc, argv);
    InstallProgram();

    const double cpuBefore = ProcessCpuMs();
    const double read = TimeMs([] { AddressBook::Current().People(); });
    const double readCpu = ProcessCpuMs() - cpuBefore;
    const double snapshotCpuBefore = ProcessCpuMs();
    const double snapshot = TimeMs([] { Globals::UpdateAddressBook(); });
    const double snapshotCpu = ProcessCpuMs() - snapshotCpuBefore;
    const double window = TimeMs([] {
        PhoneBookPlainWD::Show();
        QCoreApplication::processEvents();
    });
    const double menu = TimeMs([] { Globals::RefreshABmenu(); });
    const double ready = MsSince(start);

    std::printf("%d contacts with a phone, %d groups\n", Globals::Groups->Contacts(0)->ContactCount(),
                Globals::Groups->GroupCount() - 1);
    Print("book read", read);
    Print("book read, CPU time of all threads", readCpu);
    Print("snapshot built", snapshot);
    Print("snapshot built, CPU time of all threads", snapshotCpu);
    Print("book read and snapshot built", read + snapshot);
    Print("Phone Book window opened and filled", window);
    Print("status menu built", menu);
    Print("start to ready", ready);
    PrintMemory();
    return Finish();
}
