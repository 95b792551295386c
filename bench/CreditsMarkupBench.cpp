// The credits mark-up applied to texts of many tags ("<b>x" over and over, 4 to 64 KB):
// the work should grow with the text, not with the square of its tags.
#include "about/CreditsMarkup.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

void BM_ManyTags(benchmark::State& state)
{
    const QString markup = QStringLiteral("<b>x").repeated(state.range(0) / 4);
    for (auto _ : state) {
        QTextDocument document;
        document.setPlainText(markup);
        CreditsMarkup::Apply(document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyTags)->RangeMultiplier(4)->Range(4 << 10, 64 << 10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Fonts need a GUI application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
