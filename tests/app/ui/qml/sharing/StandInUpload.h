/*
 * Holds the queue rows, form values and states that a test gives the upload page, and logs what
 * the page sends back. The form setters record the write, store the value and then notify, so the
 * page reads back what it wrote. The commands only record: they leave rows and states alone, and
 * the test sets whatever should follow. Rows are maps keyed by role name, which data() reads
 * through roleNames().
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

// A stand-in for the chart upload view model: the same roles, properties and
// commands, with rows and states the test sets. Writes and commands are
// recorded; writes also change the value, as the page expects to see them.
class StandInUpload : public QAbstractListModel, public RecordedCalls {
    Q_OBJECT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool remember READ remember WRITE setRemember NOTIFY changed)
    Q_PROPERTY(bool secureStorageAvailable MEMBER secureStorageAvailable NOTIFY changed)
    Q_PROPERTY(bool busy MEMBER busy NOTIFY changed)
    Q_PROPERTY(bool loggedIn MEMBER loggedIn NOTIFY changed)
    Q_PROPERTY(QString rootDirectory READ rootDirectory WRITE setRootDirectory NOTIFY changed)
    Q_PROPERTY(QString statusText MEMBER statusText NOTIFY changed)
    Q_PROPERTY(QString logText MEMBER logText NOTIFY changed)
    Q_PROPERTY(bool retryAvailable MEMBER retryAvailable NOTIFY changed)
    Q_PROPERTY(bool failureRetryable MEMBER failureRetryable NOTIFY changed)
    Q_PROPERTY(bool statusIsError MEMBER statusIsError NOTIFY changed)
    Q_PROPERTY(double progress MEMBER progress NOTIFY changed)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)

public:
    using QAbstractListModel::QAbstractListModel;

    // Builds a queue row that is pending and not selected; "A" gets the path "/charts/A". By
    // default the files are three names separated by line breaks, which gives the table a cell of
    // several lines.
    static QVariantMap folder(const QString& name, const QString& files = QStringLiteral("maidata.txt\ntrack.mp3\nbg.jpg"))
    {
        return { { QStringLiteral("displayName"), name }, { QStringLiteral("fileNames"), files },
            { QStringLiteral("path"), QStringLiteral("/charts/") + name },
            { QStringLiteral("itemState"), QStringLiteral("Pending upload") }, { QStringLiteral("selected"), false } };
    }

    // Replaces all rows in a model reset, then sends changed() because resultCount depends on
    // them.
    void setRows(const QList<QVariantMap>& rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit changed();
    }
    // The name must be that of a writable property. One with a setter is written through that
    // setter, so setState("username", ...) also records a setUsername call, whereas a MEMBER
    // property such as busy records nothing.
    void setState(const char* name, const QVariant& value)
    {
        setProperty(name, value);
        emit changed();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        // Qt::UserRole + 2 becomes "fileNames", which is looked up in the row. A key the row does
        // not have gives an invalid QVariant.
        return m_rows[index.row()].value(QString::fromUtf8(roleNames().value(role)));
    }
    QHash<int, QByteArray> roleNames() const override
    {
        // These names must stay the same as the keys written by folder(), or the role reads as
        // empty in QML.
        return { { Qt::UserRole + 1, "displayName" }, { Qt::UserRole + 2, "fileNames" }, { Qt::UserRole + 3, "path" },
            { Qt::UserRole + 4, "itemState" }, { Qt::UserRole + 5, "selected" } };
    }

    QString username() const { return m_username; }
    QString password() const { return m_password; }
    bool remember() const { return m_remember; }
    QString rootDirectory() const { return m_rootDirectory; }
    int resultCount() const { return int(m_rows.size()); }
    // There is no check for an equal value: every write is recorded and announced, which lets
    // tests count one write per keystroke. The value is stored before the signal because bindings
    // read it at once.
    void setUsername(const QString& value)
    {
        record(QStringLiteral("setUsername"), { value });
        m_username = value;
        emit changed();
    }
    void setPassword(const QString& value)
    {
        record(QStringLiteral("setPassword"), { value });
        m_password = value;
        emit changed();
    }
    void setRemember(bool value)
    {
        record(QStringLiteral("setRemember"), { value });
        m_remember = value;
        emit changed();
    }
    void setRootDirectory(const QString& value)
    {
        record(QStringLiteral("setRootDirectory"), { value });
        m_rootDirectory = value;
        emit changed();
    }

    Q_INVOKABLE void browse() { record(QStringLiteral("browse"), {}); }
    Q_INVOKABLE void addDirectory() { record(QStringLiteral("addDirectory"), {}); }
    // Does not touch the "selected" value of the row; a test that needs a selected row passes it
    // in through setRows().
    Q_INVOKABLE void selectRow(int row) { record(QStringLiteral("selectRow"), { row }); }
    Q_INVOKABLE void removeSelected() { record(QStringLiteral("removeSelected"), {}); }
    Q_INVOKABLE void clearQueue() { record(QStringLiteral("clearQueue"), {}); }
    Q_INVOKABLE void moveSelected(int direction) { record(QStringLiteral("moveSelected"), { direction }); }
    Q_INVOKABLE void moveSelectedTo(int row) { record(QStringLiteral("moveSelectedTo"), { row }); }
    Q_INVOKABLE void startRowDrag(int row) { record(QStringLiteral("startRowDrag"), { row }); }
    Q_INVOKABLE void login() { record(QStringLiteral("login"), {}); }
    Q_INVOKABLE void logout() { record(QStringLiteral("logout"), {}); }
    // Does not set busy or progress, so a test can step through an upload at its own pace.
    Q_INVOKABLE void upload() { record(QStringLiteral("upload"), {}); }
    Q_INVOKABLE void cancel() { record(QStringLiteral("cancel"), {}); }
    Q_INVOKABLE void retryFailed() { record(QStringLiteral("retryFailed"), {}); }

    // Starts as true so that the remember box can be used unless a test turns storage off.
    bool secureStorageAvailable = true;
    bool busy = false;
    bool loggedIn = false;
    QString statusText;
    QString logText;
    bool retryAvailable = false;
    bool failureRetryable = false;
    bool statusIsError = false;
    // A fraction, not a percentage: 0.416 is shown as 42%.
    double progress = 0;

signals:
    // The notify signal of every property here, so one emission refreshes all bindings on the
    // model.
    void changed();
    // Emitted by tests, not by this class. The page tests send "login", "username" or "password"
    // to say where the focus should go.
    void signInRequested(const QString& focus);

private:
    // Private, so rows are replaced only through setRows(), which tells the views.
    QList<QVariantMap> m_rows;
    QString m_username;
    QString m_password;
    bool m_remember = false;
    QString m_rootDirectory;
};

} // namespace vorlane::test
