/*
 * Keeps process-wide diagnostic settings and tallies in atomics, so that threads can set, count
 * and read them without a lock. Setters store switches that the functions in qav::internal read
 * back, and the record functions turn demuxer results into counts that a getter later copies out.
 * The frame dump works as a budget: configuring or arming fills it, and each granted dump spends
 * one unit. Log text goes to a replaceable callback and is dropped while none is set.
 */
#include "platform/mediakit/QAVPreviewDiag.h"

#include <QDebug>

#include <atomic>
#include <chrono>

// The epoch of a steady clock is arbitrary, so only the difference between two of these values has
// a meaning.
qint64 qav::internal::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

using qav::internal::steadyNowNs;

std::atomic<int> g_timing{0};
std::atomic<int> g_completionWait{1};
std::atomic<int> g_dropCorrupt{0};
std::atomic<int> g_dumpBudget{0};
std::atomic<int> g_dumpRemaining{0};
std::atomic<qint64> g_dumpArmNs{0};
std::atomic<QAVPreviewDiagLogSink> g_sink{nullptr};
std::atomic<quint64> g_catchupSkips{0};
std::atomic<void*> g_sharedDevice{nullptr};

struct DemuxEofState
{
    std::atomic<quint64> eofEvents{0};
    std::atomic<quint64> eofByAverrorEof{0};
    std::atomic<quint64> eofByAvioFeof{0};
    std::atomic<quint64> readFailures{0};
    std::atomic<qint64> lastReadResult{0};
    std::atomic<qint64> lastAvioError{0};
    std::atomic<qint64> lastEofBytePos{0};
    std::atomic<quint64> seekResets{0};
};
DemuxEofState g_demux;

// Conversion counters stay at their initial values: this platform decodes in
// software and has no hardware frame handover.
QAVPreviewDiagCounters g_counters;
std::atomic<quint64> g_framesDumped{0};

} // namespace

void qavSetPreviewDiagLogSink(QAVPreviewDiagLogSink sink) { g_sink.store(sink); }
void qavSetPreviewDiagTimingEnabled(int enabled) { g_timing.store(enabled != 0 ? 1 : 0); }

void qavSetPreviewHwDecodeFixConfig(int completionWait, int dropCorrupt)
{
    g_completionWait.store(completionWait != 0 ? 1 : 0);
    g_dropCorrupt.store(dropCorrupt != 0 ? 1 : 0);
}

// A negative budget counts as 0: after -3, hwFrameDumpDue() grants nothing, and arming again
// refills to 0.
void qavSetPreviewHwFrameDumpConfig(int budget)
{
    const int value = budget < 0 ? 0 : budget;
    g_dumpBudget.store(value);
    g_dumpRemaining.store(value);
    g_dumpArmNs.store(steadyNowNs());
}

void qavArmPreviewHwFrameDump()
{
    // Refills to the budget instead of adding to what is left: with a budget of 5 and 2 unspent,
    // arming gives 5, not 7.
    g_dumpRemaining.store(g_dumpBudget.load());
    g_dumpArmNs.store(steadyNowNs());
}

void qavGetPreviewDiagCounters(QAVPreviewDiagCounters* out)
{
    if (!out)
        return;
    *out = g_counters;
    out->framesDumped = g_framesDumped.load(std::memory_order_relaxed);
}

void qavNotePreviewCatchupSkip() { g_catchupSkips.fetch_add(1); }
// Reads and zeroes in one atomic step, so a skip noted at the same moment lands either in this
// result or in the next one.
quint64 qavTakePreviewCatchupSkipCount() { return g_catchupSkips.exchange(0); }

void qavGetPreviewDemuxEofDiag(QAVPreviewDemuxEofDiag* out)
{
    if (!out)
        return;
    // Fields are loaded one by one, so a read recorded meanwhile can show up in some of them and
    // not in others.
    out->eofEvents = g_demux.eofEvents.load();
    out->eofByAverrorEof = g_demux.eofByAverrorEof.load();
    out->eofByAvioFeof = g_demux.eofByAvioFeof.load();
    out->readFailures = g_demux.readFailures.load();
    out->lastReadResult = g_demux.lastReadResult.load();
    out->lastAvioError = g_demux.lastAvioError.load();
    out->lastEofBytePos = g_demux.lastEofBytePos.load();
    out->seekResets = g_demux.seekResets.load();
}

void qavSetSharedRenderD3D11Device(void* device) { g_sharedDevice.store(device); }
void* qavSharedRenderD3D11Device() { return g_sharedDevice.load(); }

namespace qav::internal {

void emitPreviewDiagLine(const QString& text)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread clears the
    // sink in between.
    const QAVPreviewDiagLogSink sink = g_sink.load();
    if (!sink)
        return;
    const QByteArray utf8 = text.toUtf8();
    // The text lives in a local buffer; a sink that needs it after returning must copy it.
    sink(utf8.constData());
}

// The second test settles races: with 1 unit left, two threads can both pass the load, but
// fetch_sub hands them 1 and 0, so one gets true. The count then rests at -1, and the load stops
// further decrements.
bool hwFrameDumpDue() { return g_dumpRemaining.load() > 0 && g_dumpRemaining.fetch_sub(1) > 0; }
bool previewDiagTimingEnabled() { return g_timing.load() != 0; }
bool previewCompletionWaitEnabled() { return g_completionWait.load() != 0; }
bool previewDropCorruptEnabled() { return g_dropCorrupt.load() != 0; }
qint64 previewDumpArmTimeNs() { return g_dumpArmNs.load(); }

bool recordDemuxRead(int result, bool atEof, bool byAverrorEof, qint64 avioError, qint64 bytePos, bool wasAtEof)
{
    if (result >= 0)
        return false;
    if (!atEof) {
        g_demux.readFailures.fetch_add(1);
        g_demux.lastReadResult.store(result);
        qDebug() << "av_read_frame: unexpected result:" << result;
        return false;
    }
    // Only the step into end of file is counted: three reads in a row at the end add one event,
    // provided the caller passes each returned state back as wasAtEof.
    if (!wasAtEof) {
        g_demux.eofEvents.fetch_add(1);
        (byAverrorEof ? g_demux.eofByAverrorEof : g_demux.eofByAvioFeof).fetch_add(1);
        g_demux.lastReadResult.store(result);
        g_demux.lastAvioError.store(avioError);
        g_demux.lastEofBytePos.store(bytePos);
    }
    return true;
}

void recordDemuxSeek(bool wasAtEof)
{
    if (wasAtEof)
        g_demux.seekResets.fetch_add(1);
}

// These values repeat the initializers at the top, including 1 for the completion wait; change
// both together.
void resetPreviewDiagForTest()
{
    g_timing.store(0);
    g_completionWait.store(1);
    g_dropCorrupt.store(0);
    g_dumpBudget.store(0);
    g_dumpRemaining.store(0);
    g_dumpArmNs.store(0);
    g_sink.store(nullptr);
    g_catchupSkips.store(0);
    g_framesDumped.store(0);
    g_demux.eofEvents.store(0);
    g_demux.eofByAverrorEof.store(0);
    g_demux.eofByAvioFeof.store(0);
    g_demux.readFailures.store(0);
    g_demux.lastReadResult.store(0);
    g_demux.lastAvioError.store(0);
    g_demux.lastEofBytePos.store(0);
    g_demux.seekResets.store(0);
}

} // namespace qav::internal
