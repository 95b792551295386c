// Time to synthesise the whole buffer of a 40-key dial string (default durations,
// 8000 samples a second): the work done before the first tone can sound.
#include "dialing/DTMFplayer.h"

#include <benchmark/benchmark.h>

namespace {

class SynthesisingPlayer : public DTMFplayer {
public:
    using DTMFplayer::generateDTMF;
};

const QString FortyKeys = QStringLiteral("0123456789*#ABCD0123456789*#ABCD01234567");

void BM_Synthesis40Keys(benchmark::State& state)
{
    SynthesisingPlayer player;
    for (auto _ : state) {
        QByteArray buffer = player.generateDTMF(FortyKeys);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * player.generateDTMF(FortyKeys).size());
}
BENCHMARK(BM_Synthesis40Keys)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
