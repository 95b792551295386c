// The credits mark-up applied to texts of many tags (4 to 64 KB of "<b>x", or of size tags
// before an emoji, over and over), in a bare document and as the About window fills its
// text area: the work should grow with the text, not with the square of its tags, and a
// size tag should cost what the other tags cost.
#include "about/CreditsMarkup.h"
#include "toolkit/SATextArea.h"

#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

const QString BoldTags = QStringLiteral("<b>x");
const QString SizeTags = QStringLiteral("<font size=\"9\"> \U0001F600");

QString Markup(const QString& unit, qint64 bytes)
{
    return unit.repeated(qsizetype(bytes / unit.toUtf8().size()));
}

void BM_Document(benchmark::State& state, const QString& unit)
{
    const QString markup = Markup(unit, state.range(0));
    for (auto _ : state) {
        QTextDocument document;
        document.setPlainText(markup);
        CreditsMarkup::Apply(document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_Document, BoldTags, BoldTags)
    ->RangeMultiplier(4)->Range(4 << 10, 64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, SizeTags, SizeTags)
    ->RangeMultiplier(4)->Range(4 << 10, 64 << 10)->Unit(benchmark::kMillisecond);

// The text set in the window's text area, formatted there and laid out for showing.
void BM_TextArea(benchmark::State& state, const QString& unit)
{
    const QString markup = Markup(unit, state.range(0));
    for (auto _ : state) {
        SATextArea area;
        area.resize(400, 300);
        area.setPlainText(markup);
        CreditsMarkup::Apply(*area.document());
        area.grab();
        benchmark::DoNotOptimize(area.document()->characterCount());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_TextArea, BoldTags, BoldTags)
    ->RangeMultiplier(4)->Range(4 << 10, 64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextArea, SizeTags, SizeTags)
    ->RangeMultiplier(4)->Range(4 << 10, 64 << 10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Fonts and widgets need an application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
