#pragma once

#include "app/ui/library/ChartLibraryResults.h"

#include <QAbstractItemModel>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

namespace vorlane::ui {

// What one scan of a library folder found; built on a pool thread.
struct ChartLibraryScanResult {
    QVariantList songs; // sorted, variants marked
    QStringList watchPaths; // in the order found
    bool directoryMissing = false;
    int skippedOversized = 0; // chart files above the size cap, left out
};

// The chart folders directly inside one library folder, with title, artist,
// short id, difficulties and cover key, kept current by a file watcher whose
// bursts end in one rescan 150 ms after the last event. Scans run on the global
// thread pool; only the latest one is applied. GUI thread only.
class ChartLibraryModel : public QObject {
    Q_OBJECT
    Q_CLASSINFO("QML.Element", "auto")
    Q_PROPERTY(QUrl directory READ directory NOTIFY directoryChanged)
    Q_PROPERTY(QVariantList songs READ songs NOTIFY songsChanged)
    Q_PROPERTY(int songCount READ songCount NOTIFY songsChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool directoryMissing READ directoryMissing NOTIFY songsChanged)
    // The search over the songs: the shown ones are `results`, a list model in the
    // songs' order whose `count` and `get(row)` the page reads.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterChanged)
    Q_PROPERTY(QVariantList selectedDifficulties READ selectedDifficulties WRITE setSelectedDifficulties NOTIFY
            filterChanged)
    Q_PROPERTY(QAbstractItemModel* results READ results CONSTANT)

public:
    static constexpr int refreshDelayMs = 150;
    // A maidata.txt above this size is no chart anyone wrote; it is left out
    // rather than read whole on every rescan.
    static constexpr qint64 maxChartFileBytes = 16 * 1024 * 1024;

    explicit ChartLibraryModel(QObject* parent = nullptr);

    QUrl directory() const { return m_directory; }
    QVariantList songs() const { return m_songs; }
    int songCount() const { return int(m_songs.size()); }
    bool scanning() const { return m_scanning; }
    bool directoryMissing() const { return m_directoryMissing; }
    QStringList watchedPaths() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QVariantList selectedDifficulties() const { return m_selectedDifficulties; }
    // Difficulty ids, in the order they were switched on.
    void setSelectedDifficulties(const QVariantList& ids);
    QAbstractItemModel* results() { return &m_results; }
    // The shown songs as one list (tests and tools; the page binds to `results`).
    Q_INVOKABLE QVariantList filteredSongs() const { return m_results.songs(); }

    Q_INVOKABLE void setDirectory(const QUrl& directory);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE QString chartPathKey(const QString& path) const;
    Q_INVOKABLE QUrl pickerDirectory(const QString& chartPath) const;

    // The scan itself: reads only the file system. Any thread. The songs are
    // the charts of the folder itself and of each of its sub-folders.
    static ChartLibraryScanResult scanLibrary(const QString& path);
    // "42" gives "000042"; other texts stay as they are.
    static QString normalizedShortId(const QString& value);

signals:
    void directoryChanged();
    void songsChanged();
    void scanningChanged();
    void filterChanged();

private:
    void applyScan(quint64 generation, const ChartLibraryScanResult& result);
    void applyFilter();
    void updateWatchedPaths(const QStringList& target);

    QUrl m_directory;
    QVariantList m_songs;
    ChartLibraryResults m_results;
    QString m_searchText;
    QVariantList m_selectedDifficulties;
    QFileSystemWatcher m_watcher;
    QTimer m_refreshTimer;
    quint64 m_scanGeneration = 0;
    bool m_scanning = false;
    bool m_directoryMissing = false;
};

} // namespace vorlane::ui
