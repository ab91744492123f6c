/*
 * Keeps one current folder and a snapshot of its entries, and works out typed names against that
 * folder. Changing the folder, the filter or the folders-only switch stores the new value,
 * announces it and then rebuilds the snapshot through refresh(); a value equal to the current one
 * does nothing. The snapshot does not follow the disk by itself, so changes made elsewhere show
 * only after another refresh(). Name resolution reads the disk afresh and changes neither the
 * folder nor the snapshot.
 */
#include "app/ui/files/FileChooserFolder.h"

#include "common/NameFilterLabel.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// Only a lone "~" or a leading "~/" means home; "~abc" stays an ordinary relative name. With base
// "/data/a", "../b.txt" becomes "/data/b.txt"; the ".." is removed textually, without looking at
// the disk.
QString expandedPath(const QString& typed, const QString& base)
{
    QString path = typed;
    if (path == u"~"_s || path.startsWith(u"~/"_s))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path))
        path = QDir(base).filePath(path);
    return QDir::cleanPath(path);
}

} // namespace

FileChooserFolder::FileChooserFolder(QObject* parent)
    : QObject(parent)
    , m_path(QDir::homePath())
{
    refresh();
}

QUrl FileChooserFolder::folder() const
{
    return QUrl::fromLocalFile(m_path);
}

void FileChooserFolder::setFolder(const QUrl& folder)
{
    if (!folder.isLocalFile())
        return;
    const QFileInfo info(folder.toLocalFile());
    if (!info.isDir())
        return;
    // Cleaned so that another spelling of the current folder, such as one with a trailing slash,
    // compares equal below and emits nothing.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    if (path == m_path)
        return;
    m_path = path;
    emit folderChanged();
    refresh();
}

QString FileChooserFolder::folderPath() const
{
    return QDir::toNativeSeparators(m_path);
}

bool FileChooserFolder::canGoUp() const
{
    return !QDir(m_path).isRoot();
}

void FileChooserFolder::setNameFilter(const QString& filter)
{
    if (filter == m_nameFilter)
        return;
    m_nameFilter = filter;
    emit nameFilterChanged();
    refresh();
}

void FileChooserFolder::setFoldersOnly(bool foldersOnly)
{
    if (foldersOnly == m_foldersOnly)
        return;
    m_foldersOnly = foldersOnly;
    emit nameFilterChanged();
    refresh();
}

QStringList FileChooserFolder::filterPatterns(const QString& filter)
{
    const QStringList patterns = nameFilterLabelPatterns(filter);
    for (const QString& pattern : patterns) {
        // One catch-all pattern outweighs the others: "*.png *.*" gives an empty list, which QDir
        // takes as no name filter.
        if (pattern == u"*"_s || pattern == u"*.*"_s)
            return {};
    }
    return patterns;
}

bool FileChooserFolder::goUp()
{
    QDir dir(m_path);
    if (!dir.cdUp())
        return false;
    setFolder(QUrl::fromLocalFile(dir.absolutePath()));
    return true;
}

void FileChooserFolder::refresh()
{
    const QDir dir(m_path);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    QVariantList entries;
    const auto add = [&entries](const QFileInfo& info, bool folder) {
        entries.append(QVariantMap { { u"name"_s, info.fileName() }, { u"folder"_s, folder },
            { u"url"_s, QUrl::fromLocalFile(info.absoluteFilePath()) } });
    };
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order))
        add(info, true);
    if (!m_foldersOnly) {
        const QStringList patterns = filterPatterns(m_nameFilter);
        for (const QFileInfo& info : dir.entryInfoList(patterns, QDir::Files, order))
            add(info, false);
    }
    m_entries = entries;
    emit entriesChanged();
}

QString FileChooserFolder::createFolder(const QString& baseName)
{
    const QString base = baseName.trimmed();
    if (base.isEmpty() || base.contains(u'/') || base == u"."_s || base == u".."_s)
        return {};
    QDir dir(m_path);
    QString name = base;
    // exists() is true for files as well as folders, so either takes a name: with "New" and "New
    // 2" present, the result is "New 3".
    for (int n = 2; dir.exists(name); ++n)
        name = base + u' ' + QString::number(n);
    if (!dir.mkdir(name))
        return {};
    refresh();
    return name;
}

QVariantMap FileChooserFolder::resolveName(const QString& name, bool saveMode, const QString& defaultSuffix) const
{
    const QString typed = name.trimmed();
    const auto answer = [](const QString& kind, const QString& path, bool exists) {
        return QVariantMap { { u"kind"_s, kind }, { u"url"_s, path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path) },
            { u"path"_s, QDir::toNativeSeparators(path) }, { u"exists"_s, exists } };
    };
    if (typed.isEmpty())
        return answer(u"empty"_s, QString(), false);
    QString path = expandedPath(typed, m_path);
    // Tested before the mode, so a typed folder name answers "folder" in open and save dialogs
    // alike.
    if (QFileInfo(path).isDir())
        return answer(u"folder"_s, path, true);
    if (!saveMode) {
        const bool exists = QFileInfo(path).isFile();
        return answer(exists ? u"file"_s : u"missingFile"_s, path, exists);
    }
    const QFileInfo info(path);
    if (!info.dir().exists())
        return answer(u"missingFolder"_s, info.absolutePath(), false);
    // Only the last path part is searched for a dot: with suffix "mp4", "v1.0/song" becomes
    // "v1.0/song.mp4", while "song.v2" stays as typed.
    if (!defaultSuffix.isEmpty() && !info.fileName().contains(u'.'))
        path += u'.' + defaultSuffix;
    // The suffix may have changed the path, so the folder and existence tests run again on the
    // final name.
    const QFileInfo target(path);
    if (target.isDir())
        return answer(u"folder"_s, path, true);
    return answer(u"file"_s, path, target.exists());
}

} // namespace vorlane::ui
