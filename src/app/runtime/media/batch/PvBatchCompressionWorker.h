#pragma once

#include "app/runtime/media/batch/PvBatchCompression.h"
#include "task/LocalizedText.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <atomic>

namespace vorlane::media {

// Compresses the queued background videos of 20,000,000 bytes or more below
// that size, row by row, on the thread it was moved to. Talks to its owner
// only through queued signals and the owner's cancel flag: the flag is read
// before each row and every 100 ms while ffmpeg runs, and `finished` follows
// within about a second of a cancel.
class PvBatchCompressionWorker : public QObject {
    Q_OBJECT
public:
    PvBatchCompressionWorker(QList<PvBatchCompressionJob> jobs, std::atomic_bool* cancelFlag);

    // One row: backup, two-pass encode (one retry when too large), swap. True
    // when the row counts as a success; `status` says why not.
    bool compressRow(const QString& ffmpegPath, const PvBatchCompressionJob& row, std::atomic_bool* cancelFlag,
        LocalizedText& status);
    static bool probeDuration(const QString& ffmpegPath, const QString& path, std::atomic_bool* cancelFlag,
        double& seconds, LocalizedText* error);
    static bool runFfmpeg(const QString& ffmpegPath, const QStringList& arguments, std::atomic_bool* cancelFlag,
        QByteArray* output, LocalizedText* error);
    static QString findFfmpeg();

public slots:
    void run();

signals:
    void rowStatus(int row, const vorlane::LocalizedText& status);
    void progress(int completed);
    void summary(const vorlane::LocalizedText& message);
    void finished(int succeeded, int failed, bool canceled, const vorlane::LocalizedText& fatalError);

private:
    QList<PvBatchCompressionJob> m_jobs;
    std::atomic_bool* m_cancelFlag;
};

} // namespace vorlane::media
