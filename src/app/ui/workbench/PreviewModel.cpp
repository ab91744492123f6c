/*
 * Mirrors the preview surface into cached fields for QML and forwards transport commands to the
 * playback control. Shell notifications lead to sync, which reads the surface, compares the values
 * with the cache, stores them and then emits signals for the groups that differ. Render mode and
 * parameter setters write to the surface and call sync themselves, while seek, scrub and play
 * commands leave the cache to the next sync. The skin directory is cached separately, because the
 * icon addresses in the statistics depend on it and it must be known before they are built.
 */
#include "app/ui/workbench/PreviewModel.h"

#include "app/runtime/playback/PlaybackControl.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/ShellNotifications.h"
#include "app/ui/settings/LocaleService.h"
#include "common/Logging.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

constexpr int kModeNative = 0;
constexpr int kModeCheck = 1;
constexpr int kModeEraseByArea = 2;

struct StatisticsKind {
    const char* kind;
    const char* labelId;
};
constexpr StatisticsKind kStatisticsKinds[] = {
    { "tap", "note_stats.tap" },
    { "hold", "note_stats.hold" },
    { "slide", "note_stats.slide" },
    { "touch", "note_stats.touch" },
    { "break", "note_stats.break" },
    { "total", "note_stats.total" },
};

// A mode number other than the check and erase-by-area ones reads as native.
QString renderModeText(int mode)
{
    if (mode == kModeCheck)
        return u"ostrani_dx_style"_s;
    if (mode == kModeEraseByArea)
        return u"erase_by_area"_s;
    return u"native"_s;
}

// Native and erase-by-area share one label, so only renderModeText tells them apart.
QString renderModeLabelFor(int mode)
{
    return mode == kModeCheck ? qtTrId("qml.muri_analysis") : qtTrId("qml.normal_rendering");
}

void writeRuntimeLine(const QString& tag, const QString& message, std::uint32_t flags)
{
    logging::writeLogLine(logging::LogChannel::Runtime, tag, message, flags);
}

QString shortest(double value)
{
    return QString::number(value, 'g', -1);
}

// Three decimals keep microseconds: 1234567 ns becomes "1.235".
QString milliseconds(std::uint64_t ns)
{
    return QString::number(double(ns) / 1'000'000.0, 'f', 3);
}

} // namespace

PreviewModel::PreviewModel(ShellNotifications* shell, PreviewSurface* const* surfaceSlot,
    PlaybackControl* const* playbackSlot, QObject* parent)
    : QObject(parent)
    , m_surfaceSlot(surfaceSlot)
    , m_playbackSlot(playbackSlot)
{
    // Read once here; switching the debug output later does not start or stop the probe of this
    // object.
    m_probe.enabled = logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed);
    if (shell) {
        connect(shell, &ShellNotifications::presentationChanged, this, &PreviewModel::onShellStateChanged);
        connect(shell, &ShellNotifications::previewPlayheadChanged, this, &PreviewModel::onShellStateChanged);
        connect(shell, &ShellNotifications::previewSkinDirectoryChanged, this, &PreviewModel::onSkinDirectoryChanged);
    }
    // Translated texts sit in the cache, in the mode label and the statistics names. The forced
    // sync rebuilds them even though the surface's values did not change.
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, [this] { sync(true); });
    // Must come before the sync, which puts a hash of this directory into the icon addresses.
    // Without a surface the sync returns at once and the field defaults remain.
    refreshSkinDirectory();
    sync(true);
}

PreviewSurface* PreviewModel::surface() const
{
    return m_surfaceSlot ? *m_surfaceSlot : nullptr;
}

PlaybackControl* PreviewModel::control() const
{
    return m_playbackSlot ? *m_playbackSlot : nullptr;
}

// Limits for the view's controls; the setters here do not compare against them. The steps meet
// both ends: 0 to 60 by 3 and 150 to 250 by 5 are 20 steps each.
QVariantMap PreviewModel::muriParameterRanges()
{
    return {
        { u"handRadiusMin"_s, 0 },
        { u"handRadiusMax"_s, 60 },
        { u"handRadiusStep"_s, 3 },
        { u"handRadiusDefault"_s, 30 },
        { u"tapOnSlideThresholdMin"_s, 150 },
        { u"tapOnSlideThresholdMax"_s, 250 },
        { u"tapOnSlideThresholdStep"_s, 5 },
    };
}

QObject* PreviewModel::runtime() const
{
    const PreviewSurface* s = surface();
    return s ? s->previewRuntime() : nullptr;
}

QObject* PreviewModel::mediaHost() const
{
    const PreviewSurface* s = surface();
    return s ? s->stageMediaHost() : nullptr;
}

double PreviewModel::canvasAspectRatio() const
{
    const PreviewSurface* s = surface();
    return s ? s->canvasAspectRatio() : 1.0;
}

// Removes every x in either case before parsing, so "0.5X" gives 0.5. An empty label or other text
// falls back to 1.0.
double PreviewModel::rateFromLabel(const QString& label)
{
    static const QRegularExpression x(u"x"_s, QRegularExpression::CaseInsensitiveOption);
    QString text = label;
    text.remove(x);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 1.0;
}

void PreviewModel::sync(bool force)
{
    const PreviewSurface* s = surface();
    if (!s)
        return;

    const double position = s->positionSecond();
    const double duration = s->durationSecond();
    const double lowerBound = s->lowerBoundSecond();
    const QString rateLabel = s->playbackRateLabel();
    const bool playing = s->isPlaying();
    const int mode = s->muriRenderMode();
    const QStringList lines = s->objectStatistics();
    const int handRadius = s->muriHandRadiusPx();
    const int threshold = s->muriTapOnSlideThresholdMs();

    const double rate = rateFromLabel(rateLabel);
    const QString modeText = renderModeText(mode);
    const QString modeLabel = renderModeLabelFor(mode);
    // Remembers the last mode outside the check. With erase-by-area (2) followed by the check (1)
    // this stays 2, so smoothStarErase still reads false and leaving the check returns to 2.
    if (mode == kModeNative || mode == kModeEraseByArea)
        m_normalRenderMode = mode;
    const bool checkEnabled = mode == kModeCheck;
    const bool smoothStarErase = m_normalRenderMode != kModeEraseByArea;
    const bool available = !lines.isEmpty();

    // All comparisons must run before the fields are overwritten below, otherwise no group would
    // ever differ. Doubles are compared exactly, so the smallest move of the position is
    // announced.
    const bool positionChangedNow = force || position != m_position;
    const bool transportChangedNow
        = force || duration != m_duration || lowerBound != m_lowerBound || rate != m_rate;
    const bool playingChangedNow = force || playing != m_playing;
    const bool renderChangedNow = force || modeText != m_renderModeText || modeLabel != m_renderModeLabel
        || checkEnabled != m_checkEnabled || smoothStarErase != m_smoothStarErase;
    const bool statisticsChangedNow = force || lines != m_statisticsLines || available != m_statisticsAvailable;
    const bool parametersChangedNow
        = force || handRadius != m_handRadius || threshold != m_tapOnSlideThreshold;

    m_position = position;
    m_duration = duration;
    m_lowerBound = lowerBound;
    m_rate = rate;
    m_playing = playing;
    m_renderModeText = modeText;
    m_renderModeLabel = modeLabel;
    m_checkEnabled = checkEnabled;
    m_smoothStarErase = smoothStarErase;
    m_handRadius = handRadius;
    m_tapOnSlideThreshold = threshold;
    // The list is rebuilt only when its lines changed, which spares the work when just the
    // playhead moved.
    if (statisticsChangedNow) {
        m_statisticsLines = lines;
        m_statisticsAvailable = available;
        rebuildStatistics();
    }

    // Signals start only after every field is stored, so a slot that reads another property never
    // sees a mix of old and new values. Transport goes before position, which lets bindings on the
    // duration update before those on the playhead.
    if (transportChangedNow)
        emit transportChanged();
    if (positionChangedNow)
        emit positionChanged();
    if (playingChangedNow)
        emit playingChanged();
    if (renderChangedNow)
        emit renderModeChanged();
    if (parametersChangedNow)
        emit muriParametersChanged();
    if (statisticsChangedNow)
        emit statisticsChanged();
    // Emitted on every sync that finds a surface, because canvasAspectRatio is read live and has
    // no cached value to compare with.
    emit presentationChanged();
}

QVariantList PreviewModel::buildStatistics(const QStringList& lines, bool available, const QString& skinDirectory)
{
    static const QRegularExpression whitespace(u"\\s"_s);
    // The fixed seed gives the same directory the same hash on each rebuild, so icon addresses
    // stay stable. Another directory normally changes the address, which keeps QML from showing a
    // cached image of the previous skin.
    const QString skinHash = QString::number(qHash(skinDirectory, size_t(0)));
    QVariantList entries;
    entries.reserve(std::size(kStatisticsKinds));
    int index = 0;
    for (const StatisticsKind& k : kStatisticsKinds) {
        const QString line = index < lines.size() ? lines.at(index) : QString();
        ++index;
        QString value;
        if (available) {
            // The text before the first whitespace is the line's own label and is dropped: "Tap
            // 12/340" has it at 3 and leaves "12/340". A line without whitespace, or starting with
            // it, gives an empty value.
            const int space = int(line.indexOf(whitespace));
            if (space > 0)
                value = line.mid(space).trimmed();
        }
        int played = 0;
        int total = 0;
        // For "12/340" the slash is at 2, giving played 12 and total 340. Without a slash both
        // counts stay 0 while the value text is still passed on; a part that is no number also
        // counts as 0.
        const int slash = int(value.indexOf(u'/'));
        if (slash > 0) {
            played = value.left(slash).toInt();
            total = value.mid(slash + 1).toInt();
        }
        const QString kind = QString::fromLatin1(k.kind);
        // The total has no note icon, so its source stays empty.
        const QString icon
            = kind == u"total"_s ? QString() : u"image://noteicon/%1?skin=%2"_s.arg(kind, skinHash);
        entries.append(QVariantMap {
            { u"kind"_s, kind },
            { u"name"_s, qtTrId(k.labelId) },
            { u"played"_s, played },
            { u"total"_s, total },
            { u"value"_s, value },
            { u"iconSource"_s, icon },
        });
    }
    return entries;
}

// Works from the cached lines and skin directory, so both must be up to date before the call. It
// emits nothing; the callers announce the new list.
void PreviewModel::rebuildStatistics()
{
    QElapsedTimer timer;
    if (m_probe.active)
        timer.start();
    m_statistics = buildStatistics(m_statisticsLines, m_statisticsAvailable, m_skinDirectory);
    if (m_probe.active) {
        const auto ns = std::uint64_t(timer.nsecsElapsed());
        ++m_probe.statisticsRebuilds;
        m_probe.buildTotalNs += ns;
        m_probe.buildMaxNs = std::max(m_probe.buildMaxNs, ns);
    }
}

void PreviewModel::refreshSkinDirectory()
{
    QElapsedTimer timer;
    if (m_probe.active)
        timer.start();
    // Without a surface the directory becomes empty instead of keeping the previous one.
    const PreviewSurface* s = surface();
    m_skinDirectory = s ? s->previewSkinDirectory() : QString();
    if (m_probe.active) {
        const auto ns = std::uint64_t(timer.nsecsElapsed());
        m_probe.skinTotalNs += ns;
        m_probe.skinMaxNs = std::max(m_probe.skinMaxNs, ns);
    }
}

void PreviewModel::onShellStateChanged()
{
    const PreviewSurface* s = surface();
    if (m_probe.enabled && s) {
        const bool playing = s->isPlaying();
        // The first notification seen while playing opens a new stretch: the counters are reset,
        // the switch is carried over and this notification counts as 1. The first one seen after
        // playback ended writes the summary and closes the stretch.
        if (playing && !m_probe.active) {
            const bool enabled = m_probe.enabled;
            m_probe = Probe {};
            m_probe.enabled = enabled;
            m_probe.active = true;
            m_probe.shellStateChanges = 1;
        } else if (playing) {
            ++m_probe.shellStateChanges;
        } else if (m_probe.active) {
            writeProbeSummary();
            m_probe.active = false;
        }
    }
    // Runs after the probe update, so a rebuild caused by the opening notification is timed, and
    // one caused by the closing notification is not.
    sync(false);
}

void PreviewModel::onSkinDirectoryChanged()
{
    // sync compares the lines but not the directory, so a new skin alone would go unnoticed there.
    // The rebuild and the signal are therefore done directly.
    refreshSkinDirectory();
    rebuildStatistics();
    emit statisticsChanged();
}

void PreviewModel::writeProbeSummary() const
{
    // At least 1, so a stretch without any rebuild does not divide by zero.
    const std::uint64_t divisor = std::max<std::uint64_t>(m_probe.statisticsRebuilds, 1);
    writeRuntimeLine(u"ui/v2_preview_probe"_s,
        u"action=playback_summary shell_state_changes=%1 statistics_rebuilds=%2 statistics_build_avg_ms=%3 "
        "statistics_build_max_ms=%4 skin_resolve_avg_ms=%5 skin_resolve_max_ms=%6"_s
            .arg(m_probe.shellStateChanges)
            .arg(m_probe.statisticsRebuilds)
            .arg(milliseconds(m_probe.buildTotalNs / divisor), milliseconds(m_probe.buildMaxNs),
                milliseconds(m_probe.skinTotalNs / divisor), milliseconds(m_probe.skinMaxNs)),
        logging::LogFlag::None);
}

void PreviewModel::setPositionSeconds(double second)
{
    if (PlaybackControl* c = control())
        c->seek(second);
}

void PreviewModel::setRate(double rate)
{
    if (PlaybackControl* c = control())
        c->setRate(rate);
    // Logged even when there is no playback control, with the requested rate beside the one that
    // sync then reads back.
    logRate(u"set"_s, u"requested=%1"_s.arg(shortest(rate)));
}

void PreviewModel::setPlaying(bool playing)
{
    // The control is only asked to toggle, so a request for the current state must stop here or it
    // would do the opposite. The comparison uses the state stored by the last sync.
    if (playing == m_playing)
        return;
    if (PlaybackControl* c = control())
        c->togglePlayback();
}

void PreviewModel::logRate(const QString& action, const QString& payload)
{
    // Sync first, so that the logged rate is the surface's present one and not the value cached
    // before the command.
    sync(false);
    writeRuntimeLine(u"ui/preview_rate"_s, u"action=%1 %2 rate=%3"_s.arg(action, payload, shortest(m_rate)),
        logging::LogFlag::Force);
}

void PreviewModel::toggleRenderMode()
{
    PreviewSurface* s = surface();
    if (!s)
        return;
    s->cycleMuriRenderMode();
    sync(false);
}

void PreviewModel::setMuriCheckEnabled(bool enabled)
{
    PreviewSurface* s = surface();
    if (!s)
        return;
    // Asks the surface for its mode instead of the cache. Leaving the check restores the
    // remembered mode, and a request that changes nothing returns without a sync.
    const int mode = s->muriRenderMode();
    if (enabled && mode != kModeCheck)
        s->setMuriRenderMode(kModeCheck);
    else if (!enabled && mode == kModeCheck)
        s->setMuriRenderMode(m_normalRenderMode);
    else
        return;
    sync(false);
}

void PreviewModel::setSmoothStarErase(bool enabled)
{
    PreviewSurface* s = surface();
    if (!s)
        return;
    // While the check is shown the choice is only remembered and applies once the check is
    // switched off. The sync still announces it, since smoothStarErase follows the remembered
    // mode.
    m_normalRenderMode = enabled ? kModeNative : kModeEraseByArea;
    if (s->muriRenderMode() != kModeCheck)
        s->setMuriRenderMode(m_normalRenderMode);
    sync(false);
}

void PreviewModel::setMuriHandRadiusPx(int radiusPx)
{
    PreviewSurface* s = surface();
    if (!s)
        return;
    s->setMuriHandRadiusPx(radiusPx);
    // Reads the radius back, so the property shows what the surface now holds rather than the
    // argument.
    sync(false);
}

void PreviewModel::setMuriTapOnSlideThresholdMs(int thresholdMs)
{
    PreviewSurface* s = surface();
    if (!s)
        return;
    s->setMuriTapOnSlideThresholdMs(thresholdMs);
    sync(false);
}

void PreviewModel::stop()
{
    if (PlaybackControl* c = control())
        c->stop();
}

void PreviewModel::togglePlayback()
{
    if (PlaybackControl* c = control())
        c->togglePlayback();
}

void PreviewModel::stopOrPlay()
{
    if (PlaybackControl* c = control())
        c->stopOrPlay();
}

void PreviewModel::setPlaybackRangeEnabled(bool enabled, double startSecond, double endSecond)
{
    if (PlaybackControl* c = control())
        c->setPlaybackRangeEnabled(enabled, startSecond, endSecond);
}

void PreviewModel::adjustRate(int direction)
{
    if (PlaybackControl* c = control())
        c->adjustRate(direction);
    logRate(u"nudge"_s, u"direction=%1"_s.arg(direction));
}

void PreviewModel::logPreviewInteraction(const QString& action, const QString& payload)
{
    QString message;
    // A blank action or an empty payload leaves out the joining space, so the message is just the
    // other part.
    if (action.trimmed().isEmpty())
        message = payload;
    else if (payload.isEmpty())
        message = action;
    else
        message = u"%1 %2"_s.arg(action, payload);
    writeRuntimeLine(u"ui/preview_interaction"_s, message, logging::LogFlag::Force);
}

void PreviewModel::logPreviewInteraction(const QString& action)
{
    logPreviewInteraction(action, QString());
}

// The three scrub calls are passed straight on; no scrub state is kept here, so their order is up
// to the caller.
void PreviewModel::beginScrub()
{
    if (PlaybackControl* c = control())
        c->beginScrub();
}

void PreviewModel::updateScrub(double second)
{
    if (PlaybackControl* c = control())
        c->updateScrub(second);
}

void PreviewModel::endScrub(double second)
{
    if (PlaybackControl* c = control())
        c->endScrub(second);
}

} // namespace vorlane::ui
