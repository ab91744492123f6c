/*
 * Checks the image provider that turns a cover file into a rounded square thumbnail. An id is a
 * corner radius, given as a fraction of the thumbnail size, then a slash and the encoded file
 * path. The generated cover has coloured side bands, so a wrong crop shows up as red or blue
 * pixels. Malformed ids and missing files must give a null image.
 */
#include "app/ui/library/ChartLibraryCoverProvider.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// The URL-safe alphabet has no slash, so the key cannot be confused with the separator after the
// radius.
QString keyOf(const QString& path)
{
    return QString::fromLatin1(
        path.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A 300 × 200 cover: red and blue bands of 50 px left and right of a green square.
QString writeCover(const QTemporaryDir& dir, const char* format)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    painter.fillRect(0, 0, 50, 200, Qt::red);
    painter.fillRect(250, 0, 50, 200, Qt::blue);
    // Painting must be finished before the image is saved.
    painter.end();
    const QString path = dir.filePath(u"bg."_s + QString::fromLatin1(format).toLower());
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed save is
    // recorded and the test goes on.
    EXPECT_TRUE(image.save(path, format, 95));
    return path;
}

// JPEG does not keep colours exactly, so each channel may differ by up to 39.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST(ChartLibraryCoverProvider, ARoundedThumbnailOfTheCentredSquare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChartLibraryCoverProvider provider;
    for (const char* format : { "PNG", "JPG" }) {
        const QString key = keyOf(writeCover(dir, format));
        QSize size;
        // 0.125 × 96 gives a radius of 12 px.
        const QImage image = provider.requestImage(u"0.125/"_s + key, &size, QSize(96, 96));
        ASSERT_EQ(image.size(), QSize(96, 96)) << format;
        EXPECT_EQ(size, QSize(96, 96));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner, " << format;
        EXPECT_EQ(qAlpha(image.pixel(95, 95)), 0) << format;
        // The centre of this pixel lies 9.5 px from the corner circle's centre on both axes, about
        // 13.4 px away and so beyond the radius of 12.
        EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0) << "inside a 12 px radius";
        // Only the green square is shown, edge to edge.
        for (const QPoint p : { QPoint(48, 48), QPoint(1, 48), QPoint(94, 48), QPoint(48, 1) }) {
            EXPECT_EQ(qAlpha(image.pixel(p)), 255) << format;
            EXPECT_TRUE(near(image.pixelColor(p), Qt::green)) << format << " at " << p.x() << "," << p.y();
        }
    }

    // Uses the PNG left over from the first round of the loop.
    const QString key = keyOf(dir.filePath(u"bg.png"_s));
    QSize size;
    EXPECT_EQ(provider.requestImage(u"0.25/"_s + key, &size, QSize()).size(), QSize(96, 96)) << "default size";
    EXPECT_EQ(provider.requestImage(u"0/"_s + key, nullptr, QSize(40, 30)).size(), QSize(40, 30));
    // In order: radius too large, radius negative, radius not a number, no radius part, empty key,
    // and a path without a file.
    const QString refused[] = {
        u"0.6/"_s + key,
        u"-0.1/"_s + key,
        u"wide/"_s + key,
        key,
        u"0.1/"_s,
        u"0.1/"_s + keyOf(dir.filePath(u"missing.png"_s)),
    };
    for (const QString& id : refused)
        EXPECT_TRUE(provider.requestImage(id, nullptr, QSize(96, 96)).isNull()) << id.toStdString();
}
