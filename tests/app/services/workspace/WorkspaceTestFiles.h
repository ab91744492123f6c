#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

namespace vorlane::test {

// Every file below `root` (hidden ones too) as relative path -> bytes, so a
// test can compare a whole folder before and after an operation.
inline QMap<QString, QByteArray> folderSnapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Creates `relative` below `root` holding `bytes` (its name as the bytes when empty).
inline QString putFile(const QString& root, const QString& relative, QByteArray bytes = {})
{
    const QString path = QDir(root).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes.isEmpty() ? relative.toUtf8() : bytes);
    return QDir::cleanPath(path);
}

} // namespace vorlane::test
