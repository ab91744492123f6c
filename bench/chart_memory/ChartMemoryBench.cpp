// Peak resident memory of what opening a chart costs: the document parse, the
// note parse of the opened difficulty and its playability analysis, over
// generated charts of 0.1, 1 and 3 MB (or the sizes given, in MB). Each size
// and shape runs in a forked child, so that every peak starts from the same
// fresh process; the figure is the child's VmHWM from /proc less the parent's
// resident size before the fork. Besides the shapes of notes it runs one line
// of an invalid token repeated ("braces", "brackets", "dashes"), whose
// findings the syntax report counts.
//
//   vorlane_chart_memory_bench [--stages] [--once [--shape NAME]] [size MB ...]
//
// --stages also prints the peak after the document parse, the note parse, the
// shifted timeline copy and the analysis; --once runs the first size of taps
// (or of the shape named by --shape) in this very process, for a heap profiler.

#include "chart_memory/MemoryShapes.h"
#include "common/HeapPolicy.h"
#include "core/chart/analysis/DifficultyAnalysis.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using vorlane::bench::generatedFile;
using vorlane::bench::MemoryShape;

// Every shape the bench runs: the notes, then the invalid lines.
QList<MemoryShape> allShapes()
{
    return vorlane::bench::memoryShapes() + vorlane::bench::invalidLineShapes();
}

// Kilobytes of a "VmRSS" or "VmHWM" line of /proc/self/status.
long statusKilobytes(const char* field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool g_stages = false;
bool g_once = false; // one size of plain taps in this process, for a heap profiler

// With --stages: the peak so far after each step, in MB above `before`.
void stage(const char* name, long before)
{
    if (g_stages)
        std::printf(" %s=%.0f", name, double(statusKilobytes("VmHWM:") - before) / 1024.0);
}

// Runs in the child: everything the editor does with a chart it opens.
void openAndAnalyse(const QString& file, long before)
{
    const vorlane::simai::SimaiDocument document = vorlane::simai::SimaiDocument::parse(file);
    const QString chart = document.difficulty(5) ? document.difficulty(5)->chart : QString();
    stage("document", before);
    vorlane::DifficultyAnalysisRequest request;
    request.difficultyId = 5;
    request.chartText = chart;
    SimaiParseResult parse = SimaiParser::parseForTimeline(chart);
    stage("parse", before);
    SimaiTimelineNotes notes = vorlane::simai::buildTimelineNotes(parse, 0.0);
    request.notes = std::move(notes.notes);
    request.noteSignature = std::move(notes.signature);
    stage("timeline", before);
    const vorlane::DifficultyAnalysisRecord record = vorlane::muri::runChartAnalysis(request, {});
    stage("analysis", before);
    const SimaiValidationReport& report = record.validationReport;
    std::printf(" notes=%lld findings=%lld syntax=%d listed=%lld", static_cast<long long>(request.notes.size()),
        static_cast<long long>(record.muriResult.markers.size()), report.errorCount + report.warningCount,
        static_cast<long long>(report.issues.size()));
}

} // namespace

int main(int argc, char** argv)
{
    vorlane::keepFreedHeapForReuse();
    QList<double> sizes;
    const QList<MemoryShape> shapes = allShapes();
    const MemoryShape* onceShape = &shapes.constFirst();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shape") == 0 && i + 1 < argc) {
            ++i;
            for (const MemoryShape& shape : shapes) {
                if (std::strcmp(shape.name, argv[i]) == 0)
                    onceShape = &shape;
            }
        } else if (std::strcmp(argv[i], "--stages") == 0)
            g_stages = true;
        else if (std::strcmp(argv[i], "--once") == 0)
            g_once = true;
        else
            sizes.append(std::atof(argv[i]));
    }
    if (sizes.isEmpty())
        sizes = { 0.1, 1.0, 3.0 };
    if (g_once) {
        openAndAnalyse(generatedFile(*onceShape, qint64(sizes.constFirst() * 1024 * 1024)), 0);
        std::printf("\n");
        return 0;
    }
    std::printf("%-7s %8s %10s %10s %10s %8s\n", "shape", "MB", "peak MB", "B/B", "s", "");
    for (const MemoryShape& shape : shapes) {
        for (double megabytes : sizes) {
            const QString file = generatedFile(shape, qint64(megabytes * 1024 * 1024));
            const qint64 fileBytes = file.toUtf8().size();
            std::fflush(stdout);
            const long before = statusKilobytes("VmRSS:");
            const pid_t child = fork();
            if (child == 0) {
                QElapsedTimer timer;
                timer.start();
                std::printf("%-7s %8.2f", shape.name, double(fileBytes) / 1048576.0);
                std::fflush(stdout);
                openAndAnalyse(file, before);
                const long peak = statusKilobytes("VmHWM:") - before;
                std::printf(" -> %8.1f %10.1f %10.2f\n", double(peak) / 1024.0,
                    double(peak) * 1024.0 / double(fileBytes), double(timer.elapsed()) / 1000.0);
                std::fflush(stdout);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                std::printf("%-7s %8.2f failed (status %d)\n", shape.name, double(fileBytes) / 1048576.0, status);
        }
    }
    return 0;
}
