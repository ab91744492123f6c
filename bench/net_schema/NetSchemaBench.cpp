// Checking a full page of chart summaries against its result definition, next to
// writing the same page as compact JSON.
#include "app/services/api/contract/ApiValidation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Fills a page with rows that differ but repeat from run to run. Row 20, for example, gets chartId
// 100020, designer_3 (20 % 17), uploader0 (20 % 5) and day 21 (1 + 20 % 28), zero-padded to two
// digits so that every date stays valid in May.
QJsonObject chartPage(int rows)
{
    QJsonArray items;
    for (int i = 0; i < rows; ++i) {
        items.append(QJsonObject {
            { u"providerId"_s, u"taviro"_s },
            { u"chartId"_s, QString::number(100000 + i) },
            { u"title"_s, u"Song title number %1 (extended mix)"_s.arg(i) },
            { u"artist"_s, u"Some Artist feat. Another"_s },
            { u"designer"_s, u"designer_%1"_s.arg(i % 17) },
            { u"uploader"_s, u"uploader%1"_s.arg(i % 5) },
            { u"levels"_s, QJsonArray { u"3"_s, u"7"_s, u"10+"_s, u"12"_s, u"13+"_s } },
            { u"tags"_s, QJsonArray { u"rhythm"_s, u"stream"_s, u"tech"_s } },
            { u"uploadedAtUtc"_s, u"2024-05-%1T10:20:30.123Z"_s.arg(1 + i % 28, 2, 10, QChar(u'0')) },
            { u"remoteVersion"_s, u"v%1"_s.arg(i) },
        });
    }
    return QJsonObject {
        { u"queryRef"_s, u"query_0123456789abcdef0123456789abcdef"_s },
        { u"items"_s, items },
        { u"nextCursor"_s, QJsonValue::Null },
        { u"matchedCount"_s, rows },
        { u"completeness"_s, u"unknown"_s },
    };
}

void BM_ValidateChartPage(benchmark::State& state)
{
    const QJsonObject page = chartPage(200);
    QString failure;
    // Checked once before timing: SkipWithError makes the loop below run no iterations, so a page
    // that fails the definition reports an error instead of a time.
    if (!vorlane::validateJsonAgainstSchema(u"ChartPage"_s, page, &failure))
        state.SkipWithError(("the page does not match its definition at " + failure.toStdString()).c_str());
    // No failure pointer is passed here, so the timed calls don't ask where a mismatch lies.
    for (auto _ : state)
        benchmark::DoNotOptimize(vorlane::validateJsonAgainstSchema(u"ChartPage"_s, page));
}
BENCHMARK(BM_ValidateChartPage)->Unit(benchmark::kMicrosecond);

void BM_SerialiseChartPage(benchmark::State& state)
{
    // The same 200 rows as in the validation case, built outside the loop, so the two times can be
    // compared directly.
    const QJsonObject page = chartPage(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(page).toJson(QJsonDocument::Compact));
}
BENCHMARK(BM_SerialiseChartPage)->Unit(benchmark::kMicrosecond);

} // namespace
