#include "app/runtime/media/zip/ChartZipWriter.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/media/zip/SanitizeFileName.h"
#include "app/runtime/media/zip/ZipEntrySource.h"
#include "app/services/workspace/ChartFileLookup.h"
#include "common/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace vorlane::media {
namespace {

void logSkipped(const QString& path, const char* reason)
{
    if (!logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        return;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("chart_zip"),
        QStringLiteral("chart_zip skipped path=%1 reason=%2").arg(path, QLatin1String(reason)));
}

// Only a regular file whose canonical path lies inside the chart folder is
// shared: a link may point at a private file, a FIFO would block the reader.
void addFolderResource(QList<ChartZipEntry>& entries, const QString& folder, const QString& path)
{
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        logSkipped(path, "not_regular");
        return;
    }
    if (canonicalFileInsideFolder(folder, path).isEmpty()) {
        logSkipped(path, "outside_folder");
        return;
    }
    addChartZipResource(entries, path);
}

bool isSameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

QList<ChartZipEntry> planEntries(const ChartZipRequest& request)
{
    QList<ChartZipEntry> entries;
    ChartZipEntry text;
    text.archiveName = QStringLiteral("maidata.txt");
    text.data = request.chartText.toUtf8();
    text.inMemory = true;
    entries.append(text);
    if (request.chartPath.isEmpty())
        return entries;

    const QString folder = QFileInfo(request.chartPath).absolutePath();
    addFolderResource(entries, folder, runtime::findChartTrackFile(folder));
    addFolderResource(entries, folder, runtime::findChartBackgroundFileBeside(request.chartPath, false));
    const QString video = resolveChartBackgroundPath(request.chartPath, request.videoField);
    if (!video.isEmpty() && QFileInfo(video).suffix().trimmed().toLower() == QLatin1String("mp4")
        && isSameFolder(QFileInfo(video).absolutePath(), folder))
        addFolderResource(entries, folder, video);
    return entries;
}

// libzip creates its temporary file beside the archive only at zip_close, so a
// missing folder would otherwise surface as a failed finalize.
bool canCreateAt(const QString& outputPath)
{
    const QFileInfo info(outputPath);
    return QFileInfo(info.absolutePath()).isDir() && !info.isDir();
}

struct WriteState {
    int opened = 0; // entries whose reading has begun
    int failedIndex = -1;
    bool canceled = false;
};

} // namespace

void addChartZipResource(QList<ChartZipEntry>& entries, const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.completeBaseName().endsWith(QLatin1String("_bak"), Qt::CaseInsensitive))
        return;
    // A Linux name may hold "\" or ":", which extractors elsewhere read as folders.
    if (name == QLatin1String(".") || name == QLatin1String("..") || sanitizeFileName(name) != name)
        return;
    ChartZipEntry entry;
    entry.archiveName = name;
    entry.sourcePath = path;
    entries.append(entry);
}

ChartZipResult writeChartZip(const ChartZipRequest& request, const ChartZipProgress& progress)
{
    ChartZipResult result;
    if (request.outputPath.trimmed().isEmpty()) {
        result.error = QStringLiteral("No output path was provided.");
        return result;
    }
    if (request.chartText.isEmpty()) {
        result.error = QStringLiteral("The chart is empty; nothing to package.");
        return result;
    }
    const QList<ChartZipEntry> entries = planEntries(request);
    const QString createError = QStringLiteral("Could not create the .zip file:\n%1").arg(request.outputPath);

    int zipError = 0;
    zip_t* archive = canCreateAt(request.outputPath)
        ? zip_open(QFile::encodeName(QDir::toNativeSeparators(request.outputPath)).constData(),
            ZIP_CREATE | ZIP_TRUNCATE, &zipError)
        : nullptr;
    if (!archive) {
        result.error = createError;
        return result;
    }

    WriteState state;
    const int total = int(entries.size());
    const auto entryNames = [&](int count) {
        QStringList names;
        for (int i = 0; i < count && i < total; ++i)
            names << entries.at(i).archiveName;
        return names;
    };
    // Everything is read at zip_close; discarding leaves the old file as it was.
    const auto abandon = [&](int failedIndex) {
        zip_discard(archive);
        if (state.canceled) {
            result.canceled = true;
        } else if (failedIndex >= 0) {
            result.error = QStringLiteral("Failed to add to the archive:\n%1").arg(entries.at(failedIndex).archiveName);
        } else {
            result.error = QStringLiteral("Failed to finalize the .zip archive.");
        }
        // Entries before the one that stopped the write are complete.
        result.entries = entryNames(state.canceled ? state.opened - 1 : failedIndex >= 0 ? failedIndex : state.opened);
        return result;
    };

    for (int i = 0; i < total; ++i) {
        const ChartZipEntry& entry = entries.at(i);
        ZipEntrySourceHooks hooks;
        hooks.beforeRead = [&state, &progress, &entry, i, total] {
            state.opened = i + 1;
            if (progress && !progress(i + 1, total, entry.archiveName)) {
                state.canceled = true;
                return false;
            }
            return true;
        };
        hooks.onFailure = [&state, i] {
            if (state.failedIndex < 0)
                state.failedIndex = i;
        };
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = entry.inMemory ? createMemoryZipSource(entry.data, std::move(hooks), &error)
                                              : createRegularFileZipSource(entry.sourcePath, std::move(hooks), &error);
        zip_error_fini(&error);
        const zip_int64_t index = source
            ? zip_file_add(archive, entry.archiveName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            return abandon(i);
        }
        const bool deflate = entry.inMemory;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                deflate ? 9 : 0)
            != 0)
            return abandon(i);
    }

    if (zip_close(archive) != 0)
        return abandon(state.failedIndex);
    result.ok = true;
    result.entries = entryNames(total);
    return result;
}

} // namespace vorlane::media
