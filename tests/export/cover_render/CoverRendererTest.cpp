#include "export/cover/CoverChartImageProvider.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/CoverRenderer.h"

#include "app/runtime/export/IntroBanner.h"
#include "app/runtime/media/files/MediaFileFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTemporaryDir>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Static QML plugins need a reference from the program, or the linker may drop them and the QML
// imports fail.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;

namespace {

// A file that cannot be opened gives empty bytes, which both format checks below reject.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The colour type byte of a PNG's IHDR: 2 RGB, 6 RGBA; -1 when not a PNG.
int pngColourType(const QByteArray& bytes)
{
    // The byte sits after 8 signature bytes, the chunk's 4 length and 4 type bytes, width and
    // height at 4 each and 1 byte of bit depth: 8 + 4 + 4 + 4 + 4 + 1 = 25. Hence at least 26
    // bytes are needed.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.size() < 26)
        return -1;
    return static_cast<unsigned char>(bytes.at(25));
}

bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8\xFF"); }

class CoverRender : public ::testing::Test {
protected:
    CoverRender()
    {
        // With the card hidden, the pixel checks see only the square and the background.
        model.layerByKey(u"card"_s)->setVisible(false);
        inputs.coverTemplate = vorlane::runtime::loadBannerTemplate();
        // An opaque square in the middle of the cover.
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(QColor(0xE0, 0x40, 0x20));
        picturePath = folder.filePath(u"square.png"_s);
        picture.save(picturePath);
        CoverLayer* square = model.addImageLayer(picturePath);
        square->setContentAspect(1.0);
        square->setSizeFraction(0.5);
    }
    QStringList filesIn(const QString& path) const
    {
        // Hidden and system entries count too, so a staged file left under a dot name would be
        // found.
        return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Declared first and so destroyed last: the picture file outlives the model that refers to it.
    QTemporaryDir folder;
    CoverLayoutModel model;
    CoverComposerInputs inputs;
    QString picturePath;
};

TEST_F(CoverRender, NamesAndFormatsFollowTheSuffixAndTheBackground)
{
    struct Case {
        const char* name;
        const char* file;
        bool transparent;
        const char* written;
        int pngType; // -1: JPEG
    };
    // PNG and JPEG suffixes are kept as typed, upper case included. A transparent cover asked for
    // as .jpeg becomes .png, because JPEG has no alpha. A missing suffix becomes .jpg or .png by
    // background, and an unknown one stays and gains a second: cover.webp turns into
    // cover.webp.jpg. Each case has its own folder, so names cannot collide and the file count at
    // the end of the loop is exact.
    const Case cases[] = {
        { "PNG opaque", "a/cover.PNG", false, "a/cover.PNG", 2 },
        { "PNG transparent", "b/cover.PNG", true, "b/cover.PNG", 6 },
        { "jpeg transparent", "c/cover.jpeg", true, "c/cover.png", 6 },
        { "jpeg opaque", "d/cover.jpeg", false, "d/cover.jpeg", -1 },
        { "no suffix opaque", "e/cover", false, "e/cover.jpg", -1 },
        { "no suffix transparent", "f/cover", true, "f/cover.png", 6 },
        { "other suffix", "g/cover.webp", false, "g/cover.webp.jpg", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inputs.backgroundMode = c.transparent ? 2 : 0;
        const CoverImageExportResult result
            = exportCoverImage(&model, inputs, QSize(64, 48), folder.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(result.ok) << qPrintable(result.error);
        EXPECT_EQ(result.path, folder.filePath(QString::fromLatin1(c.written)));
        const QByteArray bytes = fileBytes(result.path);
        if (c.pngType < 0) {
            EXPECT_TRUE(isJpeg(bytes));
        } else {
            EXPECT_EQ(pngColourType(bytes), c.pngType);
        }
        const QImage image(result.path);
        EXPECT_EQ(image.size(), QSize(64, 48));
        // In 64 x 48 the point (2, 2) lies outside the square and must be fully clear; (32, 24) is
        // the centre, where the square's red of 0xE0 clears the 0xC0 bound.
        if (c.transparent) {
            EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
            EXPECT_EQ(qAlpha(image.pixel(32, 24)), 255);
            EXPECT_GT(qRed(image.pixel(32, 24)), 0xC0);
        }
        // Nothing but the image: the staged file was moved in.
        EXPECT_EQ(filesIn(QFileInfo(result.path).absolutePath()).size(), 1);
    }
}

TEST_F(CoverRender, ExistingFilesAreNeverReplaced)
{
    const QString jpg = folder.filePath(u"cover.jpg"_s);
    const QString first = folder.filePath(u"cover(1).jpg"_s);
    for (const QString& path : { jpg, first }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file holds its own path as content, so the comparison at the end shows if either
        // was overwritten.
        file.write(path.toUtf8());
    }
    const CoverImageExportResult result = exportCoverImage(&model, inputs, QSize(64, 48), jpg);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    // The plain name and (1) are both taken, so the count moves on to (2).
    EXPECT_EQ(result.path, folder.filePath(u"cover(2).jpg"_s));
    EXPECT_TRUE(isJpeg(fileBytes(result.path)));
    EXPECT_EQ(fileBytes(jpg), jpg.toUtf8());
    EXPECT_EQ(fileBytes(first), first.toUtf8());
}

TEST_F(CoverRender, BadPathsTemplatesAndAFailedMoveLeaveNoImage)
{
    // A path of blanks alone counts as no path, yet the error repeats it untrimmed, all three
    // blanks included.
    CoverImageExportResult result = exportCoverImage(&model, inputs, QSize(64, 48), u"   "_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"invalid output file:    "_s);
    // A trailing slash leaves no file name to write to.
    result = exportCoverImage(&model, inputs, QSize(64, 48), folder.filePath(u"sub/"_s));
    EXPECT_EQ(result.error, u"invalid output file: %1"_s.arg(folder.filePath(u"sub/"_s)));
    // A folder that cannot be made: a file stands where it would go.
    QFile blocker(folder.filePath(u"plain"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    result = exportCoverImage(&model, inputs, QSize(64, 48), folder.filePath(u"plain/x/cover.png"_s));
    EXPECT_EQ(result.error, u"invalid output file: %1"_s.arg(folder.filePath(u"plain/x/cover.png"_s)));

    // A copy, so that the template in inputs stays whole for the failed move further down.
    CoverComposerInputs noCard = inputs;
    noCard.coverTemplate.remove(u"card"_s);
    result = exportCoverImage(&model, noCard, QSize(64, 48), folder.filePath(u"t/cover.png"_s));
    EXPECT_EQ(result.error, u"banner template missing or invalid (no \"card\" entry)"_s);
    // The folder made for the output stays.
    EXPECT_TRUE(QFileInfo(folder.filePath(u"t"_s)).isDir());
    EXPECT_TRUE(filesIn(folder.filePath(u"t"_s)).isEmpty());

    // The move into place fails (disk full): no image, no staged file.
    vorlane::media::setMediaFileFaultHook([](vorlane::media::MediaFileOp op, const QString&, const QString&) {
        // Only renames get an error number, so the image is staged as usual and the last step
        // alone fails.
        return op == vorlane::media::MediaFileOp::Rename ? ENOSPC : 0;
    });
    result = exportCoverImage(&model, inputs, QSize(64, 48), folder.filePath(u"full/cover.png"_s));
    // Cleared before any check, since the hook would otherwise stay set for later exports in this
    // process.
    vorlane::media::setMediaFileFaultHook({});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"failed to write image: %1"_s.arg(folder.filePath(u"full/cover.png"_s)));
    EXPECT_TRUE(filesIn(folder.filePath(u"full"_s)).isEmpty()) << qPrintable(filesIn(folder.filePath(u"full"_s)).join(u' '));
}

TEST_F(CoverRender, RendersAtExactlyTheAskedSizeWithoutAnyWindow)
{
    QString error;
    // An empty size is raised to 1 x 1 instead of being refused.
    QImage image = renderCoverComposition(&model, inputs, QSize(0, 0), &error);
    ASSERT_FALSE(image.isNull()) << qPrintable(error);
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);

    // Opaque: black under the dim where no layer is, the picture in the middle.
    inputs.jacketImage = folder.filePath(u"missing.png"_s);
    image = renderCoverComposition(&model, inputs, QSize(300, 200), &error);
    ASSERT_EQ(image.size(), QSize(300, 200)) << qPrintable(error);
    EXPECT_LE(qRed(image.pixel(5, 5)), 8);
    // (150, 100) is the centre of 300 x 200. The square's fill has red 0xE0 and blue 0x20, so the
    // bounds 0xC0 and 0x40 tell it from both black and grey.
    EXPECT_GT(qRed(image.pixel(150, 100)), 0xC0);
    EXPECT_LT(qBlue(image.pixel(150, 100)), 0x40);

    // No window of this process ever reaches the X server, during and after renders.
    for (QWindow* window : QGuiApplication::allWindows())
        EXPECT_EQ(window->handle(), nullptr) << qPrintable(window->objectName());
    QProcess tree;
    tree.start(u"xwininfo"_s, { u"-root"_s, u"-tree"_s });
    // Where the tool cannot be started or does not finish in 10 s, the window tree is not checked.
    if (tree.waitForFinished(10000)) {
        // Every Qt program on X keeps an unmapped 3 x 3 clipboard helper; nothing else may appear.
        const QStringList lines = QString::fromLocal8Bit(tree.readAllStandardOutput()).split(u'\n');
        for (const QString& line : lines) {
            if (line.contains(u"Qt Selection Owner"_s))
                continue;
            EXPECT_FALSE(line.contains(QCoreApplication::applicationName())) << qPrintable(line);
            EXPECT_FALSE(line.contains(u"Cover"_s)) << qPrintable(line);
        }
    }
}

TEST_F(CoverRender, ScenePicturesMustBeRegularFilesOrResources)
{
    const QString fifo = folder.filePath(u"jacket.png"_s);
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Takes the place of the QML root. Setting a property that the class does not declare creates
    // a dynamic one, and Qt reports it with this event, so the map ends up with the last value
    // written under each name.
    struct Recorder : QObject {
        QVariantMap written;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::DynamicPropertyChange) {
                const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
                written.insert(QString::fromLatin1(name), property(name));
            }
            return QObject::event(e);
        }
    } root;
    // The blanks around both paths must be trimmed before the file is looked at: the FIFO is then
    // refused and gives an empty URL, while the picture gives a clean local file URL.
    inputs.jacketImage = u"  "_s + fifo;
    inputs.backgroundImage = u"  "_s + picturePath + u"  "_s;
    applyComposerInputs(&root, &model, inputs, true);
    EXPECT_TRUE(root.written.value(u"jacketImage"_s).toUrl().isEmpty());
    EXPECT_EQ(root.written.value(u"backgroundImage"_s).toUrl(), QUrl::fromLocalFile(picturePath));
    EXPECT_EQ(root.written.value(u"activeChartFrameKey"_s).toString(), QString());
    EXPECT_TRUE(root.written.value(u"editable"_s).toBool());
    // A resource path is turned into its qrc URL. The resource is JSON, which shows that the kind
    // of path is tested here and not the content.
    inputs.jacketImage = u":/intro/templates/darovu_banner.json"_s;
    applyComposerInputs(&root, &model, inputs, false);
    EXPECT_EQ(root.written.value(u"jacketImage"_s).toUrl(), QUrl(u"qrc:/intro/templates/darovu_banner.json"_s));

    // A render with the FIFO as jacket finishes instead of blocking.
    inputs.jacketImage = fifo;
    QString error;
    EXPECT_EQ(renderCoverComposition(&model, inputs, QSize(40, 30), &error).size(), QSize(40, 30)) << qPrintable(error);
}

TEST_F(CoverRender, ChartImagesComeByKeyAndOtherwiseAreTransparent)
{
    // Still and PV frame differ in size and colour, so each answer shows which of the two was
    // served.
    CoverLayer* frame = model.addChartFrameLayer(1.0);
    QImage still(8, 6, QImage::Format_RGB32);
    still.fill(Qt::green);
    model.setLayerImage(frame->key(), still);
    QImage pv(10, 4, QImage::Format_RGB32);
    pv.fill(Qt::blue);
    model.setLayerPvFrame(frame->key(), pv);

    auto model2 = std::make_unique<CoverLayoutModel>();
    CoverChartImageProvider provider(&model);
    CoverChartImageProvider orphan(model2.get());
    // The model dies before its provider is asked; the provider must notice this and not follow a
    // dangling pointer.
    model2.reset();
    struct Case {
        CoverChartImageProvider* provider;
        QString id;
        QSize size;
        QColor colour;
    };
    // Anything from the question mark on is dropped before the lookup. The pv/ prefix selects the
    // PV frame and matches in lower case only, so PV/ finds nothing. Every miss gives one
    // transparent pixel, and the requested 500 x 500 never scales the result.
    const Case cases[] = {
        { &provider, frame->key() + u"?r=3"_s, { 8, 6 }, Qt::green },
        { &provider, u"pv/"_s + frame->key(), { 10, 4 }, Qt::blue },
        { &provider, u"PV/"_s + frame->key(), { 1, 1 }, Qt::transparent },
        { &provider, u"unknown?r=1"_s, { 1, 1 }, Qt::transparent },
        { &orphan, frame->key(), { 1, 1 }, Qt::transparent },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.id));
        QSize size;
        const QImage image = c.provider->requestImage(c.id, &size, QSize(500, 500));
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(image.pixelColor(0, 0).rgba(), c.colour.rgba());
    }
    EXPECT_EQ(provider.imageType(), QQuickImageProvider::Image);
    EXPECT_EQ(provider.flags(), QQmlImageProviderBase::Flags());
    // A null engine must be accepted quietly; reaching the next line is the check.
    installCoverChartImageProvider(nullptr, &model);
    QQmlEngine engine;
    installCoverChartImageProvider(&engine, &model);
    EXPECT_NE(engine.imageProvider(u"coverchart"_s), nullptr);
}

// A full-size cover with the card, saved beside the test program for looking at.
TEST_F(CoverRender, AFullSizeCoverMatchesTheAskedSize)
{
    CoverLayer* card = model.layerByKey(u"card"_s);
    card->setVisible(true);
    card->setNx(0.3);
    QImage jacket(600, 600, QImage::Format_RGB32);
    QPainter painter(&jacket);
    QLinearGradient fill(0, 0, 600, 600);
    fill.setColorAt(0.0, QColor(0x18, 0x6C, 0x9E));
    fill.setColorAt(1.0, QColor(0xF2, 0xB1, 0x4C));
    painter.fillRect(jacket.rect(), fill);
    // The painter must let go of the image before it is saved below.
    painter.end();
    inputs.jacketImage = folder.filePath(u"jacket.png"_s);
    ASSERT_TRUE(jacket.save(inputs.jacketImage));
    inputs.cardShadowEnabled = true;
    inputs.trackOverrides = { { u"title"_s, u"Glass Orbit"_s }, { u"artist"_s, u"Lumen Field"_s },
        { u"level"_s, u"13+"_s }, { u"difficulty"_s, u"MASTER"_s } };
    const QString out = QCoreApplication::applicationDirPath() + u"/cover_render_pictures"_s;
    QDir().mkpath(out);
    // Clears the pictures of an earlier run. With an old cover.png in place the export would
    // choose a numbered name instead; it makes the folder again itself.
    QDir(out).removeRecursively();
    const CoverImageExportResult result = exportCoverImage(&model, inputs, QSize(2560, 1440), out + u"/cover.png"_s);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    const QImage image(result.path);
    EXPECT_EQ(image.size(), QSize(2560, 1440));
    EXPECT_FALSE(image.hasAlphaChannel());
    // The card's purple frame left of centre, the dimmed jacket elsewhere.
    const QColor corner = image.pixelColor(2540, 20);
    EXPECT_LT(corner.red() + corner.green() + corner.blue(), 3 * 0xC0);
}

} // namespace
