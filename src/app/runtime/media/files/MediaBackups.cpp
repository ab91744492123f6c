/*
 * Works out which backup of a media file is the newest and which path the next one should use.
 * Both lookups build the series with backupSeriesOf, sorted by number with the newest last, and
 * choose from its end. The writing is left to the caller, so an answer holds only until the folder
 * changes.
 */
#include "app/runtime/media/files/MediaBackups.h"

#include "app/runtime/media/files/MediaFileReplacement.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vorlane::media {
namespace {

struct BackupEntry {
    int number = 0; // 1 for "%1_bak.%2"
    QString path;
};

struct BackupSeries {
    QString folder;
    QString stem; // "<complete base name>_bak"
    QString suffixPart; // ".<suffix>", or empty
    QList<BackupEntry> entries; // every entry of the folder in the series, any kind
};

BackupSeries backupSeriesOf(const QString& path)
{
    // For "song.v2.mp4" the stem is "song.v2_bak" and the suffix ".mp4"; "song.v2_bak.mp4" then
    // counts as 1 and "song.v2_bak_3.mp4" as 3.
    const QFileInfo info(path);
    BackupSeries series;
    series.folder = info.absolutePath();
    series.stem = info.completeBaseName() + QStringLiteral("_bak");
    series.suffixPart = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // Both parts are escaped so that dots or brackets in a file name match literally. At most nine
    // digits are taken, which keeps the number, and the number plus one, within an int.
    const QRegularExpression pattern(QStringLiteral("^%1(?:_([1-9][0-9]{0,8}))?%2$")
                                         .arg(QRegularExpression::escape(series.stem),
                                             QRegularExpression::escape(series.suffixPart)),
        QRegularExpression::CaseInsensitiveOption);
    const QDir folder(series.folder);
    // Hidden entries, folders and special files are listed too, because they also occupy a name in
    // the series.
    const QStringList names
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const int number = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
        // "_bak_1" is not a name this series writes.
        if (number == 1 && !match.captured(1).isEmpty())
            continue;
        series.entries.append({ number, folder.filePath(name) });
    }
    // Names that differ only in case can share a number; the stable sort keeps them in the name
    // order of the listing.
    std::stable_sort(series.entries.begin(), series.entries.end(),
        [](const BackupEntry& a, const BackupEntry& b) { return a.number < b.number; });
    return series;
}

bool sameContents(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    // Comparing sizes first avoids reading files that cannot be equal.
    if (!a.isFile() || !b.isFile() || a.size() != b.size())
        return false;
    QFile left;
    QFile right;
    if (!platform::openRegularFile(left, first) || !platform::openRegularFile(right, second))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!left.atEnd()) {
        const QByteArray chunk = left.read(kChunk);
        // A failed or short read counts as different, so in doubt the files are not taken for
        // copies of each other.
        if (chunk.isEmpty() || chunk != right.read(chunk.size()))
            return false;
    }
    return right.atEnd();
}

} // namespace

QString latestMediaBackupPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const BackupSeries series = backupSeriesOf(path);
    // Goes from the newest back past folders and links: if "_bak_4" is a folder, the file "_bak_3"
    // is returned.
    for (auto it = series.entries.crbegin(); it != series.entries.crend(); ++it) {
        const QFileInfo info(it->path);
        if (info.isFile() && !info.isSymLink())
            return it->path;
    }
    return {};
}

QString mediaBackupPathForRewrite(const QString& path)
{
    if (path.isEmpty())
        return {};
    const BackupSeries series = backupSeriesOf(path);
    if (series.entries.isEmpty())
        return mediaBackupPath(path);
    const BackupEntry& newest = series.entries.constLast();
    const QFileInfo info(newest.path);
    // When the newest backup already holds the same bytes its path is reused, so rewriting an
    // unchanged file adds no further copy. A newest entry that is not a file is returned as well,
    // not passed over.
    if (!info.isFile() || sameContents(path, newest.path))
        return newest.path;
    // Counts on from the highest number and leaves gaps unfilled: with 1 and 3 present the next is
    // "_bak_4", so the highest number stays the latest.
    return QDir(series.folder)
        .filePath(series.stem + QLatin1Char('_') + QString::number(newest.number + 1) + series.suffixPart);
}

bool isMediaBackupStem(const QString& stem)
{
    // Wider than the series pattern, as any digits will do: "clip_bak", "clip_bak_2" and
    // "clip_bak_01" match, "clip_bak_x" does not.
    static const QRegularExpression pattern(
        QStringLiteral("_bak(?:_[0-9]+)?$"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(stem).hasMatch();
}

} // namespace vorlane::media
