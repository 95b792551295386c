// Time from a dial request (Globals::DialNumber) to the dial command's arrival at the
// modem, on a kept port whose modem is set up, with "Pause/Resume the music player" on:
// first with no player on the bus, then with a player that never answers. The two should
// differ by no more than a few milliseconds: the dial does not wait for the players.
// Runs on a bus of its own (dbus-daemon) and a simulated modem on a pseudo-terminal.
#include "dialing/AroundCallActions.h"
#include "dialing/CallControl.h"
#include "platform/sound/Scripting.h"
#include "settings/Preferences.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeMprisPlayer.h"
#include "support/PrivateBus.h"
#include "support/SimulatedModem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

struct World {
    PrivateBus bus;
    SimulatedModem modem;
    CurrentLocationScope scope;
};
World* world = nullptr;

void Spin(const std::function<bool()>& done, int msecs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void DialToCommand(benchmark::State& state, bool silentPlayer)
{
    SimulatedModem& modem = world->modem;
    Scripting::Install(std::make_unique<Scripting>(world->bus.Connect()));
    std::optional<FakeMprisPlayer> player;
    if (silentPlayer)
        player.emplace(world->bus.Connect(), "silent", "Playing", FakeMprisPlayer::Silent);
    // The first call opens the port and sets the modem up; the measured ones dial at once.
    Globals::DialNumber("warm-up", "1");
    Spin([&] { return modem.Received().contains("ATDT1\r"); }, 5000);
    Globals::HangUpPhone();
    for (auto _ : state) {
        Spin([] { return false; }, 50);
        modem.ClearReceived();
        Clock::time_point arrived;
        const QMetaObject::Connection watch = QObject::connect(&modem, &SimulatedModem::BytesReceived, [&] {
            if (modem.Received().contains("ATDT5550199\r") && arrived == Clock::time_point())
                arrived = Clock::now();
        });
        const Clock::time_point start = Clock::now();
        Globals::DialNumber("Anna", "5550199");
        Spin([&] { return arrived != Clock::time_point(); }, 5000);
        QObject::disconnect(watch);
        if (arrived == Clock::time_point()) {
            state.SkipWithError("the dial command did not arrive");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(arrived - start).count());
        Globals::HangUpPhone();
    }
    Globals::mainDialer.reset();
    player.reset();
    Scripting::Install(nullptr);
}

void BM_DialToCommand(benchmark::State& state) { DialToCommand(state, false); }
void BM_DialToCommandWithSilentPlayer(benchmark::State& state) { DialToCommand(state, true); }
BENCHMARK(BM_DialToCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DialToCommandWithSilentPlayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    World here;
    world = &here;
    if (!here.bus.IsRunning()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    qputenv("TELVANTA_SERIAL_PORTS", here.modem.PortPath().toLocal8Bit());
    here.modem.Answer("AT&F", {"OK\r\n"});
    here.modem.Answer("ATD", {});
    here.modem.Answer("\x1b", {"NO CARRIER\r\n"});
    Location& location = Preferences::CurrentLocation();
    location.modemPort = 2;
    location.modemPortName = here.modem.PortPath();
    location.KeepModemPortBusy = true;
    location.pauseiTunesIfPlaying = true;
    location.LogCalls = false;
    AroundCallActions::Install(nullptr);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
