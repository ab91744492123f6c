/*
 * Brings stop signals into Qt's event loop: a socket notifier on the pipe's read end wakes the
 * thread, and readSignal() emits the signal as stopRequested. If the pipe did not open, no
 * notifier is made and the object emits nothing.
 */
#include "app/entry/StopSignalWatch.h"

#include "common/Logging.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>

namespace vorlane::app::entry {

StopSignalWatch::StopSignalWatch(QObject* parent)
    : QObject(parent)
    , m_signals({ SIGTERM, SIGINT, SIGHUP }, SA_RESTART | SA_RESETHAND)
{
    if (!m_signals.isOpen()) {
        logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("ui"),
            QStringLiteral("action=stop_signal_watch_failed errno=%1").arg(errno));
        return;
    }
    m_notifier = new QSocketNotifier(m_signals.readFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignalWatch::readSignal);
}

StopSignalWatch::~StopSignalWatch()
{
    // The notifier goes before the pipe it watches.
    delete m_notifier;
}

void StopSignalWatch::readSignal()
{
    // Takes one byte per activation; the notifier fires again while more are waiting.
    if (const int signalNumber = m_signals.takeSignal(); signalNumber > 0)
        emit stopRequested(signalNumber);
}

} // namespace vorlane::app::entry
