#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace vorlane::test {

struct ChildRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the common tests' child helper with the mode and extra environment.
ChildRun runCommonChild(const QStringList& arguments, const QProcessEnvironment& extra, int timeoutMs = 30000);

} // namespace vorlane::test
