/*
 * Runs one export job for a host process that talks to it over standard input and output. The
 * command line is checked first, then the stop watch is set up and the single JSON command is
 * read, turned into a snapshot and then into a task, and exported. Failures before the job is
 * accepted go back to the caller as text, and later ones travel in a "finished" event. Two locals
 * kept outside the try block, the job id and the flag for a sent "finished" event, let the
 * exception handler report the right job without ending it twice.
 */
#include "app/entry/CliVideoExportWorker.h"

#include "app/entry/CliCommon.h"
#include "app/entry/ExportProjectLogDir.h"
#include "app/entry/ExportTerminationWatch.h"
#include "app/ui/settings/host/SettingsEncoderProbeCache.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/ProcessIdentity.h"
#include "common/StartupBeacon.h"
#include "export/video_export/TaskFromSnapshot.h"
#include "export/video_export/VideoExportController.h"
#include "export/video_export/VideoExportSnapshot.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace vorlane::app::entry {

namespace {

// The first line of the input that holds more than white space, trimmed.
QByteArray firstPayloadLine(const QByteArray& input)
{
    // With "\n {a}\n" the first piece is empty, so the search goes on from index 1 and returns
    // "{a}". Input without a final line end works too, because the end of the data then closes the
    // last piece.
    qsizetype from = 0;
    while (from <= input.size()) {
        qsizetype end = input.indexOf('\n', from);
        if (end < 0)
            end = input.size();
        const QByteArray piece = input.mid(from, end - from).trimmed();
        if (!piece.isEmpty())
            return piece;
        from = end + 1;
    }
    return QByteArray();
}

// The job id may still be empty here, when an exception came before the snapshot was read.
QJsonObject finishedFailure(const QString& jobId, const QString& error, const QString& details)
{
    return QJsonObject { { u"event"_s, u"finished"_s }, { u"job_id"_s, jobId }, { u"success"_s, false },
        { u"error"_s, error }, { u"details"_s, details } };
}

} // namespace

// Compact JSON escapes line breaks inside strings, so the newline added here is the only one and
// the host can split events by line. Standard output to a pipe is fully buffered, so without the
// flush the host would see progress late and in bursts.
void writeWorkerEvent(const QJsonObject& event)
{
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

bool writeWorkerProgressEvent(const video_export::VideoExportSnapshot& snapshot, int percent, const QString& message)
{
    // A negative percent that comes with a message is still sent, with the negative number in it.
    if (percent < 0 && message.isEmpty())
        return false;
    writeWorkerEvent(QJsonObject { { u"event"_s, u"progress"_s }, { u"job_id"_s, snapshot.jobId },
        { u"stage"_s, u"render"_s }, { u"percent"_s, percent }, { u"message"_s, message } });
    QCoreApplication::processEvents();
    return false;
}

namespace {

// Built once for the parser and once for the query in runCliVideoExportWorker; the parser finds an
// option by its name, so the two objects need not be the same.
QCommandLineOption workerRunOption()
{
    return QCommandLineOption(u"export-video-worker"_s, qtTrId("cli.worker.run"));
}

// The help and version options, the shared ones and the worker's own.
QList<QCommandLineOption> workerOptions()
{
    return infoCliOptions() + commonCliOptions() + QList<QCommandLineOption> { workerRunOption() };
}

} // namespace

QString cliVideoExportWorkerHelpText()
{
    return cliHelpText(qtTrId("cli.worker.description"), workerOptions());
}

int runCliVideoExportWorker(QGuiApplication&, QString& errorText)
{
    logging::OperationScope scope("runCliVideoExportWorker");
    QString jobId;
    bool finishedSent = false;
    try {
        runtime::installEncoderProbeCache();

        QCommandLineParser parser;
        parser.addOptions(workerOptions());
        const QCommandLineOption workerOption = workerRunOption();
        // parse() hands a bad command line back to the code here, while process() would print and
        // exit by itself.
        if (!parser.parse(QCoreApplication::arguments())) {
            errorText = parser.errorText();
            return 2;
        }
        if (!parser.isSet(workerOption)) {
            errorText = qtTrId("cli.worker.dispatch_error");
            return 2;
        }

        // The worker ends with the editor that started it, and on a stop signal,
        // leaving neither an output nor its temporary folder.
        const ExportTerminationWatch termination(takeWorkerLifelineFd());
        // Sent before standard input is read, so a host can wait for it before it writes the
        // command. The stop watch already runs at this point.
        writeWorkerEvent(QJsonObject { { u"event"_s, u"worker_ready"_s }, { u"protocol"_s, 1 } });

        // The host writes the whole command and closes its end; standard input
        // itself stays open for the rest of the process.
        QFile input;
        if (!input.open(0, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            errorText = qtTrId("cli.worker.stdin_failed");
            return 1;
        }
        // readAll() returns only when the host closes its end. A stop signal does not break off
        // that wait; the watch then ends the process when its grace period is over.
        const QByteArray payload = firstPayloadLine(input.readAll());
        if (payload.isEmpty()) {
            errorText = qtTrId("cli.worker.payload_empty");
            return 1;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
        // A valid JSON array parses without error, so the check for an object is needed as well.
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            errorText = qtTrId("cli.worker.payload_invalid");
            return 1;
        }
        const QJsonObject command = document.object();
        // A missing "cmd" reads as an empty string and is refused here too.
        if (command.value(u"cmd"_s).toString() != u"start_export"_s) {
            errorText = qtTrId("cli.worker.command_unsupported");
            return 1;
        }
        video_export::VideoExportSnapshot snapshot;
        QString error;
        if (!video_export::exportSnapshotFromJson(command.value(u"snapshot"_s).toObject(), &snapshot, &error)) {
            errorText = error;
            return 1;
        }

        // From here on the exception handler can name the job.
        jobId = snapshot.jobId;
        const QString logDirectory = exportProjectLogDir(snapshot);
        logging::setProjectLogDirectory(logDirectory);
        if (!logDirectory.isEmpty())
            logging::rebindCrashBreadcrumbFiles(logDirectory);
        logProcessIdentity(u"log_dir_rebound"_s);
        writeWorkerEvent(QJsonObject { { u"event"_s, u"accepted"_s }, { u"job_id"_s, jobId } });

        video_export::VideoExportTask task;
        if (!video_export::buildTaskFromSnapshot(snapshot, &task, &error)) {
            // Set before the write, so that a write that throws does not lead to a second
            // "finished" event from the handler below.
            finishedSent = true;
            writeWorkerEvent(finishedFailure(jobId, qtTrId("cli.worker.prepare_failed"), error));
            return 1;
        }

        const video_export::VideoExportResult result = video_export::VideoExportController::exportPreparedTask(
            task, [&snapshot](int percent, const QString& message) {
                return writeWorkerProgressEvent(snapshot, percent, message);
            });
        finishedSent = true;
        // Success is tested first: an export that completed although a stop signal came late still
        // reports its file and returns 0. A canceled one returns the signal's code, for example
        // 130 for SIGINT (128 + 2).
        if (!result.success && termination.triggered()) {
            writeWorkerEvent(finishedFailure(jobId, result.error, result.details));
            return termination.exitCode();
        }
        if (result.success) {
            // The path planned in the task stands in when the result names none.
            writeWorkerEvent(
                QJsonObject { { u"event"_s, u"finished"_s }, { u"job_id"_s, jobId }, { u"success"_s, true },
                    { u"output_path"_s, result.outputPath.isEmpty() ? task.outputPath : result.outputPath } });
            return 0;
        }
        writeWorkerEvent(finishedFailure(jobId, result.error, result.details));
        return 1;
    } catch (...) {
        const QString message = qtTrId("cli.worker.exception");
        const QString description = describeCaughtException();
        logging::writeFatalLine(u"export/worker_exception"_s, u"%1 details=%2"_s.arg(message, description));
        // Nothing follows a "finished" event, even when writing it threw.
        if (!finishedSent)
            writeWorkerEvent(finishedFailure(jobId, message, description));
        // Filled even when a "finished" event has gone out, so the caller has the exception's text
        // in either case.
        errorText = u"%1 %2"_s.arg(message, description);
        return 1;
    }
}

} // namespace vorlane::app::entry
