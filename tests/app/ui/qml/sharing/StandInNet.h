/*
 * Serves rows and states chosen by a test to QML through the usual Qt model interface, and logs
 * the commands that come back. Rows are maps keyed by role name; data() turns a role number into
 * its name and looks that up, and the counts are worked out from the same rows. Changes must go
 * through the methods here, because they send the signals that make bindings read again. The Qt
 * base stands first in the inheritance list, as moc requires.
 */
#pragma once

#include "sharing/RecordedCalls.h"

#include <QAbstractListModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vorlane::test {

// A stand-in for the chart download view model: the same roles, properties
// and commands, with rows and states the test sets. Commands are recorded;
// the selection ones also change the rows, as the page expects to see them.
class StandInNet : public QAbstractListModel, public RecordedCalls {
    Q_OBJECT
    Q_PROPERTY(bool busy MEMBER busy NOTIFY changed)
    Q_PROPERTY(bool probing MEMBER probing NOTIFY changed)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(int downloadableCount READ downloadableCount NOTIFY changed)
    Q_PROPERTY(QString statusText MEMBER statusText NOTIFY changed)
    Q_PROPERTY(QString errorText MEMBER errorText NOTIFY changed)
    Q_PROPERTY(bool searched MEMBER searched NOTIFY changed)
    Q_PROPERTY(bool queryFailed MEMBER queryFailed NOTIFY changed)
    Q_PROPERTY(bool queryRetryable MEMBER queryRetryable NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool downloading MEMBER downloading NOTIFY changed)
    Q_PROPERTY(bool previewing MEMBER previewing NOTIFY changed)
    Q_PROPERTY(bool paused MEMBER paused NOTIFY changed)
    Q_PROPERTY(double progress MEMBER progress NOTIFY changed)
    Q_PROPERTY(QString progressText MEMBER progressText NOTIFY changed)
    Q_PROPERTY(QString connectionText MEMBER connectionText NOTIFY changed)
    Q_PROPERTY(QVariantList suggestions MEMBER suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(QString outputDirectory READ outputDirectory WRITE setOutputDirectory NOTIFY changed)

public:
    using QAbstractListModel::QAbstractListModel;

    // Builds a row for setRows() that is neither selected nor downloaded. The keys must match the
    // names in roleNames(). "uploader" and "tags" are not filled in, so data() gives an invalid
    // QVariant for them until the test adds values. An id of "7" gives the designer "Designer 7".
    static QVariantMap chart(const QString& id, const QString& title, const QString& artist = QString())
    {
        return { { QStringLiteral("chartId"), id },
                 { QStringLiteral("title"), title },
                 { QStringLiteral("artist"), artist },
                 { QStringLiteral("designer"), QStringLiteral("Designer %1").arg(id) },
                 { QStringLiteral("levels"), QStringLiteral("12 / 13+") },
                 { QStringLiteral("selected"), false },
                 { QStringLiteral("downloaded"), false },
                 { QStringLiteral("downloadInProgress"), false },
                 { QStringLiteral("downloadFailed"), false },
                 { QStringLiteral("itemState"), QString() } };
    }

    void setRows(const QList<QVariantMap>& rows)
    {
        // The swap has to happen between the begin and end calls, so that views drop their old
        // delegates and read the new rows. changed() follows because the three counts depend on
        // the rows.
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit changed();
    }
    // The row must exist, as it is not checked here. A role the map does not have yet is added to
    // it. dataChanged() without a list of roles makes views refresh every role of the row, and
    // changed() updates the counts.
    void setRowValue(int row, const QString& role, const QVariant& value)
    {
        m_rows[row][role] = value;
        emit dataChanged(index(row), index(row));
        emit changed();
    }
    const QList<QVariantMap>& rows() const { return m_rows; }

    // The list is flat, so a valid parent, which would be a row, has no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        // Goes from number to name to value: Qt::UserRole + 2 becomes "title", which is then
        // looked up in the row's map.
        return m_rows[index.row()].value(QString::fromUtf8(roleNames().value(role)));
    }
    QHash<int, QByteArray> roleNames() const override
    {
        // Built once and shared by all instances. QML sees only the names, so a new role needs an
        // entry here as well as a key in the rows.
        static const QHash<int, QByteArray> names = {
            { Qt::UserRole + 1, "chartId" }, { Qt::UserRole + 2, "title" },
            { Qt::UserRole + 3, "artist" }, { Qt::UserRole + 4, "designer" },
            { Qt::UserRole + 5, "uploader" }, { Qt::UserRole + 6, "levels" },
            { Qt::UserRole + 7, "tags" }, { Qt::UserRole + 8, "selected" },
            { Qt::UserRole + 9, "itemState" }, { Qt::UserRole + 10, "downloaded" },
            { Qt::UserRole + 11, "downloadInProgress" }, { Qt::UserRole + 12, "downloadFailed" },
        };
        return names;
    }

    int resultCount() const { return int(m_rows.size()); }
    int selectedCount() const
    {
        int count = 0;
        for (const QVariantMap& row : m_rows)
            count += row.value(QStringLiteral("selected")).toBool() ? 1 : 0;
        return count;
    }
    // Counts the rows not marked as downloaded, whether or not they are selected, in progress or
    // failed. With three rows, one of them downloaded, the result is 2. A row without the key
    // counts as downloadable.
    int downloadableCount() const
    {
        int count = 0;
        for (const QVariantMap& row : m_rows)
            count += row.value(QStringLiteral("downloaded")).toBool() ? 0 : 1;
        return count;
    }
    // Derived from four flags and so read-only for tests: set one of the flags instead. paused
    // alone does not count as working.
    bool working() const { return busy || probing || downloading || previewing; }
    QString outputDirectory() const { return m_outputDirectory; }
    void setOutputDirectory(const QString& directory)
    {
        // Recorded even when the value stays the same, so tests can count writes. The signal comes
        // after the assignment because bindings read the new value while it is being sent.
        record(QStringLiteral("setOutputDirectory"), { directory });
        m_outputDirectory = directory;
        emit changed();
    }
    // The name must be that of a writable property. For MEMBER properties Qt sends the notify
    // signal itself when the value differs; the extra changed() also covers an equal value.
    // Suggestions have their own signal, which Qt sends on a real change.
    void setState(const char* name, const QVariant& value)
    {
        setProperty(name, value);
        emit changed();
    }

    // The call is recorded even if no row has this id. Rows already downloaded keep their
    // selection state, so a page cannot select them this way.
    Q_INVOKABLE void setSelected(const QString& chartId, bool selected)
    {
        record(QStringLiteral("setSelected"), { chartId, selected });
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].value(QStringLiteral("chartId")).toString() == chartId
                && !m_rows[i].value(QStringLiteral("downloaded")).toBool())
                setRowValue(i, QStringLiteral("selected"), selected);
    }
    // Leaves downloaded rows alone in both directions. With three rows, one downloaded and none
    // selected, selectAll(true) gives a selectedCount of 2 and one dataChanged() for each of the
    // two rows.
    Q_INVOKABLE void selectAll(bool selected)
    {
        record(QStringLiteral("selectAll"), { selected });
        for (int i = 0; i < m_rows.size(); ++i)
            if (!m_rows[i].value(QStringLiteral("downloaded")).toBool())
                setRowValue(i, QStringLiteral("selected"), selected);
    }
    Q_INVOKABLE void setSort(const QString& sort) { record(QStringLiteral("setSort"), { sort }); }
    // The whole map is recorded as a single argument, so a test finds it as the first entry of
    // lastArguments("query"). busy and searched do not change here; the test sets them to play out
    // a search.
    Q_INVOKABLE void query(const QVariantMap& parameters) { record(QStringLiteral("query"), { parameters }); }
    Q_INVOKABLE void cancelQuery() { record(QStringLiteral("cancelQuery"), {}); }
    Q_INVOKABLE void probe() { record(QStringLiteral("probe"), {}); }
    Q_INVOKABLE void cancelProbe() { record(QStringLiteral("cancelProbe"), {}); }
    Q_INVOKABLE void requestSuggestions(const QVariantMap& parameters)
    {
        record(QStringLiteral("requestSuggestions"), { parameters });
    }
    Q_INVOKABLE void clearSuggestions() { record(QStringLiteral("clearSuggestions"), {}); }
    Q_INVOKABLE void browseOutputDirectory() { record(QStringLiteral("browseOutputDirectory"), {}); }
    Q_INVOKABLE void downloadSelected(bool includeVideo, bool createZip)
    {
        record(QStringLiteral("downloadSelected"), { includeVideo, createZip });
    }
    // Arguments are recorded in the order of the parameters, and tests compare them by position:
    // id, video, zip.
    Q_INVOKABLE void activateDownload(const QString& chartId, bool includeVideo, bool createZip)
    {
        record(QStringLiteral("activateDownload"), { chartId, includeVideo, createZip });
    }
    Q_INVOKABLE void preview(const QString& chartId, bool includeVideo)
    {
        record(QStringLiteral("preview"), { chartId, includeVideo });
    }
    Q_INVOKABLE void resumeDownload() { record(QStringLiteral("resumeDownload"), {}); }
    Q_INVOKABLE void cancelTask() { record(QStringLiteral("cancelTask"), {}); }

    // Assigning to these fields directly sends no signal, so a page that is already loaded would
    // keep the old value. Use setState() once a page is bound.
    bool busy = false;
    bool probing = false;
    QString statusText;
    QString errorText;
    bool searched = false;
    bool queryFailed = false;
    bool queryRetryable = false;
    bool downloading = false;
    bool previewing = false;
    bool paused = false;
    double progress = -1;
    QString progressText;
    QString connectionText;
    QVariantList suggestions;

signals:
    // Shared by every property except suggestions, so one emission makes QML read all bindings on
    // them again.
    void changed();
    void suggestionsChanged();
    void downloadFinished(const QString& message, bool failed);

private:
    QList<QVariantMap> m_rows;
    QString m_outputDirectory;
};

} // namespace vorlane::test
