/*
 * Keeps the song list of one library folder in step with the disk. A refresh starts a scan on a
 * pool thread, whose result comes back to the GUI thread, where it renews the file watches and, if
 * anything changed, the songs and the filtered results. Watch events restart a short timer that
 * leads to the next refresh. A generation number ties each result to its request, so a late result
 * of an earlier scan is dropped.
 */
#include "app/ui/library/ChartLibraryModel.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/services/workspace/ChartTextDecoding.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "common/Logging.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiDocument.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

const QString kAppKey = u"app"_s;
const QString kDirectoryKey = u"chart_library_directory"_s;

void logLibrary(const QString& message)
{
    logging::writeLogLine(logging::LogChannel::Runtime, u"ui/chart_library"_s, message);
}

// The canonical path resolves symbolic links, so two routes to one file give one key. It is empty
// for a file that does not exist, and the absolute path then stands in. Songs and chartPathKey
// both use this function, which makes their keys comparable.
QString pathKeyOf(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Qt 6.4's collator ignores numeric mode under the C locale, so "Song 10"
// would sort before "song 2"; English collation keeps the numbers in order.
QCollator titleCollator()
{
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

QVariantMap songFor(const QString& folderPath, const QString& chartPath, const simai::SimaiDocument& document)
{
    const QString folderName = QFileInfo(folderPath).fileName();
    QVariantList difficulties;
    for (const int id : document.difficultyIndexes()) {
        const simai::SimaiDifficulty* d = document.difficulty(id);
        difficulties.append(QVariantMap {
            { u"id"_s, id },
            { u"shortName"_s, simai::difficultyShortName(id) },
            { u"level"_s, d ? d->level : QString() },
        });
    }
    QString shortId;
    // The loop does not stop at a match, so with several such properties the last one visited
    // wins.
    for (const auto& [key, value] : document.extraProperties) {
        if (key.compare(u"shortid"_s, Qt::CaseInsensitive) == 0)
            shortId = value.trimmed();
    }
    const QString cover = runtime::findChartBackgroundFile(folderPath, false);
    const QString title = document.title.trimmed();
    // The cover path becomes URL-safe Base64 without padding, so it fits in an image URL as one
    // segment; ChartLibraryCoverProvider decodes it. A song without a cover gets an empty key.
    return {
        { u"title"_s, title.isEmpty() ? folderName : title },
        { u"artist"_s, document.artist.trimmed() },
        { u"folder"_s, folderName },
        { u"songId"_s, ChartLibraryModel::normalizedShortId(shortId) },
        { u"chart"_s, QUrl::fromLocalFile(chartPath) },
        { u"pathKey"_s, pathKeyOf(chartPath) },
        { u"coverKey"_s,
            cover.isEmpty() ? QString()
                            : QString::fromLatin1(cover.toUtf8().toBase64(
                                  QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) },
        { u"difficulties"_s, difficulties },
    };
}

} // namespace

ChartLibraryModel::ChartLibraryModel(QObject* parent)
    : QObject(parent)
    , m_results(this)
{
    // Only the stored directory is restored here. Nothing is scanned or watched until refresh() or
    // setDirectory() is called.
    const QString stored = app_preferences::readPreferencesDocument().value(kAppKey).toObject().value(kDirectoryKey).toString();
    if (!stored.isEmpty())
        m_directory = QUrl::fromLocalFile(stored);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(refreshDelayMs);
    // Starting a running timer restarts it, so a burst of events leads to one rescan after the
    // last of them.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_refreshTimer.start(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_refreshTimer.start(); });
    connect(&m_refreshTimer, &QTimer::timeout, this, &ChartLibraryModel::refresh);
}

QStringList ChartLibraryModel::watchedPaths() const
{
    return m_watcher.directories() + m_watcher.files();
}

QString ChartLibraryModel::normalizedShortId(const QString& value)
{
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok, 10);
    // The number parser accepts a leading plus sign, which is excluded here to leave such text
    // alone. Zero also stays as it is, and longer ids are not cut: "1234567" is unchanged.
    if (ok && number != 0 && !value.startsWith(u'+'))
        return value.rightJustified(6, u'0');
    return value;
}

QString ChartLibraryModel::chartPathKey(const QString& path) const
{
    return pathKeyOf(path);
}

QUrl ChartLibraryModel::pickerDirectory(const QString& chartPath) const
{
    if (!m_directory.isEmpty())
        return m_directory;
    if (chartPath.isEmpty() || QDir::isRelativePath(chartPath))
        return QUrl();
    // Offers the folder that holds the chart's own folder: /songs/a/maidata.txt gives /songs. A
    // chart directly in the root gives the root, which has no parent.
    const QString folder = QFileInfo(chartPath).absolutePath();
    return QUrl::fromLocalFile(QDir(folder).isRoot() ? folder : QFileInfo(folder).absolutePath());
}

void ChartLibraryModel::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    applyFilter();
}

void ChartLibraryModel::setSelectedDifficulties(const QVariantList& ids)
{
    if (ids == m_selectedDifficulties)
        return;
    m_selectedDifficulties = ids;
    applyFilter();
}

void ChartLibraryModel::applyFilter()
{
    QList<int> ids;
    for (const QVariant& id : std::as_const(m_selectedDifficulties))
        ids.append(id.toInt());
    m_results.setFilter(m_searchText, ids);
    emit filterChanged();
}

// Choosing the same folder again only rescans it. A new folder first drops the old watches and
// songs, so the page does not show the former library while the scan runs. URLs that are not local
// files, the empty one included, are ignored.
void ChartLibraryModel::setDirectory(const QUrl& directory)
{
    if (!directory.isLocalFile())
        return;
    const QString path = QDir::cleanPath(directory.toLocalFile());
    if (path == m_directory.toLocalFile()) {
        refresh();
        return;
    }
    m_directory = QUrl::fromLocalFile(path);
    updateWatchedPaths({});
    m_songs.clear();
    m_results.setSongs(m_songs);
    m_directoryMissing = false;
    // The app object is read, changed and put back whole, so its other settings survive.
    app_preferences::updatePreferencesDocument([&path](QJsonObject& document) {
        QJsonObject app = document.value(kAppKey).toObject();
        app.insert(kDirectoryKey, path);
        document.insert(kAppKey, app);
    });
    emit directoryChanged();
    emit songsChanged();
    refresh();
}

void ChartLibraryModel::refresh()
{
    if (m_directory.isEmpty())
        return;
    // A pending timed rescan is covered by this one.
    m_refreshTimer.stop();
    // With two quick calls, the scans get numbers 1 and 2. Result 1 is dropped whenever it
    // arrives, and scanning stays true until result 2 is applied.
    const quint64 generation = ++m_scanGeneration;
    if (!m_scanning) {
        m_scanning = true;
        emit scanningChanged();
    }
    // As a child of the model, the watcher goes with it, so no result reaches a destroyed model.
    // The signal is connected before the future is set so that a scan that finishes quickly is not
    // missed.
    auto* watcher = new QFutureWatcher<ChartLibraryScanResult>(this);
    connect(watcher, &QFutureWatcher<ChartLibraryScanResult>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        applyScan(generation, watcher->result());
    });
    // The scan gets the path by value and is static, so it shares no state with the model while
    // the GUI thread changes it.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &ChartLibraryModel::scanLibrary,
        m_directory.toLocalFile()));
}

ChartLibraryScanResult ChartLibraryModel::scanLibrary(const QString& path)
{
    ChartLibraryScanResult result;
    const QFileInfo root(path);
    if (!root.isDir()) {
        // Watching the parent lets the folder's return trigger a rescan. If the parent is missing
        // too, nothing is watched.
        result.directoryMissing = true;
        const QFileInfo parent(root.absolutePath());
        if (parent.isDir())
            result.watchPaths.append(parent.absoluteFilePath());
        return result;
    }
    result.watchPaths.append(path);
    QList<QVariantMap> songs;
    // The song of one folder, when it holds a readable chart.
    const auto addSong = [&](const QString& folderPath) {
        const QString chartPath = QDir(folderPath).filePath(u"maidata.txt"_s);
        const QFileInfo chartInfo(chartPath);
        if (!chartInfo.exists())
            return;
        // Added before the checks below, so a chart that is too large or unreadable now is scanned
        // again once it changes.
        result.watchPaths.append(chartPath);
        if (chartInfo.size() > maxChartFileBytes) {
            ++result.skippedOversized;
            return;
        }
        QFile file(chartPath);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return;
        if (const std::optional<QString> text = decodeChartText(bytes))
            songs.append(songFor(folderPath, chartPath, simai::SimaiDocument::parse(*text)));
    };
    // A chart folder chosen as the library lists its own chart too.
    addSong(root.absoluteFilePath());
    const QFileInfoList folders = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& folder : folders) {
        // Watched even without a chart inside, so a maidata.txt added later is noticed.
        result.watchPaths.append(folder.absoluteFilePath());
        addSong(folder.absoluteFilePath());
    }

    const QCollator collator = titleCollator();
    // Folders come unsorted from the file system; this sort sets the order of the list. With
    // numeric collation "Song 2" comes before "Song 10", and equal titles keep the order in which
    // they were listed.
    std::stable_sort(songs.begin(), songs.end(), [&collator](const QVariantMap& a, const QVariantMap& b) {
        return collator.compare(a.value(u"title"_s).toString(), b.value(u"title"_s).toString()) < 0;
    });

    // The null character keeps title "ab" with artist "c" apart from title "a" with artist "bc".
    const auto identity = [](const QVariantMap& song) {
        return song.value(u"title"_s).toString().toCaseFolded() + QChar(0)
            + song.value(u"artist"_s).toString().toCaseFolded();
    };
    // Counting comes first because the first song of a group must be marked as well. Two folders
    // "x1" and "x2" with the same title and artist get the variants "x1" and "x2"; a song that is
    // alone gets none.
    QHash<QString, int> counts;
    for (const QVariantMap& song : songs)
        ++counts[identity(song)];
    for (QVariantMap& song : songs) {
        if (counts.value(identity(song)) > 1)
            song.insert(u"variant"_s, song.value(u"folder"_s));
        result.songs.append(song);
    }
    return result;
}

void ChartLibraryModel::applyScan(quint64 generation, const ChartLibraryScanResult& result)
{
    // Returns with scanning still true, since the newer scan is yet to report.
    if (generation != m_scanGeneration)
        return;
    if (result.skippedOversized > 0)
        logLibrary(u"action=scan_skip_oversized count=%1 limit_bytes=%2"_s.arg(result.skippedOversized)
                       .arg(maxChartFileBytes));
    // Done even when the songs are equal. QFileSystemWatcher stops watching a file that is deleted
    // or replaced, as some editors do on saving, and this adds it again.
    updateWatchedPaths(result.watchPaths);
    // Equal results skip the update, which spares the view a full model reset.
    if (result.songs != m_songs || result.directoryMissing != m_directoryMissing) {
        m_songs = result.songs;
        m_directoryMissing = result.directoryMissing;
        m_results.setSongs(m_songs);
        emit songsChanged();
    }
    m_scanning = false;
    emit scanningChanged();
}

// Changes only the difference between the live watches and the target, so paths in both stay
// watched without a gap. An empty target drops them all. Removal comes first, which frees watches
// before new ones are requested.
void ChartLibraryModel::updateWatchedPaths(const QStringList& target)
{
    const QStringList current = watchedPaths();
    const QSet<QString> currentSet(current.begin(), current.end());
    const QSet<QString> targetSet(target.begin(), target.end());
    QStringList removed;
    for (const QString& p : current) {
        if (!targetSet.contains(p))
            removed.append(p);
    }
    QStringList added;
    QSet<QString> addedSet;
    for (const QString& p : target) {
        // The scan may list a path twice; addedSet lets it through once.
        if (!currentSet.contains(p) && !addedSet.contains(p)) {
            addedSet.insert(p);
            added.append(p);
        }
    }
    if (!removed.isEmpty())
        m_watcher.removePaths(removed);
    if (!added.isEmpty()) {
        const QStringList refused = m_watcher.addPaths(added);
        // The inotify watch limit is the usual cause; listing goes on without them.
        if (!refused.isEmpty())
            logLibrary(u"action=watch_refused count=%1 first=%2"_s.arg(refused.size()).arg(
                logging::quoteForLog(refused.constFirst())));
    }
}

} // namespace vorlane::ui
