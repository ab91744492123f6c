#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// The one GUI application of a benchmark: offscreen, with private home, config,
// data and log folders so that no run reads or writes the user's files.
// `prepare` may set more of the environment before the application is made.
inline QGuiApplication& offscreenBenchApp(const char* name, const std::function<void()>& prepare = {})
{
    static QTemporaryDir home;
    static int argc = 1;
    static QByteArray programName(name);
    static char* argv[] = { programName.data(), nullptr };
    static QGuiApplication* instance = [&prepare] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("VORLANE_LOG_DIR", (home.path() + QStringLiteral("/logs")).toUtf8());
        if (prepare)
            prepare();
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}
