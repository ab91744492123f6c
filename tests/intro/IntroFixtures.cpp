/*
 * Builds the inputs the intro tests feed to the overlay: the template as a map, a jacket picture
 * on disk and the texts of a track. A step that fails in here is recorded as a test failure, yet
 * the helper still returns a value.
 */
#include "IntroFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace vorlane::test {

QVariantMap shippedBannerTemplate()
{
    QFile file(QStringLiteral(":/intro/templates/darovu_banner.json"));
    // The ASSERT macros need a void function, hence EXPECT; without the resource the parse ends in
    // an empty map.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the banner template resource is missing";
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

QString writeJacket(const QString& folder)
{
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 600, 600);
    fill.setColorAt(0.0, QColor(0x18, 0x6C, 0x9E));
    fill.setColorAt(1.0, QColor(0xF2, 0xB1, 0x4C));
    // A new QImage starts with undefined pixels, so this fill has to cover the whole picture
    // before the circles go on.
    painter.fillRect(image.rect(), fill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QPointF(300, 300), 170, 170);
    painter.setBrush(QColor(0x23, 0x1A, 0x4E));
    painter.drawEllipse(QPointF(300, 300), 90, 90);
    // Ends the painting before the image is read for saving.
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("jacket.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

QVariantMap bannerTrack(const QString& level, const QString& title)
{
    return {
        { QStringLiteral("title"), title },
        { QStringLiteral("artist"), QStringLiteral("Lumen Field") },
        { QStringLiteral("designer"), QStringLiteral("Kestrel") },
        { QStringLiteral("level"), level },
        { QStringLiteral("difficulty"), QStringLiteral("MASTER") },
        { QStringLiteral("bpm"), QStringLiteral("182") },
        { QStringLiteral("mode"), QStringLiteral("DX") },
    };
}

} // namespace vorlane::test
