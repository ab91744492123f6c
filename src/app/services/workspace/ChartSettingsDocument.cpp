#include "app/services/workspace/ChartSettingsDocument.h"

#include "app/services/workspace/ChartFolderLayout.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace vorlane {

QString chartSettingsDocumentPath(const QString& chartFilePath)
{
    if (chartFilePath.isEmpty())
        return {};
    const QDir side(QDir(QFileInfo(QDir::cleanPath(chartFilePath)).absolutePath()).filePath(chartSideFolderName.toString()));
    return side.filePath(u"vorlane_settings.json"_s);
}

int readLastOpenedDifficulty(const QString& chartFilePath)
{
    const QString path = chartSettingsDocumentPath(chartFilePath);
    if (path.isEmpty())
        return 0;
    // Only a regular file is read: a FIFO in its place would hold the open.
    QFile file;
    if (!platform::openRegularFile(file, path, QIODevice::Text))
        return 0;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return 0;
    // A whole number only: 2.5, "5" and out-of-range values read as none.
    const qint64 difficulty = document.object().value(u"last_opened_difficulty"_s).toInteger(0);
    return difficulty >= 1 && difficulty <= 7 ? int(difficulty) : 0;
}

} // namespace vorlane
