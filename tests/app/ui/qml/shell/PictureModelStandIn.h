/*
 * Writes small one-colour PNG files into a folder and creates a QML object over their file URLs.
 * The images are saved before the URLs are handed over, and the object's count and current URL are
 * bindings that follow that list.
 */
#pragma once

#include "QmlHarness.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace vorlane::test {

// A stand-in for the picture model over `count` pictures generated in the
// folder's "comics"; it counts its refreshes and steps through its pictures.
inline QObject* makePictureModel(QmlHarness& qml, const QTemporaryDir& folder, int count)
{
    using namespace Qt::StringLiterals;
    QStringList urls;
    QDir().mkpath(folder.filePath(u"comics"_s));
    for (int i = 0; i < count; ++i) {
        QImage image(60, 40, QImage::Format_RGB32);
        // Each step turns the hue by 60 degrees: picture 0 is red, 1 yellow, 2 green. Hues run
        // from 0 to 359, so six pictures (hue 300 for the last) fit.
        image.fill(QColor::fromHsv(i * 60, 200, 200));
        const QString path = folder.filePath(u"comics/%1.png"_s.arg(i));
        image.save(path);
        urls.append(QUrl::fromLocalFile(path).toString());
    }
    // Both steps wrap round: with three pictures, next from index 2 gives 3 % 3 = 0, and previous
    // from index 0 gives (0 + 3 - 1) % 3 = 2. Stepping needs at least one picture.
    QObject* model = qml.createObject(
        "QtObject { property var urls: []\nproperty int index: 0\nproperty int refreshes: 0\n"
        "readonly property int resourceCount: urls.length\n"
        "readonly property url currentImageUrl: urls.length > 0 ? urls[index] : \"\"\n"
        "function refresh() { refreshes++ }\n"
        "function selectNextResource() { index = (index + 1) % urls.length }\n"
        "function selectPreviousResource() { index = (index + urls.length - 1) % urls.length } }");
    model->setProperty("urls", urls);
    return model;
}

} // namespace vorlane::test
