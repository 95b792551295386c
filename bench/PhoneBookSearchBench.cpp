// The Phone Book window's list refilled for a search in a large address book, as the
// search pause ends after each keystroke; and the whole "All" list after the search is
// cleared.
//     bench_PhoneBookSearchBench FOLDER
#include "AddressBookBenchWorld.h"

#include "phonebook/PhoneBookList.h"

#include <QLineEdit>
#include <QTest>

using namespace BookBench;

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    QApplication app(argc, argv);
    InstallProgram();
    PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
    QCoreApplication::processEvents();

    const auto refill = [window] {
        window->ClearListSelection();
        window->UpdateView();
    };
    std::vector<double> keystrokes;
    for (int round = 0; round < 3; ++round) {
        for (const char key : QByteArray("Schmidt")) {
            QTest::keyClick(window->SearchField, key);
            keystrokes.push_back(TimeMs(refill));
        }
        window->SearchField->clear();
        QTest::keyClick(window->SearchField, Qt::Key_Backspace);
        window->searchFIlter.reset();
    }
    QTest::keyClick(window->SearchField, 'S');
    const double oneLetter = TimeMs(refill);
    window->searchFIlter.reset();
    std::vector<double> all;
    for (int round = 0; round < 3; ++round)
        all.push_back(TimeMs(refill));

    PrintRuns("search refill per keystroke (\"Schmidt\")", keystrokes);
    Print("search refill, first letter \"S\"", oneLetter);
    PrintRuns("whole list refilled (search cleared)", all);
    PrintMemory();
    return Finish();
}
