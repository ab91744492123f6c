#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The memory trace of the background videos a host loads: what each source did
// and how the process memory looked, from its load to some seconds after its
// clear. Pure bookkeeping; the host takes the snapshots and writes the records.
namespace vorlane::preview::stage_media {

struct PvMemoryFigures {
    qint64 resident = -1;
    qint64 footprint = -1;
    qint64 internal = -1;
    qint64 compressed = -1;
};

struct PvMemorySnapshot {
    qint64 nowMs = 0;
    bool mediaVisible = false;
    QString playbackState; // "playing" or "paused"
    QString mediaStatus; // "video" or "none"
    qint64 positionMs = -1;
    bool outputAttached = false;
    bool sinkAttached = false;
    PvMemoryFigures memory;
};

struct PvMemorySource {
    quint64 sourceId = 0;
    qint64 startMs = 0;
    qint64 lastMs = 0;
    bool mediaVisible = false;
    QString playbackState = QStringLiteral("unknown");
    QString mediaStatus = QStringLiteral("unknown");
    qint64 positionMs = -1;
    bool outputAttached = false;
    bool sinkAttached = false;
    quint64 frameCount = 0;
    qint64 frameWidth = -1;
    qint64 frameHeight = -1;
    QString pixelFormat = QStringLiteral("unknown");
    quint64 toImageAttempts = 0;
    quint64 toImageSuccesses = 0;
    quint64 toImageNulls = 0;
    qint64 toImageTotalMs = 0;
    qint64 toImageMaxMs = 0;
    qint64 toImageLastBytes = -1;
    qint64 toImagePeakBytes = 0;
    qint64 toImageOutputBytesEstimate = 0;
    PvMemoryFigures firstMemory;
    PvMemoryFigures lastMemory;
    PvMemoryFigures peakMemory;
};

struct PvMemoryRecord {
    enum Action { Boundary = 0, Sample = 1, Summary = 2 };
    Action action = Boundary;
    QString reason;
    quint64 sourceId = 0;
    quint64 clearEpoch = 0;
    bool snapshot = false;
    bool noMediaAfterClear = false;
    PvMemorySource source; // the source's state when the record was made
    PvMemoryFigures memory;
};

// The events a host reports; their names are the records' reasons.
enum class PvMemoryEvent { Play = 0, Pause = 1, EndOfMedia = 2, OutputAttach = 3, OutputDetach = 4, PlayerDestroyBefore = 5 };

class PvMemoryTracker {
public:
    QList<PvMemoryRecord> onSourceLoad(const PvMemorySnapshot& snapshot);
    QList<PvMemoryRecord> onEvent(PvMemoryEvent event, const PvMemorySnapshot& snapshot);
    QList<PvMemoryRecord> onFrame(const PvMemorySnapshot& snapshot, qint64 width, qint64 height, const QString& format);
    QList<PvMemoryRecord> onPeriodic(const PvMemorySnapshot& snapshot);
    QList<PvMemoryRecord> onClear(const PvMemorySnapshot& snapshot);
    QList<PvMemoryRecord> onNoMedia(const PvMemoryFigures& memory);
    // delayMs is 3000 or 15000.
    QList<PvMemoryRecord> onPostClearTimer(quint64 clearEpoch, int delayMs, const PvMemoryFigures& memory);
    QList<PvMemoryRecord> onDestroy(const PvMemorySnapshot& snapshot);
    bool hasCurrentSource() const { return m_current.has_value(); }

private:
    struct Cleared {
        PvMemorySource source;
        quint64 clearEpoch = 0;
        bool postClear3sDone = false;
        bool postClear15sDone = false;
        bool noMediaSeen = false;
    };
    static void apply(PvMemorySource& source, const PvMemorySnapshot& snapshot);
    QList<PvMemoryRecord> clearSummary();

    quint64 m_nextSourceId = 1;
    quint64 m_clearEpochCounter = 0;
    std::optional<PvMemorySource> m_current;
    std::optional<Cleared> m_cleared;
};

// Every white space and '/', ':', '=', '\' becomes '_'; empty gives "unknown".
QString sanitizeValue(const QString& value);
// The "pv_memory" log line of a record (42 keys).
QString formatPvMemoryRecord(const PvMemoryRecord& record);

} // namespace vorlane::preview::stage_media
