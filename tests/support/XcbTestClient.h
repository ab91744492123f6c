#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace vorlane::test {

// A private X server (Xvfb) on a free display number, stopped on destruction.
class PrivateXServer {
public:
    explicit PrivateXServer(const QString& screenSize = QStringLiteral("1600x1000x24"));
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return m_pid > 0 && !m_display.isEmpty(); }
    // ":<n>", empty when the server did not start.
    QString display() const { return m_display; }

private:
    qint64 m_pid = 0;
    QString m_display;
};

// Ends a child process: SIGTERM, then SIGKILL when it has not exited within `graceMs`.
void endChildProcess(qint64 pid, int graceMs = 5000);

// A small X client for tests of real windows: finds top-level windows by title,
// reads their place on the screen and asks them to close as a window manager does.
class XcbTestClient {
public:
    explicit XcbTestClient(const QString& display);
    ~XcbTestClient();

    bool isConnected() const { return m_connection != nullptr; }
    // The first shown top-level window whose title contains `text`, also inside a
    // window manager's frame; 0 when none.
    std::uint32_t findWindowByTitle(const QString& text);
    // The same, passing over the windows in `except` (another program's window of the same title).
    std::uint32_t findWindowByTitle(const QString& text, const QList<std::uint32_t>& except);
    // The running window manager's name (_NET_SUPPORTING_WM_CHECK); empty when none.
    QString windowManagerName();
    // Whether a window manager has taken the client window over (it set WM_STATE).
    bool isManaged(std::uint32_t window);
    // Whether the window manager shows the window maximised both ways (_NET_WM_STATE).
    bool isMaximized(std::uint32_t window);
    // The window's rectangle in root coordinates; null when it is gone.
    QRect windowGeometry(std::uint32_t window);
    // Whether the screen shows more than `colours` different pixel values inside
    // the window's rectangle, so that its program has drawn a first frame.
    bool hasDrawn(std::uint32_t window, int colours = 8);
    // The screen's pixels inside `rect` (root coordinates) as 0xRRGGBB, row after
    // row; empty when that part of the screen cannot be read.
    QList<std::uint32_t> readPixels(const QRect& rect);
    // Sends WM_DELETE_WINDOW through WM_PROTOCOLS; false when the window does not take it.
    bool requestClose(std::uint32_t window);
    // The window's _NET_WM_NAME, else its WM_NAME; empty when it has none.
    QString windowTitle(std::uint32_t window);
    // The bytes the owner of the selection ("CLIPBOARD") gives for the target
    // ("image/gif", "TARGETS": the atom names, one per line); empty when it
    // refuses or does not answer within the time. The owner must keep handling
    // its events meanwhile, so call this from a thread of its own.
    QByteArray readSelection(const char* selection, const char* target, int timeoutMs = 5000);

private:
    std::uint32_t findBelow(
        std::uint32_t parent, const QString& text, int depth, const QList<std::uint32_t>& except = {});
    std::uint32_t atom(const char* name);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
};

} // namespace vorlane::test
