// The rules of the windowless export modes that need no export: the worker's
// progress lines, the log folder of a job, and the naming of a caught exception.
#include "app/entry/CliCommon.h"
#include "app/entry/CliVideoExportWorker.h"
#include "app/entry/ExportProjectLogDir.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::app::entry;

namespace {

// What the calls write to standard output while `body` runs.
template <typename Body>
QByteArray capturedStandardOutput(Body&& body)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"stdout"_s));
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    FILE* file = std::fopen(path.constData(), "wb");
    dup2(fileno(file), STDOUT_FILENO);
    body();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(file);
    return test::readFileBytes(dir.filePath(u"stdout"_s));
}

} // namespace

TEST(CliExportRules, ProgressReportsBecomeOneLineEachExceptABarePoll)
{
    video_export::VideoExportSnapshot job;
    job.jobId = u"j\"1"_s;
    bool cancel = true;
    const QByteArray written = capturedStandardOutput([&] {
        cancel = writeWorkerProgressEvent(job, -1, QString());
        cancel = cancel || writeWorkerProgressEvent(job, -1, u"Waiting..."_s);
        cancel = cancel || writeWorkerProgressEvent(job, 50, QString());
        cancel = cancel || writeWorkerProgressEvent(job, 8, u"Rendering frames and encoding... 1/2\nx"_s);
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(written,
        QByteArray("{\"event\":\"progress\",\"job_id\":\"j\\\"1\",\"message\":\"Waiting...\",\"percent\":-1,"
                   "\"stage\":\"render\"}\n"
                   "{\"event\":\"progress\",\"job_id\":\"j\\\"1\",\"message\":\"\",\"percent\":50,\"stage\":\"render\"}\n"
                   "{\"event\":\"progress\",\"job_id\":\"j\\\"1\",\"message\":\"Rendering frames and encoding... "
                   "1/2\\nx\",\"percent\":8,\"stage\":\"render\"}\n"));
}

TEST(CliExportRules, ProjectLogFolderOfAJob)
{
    struct Case {
        const char* name;
        QString chartPath;
        QString projectDir;
        QString expected;
    };
    const QString cwd = QDir::currentPath();
    const Case cases[] = {
        { "chart file", u"/songs/a/maidata.txt"_s, u"/proj"_s, u"/songs/a/.vorlane/logs"_s },
        { "chart path trimmed", u"  /songs/a/maidata.txt \n"_s, QString(), u"/songs/a/.vorlane/logs"_s },
        { "relative chart path is made absolute", u"a/maidata.txt"_s, QString(), cwd + u"/a/.vorlane/logs"_s },
        { "blank chart path: the project", u"   "_s, u" /proj/x/../y/ "_s, u"/proj/y/.vorlane/logs"_s },
        { "neither", QString(), u"\t"_s, QString() },
    };
    for (const Case& c : cases) {
        video_export::VideoExportSnapshot job;
        job.originalChartPath = c.chartPath;
        job.projectDir = c.projectDir;
        EXPECT_EQ(exportProjectLogDir(job), c.expected) << c.name;
    }
}

TEST(CliExportRules, CaughtExceptionsAreNamed)
{
    const test::ScopedCatalogue english;
    const auto describe = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return describeCaughtException();
        }
        return u"nothing thrown"_s;
    };
    EXPECT_EQ(describe([] { throw std::bad_alloc(); }), u"std::bad_alloc"_s);
    EXPECT_EQ(describe([] { throw std::runtime_error("  disk \xC3\xA9 gone \n"); }), u"disk é gone"_s);
    EXPECT_EQ(describe([] { throw std::runtime_error(" "); }), u"std::exception"_s);
    EXPECT_EQ(describe([] { throw 42; }), u"unknown non-std exception"_s);
}
