/*
 * Lists the pictures of one asset folder as file URLs, shuffles them and steps through them in a
 * circle. A refresh replaces the whole list and returns to its first entry, while the two select
 * methods move only the index. Until the first refresh the list is empty and the current URL is an
 * empty string.
 */
#include "app/ui/images/ImageResourceModel.h"

#include "app/ui/assets/AssetPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

bool isPicture(const QString& name)
{
    const QString lower = name.toLower();
    return lower.endsWith(u".jpg"_s) || lower.endsWith(u".jpeg"_s) || lower.endsWith(u".png"_s);
}

} // namespace

ImageResourceModel::ImageResourceModel(const QString& relativeFolder, QObject* parent)
    : QObject(parent)
    , m_relativeFolder(relativeFolder)
{
}

QString ImageResourceModel::currentImageUrl() const
{
    return m_currentIndex >= 0 && m_currentIndex < m_resources.size() ? m_resources.at(m_currentIndex) : QString();
}

void ImageResourceModel::refresh()
{
    const QString folder = assetFilePath(m_relativeFolder);
    QStringList pictures;
    // Without an asset directory the path is empty, which lists nothing.
    const QDir dir(folder);
    // QDir reads an empty path as the working directory, so exists() alone would let pictures from
    // there in.
    if (!folder.isEmpty() && dir.exists()) {
        const QFileInfoList files
            = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files) {
            if (isPicture(file.fileName()))
                pictures.append(QUrl::fromLocalFile(file.absoluteFilePath()).toString());
        }
    }
    QRandomGenerator* random = QRandomGenerator::global();
    // Fisher-Yates shuffle from the end. The 64-bit product scales a 32-bit random number to 0..i:
    // with i = 3 and v = 2^31, (v * 4) >> 32 is 2.
    for (qsizetype i = pictures.size() - 1; i >= 1; --i) {
        const quint64 v = random->generate();
        const auto j = qsizetype((v * quint64(i + 1)) >> 32);
        pictures.swapItemsAt(i, j);
    }
    const bool countChanged = pictures.size() != m_resources.size();
    m_resources = pictures;
    m_currentIndex = m_resources.isEmpty() ? -1 : 0;
    if (countChanged)
        emit resourcesChanged();
    // Sent even when the count is unchanged, since the shuffle can put another picture first.
    emit currentChanged();
}

void ImageResourceModel::selectNextResource()
{
    const int count = resourceCount();
    if (count < 2)
        return;
    m_currentIndex = (m_currentIndex + 1) % count;
    emit currentChanged();
}

void ImageResourceModel::selectPreviousResource()
{
    const int count = resourceCount();
    if (count < 2)
        return;
    // Adding count keeps the dividend from going negative: from index 0 of 5, (0 + 5 - 1) % 5 is
    // 4.
    m_currentIndex = (m_currentIndex + count - 1) % count;
    emit currentChanged();
}

} // namespace vorlane::ui
