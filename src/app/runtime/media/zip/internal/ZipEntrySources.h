#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <zip.h>

#include <functional>

namespace vorlane::media::zipinternal {

// What the entries' sources saw while libzip read them at commit: shared by
// the sources of one archive, which the writer owns.
struct EntryLedger {
    std::function<bool(int index, int total, const QString& name)> start;
    std::function<bool()> stopRequested; // asked before each read of a file; true cancels
    QList<QString> names; // in the order added
    QList<bool> finished; // read to the end without a fault
    QList<quint64> dataEnd; // the archive's length when the entry was read to its end
    std::function<quint64()> archiveLength; // how much libzip has written so far
    bool canceled = false;
    int failed = -1; // the entry whose source failed
};

// libzip sources for one entry each. A source reports its start to the
// ledger when libzip first opens it (so a cancel stops before its bytes are
// read) and its outcome when it is read to the end. The ledger outlives them.
zip_source_t* createFileEntrySource(EntryLedger* ledger, int index, const QString& path, zip_error_t* error);
zip_source_t* createDataEntrySource(
    EntryLedger* ledger, int index, const QByteArray& data, const QDateTime& modified, zip_error_t* error);

} // namespace vorlane::media::zipinternal
