#pragma once

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace vorlane::net {

// What a chart's publication works on, handed to a pool thread.
struct PublicationTask {
    std::shared_ptr<QTemporaryDir> stagingDir;
    std::shared_ptr<std::atomic<bool>> cancelled;
    QJsonObject payload; // "zipMode" and "conflictPolicy" are read
    QString targetPath;
    QJsonObject manifest; // without digests
    bool createZip = false;
};

// The outcome of one publication.
struct Publication {
    QJsonObject manifest; // with digests; empty on failure
    QString directory; // the final folder; empty on failure
    QString zipPath; // the folder's "download.zip" when written
    QJsonObject error; // empty on success
};

// True when something is at `path`, a dangling symbolic link included.
bool pathExistsOrIsLink(const QString& path);

// Digests the present resources, writes "manifest.json" (and "download.zip"
// when asked) into the staging folder, then moves it to the target under the
// payload's conflict policy ("rename", "replace", else "file.conflict"). Sees
// the cancel flag before each hashed block, after the zip and before each name
// tried. Runs on a pool thread; touches only the staging folder and the target.
Publication runPublication(PublicationTask task);

} // namespace vorlane::net
