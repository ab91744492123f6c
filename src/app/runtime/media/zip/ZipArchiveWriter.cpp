/*
 * Writes archives through libzip, which pulls the entries' data out of source objects during
 * zip_close. The add methods only register such sources, and an EntryLedger shared with them
 * records how far each entry got. commit runs zip_close, reads the ledger to tell which entry
 * stopped it, then resets everything. Handlers live in the ledger too, and open resets it, so they
 * have to be set after open and before commit.
 */
#include "app/runtime/media/zip/ZipArchiveWriter.h"

#include "app/runtime/media/zip/internal/ZipEntrySources.h"
#include "app/runtime/media/zip/internal/ZipOutputFile.h"
#include "platform/RegularFile.h"

#include <zip.h>

#include <limits>

#include <unistd.h>

namespace vorlane::media {

using zipinternal::EntryLedger;
using zipinternal::ZipOutputFile;

struct ZipArchiveWriter::State {
    ZipOutputFile output;
    EntryLedger ledger;
    zip_t* archive = nullptr;

    bool add(const QString& name, zip_source_t* source, int level)
    {
        if (!source)
            return false;
        // libzip owns the source only if this succeeds; on failure it is still ours to free.
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        // Levels out of range are clamped: 12 becomes 9, and -1 becomes 0, which means stored.
        level = qBound(0, level, 9);
        if (zip_set_file_compression(
                archive, zip_uint64_t(index), level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, zip_uint32_t(level))
            != 0) {
            zip_delete(archive, zip_uint64_t(index));
            return false;
        }
        // The three lists grow together and only for accepted entries, so one index fits them all.
        // It is the index the source was given, as the add methods pass the list's size before
        // this append.
        ledger.names.append(name);
        ledger.finished.append(false);
        // The largest value stands for an end that is not known yet.
        ledger.dataEnd.append(std::numeric_limits<quint64>::max());
        return true;
    }

    void close()
    {
        // The archive goes first because it still uses the source made from `output`.
        if (archive)
            zip_discard(archive);
        archive = nullptr;
        output.remove();
        ledger = {};
        // The reset above also wipes this callback, so it is installed again. Capturing `this`
        // works because the State stays at one address behind the unique_ptr.
        ledger.archiveLength = [this] { return output.length(); };
    }

    // The entry being read or written when the commit stopped, or -1 when
    // every entry was read and written (the directory or the rename failed).
    int stoppedEntry() const
    {
        if (ledger.failed >= 0)
            return ledger.failed;
        // With all entries finished and ends at 100, 250 and 400, a failure at offset 180 gives
        // entry 1, the first whose end lies beyond it; a failure at 400 or later gives -1.
        const qint64 failedAt = output.failedOffset();
        for (int i = 0; i < ledger.names.size(); ++i) {
            if (!ledger.finished.at(i) || (failedAt >= 0 && quint64(failedAt) < ledger.dataEnd.at(i)))
                return i;
        }
        return -1;
    }
};

ZipArchiveWriter::ZipArchiveWriter()
    : d(std::make_unique<State>())
{
    // Gives a new writer's ledger its archiveLength callback.
    d->close();
}

ZipArchiveWriter::~ZipArchiveWriter()
{
    discard();
}

bool ZipArchiveWriter::open(const QString& outputPath)
{
    discard();
    if (!d->output.create(outputPath))
        return false;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = d->output.makeSource(&error);
    if (source)
        d->archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The source passes to the archive only when opening succeeds.
    if (source && !d->archive)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!d->archive) {
        d->output.remove();
        return false;
    }
    return true;
}

bool ZipArchiveWriter::addData(const QString& name, const QByteArray& data, int level, const QDateTime& modified)
{
    if (!d->archive || name.isEmpty())
        return false;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source
        = zipinternal::createDataEntrySource(&d->ledger, int(d->ledger.names.size()), data, modified, &error);
    zip_error_fini(&error);
    return d->add(name, source, level);
}

bool ZipArchiveWriter::addFile(const QString& name, const QString& path, int level)
{
    if (!d->archive || name.isEmpty())
        return false;
    // libzip reads at commit; a file that does not open now is refused at once.
    const int probe = platform::openRegularFileForReading(path);
    if (probe < 0)
        return false;
    ::close(probe);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zipinternal::createFileEntrySource(&d->ledger, int(d->ledger.names.size()), path, &error);
    zip_error_fini(&error);
    return d->add(name, source, level);
}

void ZipArchiveWriter::setEntryStart(EntryStart handler)
{
    d->ledger.start = std::move(handler);
}

void ZipArchiveWriter::setStopQuery(std::function<bool()> query)
{
    d->ledger.stopRequested = std::move(query);
}

int ZipArchiveWriter::entryCount() const
{
    return int(d->ledger.names.size());
}

ZipArchiveWriter::CommitResult ZipArchiveWriter::commit()
{
    CommitResult result;
    if (!d->archive)
        return result;
    zip_t* archive = d->archive;
    // The entries are read in here. When zip_close fails, the archive is still allocated and
    // `d->archive` stays set, so that d->close() discards it.
    const bool closed = zip_close(archive) == 0;
    if (closed)
        d->archive = nullptr; // zip_close freed it
    const EntryLedger& ledger = d->ledger;
    result.ok = closed && d->output.committed();
    if (!result.ok) {
        result.canceled = ledger.canceled;
        if (!result.canceled)
            result.failedEntry = d->stoppedEntry();
    }
    // An entry can have been read completely and still lie behind the failed write, so the list
    // ends at the failed entry. On a cancel failedEntry is -1 and the first unfinished entry ends
    // it: finished, finished, unfinished gives two names.
    const int written = result.failedEntry >= 0 ? result.failedEntry : int(ledger.names.size());
    for (int i = 0; i < written && ledger.finished.at(i); ++i)
        result.written.append(ledger.names.at(i));
    // Has to come last, since `ledger` refers to the state that this clears.
    d->close();
    return result;
}

void ZipArchiveWriter::discard()
{
    d->close();
}

} // namespace vorlane::media
