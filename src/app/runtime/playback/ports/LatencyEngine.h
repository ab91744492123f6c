#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

namespace vorlane {

// The latency calibration sandbox offered to its page; every operation answers
// its default once the session is gone.
class LatencyEngine {
public:
    virtual ~LatencyEngine() = default;

    virtual double documentBpm() const = 0;
    virtual double documentOffsetSeconds() const = 0;
    virtual int documentClockCount() const = 0;
    // Changes whenever another document was opened.
    virtual quint64 documentGeneration() const = 0;
    virtual QString trackPath() const = 0;
    virtual void setDocumentBpm(double bpm) = 0;
    virtual void setDocumentOffsetSeconds(double seconds) = 0;
    virtual void setDocumentClockCount(int count) = 0;
    // The sandbox object itself, for its parametersChanged signal.
    virtual QObject* asObject() = 0;
    virtual void stopPreviewIfActive() = 0;
};

} // namespace vorlane
