/*
 * Runs the helper program and gathers its exit state and output into one value.
 */
#include "ChildProcess.h"

namespace vorlane::test {

ChildRun runCommonChild(const QStringList& arguments, const QProcessEnvironment& extra, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VORLANE_COMMON_TEST_CHILD), arguments);
    ChildRun run;
    // A child that did not start leaves the defaults: finished false, exitCode -1.
    if (!process.waitForStarted(timeoutMs))
        return run;
    // Has a timeout of its own, apart from the wait for the start.
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished)
        process.kill();
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

} // namespace vorlane::test
