#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

namespace vorlane::ui {

// The songs of a chart library that pass the search text and the difficulty
// filter, in the library's order, as a list model. Its roles are "modelData"
// (the song's map) and what a row shows, ready to bind: "title", "artist"
// (trimmed), "variant", "chart", "pathKey", "coverKey", "difficultyIds" and
// "badgeLabels" (per difficulty its trimmed level, else its short name). These,
// the lower-cased search keys and the difficulty masks are made once per song
// list, so a change of the filter only walks them, and a query that extends the
// previous one only walks the songs shown.
class ChartLibraryResults : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ChartLibraryResults(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_shown.size()); }
    // The song shown at `row`; an empty map outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;
    // Every shown song, in order.
    QVariantList songs() const;

    void setSongs(const QVariantList& songs);
    // The query is trimmed and lower-cased in the current locale; a song passes
    // when it is in its title, artist, variant or song id. Difficulty ids: a song
    // passes when one of its own is selected, or when none is.
    void setFilter(const QString& query, const QList<int>& difficulties);

    // The lower-cased form a query and a key are compared in.
    static QString searchForm(const QString& text);

signals:
    void countChanged();

private:
    struct Row {
        QString title;
        QString artist;
        QString variant;
        QUrl chart;
        QString pathKey;
        QString coverKey;
        QVariantList difficultyIds;
        QStringList badgeLabels;
    };

    void apply(bool narrowing);
    void update(const QList<int>& target);

    QVariantList m_songs;
    QList<Row> m_rows; // per song
    QStringList m_keys; // per song: the searched fields, lower-cased, joined by a separator
    QList<quint64> m_masks; // per song: bit n set for difficulty id n
    QList<int> m_shown; // indexes into m_songs
    QString m_query;
    quint64 m_wanted = 0;
    bool m_anyWanted = false;
    bool m_replaceAll = false; // a new song list replaces every row
};

} // namespace vorlane::ui
