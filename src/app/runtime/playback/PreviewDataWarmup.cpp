/*
 * Warms files by reading them into a scratch buffer and discarding the bytes. One shared reader
 * enforces the budget, while a media task and a sound task choose the paths and time their work.
 * Each task returns its generation number and chart path unchanged, so a result can be matched to
 * its request. The tasks share only a constant list of sound ids.
 */
#include "app/runtime/playback/PreviewDataWarmup.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/ui/assets/PreviewSfxFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include "platform/RegularFile.h"

#include <unistd.h>
#endif

namespace vorlane::runtime {
namespace {

constexpr qint64 kChunkBytes = 65536;

qint64 nextChunk(qint64 remaining)
{
    // The last chunk shrinks to fit: a budget of 100000 is read as 65536 and then 34464 bytes, if
    // the file is long enough.
    return remaining >= 1 && remaining < kChunkBytes ? remaining : kChunkBytes;
}

} // namespace

qint64 warmFileCache(const QString& path, qint64 budget)
{
    if (path.isEmpty() || budget == 0)
        return 0;
    // A negative budget never runs out, but no file is read past the limit.
    qint64 remaining = budget < 0 ? kWarmupReadLimitBytes : std::min(budget, kWarmupReadLimitBytes);
    qint64 total = 0;
    // Left uninitialised because reads only write into it and its content is never used.
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);

#ifdef Q_OS_UNIX
    // Only a regular file is read, checked on the open descriptor, so a FIFO,
    // a device or a file swapped in after a check is never read.
    const int fd = platform::openRegularFileForReading(path);
    if (fd < 0)
        return 0;
    while (remaining > 0) {
        const ssize_t got = ::read(fd, buffer.data(), static_cast<size_t>(nextChunk(remaining)));
        // Zero is the end of the file and a negative value is an error; either ends the loop, and
        // the bytes read so far still count.
        if (got <= 0)
            break;
        total += got;
        // Subtracts what was really read, so short reads don't use up the budget early.
        remaining -= got;
    }
    ::close(fd);
#else
    if (!QFileInfo(path).isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    while (remaining > 0 && !file.atEnd()) {
        const qint64 got = file.read(buffer.data(), nextChunk(remaining));
        if (got <= 0)
            break;
        total += got;
        remaining -= got;
    }
#endif
    return total;
}

const QStringList& warmupSoundIds()
{
    static const QStringList ids = {
        QStringLiteral("answer"),
        QStringLiteral("judge"),
        QStringLiteral("judge_break"),
        QStringLiteral("slide"),
        QStringLiteral("break"),
        QStringLiteral("break_slide_start"),
        QStringLiteral("break_slide"),
        QStringLiteral("judge_break_slide"),
        QStringLiteral("ex"),
        QStringLiteral("touch"),
        QStringLiteral("touchhold"),
        QStringLiteral("firework"),
    };
    return ids;
}

MediaWarmupResult runMediaWarmup(quint64 generation, const QString& chartPath, const QString& mediaOverride)
{
    QElapsedTimer timer;
    timer.start();
    QString media = media::resolveChartBackgroundPath(chartPath, mediaOverride);
    // The folder search is only a fallback, and it needs a chart path to know which folder to
    // search.
    if (media.isEmpty() && !chartPath.isEmpty())
        media = findChartBackgroundFile(QFileInfo(chartPath).absolutePath(), true);
    if (!media.isEmpty()) {
        // Only the mp4 suffix, in any case, gets the small budget; any other file is read up to
        // the read limit.
        const bool video = QFileInfo(media).suffix().toLower() == QLatin1String("mp4");
        warmFileCache(media, video ? kWarmupStreamBudgetBytes : -1);
    }
    return { generation, chartPath, media, timer.elapsed() };
}

SfxWarmupResult runSfxWarmup(quint64 generation, const QString& chartPath, const QString& trackPath)
{
    QElapsedTimer timer;
    timer.start();
    const QString directory = ui::resolvePreviewSfxDirectory();
    for (const QString& id : warmupSoundIds()) {
        const QString file = ui::resolvePreviewSfxFile(directory, id, QString());
        // A sound that doesn't resolve or exist is skipped, and the rest are still warmed.
        if (!file.isEmpty() && QFileInfo::exists(file))
            warmFileCache(file, -1);
    }
    if (!trackPath.isEmpty())
        warmFileCache(trackPath, kWarmupStreamBudgetBytes);
    return { generation, chartPath, trackPath, directory, timer.elapsed() };
}

} // namespace vorlane::runtime
