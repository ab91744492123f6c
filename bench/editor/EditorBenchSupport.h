#pragma once

// Shared set-up of the editor benchmarks: an offscreen application and a
// chart text of a given number of lines made from the community charts.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWindow>

namespace vorlane::bench {

// Offscreen unless QT_QPA_PLATFORM names a platform (xcb under Xvfb gives the
// OpenGL renderer on Mesa llvmpipe instead of the software one).
inline QGuiApplication& application()
{
    static int argc = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? 3 : 1;
    static char name[] = "bench";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = { name, platform, offscreen, nullptr };
    // Never destroyed: the input devices it owns must not outlive the platform at exit.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

// Grabs of a window that is not exposed build a scene graph of their own
// each time; the benchmarks wait for the real one.
inline void wait_exposed(QWindow& window)
{
    QDeadlineTimer deadline(10000);
    while (!window.isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Lines of real chart text, repeated until `lines` lines are reached.
inline QByteArray chart_text(int lines)
{
    QByteArray source;
    const QDir charts(QStringLiteral(VORLANE_CHARTS_DIR));
    for (const QString& folder : charts.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(charts.filePath(folder + QStringLiteral("/maidata.txt")));
        if (file.open(QIODevice::ReadOnly))
            source += file.readAll();
    }
    if (source.isEmpty())
        source = "(180){8}1,2h[4:1],3b/4,5-1[8:1],,,6,7x,8,{16}1,1,2,2,3,3,4,4,\n";
    const QList<QByteArray> all = source.split('\n');
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        text += all[i % all.size()];
        if (i + 1 < lines)
            text += '\n';
    }
    return text;
}

} // namespace vorlane::bench

#include <ctime>

namespace vorlane::bench {

// CPU time of the calling thread in nanoseconds: on a shared machine the
// figures then leave out the time other processes ran.
inline long long thread_cpu_ns()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace vorlane::bench
