// The number list over the whole integer range, beside a plain combo box given the same items:
//   BM_NumberComboBoxWholeRange   TNumberComboBox 0..2147483647 in steps of 1 built, then Value set
//                                 to a listed and to an unlisted number
//   BM_PlainComboBoxSameItems     a QComboBox filled with the same listed numbers, the reference
// The counter "items" holds the number of entries listed, which bounds the memory the list takes.
#include <benchmark/benchmark.h>

#include "controls/NumberComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QStringList>

#include <cstdint>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "controls_bench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void BM_NumberComboBoxWholeRange(benchmark::State& state)
{
    application();
    int64_t items = 0;
    for (auto _ : state) {
        rs::TNumberComboBox combo;
        combo.SetRange(0, INT32_MAX);
        combo.SetValue(9999);
        combo.SetValue(INT32_MAX);
        items = combo.count();
        benchmark::DoNotOptimize(combo.Value());
    }
    state.counters["items"] = static_cast<double>(items);
}

void BM_PlainComboBoxSameItems(benchmark::State& state)
{
    application();
    int64_t items = 0;
    for (auto _ : state) {
        QComboBox combo;
        QStringList texts;
        texts.reserve(int(rs::TNumberComboBox::kMaxListedNumbers));
        for (int64_t i = 0; i < rs::TNumberComboBox::kMaxListedNumbers; ++i)
            texts.append(QString::number(i));
        combo.addItems(texts);
        combo.setCurrentIndex(9999);
        items = combo.count();
    }
    state.counters["items"] = static_cast<double>(items);
}

} // namespace

BENCHMARK(BM_NumberComboBoxWholeRange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainComboBoxSameItems)->Unit(benchmark::kMillisecond)->UseRealTime();
