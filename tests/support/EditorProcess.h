#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QProcess;

namespace vorlane::test {

class XcbTestClient;

// The environment of an editor started as a user would, on `display`, with every
// profile folder under `home` and its logs in `logDirectory`; no VORLANE_ or QT_
// variable of the test run leaks in.
QProcessEnvironment isolatedEditorEnvironment(const QString& home, const QString& display, const QString& logDirectory);

// Makes the profile under `home` (laid out as isolatedEditorEnvironment lays it
// out) one that has finished the setup wizard, which a fresh one opens at every start.
void writeProfilePastSetup(const QString& home);

// Starts `program` (the built editor) with `arguments` and waits for its window titled with
// `title` to show and draw a first frame; 0 (and a test failure) when it does not. The
// windows in `except` (another editor's of the same title) are passed over.
std::uint32_t startEditorWindow(QProcess& process, XcbTestClient& x, const QProcessEnvironment& environment,
    const QString& program, const QStringList& arguments, const QString& title,
    const QList<std::uint32_t>& except = {});

// Waits until the editor started with `environment` has settled its workbench
// (its runtime log says so): what it makes between frames after the first one
// is then made, and input no longer meets a program still building its window.
bool waitForSettledWorkbench(const QProcessEnvironment& environment, int timeoutMs = 60000);

// The lines of every log in `logDirectory` whose file name matches `pattern`,
// file after file in name order.
QStringList logLines(const QString& logDirectory, const QString& pattern);
// The lines of every runtime log in `logDirectory`, file after file in name order.
QStringList runtimeLogLines(const QString& logDirectory);

// Runs xdotool on this process's display; true when it ran and succeeded.
bool xdotool(const QStringList& arguments);

// Puts the keyboard focus into the source editor's sheet of the editor's `window`.
void focusSourceEditor(XcbTestClient& x, std::uint32_t window);

// Types `text` into the source editor of `window` until the title's dirty mark
// shows it arrived: a loaded machine may still be making the window, or show a
// notice that takes the keyboard, when the first keys come.
bool typeUntilEdited(XcbTestClient& x, std::uint32_t window, const QString& text);

// Waits until `done` holds, looking every millisecond (QTest::qWaitFor looks
// every 10 ms, which would round the figures measured with it up to the next
// look) and handling this process's events meanwhile; false after `timeoutMs`.
bool pollFor(const std::function<bool()>& done, int timeoutMs);

} // namespace vorlane::test
