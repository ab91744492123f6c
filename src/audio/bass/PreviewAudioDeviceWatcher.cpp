/*
 * Finds out what changed among the audio outputs by comparing a fresh snapshot with the stored
 * one. When they differ, the new snapshot is stored, the cutoff handler runs, and then the signals
 * go out, the cutoff signal first and only when the handler armed one. The handler sits behind a
 * mutex because it can be replaced while a change is being processed. With an injected output
 * source nothing is connected to Qt, so onQtOutputsChanged has to be called directly.
 */
#include "audio/bass/PreviewAudioDeviceWatcher.h"

#include "audio/bass/PreviewAudioCommand.h"
#include "common/GuiActivePhaseScope.h"
#include "common/Logging.h"
#include "platform/audio/AudioEngine.h"

#include <QElapsedTimer>
#include <QMediaDevices>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vorlane::preview_audio;

namespace {

// A relaxed load is enough, because the flag only gates logging and no other data depends on its
// order.
bool channelOn()
{
    return vorlane::logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed);
}

void logDevice(const QString& text)
{
    if (channelOn())
        vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Audio, u"preview/audio_device"_s, text);
}

QString orNone(const QString& text)
{
    return text.isEmpty() ? u"(none)"_s : text;
}

// The outputs as the audio engine lists them: Qt Multimedia's, or those of the
// lister a test put in its place, so the watcher and the engine agree.
PreviewAudioDeviceWatcher::OutputSnapshot engineOutputs()
{
    PreviewAudioDeviceWatcher::OutputSnapshot snapshot;
    const QList<vorlane::bass::OutputDeviceDescription> outputs = vorlane::bass::listOutputDevices();
    for (const vorlane::bass::OutputDeviceDescription& device : outputs) {
        snapshot.outputs.append(QString::fromUtf8(device.id));
        // Without a device marked as default, defaultOutput stays empty and is logged as "(none)";
        // if several are marked, the last one in the list wins.
        if (device.isDefault)
            snapshot.defaultOutput = QString::fromUtf8(device.id);
    }
    return snapshot;
}

} // namespace

PreviewAudioDeviceWatcher::PreviewAudioDeviceWatcher(QObject* parent)
    : PreviewAudioDeviceWatcher(OutputSource(), parent)
{
}

PreviewAudioDeviceWatcher::PreviewAudioDeviceWatcher(OutputSource source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    // Qt needs the type registered before a signal carrying it can cross a queued connection.
    qRegisterMetaType<PreviewAudioDeviceCutoff>();
    if (!m_source) {
        m_mediaDevices = new QMediaDevices(this);
        connect(m_mediaDevices, &QMediaDevices::audioOutputsChanged, this,
            &PreviewAudioDeviceWatcher::onQtOutputsChanged);
    }
    // This is the baseline for the first comparison. Without it, the first signal would be
    // compared with an empty snapshot and would report a change even if nothing had moved.
    m_outputsSnapshot = takeSnapshot("qt_fallback_constructor");
    logDevice(u"action=native_registration com_hr=0xffffffff com_owned=0 enumerator_hr=0xffffffff "
              "register_hr=0xffffffff registered=0 source=qt_fallback fallback_outputs=%1 "
              "fallback_default_output=%2"_s.arg(
                  QString::number(m_outputsSnapshot.outputs.size()), orNone(m_outputsSnapshot.defaultOutput)));
}

PreviewAudioDeviceWatcher::~PreviewAudioDeviceWatcher() = default;

void PreviewAudioDeviceWatcher::setCutoffHandler(CutoffHandler handler)
{
    const std::lock_guard lock(m_handlerMutex);
    m_cutoffHandler = std::move(handler);
}

QString PreviewAudioDeviceWatcher::changeName(qint32 change)
{
    switch (change) {
    case device_change::OutputList:
        return u"output_list"_s;
    case device_change::DefaultOutput:
        return u"default_output"_s;
    case device_change::OutputListAndDefault:
        return u"output_list_and_default"_s;
    default:
        return u"none"_s;
    }
}

device_change::Change PreviewAudioDeviceWatcher::classify(const OutputSnapshot& before, const OutputSnapshot& after)
{
    // List comparison depends on order, so both snapshots must be sorted, as takeSnapshot leaves
    // them. Going from {a, b} with default a to {a, b, c} with default c sets both flags and gives
    // OutputListAndDefault.
    const bool listChanged = before.outputs != after.outputs;
    const bool defaultChanged = before.defaultOutput != after.defaultOutput;
    if (listChanged && defaultChanged)
        return device_change::OutputListAndDefault;
    if (listChanged)
        return device_change::OutputList;
    if (defaultChanged)
        return device_change::DefaultOutput;
    return device_change::None;
}

PreviewAudioDeviceWatcher::OutputSnapshot PreviewAudioDeviceWatcher::takeSnapshot(const char* source)
{
    // Listing the outputs can block in the sound server; a hang here names itself.
    const vorlane::diag::GuiActivePhaseScope phase("audio/device_qt_snapshot", QString::fromLatin1(source));
    // The timer is started only if logging is on here, and its validity later decides whether the
    // end line is written. That keeps begin and end lines paired even if the log switch flips
    // during the listing.
    QElapsedTimer timer;
    if (channelOn()) {
        timer.start();
        logDevice(u"action=qt_snapshot_begin source=%1"_s.arg(QLatin1StringView(source)));
    }
    OutputSnapshot snapshot = m_source ? m_source() : engineOutputs();
    // Sorting keeps a mere reordering by the sound server from counting as a change.
    std::sort(snapshot.outputs.begin(), snapshot.outputs.end());
    if (timer.isValid()) {
        logDevice(u"action=qt_snapshot_end source=%1 elapsed_ms=%2 outputs=%3 default_output=%4"_s.arg(
            QLatin1StringView(source), QString::number(timer.elapsed()), QString::number(snapshot.outputs.size()),
            orNone(snapshot.defaultOutput)));
    }
    return snapshot;
}

PreviewAudioDeviceCutoff PreviewAudioDeviceWatcher::callCutoffHandler(device_change::Change change)
{
    // The handler is copied under the lock and called after its release, so a slow handler does
    // not block setCutoffHandler, and a handler that replaces itself does not deadlock.
    CutoffHandler handler;
    {
        const std::lock_guard lock(m_handlerMutex);
        handler = m_cutoffHandler;
    }
    PreviewAudioDeviceCutoff cutoff;
    if (handler)
        cutoff = handler(change);
    // Set after the call, so the classified change overrides whatever the handler left there and
    // is also present when no handler is installed.
    cutoff.change = change;
    return cutoff;
}

void PreviewAudioDeviceWatcher::onQtOutputsChanged()
{
    const OutputSnapshot after = takeSnapshot("qt_signal");
    const device_change::Change change = classify(m_outputsSnapshot, after);
    if (change == device_change::None)
        return;
    const OutputSnapshot before = m_outputsSnapshot;
    // Stored before the handler and the signals run, so a nested call made from one of them
    // compares against the new state and does not report the same change twice.
    m_outputsSnapshot = after;
    PreviewAudioDeviceCutoff cutoff = callCutoffHandler(change);
    cutoff.guiDeliveryNs = vorlane::detail::steadyClockNowNs();
    if (channelOn()) {
        // An event time below 1 means there is none, and the delay is logged as -1. Otherwise a
        // gap of 2500000 ns is logged as 2.500 ms.
        const double delay = cutoff.eventNs >= 1 ? double(cutoff.guiDeliveryNs - cutoff.eventNs) / 1e6 : -1.0;
        logDevice(
            u"action=outputs_changed change=%1 outputs_before=%2 outputs_after=%3 default_before=%4 "
            "default_after=%5 cutoff_armed=%6 cutoff_posted=%7 cutoff_second=%8 event_ns=%9 "
            "gui_delivery_ns=%10 gui_delay_ms=%11 route_only=%12 generation=%13 sequence=%14"_s.arg(changeName(change),
                QString::number(before.outputs.size()), QString::number(after.outputs.size()),
                orNone(before.defaultOutput), orNone(after.defaultOutput), QString::number(cutoff.cutoffArmed ? 1 : 0),
                QString::number(cutoff.submitResult.accepted ? 1 : 0), QString::number(cutoff.cutoffSecond, 'f', 6),
                QString::number(cutoff.eventNs), QString::number(cutoff.guiDeliveryNs), QString::number(delay, 'f', 3),
                QString::number(cutoff.routeOnly ? 1 : 0), QString::number(cutoff.playbackGeneration),
                QString::number(cutoff.sequence)));
    }
    if (cutoff.cutoffArmed)
        emit deviceCutoffRequested(cutoff);
    emit outputConfigurationChanged(change);
}
