#pragma once

#include "support/XcbTestClient.h"

#include <QString>

#include <memory>

namespace vorlane::test {

// The screen of a test process that needs a real window system: a private
// Xvfb server with Mesa's software OpenGL and the Openbox window manager.
// start() points this process (and the children it starts) at it through
// DISPLAY and QT_QPA_PLATFORM=xcb; the destructor stops both programs.
class PrivateDesktop {
public:
    PrivateDesktop() = default;
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    // False, with error() set, when the server or the window manager did not
    // come up within `timeoutMs`. The screen is 1600 × 1000 unless
    // VORLANE_TEST_SCREEN_SIZE names another ("1920x1080x24").
    bool start(int timeoutMs = 20000);
    QString display() const { return m_server ? m_server->display() : QString(); }
    QString error() const { return m_error; }

    // For tests of windows without a manager: stops it, and starts it again
    // (false, with error() set, when it did not take the screen in time).
    void stopWindowManager();
    bool startWindowManager(int timeoutMs = 20000);

    // The desktop this process started, or null.
    static PrivateDesktop* current();

private:

    std::unique_ptr<PrivateXServer> m_server;
    qint64 m_windowManagerPid = 0;
    QString m_error;
};

} // namespace vorlane::test
