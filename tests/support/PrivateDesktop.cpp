/*
 * Starts and stops an Xvfb server with an Openbox window manager on it, and points the process
 * environment at that screen. Starting goes server first, then manager, and the environment is
 * changed only once both are up, so a failed start leaves DISPLAY as it was. The manager is a
 * forked child tracked by its pid, where 0 means none is tracked. Its readiness and its end are
 * both read from the screen, by asking over an X connection whether a window manager is named
 * there.
 */
#include "support/PrivateDesktop.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlane::test {

namespace {

PrivateDesktop* g_current = nullptr;

// Returns the child's pid, or 0 when the fork fails. A failed exec is not seen here: the child
// then ends with 127, which the caller notices through hasExited().
qint64 launchWindowManager(const QString& display)
{
    const QByteArray name = display.toLatin1();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DISPLAY", name.constData(), 1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid > 0 ? pid : 0;
}

// WNOHANG makes this a poll. A true result also reaps the child, so its pid must not be used again
// afterwards.
bool hasExited(qint64 pid)
{
    int status = 0;
    return ::waitpid(pid_t(pid), &status, WNOHANG) == pid_t(pid);
}

} // namespace

PrivateDesktop::~PrivateDesktop()
{
    if (g_current == this)
        g_current = nullptr;
    // The manager goes first, because stopWindowManager() still asks the running server whether
    // the manager has left.
    stopWindowManager();
    m_server.reset();
}

PrivateDesktop* PrivateDesktop::current()
{
    return g_current;
}

bool PrivateDesktop::start(int timeoutMs)
{
    // A test folder may ask for another screen size ("1920x1080x24").
    const QString size = qEnvironmentVariable("VORLANE_TEST_SCREEN_SIZE", QStringLiteral("1600x1000x24"));
    m_server = std::make_unique<PrivateXServer>(size);
    if (!m_server->isRunning()) {
        m_error = QStringLiteral("Xvfb could not be started (is the xvfb package installed?)");
        return false;
    }
    if (!startWindowManager(timeoutMs))
        return false;
    qputenv("DISPLAY", m_server->display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Mesa's software rasteriser: the same pixels on every machine, no GPU needed.
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qputenv("QSG_RHI_BACKEND", "opengl");
    // Set last, so current() never gives a desktop whose start failed.
    g_current = this;
    return true;
}

bool PrivateDesktop::startWindowManager(int timeoutMs)
{
    if (!m_server || !m_server->isRunning()) {
        m_error = QStringLiteral("no X server");
        return false;
    }
    stopWindowManager();
    // A pid of 0 from a failed fork is caught in the loop below, under the same error as a manager
    // that exited early.
    m_windowManagerPid = launchWindowManager(m_server->display());
    XcbTestClient client(m_server->display());
    QElapsedTimer waited;
    waited.start();
    while (client.isConnected() && client.windowManagerName().isEmpty()) {
        if (!m_windowManagerPid || hasExited(m_windowManagerPid)) {
            m_windowManagerPid = 0;
            m_error = QStringLiteral("openbox did not start on %1 (is the openbox package installed?)")
                          .arg(m_server->display());
            return false;
        }
        if (waited.elapsed() > timeoutMs) {
            // The pid is kept here, since the process may still be running and stopWindowManager()
            // has to end it.
            m_error = QStringLiteral("openbox did not take %1 within %2 ms").arg(m_server->display()).arg(timeoutMs);
            return false;
        }
        QThread::msleep(20);
    }
    if (!client.isConnected()) {
        m_error = QStringLiteral("cannot connect to %1").arg(m_server->display());
        return false;
    }
    return true;
}

void PrivateDesktop::stopWindowManager()
{
    if (m_windowManagerPid <= 0)
        return;
    endChildProcess(m_windowManagerPid);
    m_windowManagerPid = 0;
    // The manager is gone once the screen no longer names one.
    if (m_server && m_server->isRunning()) {
        XcbTestClient client(m_server->display());
        QElapsedTimer waited;
        waited.start();
        // Gives up silently after 20 seconds, or as soon as the connection is lost.
        while (client.isConnected() && !client.windowManagerName().isEmpty() && waited.elapsed() < 20000)
            QThread::msleep(20);
    }
}

} // namespace vorlane::test
