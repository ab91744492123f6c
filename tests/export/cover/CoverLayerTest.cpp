/*
 * Pins down how a single cover layer behaves as a Qt object: its property list, what its setters
 * store, and when its signals fire. Setter rules run from a table, written and read by property
 * name through the meta-object, with a fresh layer and a signal spy for each row. The frame
 * background test follows the coupling of flag, mode and transparency through one sequence of
 * calls, so its signal counts build on each other. The file tests work in a temporary folder and
 * check that image and font paths yield a source URL only for regular files.
 */
#include "export/cover/CoverLayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The font test needs this file to be installed and stops with a message when it is not.
const QString kSystemFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;

// Returns the path so that the call can be used directly where a path is needed. A failed save is
// reported, but the path is returned all the same.
QString writePng(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path, "PNG", 100)) << path.toStdString(); // stored, not squeezed: quick to write
    return path;
}

// Opening a pipe for reading normally waits until someone opens it for writing, and nobody does so
// here. Code that opens it without checking the file type first would hang. mkfifo() fails on an
// existing name, so each call needs a new one.
QString makeFifo(const QString& path)
{
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// An unknown name gives index -1 and with it an invalid property, whose read and write fail.
QMetaProperty property(const QObject& object, const char* name)
{
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

// Counts how often the property's notify signal fires.
std::unique_ptr<QSignalSpy> notifySpy(const QObject& object, const char* name)
{
    const QMetaProperty p = property(object, name);
    EXPECT_TRUE(p.hasNotifySignal()) << name;
    // A QSignalSpy is a QObject and can be neither copied nor moved, hence the pointer.
    return std::make_unique<QSignalSpy>(&object, p.notifySignal());
}

// Adding, removing or moving a property or signal breaks this test on purpose: the names and their
// order are both compared.
TEST(CoverLayerTest, MetaObjectListsPropertiesAndSignalsInTheirFixedOrder)
{
    CoverLayer layer;
    const QMetaObject* meta = layer.metaObject();
    QStringList properties;
    // Starting at the offset skips what QObject itself declares, such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        properties.append(QString::fromLatin1(meta->property(i).name()));
    const QStringList expected = u"key kind label nx ny sizeFraction rotation z visible locked opacity frameSeconds "
                                 u"frameBgEnabled frameBgMode frameBgBrightness frameBgTransparency frameStyle "
                                 u"imageRevision pvFrameRevision imagePath text fontPath textColor textStrokeEnabled "
                                 u"textStrokeColor textStrokeWidth textShadowEnabled textShadowColor "
                                 u"textShadowOpacity textShadowBlur textShadowOffsetX textShadowOffsetY textBold "
                                 u"contentAspect imageSource fontSource"_s.split(u' ');
    EXPECT_EQ(properties, expected);

    QStringList signalNames;
    int writable = 0;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signalNames.append(QString::fromLatin1(meta->method(i).name()));
    }
    // The expected signals are derived from the properties: each notify signal is called like its
    // property plus "Changed", and the signals are declared in the order of the properties.
    QStringList expectedSignals;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        writable += p.isWritable() ? 1 : 0;
        if (p.hasNotifySignal())
            expectedSignals.append(QString::fromLatin1(p.name()) + u"Changed"_s);
        // Exactly the first three, key, kind and label, are constant.
        EXPECT_EQ(p.isConstant(), i - meta->propertyOffset() < 3) << p.name();
    }
    EXPECT_EQ(signalNames, expectedSignals);
    // The list above has 36 properties; less the three constant ones, 33 signals remain.
    EXPECT_EQ(signalNames.size(), 33); // the 31 of the layer and the two source URLs
    EXPECT_EQ(writable, 29);
}

// One row of the setter table. The stored value is the one read after the last write, and the
// signal count covers all writes of the row.
struct SetterCase {
    const char* property;
    QVariantList values; // written one after the other
    QVariant stored;
    int emitted;
};

TEST(CoverLayerTest, SettersClampNormaliseAndNotifyOnlyOnRealChange)
{
    // With nx, 2.0 is clamped to 1.5 and announced, and writing 1.5 after it changes nothing, so
    // one signal remains. Rotation wraps into the range above -180 up to and including 180: 540 -
    // 360 = 180, 190 - 360 = -170, and -180 becomes 180. NaN and infinity are not clamped to a
    // bound but leave a fresh layer at its default. An unknown mode falls back to "image". The
    // stroke and shadow colours must be valid colours, while textColor takes any string.
    const QList<SetterCase> cases = {
        { "nx", { 2.0 }, 1.5, 1 },
        { "nx", { 2.0, 1.5 }, 1.5, 1 },
        { "nx", { 0.5 + 1e-14 }, 0.5, 0 }, // fuzzy-equal to the default
        { "nx", { kNaN }, 0.5, 0 },
        { "ny", { kInf }, 0.5, 0 },
        { "sizeFraction", { 0.0 }, 0.05, 1 },
        { "opacity", { -1.0 }, 0.0, 1 },
        { "opacity", { 0.0, 1e-300 }, 1e-300, 2 }, // zero equals only zero
        { "rotation", { 540.0 }, 180.0, 1 },
        { "rotation", { -180.0 }, 180.0, 1 },
        { "rotation", { 190.0 }, -170.0, 1 },
        { "rotation", { 359.9999999 }, 0.0, 0 },
        { "rotation", { kNaN }, 0.0, 0 },
        { "frameSeconds", { 2.0, -3.0 }, 0.0, 2 },
        { "textShadowBlur", { 150.0 }, 100.0, 1 },
        { "textShadowBlur", { kInf }, 8.0, 0 },
        { "textShadowOffsetX", { -500.0 }, -200.0, 1 },
        { "textShadowOffsetX", { -kInf }, 3.0, 0 },
        { "textStrokeWidth", { 2.0 + 1e-14 }, 2.0 + 1e-14, 1 }, // compared exactly
        { "contentAspect", { 0.0 }, 0.02, 1 },
        { "contentAspect", { 1000.0 }, 50.0, 1 },
        { "frameBgMode", { u"video"_s }, u"pv"_s, 1 },
        { "frameBgMode", { u"pv"_s, u"Video"_s }, u"image"_s, 2 },
        { "frameBgMode", { u"jacket"_s }, u"image"_s, 0 },
        { "frameBgMode", { u"pvFit"_s, u""_s }, u"image"_s, 2 },
        { "textStrokeColor", { u"no such colour"_s }, u"#000000"_s, 0 },
        { "textStrokeColor", { u"red"_s }, u"red"_s, 1 },
        { "textShadowColor", { u"#12345"_s }, u"#000000"_s, 0 },
        { "textColor", { u"no such colour"_s }, u"no such colour"_s, 1 },
    };
    for (const SetterCase& c : cases) {
        // A new layer per row, because many expected values and counts depend on the defaults.
        CoverLayer layer;
        const auto spy = notifySpy(layer, c.property);
        for (const QVariant& value : c.values)
            ASSERT_TRUE(property(layer, c.property).write(&layer, value)) << c.property;
        const QVariant stored = property(layer, c.property).read(&layer);
        const std::string what = std::string(c.property) + " after " + QVariant(c.values).toString().toStdString();
        // Doubles are compared within 4 units in the last place. That is still fine enough to tell
        // 2.0 + 1e-14 from 2.0, since one unit at 2.0 is about 4.4e-16.
        if (c.stored.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(stored.toDouble(), c.stored.toDouble()) << what;
        else
            EXPECT_EQ(stored, c.stored) << what;
        EXPECT_EQ(spy->count(), c.emitted) << what;
    }

    // Just below a full turn from 0 wraps to about -1e-7, under the threshold.
    CoverLayer layer;
    // Starting at 90 makes the change large enough to be stored. The table row with the same angle
    // starts at 0, where the wrapped value counts as equal and is dropped.
    layer.setRotation(90.0);
    layer.setRotation(359.9999999);
    EXPECT_NEAR(layer.rotation(), -1e-7, 1e-12);
}

// The flag and the mode are two views of one setting, so a write to either must keep the other in
// step and announce only what really changed.
TEST(CoverLayerTest, FrameBackgroundModeAndFlagDescribeOneChoice)
{
    CoverLayer layer;
    QSignalSpy enabled(&layer, &CoverLayer::frameBgEnabledChanged);
    QSignalSpy mode(&layer, &CoverLayer::frameBgModeChanged);
    QSignalSpy transparency(&layer, &CoverLayer::frameBgTransparencyChanged);

    // Switching off changes three properties at once: the flag, the mode and the transparency,
    // which goes to 1. Each is announced once.
    layer.setFrameBgEnabled(false);
    EXPECT_FALSE(layer.frameBgEnabled());
    EXPECT_EQ(layer.frameBgMode(), u"transparent");
    EXPECT_DOUBLE_EQ(layer.frameBgTransparency(), 1.0);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(transparency.count(), 1);

    layer.setFrameBgEnabled(true);
    EXPECT_TRUE(layer.frameBgEnabled());
    EXPECT_EQ(layer.frameBgMode(), u"image");
    // Switching on again does not bring the old transparency back; it stays at 1 and is not
    // announced.
    EXPECT_DOUBLE_EQ(layer.frameBgTransparency(), 1.0);
    EXPECT_EQ(enabled.count(), 2);
    EXPECT_EQ(transparency.count(), 1);

    // Already on, but "on" still means the picture, not the video.
    layer.setFrameBgMode(u"pvFit"_s);
    EXPECT_EQ(enabled.count(), 2);
    layer.setFrameBgEnabled(true);
    EXPECT_EQ(layer.frameBgMode(), u"image");
    EXPECT_EQ(enabled.count(), 2);

    // A mode sets the flag but leaves the transparency alone.
    layer.setFrameBgTransparency(0.4);
    layer.setFrameBgMode(u"clear"_s);
    EXPECT_EQ(layer.frameBgMode(), u"transparent");
    EXPECT_FALSE(layer.frameBgEnabled());
    EXPECT_DOUBLE_EQ(layer.frameBgTransparency(), 0.4);
    // "video" is stored as "pv", just as "clear" above is stored as "transparent".
    layer.setFrameBgMode(u"video"_s);
    EXPECT_TRUE(layer.frameBgEnabled());
    EXPECT_EQ(layer.frameBgMode(), u"pv");
}

// Gives each test its own temporary folder, removed with the fixture. path() only joins names and
// creates nothing. If the folder cannot be made, the failed assertion in SetUp() keeps the test
// body from running.
class CoverLayerFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(CoverLayerFileTest, ImagePathTakesTheAspectOfRegularFilesOnly)
{
    const QString wide = writePng(path(u"wide.png"_s), 1920, 1080);
    CoverLayer layer;
    QSignalSpy source(&layer, &CoverLayer::imageSourceChanged);
    layer.setImagePath(wide);
    EXPECT_DOUBLE_EQ(layer.contentAspect(), 1920.0 / 1080.0);
    EXPECT_EQ(layer.imageSource(), QUrl::fromLocalFile(wide));
    EXPECT_EQ(source.count(), 1);

    // Missing files, folders and FIFOs keep the aspect, give no source, and do not block.
    const QString fifo = makeFifo(path(u"pipe.png"_s));
    QDir().mkpath(path(u"folder.png"_s));
    for (const QString& unusable : { path(u"missing.png"_s), path(u"folder.png"_s), fifo }) {
        QElapsedTimer timer;
        timer.start();
        layer.setImagePath(unusable);
        EXPECT_LT(timer.elapsed(), 1000) << unusable.toStdString();
        EXPECT_EQ(layer.imagePath(), unusable);
        EXPECT_DOUBLE_EQ(layer.contentAspect(), 1920.0 / 1080.0) << unusable.toStdString();
        EXPECT_TRUE(layer.imageSource().isEmpty()) << unusable.toStdString();
    }
    // One signal for the first picture and one when the missing file cleared the source. The
    // folder and the pipe found it empty already and added none.
    EXPECT_EQ(source.count(), 2);

    // The same path is looked at again once the file is there.
    const QString later = path(u"later.png"_s);
    // The order matters: the path is set while the file is missing, the picture is written, and
    // the spy starts just before the second call. The path itself then does not change, yet the
    // aspect becomes 300 / 600 = 0.5.
    layer.setImagePath(later);
    writePng(later, 300, 600);
    QSignalSpy pathChanged(&layer, &CoverLayer::imagePathChanged);
    layer.setImagePath(later);
    EXPECT_EQ(pathChanged.count(), 0);
    EXPECT_DOUBLE_EQ(layer.contentAspect(), 0.5);
    EXPECT_EQ(layer.imageSource(), QUrl::fromLocalFile(later));

    // A regular file whose size cannot be read gives aspect 1.
    const QString notImage = path(u"notes.png"_s);
    QFile file(notImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, not a picture");
    // Closing flushes the text to disk before the layer looks at the file.
    file.close();
    layer.setImagePath(notImage);
    EXPECT_DOUBLE_EQ(layer.contentAspect(), 1.0);
}

TEST_F(CoverLayerFileTest, FontSourceNamesOnlyRegularFiles)
{
    ASSERT_TRUE(QFileInfo(kSystemFont).isFile()) << "the DejaVu fonts are missing";
    CoverLayer layer;
    QSignalSpy source(&layer, &CoverLayer::fontSourceChanged);
    layer.setFontPath(kSystemFont);
    EXPECT_EQ(layer.fontSource(), QUrl::fromLocalFile(kSystemFont));
    layer.setFontPath(makeFifo(path(u"font.ttf"_s)));
    EXPECT_TRUE(layer.fontSource().isEmpty());
    layer.setFontPath(QString());
    EXPECT_TRUE(layer.fontSource().isEmpty());
    // Set by the font, cleared by the pipe; the empty path changes nothing more.
    EXPECT_EQ(source.count(), 2);
}

} // namespace
