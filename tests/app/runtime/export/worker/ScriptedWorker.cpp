// The test executable is its own export worker: started with
// "--export-video-worker" it plays a script instead of running the tests. It
// runs before main, so the tests' set-up never runs in the worker.
//
// The script is the JSON file named by VORLANE_TEST_WORKER_SCRIPT:
//   {"record": "<folder>", "attempts": [[step, ...], [step, ...]]}
// Attempt n (counted by the records already in the folder) plays list n (the
// last list for later attempts). Before its steps it reads stdin to the end and
// records stdin, its arguments and its environment in "<folder>/attempt-<n>/".
// Steps: {"out": "line"} a line on stdout, "{job_id}" in it replaced by the
// snapshot's job id; {"copy_to_output": "<file>"} copies the file to the
// snapshot's output path; {"raw_out_bytes": n} n bytes "x"
// without a line feed; {"err_bytes": n} n bytes on stderr; {"sleep_ms": n};
// {"ignore_term": true}; {"segv": true}; {"exit": code}; {"record_lifeline": true}
// records "<folder>/attempt-<n>/lifeline" (the parent-death signal, and whether
// VORLANE_EXPORT_LIFELINE_FD names a pipe still open at the other end);
// {"make_export_root": true} fills a process root in the temporary folder as a
// killed export leaves it and records its path in "root". No exit step: code 0.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

bool startedAsWorker()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        const std::string argument = all.substr(start, end - start);
        if (argument == "--export-video-worker")
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray readStdin()
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof(buffer));
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

[[noreturn]] void playScript()
{
    QFile scriptFile(qEnvironmentVariable("VORLANE_TEST_WORKER_SCRIPT"));
    if (!scriptFile.open(QIODevice::ReadOnly)) {
        writeAll(2, "scripted worker: no script\n");
        std::_Exit(90);
    }
    const QJsonObject script = QJsonDocument::fromJson(scriptFile.readAll()).object();
    const QDir record(script.value(QStringLiteral("record")).toString());
    int attempt = 1;
    while (record.exists(QStringLiteral("attempt-%1").arg(attempt)))
        ++attempt;
    const QString folder = record.filePath(QStringLiteral("attempt-%1").arg(attempt));
    QDir().mkpath(folder);

    const QByteArray input = readStdin();
    writeFile(folder + QStringLiteral("/stdin"), input);
    QByteArray arguments;
    {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        arguments = QByteArray(all.data(), static_cast<qsizetype>(all.size()));
    }
    writeFile(folder + QStringLiteral("/arguments"), arguments);
    QByteArray environment;
    for (char** entry = environ; *entry; ++entry)
        environment.append(*entry).append('\n');
    writeFile(folder + QStringLiteral("/environment"), environment);

    const QJsonObject snapshot = QJsonDocument::fromJson(input).object().value(QStringLiteral("snapshot")).toObject();
    const QString jobId = snapshot.value(QStringLiteral("job_id")).toString();
    const QString outputPath
        = snapshot.value(QStringLiteral("export")).toObject().value(QStringLiteral("output_path")).toString();

    const QJsonArray attempts = script.value(QStringLiteral("attempts")).toArray();
    const QJsonArray steps = attempts.isEmpty() ? QJsonArray()
                                                : attempts.at(std::min<qsizetype>(attempt, attempts.size()) - 1).toArray();
    for (const QJsonValue& value : steps) {
        const QJsonObject step = value.toObject();
        if (step.contains(QStringLiteral("out"))) {
            QString line = step.value(QStringLiteral("out")).toString();
            line.replace(QStringLiteral("{job_id}"), jobId);
            writeAll(1, line.toUtf8() + '\n');
        }
        if (step.contains(QStringLiteral("copy_to_output"))) {
            QFile::remove(outputPath);
            QFile::copy(step.value(QStringLiteral("copy_to_output")).toString(), outputPath);
        }
        if (step.contains(QStringLiteral("raw_out_bytes"))) {
            const QByteArray chunk(65536, 'x');
            for (qint64 left = step.value(QStringLiteral("raw_out_bytes")).toInteger(); left > 0; left -= chunk.size())
                writeAll(1, chunk.left(std::min<qint64>(left, chunk.size())));
        }
        if (step.contains(QStringLiteral("err_bytes")))
            writeAll(2, QByteArray(step.value(QStringLiteral("err_bytes")).toInt(), 'e'));
        if (step.contains(QStringLiteral("sleep_ms")))
            std::this_thread::sleep_for(std::chrono::milliseconds(step.value(QStringLiteral("sleep_ms")).toInt()));
        if (step.value(QStringLiteral("record_lifeline")).toBool()) {
            // The parent-death signal and whether the lifeline descriptor is a pipe's end.
            int deathSignal = -1;
            ::prctl(PR_GET_PDEATHSIG, &deathSignal);
            const int fd = qEnvironmentVariableIntValue("VORLANE_EXPORT_LIFELINE_FD");
            struct stat info { };
            const bool pipe = fd > 2 && ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
            pollfd watched { fd, POLLIN, 0 };
            const bool open = pipe && ::poll(&watched, 1, 0) == 0;
            writeFile(folder + QStringLiteral("/lifeline"),
                QStringLiteral("pdeathsig=%1 pipe=%2 open=%3").arg(deathSignal).arg(pipe).arg(open).toUtf8());
        }
        if (step.value(QStringLiteral("make_export_root")).toBool()) {
            // What an export leaves in its process root when it is killed outright.
            const QString root
                = QDir::temp().filePath(QStringLiteral("vorlane-video-export-%1-k1LLed").arg(::getpid()));
            QDir().mkpath(root + QStringLiteral("/task-x"));
            writeFile(root + QStringLiteral("/task-x/raw.bin"), QByteArray(1000, 'r'));
            writeFile(folder + QStringLiteral("/root"), root.toUtf8());
        }
        if (step.value(QStringLiteral("ignore_term")).toBool())
            std::signal(SIGTERM, SIG_IGN);
        if (step.value(QStringLiteral("segv")).toBool()) {
            const rlimit noCore { 0, 0 };
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        }
        if (step.contains(QStringLiteral("exit")))
            std::_Exit(step.value(QStringLiteral("exit")).toInt());
    }
    std::_Exit(0);
}

[[maybe_unused]] const bool kPlayedAsWorker = [] {
    if (startedAsWorker())
        playScript();
    return false;
}();

} // namespace
