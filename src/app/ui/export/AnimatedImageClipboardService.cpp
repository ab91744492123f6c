/*
 * Hands out one uniquely named GIF path at a time in a cache folder, puts the finished GIF on the
 * clipboard and clears away old ones. A caller reserves a path, writes the file there, then copies
 * it or releases it. A successful copy and a release both end the reservation, while a failed copy
 * leaves it standing, so the caller still has to release it. The reserved path and its lock are
 * set together and cleared together.
 */
#include "app/ui/export/AnimatedImageClipboardService.h"

#include "common/SharedConstants.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace vorlane::ui {
using shared::animatedImageClipboardFormat;
namespace {

constexpr int kStaleDays = 7;

void setError(QString* error, const char* id)
{
    if (error)
        *error = qtTrId(id);
}

std::unique_ptr<QLockFile> takeLock(const QString& gifPath)
{
    auto lock = std::make_unique<QLockFile>(gifPath + QStringLiteral(".lock"));
    // An export may hold its lock longer than Qt's default stale time. Zero stops age alone from
    // making a lock stale, while one left by a dead process can still be taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

// Without a QGuiApplication the clipboard stays null; reserving and copying then fail and cleanup
// does nothing.
AnimatedImageClipboardService::AnimatedImageClipboardService(QObject* parent)
    : QObject(parent)
    , m_clipboard(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr)
    , m_cacheFolder(QDir::cleanPath(
          QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/clipboard-gif")))
{
    cleanupStaleGifs();
}

AnimatedImageClipboardService::~AnimatedImageClipboardService()
{
    if (!m_reservedPath.isEmpty())
        releaseGifPath(m_reservedPath);
    m_lock.reset();
}

bool AnimatedImageClipboardService::cacheFolderUsable() const
{
    const QFileInfo info(m_cacheFolder);
    return !info.isSymLink() && info.isDir();
}

QSet<QString> AnimatedImageClipboardService::clipboardLocalFiles() const
{
    QSet<QString> files;
    const QMimeData* mime = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!mime)
        return files;
    for (const QUrl& url : mime->urls()) {
        // Cleaned so that the entries compare equal to the cleaned paths in cleanupStaleGifs and
        // releaseGifPath.
        if (url.isLocalFile())
            files.insert(QDir::cleanPath(url.toLocalFile()));
    }
    return files;
}

void AnimatedImageClipboardService::cleanupStaleGifs()
{
    if (!m_clipboard || !cacheFolderUsable())
        return;
    const QSet<QString> referenced = clipboardLocalFiles();
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addDays(-kStaleDays);
    // Regular files only: a link planted here is never followed, nor removed.
    const QFileInfoList gifs = QDir(m_cacheFolder).entryInfoList(
        { QStringLiteral("*.gif") }, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& gif : gifs) {
        const QString path = QDir::cleanPath(gif.absoluteFilePath());
        // With a cutoff seven days back, a GIF modified six days ago is kept and one from eight
        // days ago goes on to the lock test.
        if (gif.fileTime(QFileDevice::FileModificationTime) >= cutoff || path == m_reservedPath
            || referenced.contains(path))
            continue;
        // The lock is held until the file is gone, so no other instance can be using this GIF
        // meanwhile; a lock held elsewhere means the GIF is skipped.
        if (const std::unique_ptr<QLockFile> lock = takeLock(path))
            QFile::remove(path);
    }
}

QString AnimatedImageClipboardService::reserveGifPath(QString* error)
{
    if (!m_reservedPath.isEmpty()) {
        setError(error, "job_progress.busy");
        return {};
    }
    // mkpath also succeeds for a folder that already exists, even through a link, so the folder is
    // checked again afterwards.
    if (!m_clipboard || !QDir().mkpath(m_cacheFolder) || !cacheFolderUsable()) {
        setError(error, "export.gif.clipboard_unavailable");
        return {};
    }
    cleanupStaleGifs();
    const QString path = QDir(m_cacheFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".gif"));
    std::unique_ptr<QLockFile> lock = takeLock(path);
    if (!lock) {
        setError(error, "export.gif.clipboard_unavailable");
        return {};
    }
    // Set only once the lock is held, so a failed attempt leaves no reservation behind.
    m_reservedPath = path;
    m_lock = std::move(lock);
    return path;
}

bool AnimatedImageClipboardService::copyGifToClipboard(const QString& path, QString* error)
{
    const auto fail = [error] {
        setError(error, "export.gif.clipboard_failed");
        return false;
    };
    if (!m_clipboard || m_reservedPath.isEmpty() || path != m_reservedPath || !m_lock || !m_lock->isLocked())
        return fail();
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail();
        // Comparing with the size taken before reading catches a short read or a file that is
        // still growing.
        const qint64 size = file.size();
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError || bytes.size() != size)
            return fail();
    }
    if (!bytes.startsWith("GIF89a") && !bytes.startsWith("GIF87a"))
        return fail();

    const QUrl url = QUrl::fromLocalFile(path);
    auto* mime = new QMimeData;
    mime->setData(animatedImageClipboardFormat.mimeType, bytes);
#ifdef Q_OS_WIN
    // The clipboard format named GIF; other systems would only show it as a
    // meaningless target.
    mime->setData(animatedImageClipboardFormat.windowsMimeType, bytes);
#endif
    mime->setUrls({ url });
    // The clipboard takes ownership of the mime data here, so it must not be used or deleted
    // afterwards.
    m_clipboard->setMimeData(mime, QClipboard::Clipboard);

    // setMimeData reports no failure, so the content is read back and compared.
    const QMimeData* back = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!back || back->data(animatedImageClipboardFormat.mimeType) != bytes || !back->urls().contains(url))
        return fail();
    // The GIF stays in the cache: the clipboard refers to it.
    m_reservedPath.clear();
    m_lock.reset();
    return true;
}

void AnimatedImageClipboardService::releaseGifPath(const QString& path)
{
    if (m_reservedPath.isEmpty() || path != m_reservedPath)
        return;
    // A copy that failed at the read-back may still have left this file's URL on the clipboard;
    // deleting the file would break that paste.
    if (!clipboardLocalFiles().contains(QDir::cleanPath(path)))
        QFile::remove(path);
    // The path argument may refer to m_reservedPath itself, as in the destructor, so it must not
    // be read after this line.
    m_reservedPath.clear();
    m_lock.reset();
}

} // namespace vorlane::ui
