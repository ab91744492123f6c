#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vorlane::media {

// A zip archive written through libzip. Entries are read only when the archive
// is committed, in the order they were added. Until then everything goes to a
// hidden temporary file beside the output path, which replaces the path only
// when the commit succeeds: a failure, a cancel or discarding leaves whatever
// was at the path untouched and no temporary file behind. Every name is handed
// over as UTF-8; libzip flags it so when it is not plain ASCII. One thread at a
// time; blocks.
class ZipArchiveWriter {
public:
    // Called once per entry right before the commit reads it: index from 1,
    // the number of entries and the entry's name. False cancels the commit.
    using EntryStart = std::function<bool(int index, int total, const QString& name)>;

    struct CommitResult {
        bool ok = false;
        bool canceled = false;
        // The entry (index from 0) that could not be read or written; -1 when
        // the archive failed after its last entry (directory, rename).
        int failedEntry = -1;
        QStringList written; // the names written completely before the commit stopped
    };

    ZipArchiveWriter();
    ~ZipArchiveWriter();
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    // Creates the temporary file; false when it cannot be (a missing folder,
    // a folder at the path).
    bool open(const QString& outputPath);

    // The bytes, deflated at `level` 1 to 9, or stored at 0.
    bool addData(const QString& name, const QByteArray& data, int level, const QDateTime& modified);
    // The regular file at `path`, read at commit, stored at level 0 or deflated
    // at 1 to 9. Refused at once when it does not open as a regular file now;
    // at commit it must open again and must not change while it is read.
    bool addFile(const QString& name, const QString& path, int level);

    void setEntryStart(EntryStart handler);
    // Asked before each read of a file entry, from the committing thread; true
    // cancels the commit inside the entry.
    void setStopQuery(std::function<bool()> query);
    int entryCount() const;

    // Reads every entry, writes the directory and moves the archive over the
    // output path. The writer is closed afterwards either way.
    CommitResult commit();
    void discard();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace vorlane::media
