/*
 * A list model that shows the songs passing a text and difficulty filter. Setting the songs
 * precomputes a search key, a difficulty mask and the display fields for each one, in lists that
 * share the song's index. The rows are held as ascending song indexes, which apply() recomputes
 * after a change of songs or filter. New songs reset the model; a new filter is turned into row
 * insertions and removals.
 */
#include "app/ui/library/ChartLibraryResults.h"

#include <QLocale>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

enum Role {
    SongRole = Qt::UserRole + 1,
    TitleRole,
    ArtistRole,
    VariantRole,
    ChartRole,
    PathKeyRole,
    CoverKeyRole,
    DifficultyIdsRole,
    BadgeLabelsRole,
};
// Between the fields of a key, so that a query never matches across two of them.
constexpr QChar kFieldSeparator = QChar(0x1F);

// Ids outside 0..63 have no bit, which also avoids an undefined shift. They can never match a
// selected difficulty.
quint64 bitOf(int id)
{
    return id >= 0 && id < 64 ? quint64(1) << id : 0;
}

} // namespace

ChartLibraryResults::ChartLibraryResults(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ChartLibraryResults::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ChartLibraryResults::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    // A view row is translated to a song index first; the per-song lists are indexed by song, not
    // by row.
    const qsizetype song = m_shown.at(index.row());
    const Row& row = m_rows.at(song);
    switch (role) {
    case SongRole:
        return m_songs.at(song);
    case TitleRole:
        return row.title;
    case ArtistRole:
        return row.artist;
    case VariantRole:
        return row.variant;
    case ChartRole:
        return row.chart;
    case PathKeyRole:
        return row.pathKey;
    case CoverKeyRole:
        return row.coverKey;
    case DifficultyIdsRole:
        return row.difficultyIds;
    case BadgeLabelsRole:
        return row.badgeLabels;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChartLibraryResults::roleNames() const
{
    return {
        { SongRole, "modelData" },
        { TitleRole, "title" },
        { ArtistRole, "artist" },
        { VariantRole, "variant" },
        { ChartRole, "chart" },
        { PathKeyRole, "pathKey" },
        { CoverKeyRole, "coverKey" },
        { DifficultyIdsRole, "difficultyIds" },
        { BadgeLabelsRole, "badgeLabels" },
    };
}

QVariantMap ChartLibraryResults::get(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return {};
    return m_songs.at(m_shown.at(row)).toMap();
}

QVariantList ChartLibraryResults::songs() const
{
    QVariantList shown;
    shown.reserve(m_shown.size());
    for (const int i : m_shown)
        shown.append(m_songs.at(i));
    return shown;
}

QString ChartLibraryResults::searchForm(const QString& text)
{
    // Keys and queries must both pass through this function, or the plain substring match would
    // miss letters of a different case.
    return QLocale().toLower(text);
}

void ChartLibraryResults::setSongs(const QVariantList& songs)
{
    m_songs = songs;
    m_rows.clear();
    m_keys.clear();
    m_masks.clear();
    m_rows.reserve(songs.size());
    m_keys.reserve(songs.size());
    m_masks.reserve(songs.size());
    for (const QVariant& entry : songs) {
        const QVariantMap song = entry.toMap();
        Row row;
        row.title = song.value(u"title"_s).toString();
        row.artist = song.value(u"artist"_s).toString().trimmed();
        row.variant = song.value(u"variant"_s).toString();
        row.chart = song.value(u"chart"_s).toUrl();
        row.pathKey = song.value(u"pathKey"_s).toString();
        row.coverKey = song.value(u"coverKey"_s).toString();
        QString key;
        // Empty fields are skipped together with their separator. Title "Alpha" with no artist or
        // variant and id "000042" gives "alpha", the separator, then "000042".
        for (const QString& field : { u"title"_s, u"artist"_s, u"variant"_s, u"songId"_s }) {
            const QString value = song.value(field).toString();
            if (value.isEmpty())
                continue;
            if (!key.isEmpty())
                key.append(kFieldSeparator);
            key.append(searchForm(value));
        }
        m_keys.append(key);
        quint64 mask = 0;
        for (const QVariant& entry : song.value(u"difficulties"_s).toList()) {
            const QVariantMap difficulty = entry.toMap();
            const int id = difficulty.value(u"id"_s).toInt();
            // Ids 2 and 5 give the mask 4 + 32 = 36.
            mask |= bitOf(id);
            const QString level = difficulty.value(u"level"_s).toString().trimmed();
            row.difficultyIds.append(id);
            // A difficulty without a level shows its short name. Both lists grow together, so a
            // label has the same position as its id.
            row.badgeLabels.append(level.isEmpty() ? difficulty.value(u"shortName"_s).toString() : level);
        }
        m_masks.append(mask);
        m_rows.append(std::move(row));
    }
    // The old rows are indexes into the old song list, so comparing them with the new ones would
    // mean nothing; the flag makes apply() reset instead. The current filter stays in force for
    // the new songs.
    m_replaceAll = true;
    apply(false);
    m_replaceAll = false;
}

void ChartLibraryResults::setFilter(const QString& query, const QList<int>& difficulties)
{
    const QString form = searchForm(query.trimmed());
    quint64 wanted = 0;
    for (const int id : difficulties)
        wanted |= bitOf(id);
    // Kept apart from the mask, because a selection made only of ids without a bit has mask 0 yet
    // must show nothing, while an empty selection shows everything.
    const bool any = !difficulties.isEmpty();
    const bool sameDifficulties = wanted == m_wanted && any == m_anyWanted;
    if (form == m_query && sameDifficulties)
        return;
    // A key that holds the new query holds every part of it, the old query too.
    const bool narrowing = sameDifficulties && form.contains(m_query);
    m_query = form;
    m_wanted = wanted;
    m_anyWanted = any;
    apply(narrowing);
}

// Narrowing: only the songs shown can still pass.
void ChartLibraryResults::apply(bool narrowing)
{
    // One selected difficulty is enough, but the text must match as well.
    const auto passes = [this](qsizetype i) {
        if (m_anyWanted && (m_masks.at(i) & m_wanted) == 0)
            return false;
        return m_query.isEmpty() || m_keys.at(i).contains(m_query);
    };
    QList<int> shown;
    if (narrowing) {
        shown.reserve(m_shown.size());
        for (const int i : std::as_const(m_shown)) {
            if (passes(i))
                shown.append(i);
        }
    } else {
        shown.reserve(m_songs.size());
        for (qsizetype i = 0; i < m_songs.size(); ++i) {
            if (passes(i))
                shown.append(int(i));
        }
    }
    // Read before the rows change, so that countChanged goes out only for a real difference and
    // after the model is consistent again.
    const int before = count();
    if (m_replaceAll) {
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
    } else {
        update(shown);
    }
    if (count() != before)
        emit countChanged();
}

// Both lists are in the songs' order, so one walk finds the rows that go and
// the rows that come; rows shown before and after keep their place (and the
// view its items for them).
void ChartLibraryResults::update(const QList<int>& target)
{
    // Needs both lists ascending and without duplicates. From [0, 1, 2, 5] to [0, 3, 5]: 0 stays,
    // rows 1 to 2 are removed, 3 is inserted at row 1, and 5 stays.
    qsizetype row = 0; // position in m_shown as it changes
    qsizetype next = 0; // position in target
    while (row < m_shown.size() || next < target.size()) {
        if (row < m_shown.size() && next < target.size() && m_shown.at(row) == target.at(next)) {
            ++row;
            ++next;
            continue;
        }
        if (row < m_shown.size() && (next >= target.size() || m_shown.at(row) < target.at(next))) {
            // A run of rows no longer shown.
            qsizetype last = row;
            // Extending the run reports neighbouring rows in one removal. It stops at the first
            // index that target still holds or that lies past target's next entry.
            while (last + 1 < m_shown.size() && (next >= target.size() || m_shown.at(last + 1) < target.at(next)))
                ++last;
            beginRemoveRows(QModelIndex(), int(row), int(last));
            m_shown.remove(row, last - row + 1);
            endRemoveRows();
            continue;
        }
        // A run of rows shown anew, before m_shown[row].
        qsizetype end = next;
        while (end + 1 < target.size() && (row >= m_shown.size() || target.at(end + 1) < m_shown.at(row)))
            ++end;
        // The last row is inclusive: a run of three at row 4 covers rows 4 to 6. The list may
        // change only between the begin and end calls.
        beginInsertRows(QModelIndex(), int(row), int(row + end - next));
        for (qsizetype i = next; i <= end; ++i)
            m_shown.insert(row + (i - next), target.at(i));
        endInsertRows();
        // Steps over the inserted rows, back to the old row they pushed down, which is compared
        // next.
        row += end - next + 1;
        next = end + 1;
    }
}

} // namespace vorlane::ui
