/*
 * Mediates between the latency page, the engine's document and the sandbox controller. It keeps
 * its own copies of tempo, offset and clock count, and passes an accepted change on to the
 * document and, for tempo and offset, to the sandbox too. Entering the page activates the sandbox
 * and then loads the document's values. Both detections work on the same pair of envelopes decoded
 * from the track, and tempo detection leaves behind the meter and beat phase that offset detection
 * feeds into its request. A new document generation clears results, meter and envelopes together.
 */
#include "app/ui/tools/LatencyModel.h"

#include "app/runtime/playback/latency/LatencySandboxController.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/ui/settings/LocaleService.h"

#include <QtNumeric>

#include <cmath>

namespace vorlane::ui {
namespace {

using namespace Qt::StringLiterals;

// The rate asked of the decoder; the envelopes are computed with the rate the decoder reports
// back, not with this constant.
constexpr int kDecodeRate = 24000;

// The onset analysis weights the latency page uses for both detections.
constexpr tempo::TempoAnalysisParams kAnalysisParams { 0.6, 0.4, 0.88, 0.75, 0.25, 0.14, 0.14, 0.5, 0.9 };

// An envelope needs both content and a positive hop. decodeTrack() reports anything else as a
// failure and does not reuse it.
bool usable(const tempo::OnsetEnvelope& envelope)
{
    return !envelope.isEmpty() && envelope.hopSeconds > 0.0;
}

} // namespace

LatencyModel::LatencyModel(LatencyEngine* const* engineSlot, QObject* parent)
    : QObject(parent)
    , m_engineSlot(engineSlot)
{
    // The result lines are kept unrendered; QML reads them again in the new language.
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, &LatencyModel::detectionChanged);
    if (latency::LatencySandboxController* controller = sandbox())
        connect(controller, &latency::LatencySandboxController::parametersChanged, this, &LatencyModel::valuesChanged);
}

LatencyModel::~LatencyModel() = default;

// Null stands for a missing slot as well as an empty one. Callers keep the result only for the
// length of one call, since the slot's content can change between calls.
LatencyEngine* LatencyModel::engine() const
{
    return m_engineSlot != nullptr ? *m_engineSlot : nullptr;
}

// Can be null even when engine() is not, because the engine's object need not be a sandbox
// controller.
latency::LatencySandboxController* LatencyModel::sandbox() const
{
    LatencyEngine* e = engine();
    return e != nullptr ? qobject_cast<latency::LatencySandboxController*>(e->asObject()) : nullptr;
}

// Stores the value first, so anything that reads bpm() during the calls below already sees the new
// tempo. It checks nothing itself; setBpm() and detectBpm() filter beforehand.
void LatencyModel::adoptBpm(double bpm)
{
    m_bpm = bpm;
    if (LatencyEngine* e = engine())
        e->setDocumentBpm(bpm);
    if (latency::LatencySandboxController* s = sandbox())
        s->setBpm(bpm);
    emit valuesChanged();
}

void LatencyModel::adoptOffset(double seconds)
{
    m_offset = seconds;
    if (LatencyEngine* e = engine())
        e->setDocumentOffsetSeconds(seconds);
    if (latency::LatencySandboxController* s = sandbox())
        s->setOffsetSeconds(seconds);
    emit valuesChanged();
}

void LatencyModel::setBpm(double bpm)
{
    // Equality is qFuzzyCompare's relative one, so a field that echoes the current tempo back
    // starts no new round of signals. With 120 stored, 120.0 is ignored and 120.5 is adopted.
    if (engine() == nullptr || !std::isfinite(bpm) || bpm <= 0.0 || qFuzzyCompare(bpm, m_bpm))
        return;
    adoptBpm(bpm);
}

void LatencyModel::setOffsetSeconds(double seconds)
{
    // Zero and negative offsets are allowed. Because the comparison is relative, only an exact
    // zero equals a stored 0.0, and an offset of 0.001 still gets through.
    if (engine() == nullptr || qFuzzyCompare(seconds, m_offset))
        return;
    adoptOffset(seconds);
}

// Goes to the document alone; the sandbox is not told, unlike with tempo and offset.
void LatencyModel::setClockCount(int count)
{
    LatencyEngine* e = engine();
    if (e == nullptr || count <= 0 || count == m_clockCount)
        return;
    m_clockCount = count;
    e->setDocumentClockCount(count);
    emit valuesChanged();
}

int LatencyModel::subdivision() const
{
    const latency::LatencySandboxController* s = sandbox();
    // The sandbox owns this value; 4 is shown only while there is no sandbox, and setting it then
    // has no effect.
    return s != nullptr ? s->subdivision() : 4;
}

void LatencyModel::setSubdivision(int subdivision)
{
    latency::LatencySandboxController* s = sandbox();
    if (s == nullptr)
        return;
    s->setSubdivision(subdivision);
    emit valuesChanged();
}

int LatencyModel::sfxVolumePercent() const
{
    const latency::LatencySandboxController* s = sandbox();
    return s != nullptr ? s->sfxVolumePercent() : 60;
}

void LatencyModel::setSfxVolumePercent(int percent)
{
    latency::LatencySandboxController* s = sandbox();
    if (s == nullptr)
        return;
    s->setSfxVolumePercent(percent);
    emit valuesChanged();
}

bool LatencyModel::trackAvailable() const
{
    const LatencyEngine* e = engine();
    return e != nullptr && !e->trackPath().isEmpty();
}

void LatencyModel::enter()
{
    if (latency::LatencySandboxController* s = sandbox())
        s->setActive(true);
    // Loading on entry picks up document edits made while the page was closed.
    refreshFromDocument();
}

void LatencyModel::leave()
{
    if (latency::LatencySandboxController* s = sandbox())
        s->setActive(false);
}

// Path, envelopes and duration describe one decode and are cleared together, so a remembered path
// cannot vouch for envelopes that are gone.
void LatencyModel::dropAnalysis()
{
    m_decodedPath.clear();
    m_onsetEnvelope = {};
    m_fineEnvelope = {};
    m_trackDuration = 0.0;
}

void LatencyModel::refreshFromDocument()
{
    const LatencyEngine* e = engine();
    if (e == nullptr)
        return;
    const quint64 generation = e->documentGeneration();
    // The flag is needed beside the key: the key starts at 0, so a first document of generation 0
    // would otherwise pass for one already loaded.
    if (!m_documentSeen || generation != m_documentKey) {
        m_documentKey = generation;
        m_documentSeen = true;
        m_bpmResult = LocalizedText();
        m_offsetResult = LocalizedText();
        m_meterHint = u"4/4"_s;
        m_meterValue = 0.0;
        m_meterFound = false;
        dropAnalysis();
        emit detectionChanged();
    }
    const double documentBpm = e->documentBpm();
    // A document without a positive tempo shows as 120 here and in the sandbox, but that fallback
    // is not written to the document.
    m_bpm = documentBpm > 0.0 ? documentBpm : 120.0;
    m_offset = e->documentOffsetSeconds();
    m_clockCount = std::max(1, e->documentClockCount());
    if (latency::LatencySandboxController* s = sandbox()) {
        // Set directly, since adoptBpm() and adoptOffset() would write the values back into the
        // document they were just read from.
        s->setBpm(m_bpm);
        s->setOffsetSeconds(m_offset);
    }
    emit valuesChanged();
}

// Returns whether both envelopes are ready for the current track. The engine must not be null,
// which both detections check before calling.
bool LatencyModel::decodeTrack()
{
    const QString path = engine()->trackPath();
    if (path.isEmpty()) {
        dropAnalysis();
        return false;
    }
    if (path == m_decodedPath && usable(m_onsetEnvelope) && usable(m_fineEnvelope))
        return true;
    const tempo::DecodedSamples decoded = tempo::decodeMonoSamples(path, kDecodeRate);
    if (decoded.isEmpty() || decoded.sampleRate <= 0) {
        dropAnalysis();
        return false;
    }
    // The path is kept even if an envelope turns out unusable; the reuse check above also tests
    // the envelopes, so the next call decodes again.
    m_decodedPath = path;
    m_trackDuration = decoded.durationSeconds;
    m_onsetEnvelope = tempo::computeOnsetEnvelope(decoded.samples, decoded.sampleRate, kAnalysisParams);
    m_fineEnvelope = tempo::computeOffsetEnvelope(decoded.samples, decoded.sampleRate);
    return usable(m_onsetEnvelope) && usable(m_fineEnvelope);
}

void LatencyModel::detectBpm()
{
    LatencyEngine* e = engine();
    if (e == nullptr)
        return;
    if (e->trackPath().isEmpty()) {
        m_bpmResult = LocalizedText::translated("latency.track_audio_missing");
    } else if (!decodeTrack()) {
        m_bpmResult = LocalizedText::translated("latency.audio_decode_failed");
    } else {
        const tempo::TempoEstimate estimate = tempo::estimateTempo(m_onsetEnvelope, u"auto"_s);
        if (estimate.bpm <= 0.0) {
            m_bpmResult = LocalizedText::translated("latency.bpm_not_detected");
        } else {
            // A matching estimate skips adoptBpm() but is still written to the document, because
            // the shown 120 may be only the fallback for a document without a tempo.
            if (qFuzzyCompare(estimate.bpm, m_bpm))
                e->setDocumentBpm(estimate.bpm);
            // Kept for detectOffset(). A failed detection leaves the earlier meter in place.
            m_meterHint = estimate.meter;
            m_meterValue = estimate.beatPhase;
            m_meterFound = estimate.meterDetected;
            if (std::isfinite(estimate.bpm) && !qFuzzyCompare(estimate.bpm, m_bpm))
                adoptBpm(estimate.bpm);
            // Rounded for display only: 174.9996 reads as 175.000, while the full value was passed
            // on above.
            m_bpmResult = LocalizedText::translated("latency.detected_1").arg(QString::number(estimate.bpm, 'f', 3));
        }
    }
    emit detectionChanged();
}

void LatencyModel::detectOffset()
{
    LatencyEngine* e = engine();
    if (e == nullptr)
        return;
    if (e->trackPath().isEmpty()) {
        m_offsetResult = LocalizedText::translated("latency.track_audio_missing");
    } else if (m_bpm <= 0.0) {
        m_offsetResult = LocalizedText::translated("latency.set_or_detect_bpm_first");
    } else if (!decodeTrack()) {
        m_offsetResult = LocalizedText::translated("latency.audio_decode_failed");
    } else {
        // Tempo and offset are the current ones, possibly edited by hand since detection. The
        // meter fields are from the last successful tempo detection, or 4/4, 0.0 and not found
        // without one.
        tempo::BeatOffsetRequest request;
        request.bpm = m_bpm;
        request.currentOffset = m_offset;
        request.duration = m_trackDuration;
        request.meterHint = u"auto"_s;
        request.grid = u"bar"_s;
        request.beatPhase = m_meterValue;
        request.meterDetected = m_meterFound;
        request.detectedMeter = m_meterHint;
        const double offset = tempo::detectBeatOffset(m_onsetEnvelope, m_fineEnvelope, request, kAnalysisParams);
        if (!qFuzzyCompare(offset, m_offset))
            adoptOffset(offset);
        m_offsetResult = LocalizedText::translated("latency.detected_1_s").arg(QString::number(offset, 'f', 3));
    }
    emit detectionChanged();
}

} // namespace vorlane::ui
