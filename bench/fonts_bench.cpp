// The font chooser's font list over the fonts installed on this machine:
//   BM_LoadSystemFonts     a new font manager takes the installed fonts (names only; a font is
//                          classified on first need), what opening the chooser waits for
//   BM_ClassifyAllFonts    the same, then a switch goes off, so every font is drawn and classified
// The counter "families" holds the number of fonts listed. Run with --fixed-width-list, the program
// prints each listed font with its classification ("name<TAB>fixed<TAB>class<TAB>weight") instead,
// for bench/cases/fonts.sh to hold against fontconfig's own spacing.
#include <benchmark/benchmark.h>

#include "controls/KVLFontManager.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {

QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "fonts_bench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

void BM_LoadSystemFonts(benchmark::State& state)
{
    Application();
    int64_t families = 0;
    for (auto _ : state) {
        rs::TFontManager manager;
        manager.LoadSystemFonts();
        families = manager.FontCountVisible();
        benchmark::DoNotOptimize(families);
    }
    state.counters["families"] = static_cast<double>(families);
}
BENCHMARK(BM_LoadSystemFonts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassifyAllFonts(benchmark::State& state)
{
    Application();
    int64_t families = 0;
    for (auto _ : state) {
        rs::TFontManager manager;
        manager.LoadSystemFonts();
        manager.SetShowFontClassOtherFonts(false);
        families = manager.FontCountAll();
        benchmark::DoNotOptimize(manager.FontCountVisible());
    }
    state.counters["families"] = static_cast<double>(families);
}
BENCHMARK(BM_ClassifyAllFonts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int PrintFixedWidthList()
{
    Application();
    rs::TFontManager manager;
    manager.LoadSystemFonts();
    for (int32_t i = 0; i < manager.FontCountAll(); ++i) {
        const rs::TFMFontRec& font = manager.FontAt(i);
        std::printf("%s\t%d\t%d\t%d\n", font.Name.c_str(), font.FixedWidth ? 1 : 0, font.FontClass, font.LineWeight);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--fixed-width-list") == 0)
        return PrintFixedWidthList();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
