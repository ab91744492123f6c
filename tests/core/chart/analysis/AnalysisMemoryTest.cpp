#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/TimelineNotes.h"

#include "core/chart/parser/SimaiParser.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

// The bytes standard containers and `new` hold in this process, and the most
// they held since the last reset.
std::atomic<long long> g_held { 0 };
std::atomic<long long> g_peak { 0 };

} // namespace

// A sanitizer's allocator takes the place of these in its builds.
#if !defined(__SANITIZE_ADDRESS__)
namespace {

void count(long long bytes)
{
    const long long now = g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

void* allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    count(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

void release(void* p) noexcept
{
    if (!p)
        return;
    count(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
#endif

namespace {

// The note text of every community difficulty, one after another, repeated
// until it holds `bytes` bytes: slides and touches as real charts place them.
QString communityText(qsizetype bytes)
{
    QString once;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        QString chart = d.chart.trimmed();
        if (chart.endsWith(u'E'))
            chart.chop(1);
        once += chart.trimmed();
        if (!once.endsWith(u','))
            once += u',';
        once += u'\n';
    }
    if (once.isEmpty())
        return {};
    QString text;
    while (text.size() < bytes)
        text += once;
    return text + u"E"_s;
}

} // namespace

// The walks along the slide paths keep what they learn of each path for the
// paths alone, not for every target of the chart: a megabyte of community
// charts holds no more at its peak through the analysis' standard containers
// than a fixed number of bytes a note, however many walks run side by side.
TEST(AnalysisMemory, TheWalksKeepTheirWorkForThePathsAlone)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer counts the allocations in its own way";
#endif
    VORLANE_REQUIRE_CHARTS();
    const QList<TimelineNoteMarker> notes
        = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(communityText(1 << 20)), 0.0).notes;
    ASSERT_GT(notes.size(), 100000);
    g_peak.store(g_held.load());
    const long long before = g_held.load();
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
    const long long peak = g_peak.load() - before;
    EXPECT_FALSE(result.markers.isEmpty());
    std::cout << "peak " << peak / (1 << 20) << " MB, " << peak / notes.size() << " bytes a note" << std::endl;
    EXPECT_LT(peak / notes.size(), 450);
}
