// The BPM scan that "(" starts: every parenthesised number of a 1 MB chart.
#include "app/ui/editor/EditorInputAssist.h"

#include <benchmark/benchmark.h>

namespace {

QString chartOfSize(qsizetype bytes)
{
    QString text;
    // The loop stops only once the size is reached, and one pass adds at most 43 characters, so
    // the 64 spare ones prevent a reallocation.
    text.reserve(bytes + 64);
    int measure = 0;
    while (text.size() < bytes) {
        // Measure 16 gives 120 + 16 % 7 * 10 = 140; the values stay between 120 and 180.
        if (measure % 16 == 0)
            text += QStringLiteral("(%1){8}").arg(120 + measure % 7 * 10);
        text += QStringLiteral("1,2h[4:1],3/4,5-1[8:1],6,7b,8x,E1,\n");
        ++measure;
    }
    return text;
}

void BM_bpm_candidates_1mb(benchmark::State& state)
{
    const QString text = chartOfSize(1 << 20);
    for (auto _ : state) {
        const QStringList list = vorlane::editor_assist::bpmCompletionCandidates(QStringLiteral("120"), text);
        benchmark::DoNotOptimize(list.size());
    }
}

} // namespace

BENCHMARK(BM_bpm_candidates_1mb)->Unit(benchmark::kMillisecond);
