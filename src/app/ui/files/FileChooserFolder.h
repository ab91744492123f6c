#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace vorlane::ui {

// The folder the program's own open and save dialogs show: its sub-folders
// and the files of the current filter, the way up, a new sub-folder, and what
// a typed name means there. Reads the file system on the GUI thread; a chart
// folder holds few entries.
class FileChooserFolder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("QML.Element", "auto")
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString folderPath READ folderPath NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter NOTIFY nameFilterChanged)
    Q_PROPERTY(bool foldersOnly READ foldersOnly WRITE setFoldersOnly NOTIFY nameFilterChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    explicit FileChooserFolder(QObject* parent = nullptr);

    QUrl folder() const;
    // A missing or non-local folder leaves the current one.
    void setFolder(const QUrl& folder);
    QString folderPath() const;
    bool canGoUp() const;
    QString nameFilter() const { return m_nameFilter; }
    // A filter label such as "Simai files (*.txt *.simai)": the patterns in
    // its parentheses; "*" or "*.*" (or none) shows every file.
    void setNameFilter(const QString& filter);
    // A folder chooser lists no files.
    bool foldersOnly() const { return m_foldersOnly; }
    void setFoldersOnly(bool foldersOnly);
    // Sub-folders first, then files, each by name (case-insensitive); every
    // entry is a map { name, folder (bool), url }. Hidden entries are left out.
    QVariantList entries() const { return m_entries; }

    Q_INVOKABLE bool goUp();
    Q_INVOKABLE void refresh();
    // Makes a new sub-folder named `baseName`, or "baseName 2", "baseName 3"…
    // when taken; its name, or empty when it could not be made.
    Q_INVOKABLE QString createFolder(const QString& baseName);
    // What a typed name means here. `name` may hold a path, relative to the
    // folder or absolute ("~" for home). Returns { kind, url, path, exists }:
    // kind "empty"; "folder" (an existing folder: go there); "missingFolder"
    // (the folder to save into does not exist); "missingFile" (an open dialog
    // names no file); "file". In a save dialog a name without a suffix gets
    // `defaultSuffix`, and `exists` tells whether a file would be replaced.
    Q_INVOKABLE QVariantMap resolveName(const QString& name, bool saveMode, const QString& defaultSuffix) const;

    // The patterns of a filter label.
    static QStringList filterPatterns(const QString& filter);

signals:
    void folderChanged();
    void nameFilterChanged();
    void entriesChanged();

private:
    QString m_path;
    QString m_nameFilter;
    bool m_foldersOnly = false;
    QVariantList m_entries;
};

} // namespace vorlane::ui
