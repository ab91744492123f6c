// The cost of the first slide parse of a fresh process against a later one:
// run it on its own, it prints both times in milliseconds.
#include "chart_parser/GeneratedChart.h"
#include "core/chart/parser/SimaiParser.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main()
{
    const QString text = vorlane::bench::slideDifficulty(2000);
    QElapsedTimer timer;
    timer.start();
    const qsizetype firstNotes = SimaiParser::parseForTimeline(text).notes.size();
    const double first = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const qsizetype laterNotes = SimaiParser::parseForTimeline(text).notes.size();
    const double later = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const qsizetype oneNotes = SimaiParser::parseForTimeline(u"1-5[8:1],"_s).notes.size();
    const double one = double(timer.nsecsElapsed()) / 1e6;
    std::printf(
        "first parse of 2000 slides: %.2f ms (%lld notes, budget 60 ms)\n", first, static_cast<long long>(firstNotes));
    std::printf("later parse of 2000 slides: %.2f ms (%lld notes)\n", later, static_cast<long long>(laterNotes));
    std::printf("one slide after them: %.3f ms (%lld notes)\n", one, static_cast<long long>(oneNotes));
    std::printf("first minus later: %.2f ms (budget 50 ms)\n", first - later);
    return 0;
}
