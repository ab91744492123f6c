#include "core/chart/parser/document/SimaiDocument.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using vorlane::simai::SimaiDocument;

namespace {

// A chart with metadata, a few extra properties and seven difficulties whose
// note texts hold `notesPerDifficulty` notes each: taps, holds, slides,
// touches, each-pairs, tempo and divisor changes and "||" comments, in the
// proportions of real charts.
QString generatedChart(int notesPerDifficulty)
{
    static const QStringList patterns {
        u"1"_s,
        u"2h[4:1]"_s,
        u"3-7[8:1]"_s,
        u"4/5"_s,
        u"B3"_s,
        u"Ch[2:1]"_s,
        u"6b"_s,
        u"7x"_s,
        u"8>4[4:1]"_s,
        u"1`E2"_s,
        u"2q6[8:3]"_s,
        u"A4f/D5"_s,
    };
    QString text;
    text.reserve(qsizetype(notesPerDifficulty) * 7 * 10 + 512);
    text += u"&title=Generated\n&artist=Bench\n&first=1.25\n&des=Someone\n&wholebpm=180\n"_s;
    text += u"&clock_count=4\n&whole_time_signature=4/4\n"_s;
    for (int difficulty = 1; difficulty <= 7; ++difficulty) {
        text += u"&lv_%1=%2\n&des_%1=Designer %1\n&inote_%1=(180){8}\n"_s.arg(difficulty).arg(difficulty * 2);
        for (int note = 0; note < notesPerDifficulty; ++note) {
            text += patterns.at((note * 7 + difficulty) % patterns.size());
            text += u',';
            if (note % 8 == 7)
                text += u'\n';
            if (note % 256 == 255)
                text += u"|| section\n{16}"_s;
            if (note % 512 == 511)
                text += u"(200)"_s;
        }
        text += u"\nE\n"_s;
    }
    return text;
}

void documentParse(benchmark::State& state)
{
    const QString text = generatedChart(int(state.range(0)));
    for (auto _ : state) {
        SimaiDocument document = SimaiDocument::parse(text);
        benchmark::DoNotOptimize(document);
    }
    // Throughput counted in UTF-8 bytes, the size of the file on disk.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
    state.counters["file_kib"] = double(text.toUtf8().size()) / 1024.0;
}

void documentWrite(benchmark::State& state)
{
    const SimaiDocument document = SimaiDocument::parse(generatedChart(int(state.range(0))));
    const qsizetype bytes = document.toText().toUtf8().size();
    for (auto _ : state) {
        QString text = document.toText();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

} // namespace

BENCHMARK(documentParse)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(documentWrite)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
