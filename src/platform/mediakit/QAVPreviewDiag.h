#pragma once

#include <QString>
#include <QtGlobal>

// Process-wide decode diagnostics the player exports for the preview.

struct QAVPreviewDiagCounters
{
    quint64 copiedSingle = 0;
    quint64 copiedTwo = 0;
    quint64 texturesCreated = 0;
    quint64 acquireTimeouts = 0;
    quint64 srcAcquireCount = 0, srcAcquireTotalUs = 0, srcAcquireMaxUs = 0;
    quint64 destAcquireCount = 0, destAcquireTotalUs = 0, destAcquireMaxUs = 0;
    quint64 bridgeCount = 0, bridgeTotalUs = 0, bridgeMaxUs = 0;
    quint64 srcSetupCount = 0, srcSetupTotalUs = 0, srcSetupMaxUs = 0;
    quint64 destSetupCount = 0, destSetupTotalUs = 0, destSetupMaxUs = 0;
    quint64 srcTexCreateCount = 0, srcTexCreateTotalUs = 0, srcTexCreateMaxUs = 0;
    quint64 destTexCreateCount = 0, destTexCreateTotalUs = 0, destTexCreateMaxUs = 0;
    quint64 sharedOpenCount = 0, sharedOpenTotalUs = 0, sharedOpenMaxUs = 0;
    quint64 copyFailures = 0;
    quint64 resolutionChanges = 0;
    quint64 framesDumped = 0;
    quint64 completionWaits = 0;
    quint64 completionWaitTimeouts = 0;
    quint64 framesDecodeError = 0;
    quint64 corruptDropped = 0;
    qint32 textureWidth = 0, textureHeight = 0;
    qint32 frameWidth = 0, frameHeight = 0;
    qint32 textureFormat = 0;
    qint32 lastPath = -1;
    const char* codecName = nullptr;
};

struct QAVPreviewDemuxEofDiag
{
    quint64 eofEvents = 0;
    quint64 eofByAverrorEof = 0;
    quint64 eofByAvioFeof = 0;
    quint64 readFailures = 0;
    qint64 lastReadResult = 0;
    qint64 lastAvioError = 0;
    qint64 lastEofBytePos = 0;
    quint64 seekResets = 0;
};

using QAVPreviewDiagLogSink = void (*)(const char* utf8Text);

void qavSetPreviewDiagLogSink(QAVPreviewDiagLogSink sink);
void qavSetPreviewDiagTimingEnabled(int enabled);
void qavSetPreviewHwDecodeFixConfig(int completionWait, int dropCorrupt);
void qavSetPreviewHwFrameDumpConfig(int budget);
void qavArmPreviewHwFrameDump();
void qavGetPreviewDiagCounters(QAVPreviewDiagCounters* out);
void qavNotePreviewCatchupSkip();
quint64 qavTakePreviewCatchupSkipCount();
void qavGetPreviewDemuxEofDiag(QAVPreviewDemuxEofDiag* out);

// The renderer's shared graphics device slot; never written on this platform's
// software path, so it stays null.
void qavSetSharedRenderD3D11Device(void* device);
void* qavSharedRenderD3D11Device();

namespace qav::internal {

// Hands one line to the sink when one is set.
void emitPreviewDiagLine(const QString& text);
// True while dump budget is left; each true result spends one unit.
bool hwFrameDumpDue();
bool previewDiagTimingEnabled();
bool previewCompletionWaitEnabled();
bool previewDropCorruptEnabled();
qint64 previewDumpArmTimeNs();
// Steady-clock nanoseconds shared by the player and the diagnostics.
qint64 steadyNowNs();

// Demuxer end-of-file statistics: one read of a new packet and its result.
// `wasAtEof` is the demuxer's state before the read; returns the new state.
bool recordDemuxRead(int result, bool atEof, bool byAverrorEof, qint64 avioError, qint64 bytePos, bool wasAtEof);
// A seek of a seekable source; clears the end-of-file state.
void recordDemuxSeek(bool wasAtEof);

// Tests start from the initial process state.
void resetPreviewDiagForTest();

} // namespace qav::internal
