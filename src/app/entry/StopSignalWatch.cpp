#include "app/entry/StopSignalWatch.h"

#include "common/Logging.h"

#include <QSocketNotifier>
#include <QString>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vorlane::app::entry {

namespace {

constexpr int kStopSignals[2] = { SIGTERM, SIGHUP };

// The write end of the pipe, for the handler; -1 while no watch lives.
std::atomic<int> g_writeFd { -1 };

void onStopSignal(int signalNumber)
{
    const int saved = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

StopSignalWatch::StopSignalWatch(QObject* parent)
    : QObject(parent)
{
    if (::pipe(m_pipe) != 0) {
        logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("ui"),
            QStringLiteral("action=stop_signal_watch_failed errno=%1").arg(errno));
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    for (const int fd : m_pipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_pipe[1], F_SETFL, ::fcntl(m_pipe[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignalWatch::readSignal);
    g_writeFd.store(m_pipe[1]);
    for (int i = 0; i < 2; ++i) {
        struct sigaction action { };
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(kStopSignals[i], &action, &m_previous[i]);
        if (m_previous[i].sa_handler == SIG_IGN)
            ::sigaction(kStopSignals[i], &m_previous[i], nullptr);
    }
    m_installed = true;
}

StopSignalWatch::~StopSignalWatch()
{
    if (m_installed) {
        for (int i = 0; i < 2; ++i)
            ::sigaction(kStopSignals[i], &m_previous[i], nullptr);
        g_writeFd.store(-1);
    }
    delete m_notifier;
    for (const int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void StopSignalWatch::readSignal()
{
    unsigned char byte = 0;
    if (::read(m_pipe[0], &byte, 1) == 1)
        emit stopRequested(byte);
}

} // namespace vorlane::app::entry
