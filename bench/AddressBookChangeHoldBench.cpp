// How long the event loop is held while the program takes over a change of a large address
// book: single cards added, removed, edited and their files renamed, then a burst of 500 such
// changes. A timer that should fire every millisecond records the longest time it waited for
// the event loop, from the change written until the snapshot is in place and the views are
// refreshed, the bench's own writing of the changes left out; the refresh's one-second pause
// is skipped (the timer's action is taken as soon as the change is heard). Each is measured
// with the views closed (the book and its snapshot alone), with the Phone Book window open and
// the status menu shown, and with a search typed in the window.
//     bench_AddressBookChangeHoldBench FOLDER
#include "AddressBookBenchWorld.h"

#include "phonebook/RefreshTimer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace BookBench;

namespace {

// The longest wait of a timer due every millisecond, less that millisecond.
class HoldMeter : public QObject {
public:
    HoldMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6 - 1);
            m_since.start();
        });
    }
    void Start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    // What ran since the last tick was the bench's own (a change written): not counted.
    void Resume() { m_since.start(); }
    double Stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.nsecsElapsed() / 1e6 - 1);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

QByteArray NewCard(int n)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:change-hold-" + QByteArray::number(n)
           + "\r\nN:Added" + QByteArray::number(n) + ";Card;;;\r\nFN:Card Added\r\nTEL;TYPE=CELL:+49 30 "
           + QByteArray::number(1000000 + n) + "\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n";
}

// The changes of the rounds: kind 0 adds a card, 1 removes the card added, 2 edits a card's
// name, 3 renames a card's file (and back the next time).
bool Change(QStringList& files, int kind, int n, const QString& folder)
{
    const QString added = folder + QStringLiteral("/change-hold-%1.vcf").arg(n);
    const qsizetype at = (qsizetype(n) * 7919) % files.size();
    switch (kind) {
    case 0:
        return WriteFile(added, NewCard(n));
    case 1:
        return QFile::remove(added);
    case 2: {
        QByteArray data = ReadFile(files[at]);
        const qsizetype name = data.indexOf("\nN:");
        if (name < 0)
            return false;
        data.insert(name + 3, "Edited");
        return WriteFile(files[at], data);
    }
    default: {
        QString renamed = files[at];
        renamed.insert(renamed.size() - 4, QStringLiteral("-r"));
        if (!QFile::rename(files[at], renamed))
            return false;
        files[at] = renamed;
        return true;
    }
    }
}

// Runs the event loop until a change is heard (where none is waiting yet), takes the
// refresh's action once no change has come for 200 ms, as the timer would a second later, and
// runs it until the snapshot is in place; gives the longest hold since meter was started.
bool Settle(HoldMeter& meter, double& longest)
{
    QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
    if (!Globals::NeedUpdate && !heard.wait(10000))
        return false;
    Clock::time_point lastHeard = Clock::now();
    qsizetype count = heard.size();
    const Clock::time_point start = Clock::now();
    while (MsSince(start) < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (heard.size() != count) {
            count = heard.size();
            lastHeard = Clock::now();
        }
        if (Globals::RefTimer && Globals::RefTimer->isActive()) {
            if (MsSince(lastHeard) > 200) {
                Globals::RefTimer->stop();
                Globals::RefTimer->Action();
                // With the views closed nothing reads the snapshot: a reader comes.
                if (Globals::NeedUpdate)
                    Globals::UpdateAddressBook();
            }
            continue;
        }
        if (!Globals::NeedUpdate) {
            longest = meter.Stop();
            return true;
        }
    }
    meter.Stop();
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    QApplication app(argc, argv);
    InstallProgram();
    QStringList files = CardFiles(environment.book);
    if (files.isEmpty())
        return 1;
    const QString folder = QFileInfo(files.first()).absolutePath();
    Globals::UpdateAddressBook();
    std::printf("%d contacts with a phone, %d groups\n", Globals::Groups->Contacts(0)->ContactCount(),
                Globals::Groups->GroupCount() - 1);

    HoldMeter meter;
    const char* const kinds[] = {"a card added", "a card removed", "a card's name edited", "a card's file renamed"};
    int n = 0;
    const char* const passes[] = {"views closed:", "window open, status menu shown:",
                                  "window open searching for \"S\", status menu shown:"};
    for (int pass = 0; pass < 3; ++pass) {
        const bool views = pass > 0;
        std::printf("%s\n", passes[pass]);
        Preferences::CurrentLocation().showMenu = views;
        if (views) {
            PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
            if (pass == 2) {
                QTest::keyClick(window->SearchField, 'S');
                window->UpdateView();
            }
            Globals::RefreshABmenu();
        }
        ProcessEvents();
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<double> holds;
            for (int round = 0; round < 5; ++round) {
                double longest = 0;
                ProcessEvents();
                meter.Start();
                const bool changed = Change(files, kind, n + round, folder);
                meter.Resume();
                if (!changed || !Settle(meter, longest)) {
                    std::fprintf(stderr, "%s: the change of round %d was not taken over\n", kinds[kind], round);
                    return 1;
                }
                holds.push_back(longest);
            }
            PrintRuns(QByteArray("longest hold, ").append(kinds[kind]).constData(), holds);
        }
        n += 5;
        // A burst: 500 changes written as fast as they can be, the event loop going on.
        double longest = 0;
        meter.Start();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 500; ++i) {
            // Three at a time: a card added, that card removed, a card's name edited.
            if (!Change(files, i % 3, n + 1000 + i / 3, folder)) {
                std::fprintf(stderr, "the change %d of the burst failed\n", i);
                return 1;
            }
            meter.Resume();
            QCoreApplication::processEvents();
        }
        const double written = MsSince(start);
        if (!Settle(meter, longest)) {
            std::fprintf(stderr, "the burst was not taken over\n");
            return 1;
        }
        n += 1000;
        std::printf("%-44s %8.1f ms (written in %.0f ms)\n", "longest hold, a burst of 500 changes", longest,
                    written);
    }
    PrintMemory();
    return Finish();
}
