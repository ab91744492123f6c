#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlEngine;

namespace vorlane::ui {

class PipelineWarmupRenderer;

// Draws a sampler of what the workbench's first frame is made of once, off
// screen, on threads of their own while the program starts. The graphics
// driver compiles the shaders of each kind of content there; a driver that
// keeps compiled shaders in a cache (Mesa's software rasteriser compiles each
// one into machine code, tens of milliseconds apiece on a fresh profile) then
// finds them ready when the main window draws its first frames, instead of
// compiling them one after the other while the user waits. The sampler is
// drawn into a target of the window's own pixel format, so that the driver's
// compiled shaders are the ones the window asks for, and in shares, each on a
// thread and graphics context of its own, so that they compile side by side on
// cores the program leaves idle. On a machine with no core to spare the
// shares would only take turns with the threads that build and draw the
// window, so the start draws nothing there (`coresToSpare` false).
//
// The sampler's items are made and laid out at construction. Each thread
// takes its scene while this thread waits for it, since the items' properties
// live in this thread's QML engine; the drawing then runs while this thread
// goes on. Once
// every share is drawn, a note in the profile's cache says so, and later
// starts of the same program draw nothing: the driver's cache has the shaders.
//
// Nothing happens unless the windows draw with OpenGL. GUI thread object; the
// destructor waits for the threads.
class PipelineWarmup : public QObject {
    Q_OBJECT
public:
    // The shares of the sampler, each drawn on a thread of its own.
    static constexpr int kShares = 4;

    // Makes the sampler's shares from `sampler` (a component with a required
    // `part`, the share's index) with `engine` and starts drawing them, unless
    // `donePath` notes a finished warm-up of this program and Qt version or
    // there are no `coresToSpare`.
    PipelineWarmup(
        QQmlEngine& engine, const QUrl& sampler, const QString& donePath, bool coresToSpare, QObject* parent = nullptr);

    // Whether the machine has cores the start leaves idle: fewer threads
    // waited to run over the last minute than it has cores.
    static bool machineHasCoresToSpare();
    ~PipelineWarmup() override;
    PipelineWarmup(const PipelineWarmup&) = delete;
    PipelineWarmup& operator=(const PipelineWarmup&) = delete;

    // Whether shares are being drawn.
    bool isDrawing() const { return !m_shares.isEmpty(); }
    // Every share has been drawn and everything is released, or there was
    // nothing to draw.
    bool isFinished() const { return m_shares.isEmpty(); }
    // Milliseconds from the start to the end of the slowest share's drawing;
    // -1 when nothing was drawn.
    qint64 drawMs() const { return m_drawMs; }

signals:
    // The last share is drawn (not emitted when nothing was drawn).
    void finished();

private:
    struct Share;
    void drawShare(PipelineWarmupRenderer* renderer);
    void shareDrawn();
    void release();

    QString m_donePath;
    QList<std::shared_ptr<Share>> m_shares;
    int m_sharesDrawing = 0;
    qint64 m_drawMs = -1;
};

} // namespace vorlane::ui
