// The log window opened on large logs: one 1 MB line, one 5 MB line and 50 MB of call
// lines, then refreshed (Reload), then refreshed with a search text that few lines hold.
// For each: the longest time the event loop did not turn (a 5 ms timer notes the gaps
// between its ticks), the time until the text is all in, and
// the memory the window holds afterwards and at its peak over what the program held before.
//     bench_LogWindowBench [RUNS [LOG...]]   RUNS 3 when not given; LOG one of 1, 5, 50 (MB),
//                                            all three when none is given
#include "dialing/LogModule.h"
#include "dialing/ProgramFolder.h"
#include "log/LogTextArea.h"
#include "log/LogToolbar.h"
#include "log/LogWD.h"
#include "platform/system/Bundle.h"
#include "ProcessMemory.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

// Starts the peak over from the present resident memory.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Run {
    double stallMs = 0;
    double totalMs = 0;
    double heldMB = 0;
    double peakMB = 0;
};

// Runs start (which begins a fill of the window's text) and the event loop until the fill
// is done. Memory held is counted once what the fill freed on its way went back to the
// system; the peak counts everything.
Run Measure(const std::function<void()>& start)
{
    QCoreApplication::processEvents();
    // Memory freed before (a closed window's text) goes back to the system first, so that
    // what stays resident afterwards is what this fill holds.
    malloc_trim(0);
    const double before = MemoryMB().first;
    ResetPeak();
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double stall = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticker.start();
    clock.start();
    sinceTick.start();
    start();
    while (LogWD::Instance()->LogFieldEDT->Filling())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Run run;
    run.totalMs = double(clock.nsecsElapsed()) / 1e6;
    stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6);
    run.stallMs = stall;
    const double peak = MemoryMB().second;
    malloc_trim(0);
    run.heldMB = MemoryMB().first - before;
    run.peakMB = peak - before;
    return run;
}

void Report(const char* what, std::vector<Run> runs)
{
    const auto max = [&](auto field) {
        double m = 0;
        for (const Run& r : runs)
            m = std::max(m, r.*field);
        return m;
    };
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.totalMs < b.totalMs; });
    const Run& median = runs[runs.size() / 2];
    std::printf("%-30s longest stall %7.1f ms (max %7.1f), all in %8.1f ms (max %8.1f), "
                "held +%6.1f MB, peak +%6.1f MB (max %6.1f) over %zu runs\n",
                what, median.stallMs, max(&Run::stallMs), median.totalMs, max(&Run::totalMs), median.heldMB,
                median.peakMB, max(&Run::peakMB), runs.size());
}

void WriteLog(const QByteArray& bytes)
{
    QFile file(ProgramFolder::Make() + QStringLiteral("/Telvanta.log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void CloseWindow()
{
    LogWD::Instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void Bench(const char* name, QByteArray log, int runs)
{
    WriteLog(log);
    const qsizetype size = log.size();
    log = QByteArray();
    std::vector<Run> opening, refresh, search;
    for (int i = 0; i < runs; ++i) {
        opening.push_back(Measure([] { LogWD::Show(); }));
        refresh.push_back(Measure([] { LogWD::Instance()->LogToolbar1->ReloadItem->trigger(); }));
        search.push_back(Measure([] {
            LogWD::Instance()->SearchField->setText(QStringLiteral("6 10"));
            LogWD::Instance()->LogToolbar1->ReloadItem->trigger();
        }));
        CloseWindow();
    }
    std::printf("%s (%.1f MB)\n", name, size / 1048576.0);
    Report("  opened", opening);
    Report("  refreshed (Reload)", refresh);
    Report("  refreshed under a search", search);
}

QByteArray OneLine(qsizetype size)
{
    QByteArray line(size, 'x');
    for (qsizetype i = 0; i < size; i += 9)
        line[i] = ' ';
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QApplication app(argc, argv);
    Bundle::SetAppPath(QStringLiteral(TELVANTA_APP_DIR));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QStringList logs = app.arguments().mid(2);
    if (logs.isEmpty())
        logs = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("50")};

    if (logs.contains(QLatin1String("1")))
        Bench("one 1 MB line", OneLine(1024 * 1024), runs);
    if (logs.contains(QLatin1String("5")))
        Bench("one 5 MB line", OneLine(5 * 1024 * 1024), runs);
    if (logs.contains(QLatin1String("50"))) {
        QByteArray lines;
        lines.reserve(50 * 1024 * 1024 + 64);
        for (int i = 0; lines.size() < 50 * 1024 * 1024; ++i)
            lines += "14.12.26\t03:41:22\tDial Ann Smith (mobile)\t+44 20 7946 "
                     + QByteArray::number(1000 + i % 9000) + "\n";
        Bench("50 MB of call lines", std::move(lines), runs);
    }
    return 0;
}
