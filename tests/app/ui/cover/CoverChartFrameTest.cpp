// Chart frames, layouts and presets, and the export run: the real stage stills
// and the real composer render under Xvfb, with a still renderer that records
// or fails on demand where sizes and rollbacks are checked.

#include "CoverSessionFixture.h"

#include "app/runtime/playback/PlaybackControl.h"
#include "app/ui/settings/CoverExportPreferences.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/cover/CoverFramePlaybackController.h"
#include "export/cover/CoverFrameSceneBinder.h"
#include "export/cover/CoverLayer.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/CoverPvFrameSource.h"
#include "export/cover/SceneFrameRenderer.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::cover_export::CoverLayer;
using vorlane::test::CoverSessionTest;
using vorlane::test::readJsonFile;
using vorlane::test::writeFile;

namespace {

// The editor preview's transport as far as an export touches it.
class RecordingPlayback : public PlaybackControl {
public:
    quint32 state = TransportStopped;
    int toggles = 0;

    // Only the transport state is filled in; the other snapshot fields keep their defaults, so
    // code under test gets no useful position from here.
    PlaybackStateSnapshot transportSnapshot() const override
    {
        PlaybackStateSnapshot snapshot;
        snapshot.transportState = state;
        return snapshot;
    }
    bool isCurrentBinding(const PlaybackBindingToken&) const override { return true; }
    // Playing becomes paused, and anything else, stopped included, becomes playing. Code that
    // toggles without looking at the state first would therefore start a paused preview, which the
    // toggle count and the state both reveal.
    void togglePlayback() override
    {
        ++toggles;
        state = state == TransportPlaying ? TransportPaused : TransportPlaying;
    }
    void stopOrPlay() override {}
    void setPlaybackRangeEnabled(bool, double, double) override {}
    void stop() override {}
    void seek(double) override {}
    void beginScrub() override {}
    void updateScrub(double) override {}
    void endScrub(double) override {}
    void setRate(double) override {}
    void adjustRate(int) override {}
};

// Counts and sizes the stills asked of the renderer; fails while `failing` is set.
struct StillRecorder {
    QList<int> sizes;
    bool failing = false;
    bool real = false;

    // The returned function captures this recorder by pointer, so the recorder has to stay alive
    // for as long as the session may ask for a still.
    ui::CoverExportSession::StillRenderer renderer()
    {
        return [this](cover_export::SceneFrameRenderer& renderer, int size, QString* error, double seconds) {
            // Recorded before the failure check, so attempts that fail count as well. The rollback
            // test relies on this to see that both frames were tried.
            sizes.append(size);
            // Failure wins over real rendering when both flags are set.
            if (failing) {
                *error = u"scripted failure"_s;
                return QImage();
            }
            if (real)
                return renderer.renderFrame(size, error, seconds);
            // The scripted still is 16 by 16 whatever was asked for, so tests using it must look
            // at the recorded sizes, not at the size of the image.
            QImage still(16, 16, QImage::Format_ARGB32);
            still.fill(Qt::green);
            return still;
        };
    }
    // Draws `session`'s stills through this recorder and opens difficulty `id`.
    ui::CoverExportSession& open(ui::CoverExportSession& session, int id = 5)
    {
        // Set before the page opens, so that stills drawn while opening already go through this
        // recorder.
        session.setStillRenderer(renderer());
        session.activatePageSession(id);
        return session;
    }
};

QJsonObject layerJson(const ui::CoverExportSession& s, const QString& key)
{
    // An unknown key gives an empty object, so a missing layer shows up as failed value checks
    // instead of a null dereference.
    const CoverLayer* layer = s.layoutModel()->layerByKey(key);
    return layer ? layer->toJson() : QJsonObject();
}

// Keeps the model's stored order, which the tests compare directly. After the preset with a card
// and a chart frame it is "chartFrame" with z 0, then "card" with z 1.
QStringList keysOf(const cover_export::CoverLayoutModel& model)
{
    QStringList keys;
    for (const CoverLayer* layer : model.storedLayers())
        keys.append(layer->key());
    return keys;
}

// Leaves out the background and gives only the mode of the card, so a test can see what an import
// does with absent settings. The card mode "DX" differs from the "auto" of a fresh session and
// thus proves that the file was applied.
QJsonObject layoutDocument(const QJsonArray& layers, int w = 1080, int h = 1080)
{
    return QJsonObject {
        { u"kind"_s, u"vorlane-cover-composition"_s },
        { u"version"_s, 3 },
        { u"size"_s, QJsonObject { { u"w"_s, w }, { u"h"_s, h } } },
        { u"card"_s, QJsonObject { { u"mode"_s, u"DX"_s } } },
        { u"layout"_s, QJsonObject { { u"layers"_s, layers } } },
    };
}

// Visible and at 2 seconds on purpose: when a chart without notes hides the frame or moves it to
// 0, the change is seen. Frames built here share z 3, so their stacking values tie.
QJsonObject frameLayer(const QString& key, double nx)
{
    return QJsonObject { { u"key"_s, key }, { u"kind"_s, u"chartFrame"_s }, { u"nx"_s, nx }, { u"ny"_s, 0.5 },
        { u"sizeFraction"_s, 0.4 }, { u"z"_s, 3 }, { u"visible"_s, true }, { u"frameSeconds"_s, 2.0 } };
}

} // namespace

// Layout files -----------------------------------------------------------------

TEST_F(CoverSessionTest, ALayoutFileHoldsTheDesignWithoutTheOutputFile)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    // The name is given without a suffix; the checks below look for the file with ".vorcover"
    // added.
    s.writeLayoutFile(root.filePath(u"cover-layout"_s));
    const QString path = root.filePath(u"cover-layout.vorcover"_s);
    const QByteArray bytes = test::fileBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.contains("\n    \"")) << "indented";
    const QJsonObject document = QJsonDocument::fromJson(bytes).object();
    // QJsonObject returns its keys sorted, so this proves which keys exist but says nothing about
    // their order in the file. The loop below checks the text for that.
    EXPECT_EQ(document.keys(),
        (QStringList { u"background"_s, u"card"_s, u"kind"_s, u"layout"_s, u"size"_s, u"version"_s }));
    // The text keeps that order too.
    qsizetype last = -1;
    // The line break and exactly four spaces in the search text restrict it to top-level keys,
    // since the "kind" of a layer is indented further. A missing key gives -1, which is not
    // greater than the last position, so absence fails as well.
    for (const char* key : { "\"background\"", "\"card\"", "\"kind\"", "\"layout\"", "\"size\"", "\"version\"" }) {
        const qsizetype at = bytes.indexOf(QByteArray("\n    ") + key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_EQ(document.value("size"_L1).toObject(), (QJsonObject { { u"h"_s, 1080 }, { u"w"_s, 1080 } }));
    EXPECT_EQ(document.value("background"_L1).toObject(),
        (QJsonObject { { u"blur"_s, true }, { u"brightness"_s, 0.45 }, { u"customPath"_s, u""_s },
            { u"mode"_s, u"jacket"_s } }));
    // Compared as a whole object, so a card setting added to or dropped from the file format fails
    // here.
    EXPECT_EQ(document.value("card"_L1).toObject(),
        (QJsonObject { { u"mode"_s, u"auto"_s }, { u"shadow"_s, false }, { u"levelTextRender"_s, false },
            { u"longText"_s, u"shrink"_s }, { u"fontDisplay"_s, u""_s }, { u"fontBody"_s, u""_s } }));
    const QJsonArray layers = document.value("layout"_L1).toObject().value("layers"_L1).toArray();
    ASSERT_EQ(layers.size(), 1);
    const QJsonObject card = layers.first().toObject();
    // The count covers the fields that are not read one by one below; a new layer field has to be
    // counted here.
    EXPECT_EQ(card.size(), 17);
    EXPECT_EQ(card.value("key"_L1).toString(), u"card"_s);
    EXPECT_EQ(card.value("kind"_L1).toString(), u"card"_s);
    EXPECT_EQ(card.value("label"_L1).toString(), u"Difficulty card"_s);
    EXPECT_DOUBLE_EQ(card.value("nx"_L1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(card.value("ny"_L1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(card.value("sizeFraction"_L1).toDouble(), 0.85);
    EXPECT_DOUBLE_EQ(card.value("rotation"_L1).toDouble(), 0.0);
    EXPECT_EQ(card.value("z"_L1).toInt(), 1);
    EXPECT_TRUE(card.value("visible"_L1).toBool());
    EXPECT_FALSE(card.value("locked"_L1).toBool());
    EXPECT_DOUBLE_EQ(card.value("opacity"_L1).toDouble(), 1.0);
    EXPECT_FALSE(document.contains("outputFile"_L1));
    // The recent list holds the name as written, suffix included, not the name that was passed in.
    EXPECT_EQ(s.recentLayoutFiles(), QStringList { path });

    // The suffix in any case is kept; another suffix gets ".vorcover" after it.
    s.writeLayoutFile(root.filePath(u"x.json"_s));
    EXPECT_TRUE(QFileInfo(root.filePath(u"x.json.vorcover"_s)).isFile());
    s.writeLayoutFile(root.filePath(u"cover-layout.VORCOVER"_s));
    EXPECT_TRUE(QFileInfo(root.filePath(u"cover-layout.VORCOVER"_s)).isFile());
    EXPECT_FALSE(QFileInfo(root.filePath(u"cover-layout.VORCOVER.vorcover"_s)).exists());

    // A write that fails leaves the earlier file untouched.
    const QString blocked = root.filePath(u"blocked"_s);
    // A folder occupying the target name makes the write fail without relying on file permissions,
    // which would not stop a test run as root.
    QDir().mkpath(blocked + u"/cover-layout.vorcover"_s);
    s.writeLayoutFile(blocked + u"/cover-layout"_s);
    EXPECT_EQ(recorder.noticeTexts().last(), u"Save layout|Could not write the layout file."_s);
    EXPECT_TRUE(QFileInfo(blocked + u"/cover-layout.vorcover"_s).isDir());
    EXPECT_EQ(test::fileBytes(path), bytes);
}

// Save and Import of the layout menu go through the file chooser: Save asks
// for a name in the folder of the last layout and writes the file there;
// Import opens the pick and remembers its folder for the next chooser.
TEST_F(CoverSessionTest, SaveAndImportAskForTheLayoutFileWhereTheLastOneWas)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    const QString kept = root.filePath(u"layouts"_s);
    QDir().mkpath(kept);
    // Gives the session a last-used folder; the chooser's start path below is derived from it.
    s.writeLayoutFile(kept + u"/first"_s);

    s.saveLayout();
    QVariantMap request = recorder.lastFileRequest();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Save cover layout"_s);
    EXPECT_TRUE(request.value(u"saveMode"_s).toBool());
    EXPECT_EQ(request.value(u"nameFilters"_s).toStringList(), QStringList { u"Cover layout (*.vorcover)"_s });
    // Only the folder is carried over: the suggested name is "cover-layout.vorcover", not the
    // "first" written before.
    EXPECT_EQ(request.value(u"startPath"_s).toString(), kept + u"/cover-layout.vorcover"_s);
    const QString saved = root.filePath(u"elsewhere/mine"_s);
    QDir().mkpath(root.filePath(u"elsewhere"_s));
    // Added while the chooser is still open. The file then holds two layers, which shows that the
    // layout is collected when the answer arrives, not when the question is asked.
    s.addTextLayer();
    recorder.answerFile(saved);
    const QJsonObject written = readJsonFile(saved + u".vorcover"_s);
    EXPECT_EQ(written.value("kind"_L1).toString(), u"vorlane-cover-composition"_s);
    EXPECT_EQ(written.value("layout"_L1).toObject().value("layers"_L1).toArray().size(), 2);
    EXPECT_EQ(s.recentLayoutFiles().value(0), saved + u".vorcover"_s);

    s.importLayout();
    request = recorder.lastFileRequest();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Import cover layout"_s);
    EXPECT_FALSE(request.value(u"saveMode"_s).toBool());
    EXPECT_EQ(request.value(u"nameFilters"_s).toStringList(), QStringList { u"Cover layout (*.vorcover)"_s });
    // Import starts in a folder without a suggested file name, and that folder is the one Save has
    // just written to.
    EXPECT_EQ(request.value(u"startPath"_s).toString(), root.filePath(u"elsewhere"_s));
    const QString picked = root.filePath(u"shared/frames.vorcover"_s);
    writeFile(picked, QJsonDocument(layoutDocument({ frameLayer(u"f1"_s, 0.3) })).toJson());
    recorder.answerFile(picked);
    // The file lists only "f1", yet the card is there too: a layout without a card still ends up
    // with one.
    EXPECT_EQ(keysOf(*s.layoutModel()), (QStringList { u"card"_s, u"f1"_s }));
    EXPECT_EQ(s.cardMode(), u"DX"_s);
    EXPECT_EQ(s.recentLayoutFiles().value(0), picked);

    s.saveLayout();
    // Importing moves the remembered folder just as saving does, so Save now starts in "shared".
    EXPECT_EQ(
        recorder.lastFileRequest().value(u"startPath"_s).toString(), root.filePath(u"shared/cover-layout.vorcover"_s));
}

// Feeds the import a series of unusable files and compares the whole session state after each. The
// state is first moved away from its defaults, so that a silent reset would also be noticed.
TEST_F(CoverSessionTest, RejectedLayoutFilesChangeNothing)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.addTextLayer();
    s.setResolutionIndex(6);
    const QJsonObject before = s.compositionJson();
    const QStringList recentBefore = s.recentLayoutFiles();

    const QString big = root.filePath(u"big.vorcover"_s);
    {
        // Otherwise a valid layout, so the 5 MiB of padding is the only thing that can get it
        // refused.
        QJsonObject huge = layoutDocument({});
        huge.insert("padding"_L1, QString(5 * 1024 * 1024, u'x'));
        writeFile(big, QJsonDocument(huge).toJson(QJsonDocument::Compact));
    }
    const QString array = root.filePath(u"array.vorcover"_s);
    writeFile(array, "[1, 2]");
    const QString other = root.filePath(u"other.vorcover"_s);
    writeFile(other, R"({"kind": "other", "version": 3})");
    const QString version = root.filePath(u"v9.vorcover"_s);
    // The kind is right and the JSON parses; only the version is unknown. The notice is the
    // general one, and its details carry the actual reason.
    writeFile(version, R"({"kind": "vorlane-cover-composition", "version": 9})");
    const QString folder = root.filePath(u"folder.vorcover"_s);
    QDir().mkpath(folder);
    // One layer more than a cover holds.
    const QString crowded = root.filePath(u"crowded.vorcover"_s);
    {
        QJsonArray layers;
        // One above the limit, which makes 257 layers for a limit of 256. The expected notice
        // spells out both numbers, so changing the limit means changing that text too.
        for (int i = 0; i < cover_export::CoverLayoutModel::kMaxLayers + 1; ++i)
            layers.append(QJsonObject { { u"key"_s, u"t%1"_s.arg(i) }, { u"kind"_s, u"text"_s } });
        writeFile(crowded, QJsonDocument(layoutDocument(layers)).toJson());
    }

    struct Case {
        QString path;
        QString notice;
        QString details;
    };
    const QList<Case> cases {
        { root.filePath(u"missing.vorcover"_s), u"Import layout|Could not read the layout file."_s,
            root.filePath(u"missing.vorcover"_s) },
        { folder, u"Import layout|Could not read the layout file."_s, folder },
        { big, u"Import layout|Could not read the layout file."_s, big },
        { array, u"Import layout|This file is not a Vorlane cover layout."_s, array },
        { other, u"Import layout|This file is not a Vorlane cover layout."_s, other },
        { version, u"Import layout|The layout file is not valid JSON."_s, u"unsupported cover composition version"_s },
        { crowded, u"Import layout|The layout has 257 layers; a cover holds at most 256. Nothing was changed."_s,
            QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Cleared for each case because the check below compares the complete list, which also
        // catches a second notice for the same file.
        recorder.notices.clear();
        s.openRecentLayout(c.path);
        ASSERT_EQ(recorder.noticeTexts(), QStringList { c.notice });
        EXPECT_EQ(recorder.notices.first().second.value(u"details"_s).toString(), c.details);
        // Compared as text so that a mismatch prints readable JSON.
        EXPECT_EQ(QJsonDocument(s.compositionJson()).toJson().toStdString(), QJsonDocument(before).toJson().toStdString());
        EXPECT_EQ(s.recentLayoutFiles(), recentBefore);
    }
}

// A layout's custom background that is gone is "not found"; one that is there
// but is no picture is named with what it is. Either way the jacket is used.
TEST_F(CoverSessionTest, ACustomBackgroundThatIsNoPictureIsNamedWithItsReason)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    const QString fifo = root.filePath(u"pipe.png"_s);
    // Opening a pipe that has no writer blocks a reader, so a loader that opened the file before
    // checking its type would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = root.filePath(u"folder.png"_s);
    QDir().mkpath(folder);
    const QString fallback = u" Using the chart jacket instead."_s;
    const struct {
        const char* name;
        QString path;
        QString text;
    } rows[] = {
        { "missing", root.filePath(u"gone.png"_s),
            u"The custom background image was not found; using the chart jacket instead."_s },
        { "device", u"/dev/zero"_s, u"The custom background zero cannot be used: it is a device, not an image file."_s + fallback },
        { "named pipe", fifo,
            u"The custom background pipe.png cannot be used: it is a named pipe (FIFO), not an image file."_s + fallback },
        { "folder", folder, u"The custom background folder.png cannot be used: it is a folder, not an image file."_s + fallback },
    };
    const QString layout = root.filePath(u"background.vorcover"_s);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No layers in the file, so the background is the only thing that can raise a notice.
        QJsonObject document = layoutDocument({});
        document.insert("background"_L1, QJsonObject { { u"mode"_s, u"custom"_s }, { u"customPath"_s, row.path } });
        writeFile(layout, QJsonDocument(document).toJson());
        recorder.notices.clear();
        s.openRecentLayout(layout);
        EXPECT_EQ(recorder.noticeTexts(), QStringList { u"Background|"_s + row.text });
        // The file asked for the custom mode, but the session ends on index 0, the jacket, instead
        // of keeping a mode it cannot draw.
        EXPECT_EQ(s.backgroundMode(), 0);
    }
}

// Imports a layout that omits some settings, names a size of 1000 by 1000 and points an image
// layer at a pipe, then checks which values come from the file, which from defaults and which stay
// with the session.
TEST_F(CoverSessionTest, ImportedLayoutsKeepTheIndexTheOutputAndTheImagePathAsGiven)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.setResolutionIndex(6);
    // Differs from the default on purpose. The file has no long-text setting, and the session ends
    // on "shrink", so a missing card field falls back to the default and not to the value in use.
    s.setLongTextMode(u"ellipsis"_s);
    const QString fifo = root.filePath(u"pipe.png"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const QString path = root.filePath(u"odd.vorcover"_s);
    writeFile(path,
        QJsonDocument(layoutDocument(QJsonArray {
                                         QJsonObject { { u"key"_s, u"card"_s }, { u"kind"_s, u"card"_s } },
                                         QJsonObject { { u"key"_s, u"image"_s }, { u"kind"_s, u"image"_s },
                                             { u"imagePath"_s, fifo }, { u"visible"_s, true } },
                                     },
                          1000, 1000))
            .toJson());
    // Nobody writes to the pipe, so trying to read the image from it would block. The time limit
    // shows that the import does not wait for it.
    QElapsedTimer clock;
    clock.start();
    s.openRecentLayout(path);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(recorder.notices.isEmpty()) << recorder.noticeTexts().join(u'\n').toStdString();
    // The size in the file does not move the index, which stays where the session had it.
    EXPECT_EQ(s.resolutionIndex(), 6);
    EXPECT_EQ(s.longTextMode(), u"shrink"_s);
    EXPECT_EQ(s.cardMode(), u"DX"_s);
    // Layout files carry no output name, so the one in the session stays.
    EXPECT_EQ(s.outputFile(), u"card.jpg"_s);
    const CoverLayer* image = s.layoutModel()->layerByKey(u"image"_s);
    ASSERT_NE(image, nullptr);
    // The path is kept as given so that it is not lost from the layout, while the empty source
    // means there is nothing for the layer to load.
    EXPECT_EQ(image->imagePath(), fifo);
    EXPECT_TRUE(image->imageSource().isEmpty());
    EXPECT_EQ(s.recentLayoutFiles().value(0), path);
    EXPECT_TRUE(s.compositionDirty());
}

// Covers charts without notes, where no chart frame can be drawn: imported frames are kept but
// hidden, and presets that need a frame are refused.
TEST_F(CoverSessionTest, ChartFramesOfALayoutAreHiddenWithoutNotes)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    const QString path = root.filePath(u"frames.vorcover"_s);
    writeFile(path, QJsonDocument(layoutDocument({ frameLayer(u"f1"_s, 0.3), frameLayer(u"f2"_s, 0.7) })).toJson());
    s.openRecentLayout(path);
    EXPECT_TRUE(recorder.notices.isEmpty());
    // The file says visible, so the session itself has hidden the frame.
    EXPECT_FALSE(s.layoutModel()->layerByKey(u"f1"_s)->visible());
    EXPECT_FALSE(s.layoutModel()->layerByKey(u"f2"_s)->visible());
    EXPECT_EQ(s.activeLayerKey(), u"card"_s);
    EXPECT_EQ(s.recentLayoutFiles().value(0), path);

    // Without notes no built-in preset but the card applies.
    const QJsonObject before = s.compositionJson();
    // The unknown id gets the same notice as the real presets, so availability is judged before
    // the id is looked up. With notes present an unknown id does nothing and stays silent.
    for (const char* id : { "card_chart_frame", "dual_chart_frames", "pure_chart_frame", "unknown" }) {
        SCOPED_TRACE(id);
        recorder.notices.clear();
        s.applyBuiltinPreset(QString::fromLatin1(id));
        EXPECT_EQ(recorder.noticeTexts(), QStringList { u"Apply preset|This preset needs a renderable chart frame"_s });
        EXPECT_EQ(s.compositionJson(), before);
    }
    // Selecting a chart frame there takes the clock's 0 seconds.
    s.selectLayerKey(u"f1"_s);
    // The file stored 2.0 seconds; selecting the layer overwrites them.
    EXPECT_DOUBLE_EQ(s.layoutModel()->layerByKey(u"f1"_s)->frameSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(s.chartFrameDiskDiameter(), 0.0);
}

// Built-in presets and the rollback -------------------------------------------

TEST_F(CoverSessionTest, BuiltInPresetsPlaceTheirLayers)
{
    // The third argument gives the chart notes, which chart frames depend on. Tests that leave it
    // out run without frames.
    useChart("A", { 5 }, true);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    ASSERT_TRUE(s.chartFrameAvailable());
    // Neither value is the one a fresh session has, so a preset that touched the background or the
    // output size would be caught below.
    s.setBackgroundMode(2);
    s.setResolutionIndex(8);

    const QVariantList builtins = s.builtinPresets();
    ASSERT_EQ(builtins.size(), 4);
    EXPECT_EQ(builtins.at(0).toMap().value(u"label"_s).toString(), u"Centered card (default)"_s);
    EXPECT_FALSE(builtins.at(0).toMap().value(u"requiresChartFrame"_s).toBool());
    EXPECT_TRUE(builtins.at(3).toMap().value(u"requiresChartFrame"_s).toBool());

    // Takes a copy of the layer's JSON, so it can be called again after a preset has rearranged
    // the model.
    auto check = [](const QJsonObject& layer, double nx, double ny, double size, int z, bool visible) {
        EXPECT_DOUBLE_EQ(layer.value("nx"_L1).toDouble(), nx);
        EXPECT_DOUBLE_EQ(layer.value("ny"_L1).toDouble(), ny);
        EXPECT_DOUBLE_EQ(layer.value("sizeFraction"_L1).toDouble(), size);
        EXPECT_EQ(layer.value("z"_L1).toInt(), z);
        EXPECT_EQ(layer.value("visible"_L1).toBool(), visible);
    };

    s.applyBuiltinPreset(u"card_chart_frame"_s);
    EXPECT_TRUE(recorder.notices.isEmpty()) << recorder.noticeTexts().join(u'\n').toStdString();
    EXPECT_EQ(keysOf(*s.layoutModel()), (QStringList { u"chartFrame"_s, u"card"_s }));
    check(layerJson(s, u"card"_s), 0.64, 0.5, 0.78, 1, true);
    check(layerJson(s, u"chartFrame"_s), 0.32, 0.5, 0.82, 0, true);
    EXPECT_EQ(s.activeLayerKey(), u"chartFrame"_s);
    // The session's background and size stay.
    EXPECT_EQ(s.backgroundMode(), 2);
    EXPECT_EQ(s.resolutionIndex(), 8);

    s.applyBuiltinPreset(u"dual_chart_frames"_s);
    // The card is hidden and put at the bottom instead of being removed, so it is still in the
    // model for the next preset.
    check(layerJson(s, u"card"_s), 0.5, 0.5, 0.85, 0, false);
    check(layerJson(s, u"chartFrame"_s), 0.3, 0.4, 0.56, 2, true);
    check(layerJson(s, u"chartFrame2"_s), 0.66, 0.6, 0.56, 1, true);

    // Drops the stills of the earlier presets, so the check below sees only those of the last one.
    stills.sizes.clear();
    s.applyBuiltinPreset(u"pure_chart_frame"_s);
    // Going from two frames to one removes "chartFrame2"; the card moves from above the frame to
    // below it.
    EXPECT_EQ(keysOf(*s.layoutModel()), (QStringList { u"card"_s, u"chartFrame"_s }));
    check(layerJson(s, u"card"_s), 0.5, 0.5, 0.85, 0, false);
    check(layerJson(s, u"chartFrame"_s), 0.5, 0.5, 0.92, 1, true);
    // Editing stills stop at 2048 even at 2560 x 1440.
    EXPECT_EQ(stills.sizes, QList<int> { 2048 });

    // An id that is none of the four does nothing when chart frames exist.
    const QJsonObject before = s.compositionJson();
    // Must be neither a notice nor a change, unlike the same kind of id on a chart without notes.
    s.applyBuiltinPreset(u"nothing"_s);
    EXPECT_EQ(s.compositionJson(), before);
    EXPECT_TRUE(recorder.notices.isEmpty());
}

// Builds a session with its own frame, text layer and shadow, then opens a layout whose stills are
// scripted to fail. The complete earlier state has to come back, pictures included, and the file
// must not enter the recent list.
TEST_F(CoverSessionTest, ALayoutWhoseChartFramesFailIsRolledBack)
{
    useChart("A", { 5 }, true);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    s.addChartFrameLayer();
    s.setActiveLayerFrameSeconds(3.0);
    s.addTextLayer();
    s.setCardShadow(true);
    s.selectLayerKey(u"chartFrame"_s);
    // Stacking values as a layout read gives them back, so the rollback can be compared as a whole.
    s.layoutModel()->normalizeZ();
    // The capture is ready, so a failing still is reported.
    QString error;
    ASSERT_TRUE(s.frameRenderer()->prepareFrame(512, &error, 0.0)) << error.toStdString();
    const CoverLayer* frame = s.layoutModel()->layerByKey(u"chartFrame"_s);
    ASSERT_NE(frame, nullptr);
    const int revision = frame->imageRevision();
    ASSERT_GE(revision, 0);
    // A copy of the picture itself: the JSON holds no pixels, so comparing the composition alone
    // would miss a frame that came back blank.
    const QImage still = frame->image();
    ASSERT_FALSE(still.isNull());
    const QJsonObject before = s.compositionJson();
    const QStringList recentBefore = s.recentLayoutFiles();

    const QString path = root.filePath(u"frames.vorcover"_s);
    writeFile(path, QJsonDocument(layoutDocument({ frameLayer(u"f1"_s, 0.3), frameLayer(u"f2"_s, 0.7) })).toJson());
    // Switched on only now, so the original frame got its still before failures began and has
    // something to be restored.
    stills.failing = true;
    stills.sizes.clear();
    s.openRecentLayout(path);
    // Both frames were tried; the failure notices come from the capture, which is ready.
    EXPECT_EQ(stills.sizes.size(), 2);
    EXPECT_EQ(recorder.noticeTexts(),
        (QStringList { u"Chart frame|Could not render the chart frame."_s, u"Chart frame|Could not render the chart frame."_s }));
    ASSERT_FALSE(recorder.notices.isEmpty());
    EXPECT_EQ(recorder.notices.first().second.value(u"details"_s).toString(), u"scripted failure"_s);
    EXPECT_EQ(QJsonDocument(s.compositionJson()).toJson().toStdString(), QJsonDocument(before).toJson().toStdString());
    EXPECT_EQ(s.activeLayerKey(), u"chartFrame"_s);
    EXPECT_TRUE(s.cardShadow());
    // The layer is looked up again by key because the import and the rollback may have replaced
    // the layer objects; the pointer taken earlier is not used after the import.
    EXPECT_EQ(s.layoutModel()->layerByKey(u"chartFrame"_s)->image(), still);
    EXPECT_EQ(s.recentLayoutFiles(), recentBefore);
    EXPECT_EQ(stills.sizes.size(), 2) << "the rollback renders nothing";
}

// Time of the active chart frame ---------------------------------------------

TEST_F(CoverSessionTest, TheFrameTimeIsClampedAndOnlyACommitStores)
{
    useChart("A", { 5 }, true);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    s.addChartFrameLayer();
    CoverLayer* frame = s.activeLayer();
    ASSERT_NE(frame, nullptr);
    const double duration = s.chartFrameDuration();
    // Guards the clamp checks: with a duration near zero both ends of the range would give the
    // same value.
    ASSERT_GT(duration, 1.0);
    // Stops the pending store from the setup, so an active timer later can only come from the
    // calls under test.
    s.flushPendingChanges();
    stills.sizes.clear();

    // Out of range at both ends: -3 becomes 0, and 50 seconds past the end becomes the duration.
    s.previewActiveLayerFrameSeconds(-3);
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), 0.0);
    s.previewActiveLayerFrameSeconds(duration + 50);
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), duration);
    EXPECT_DOUBLE_EQ(s.activeChartFrameSeconds(), duration);
    // The preview moves the playhead that the live stage draws from, so the picture follows a
    // scrub without a still being rendered.
    EXPECT_DOUBLE_EQ(s.frameRenderer()->frameStateValue().playheadSeconds, duration);
    EXPECT_FALSE(s.persistTimerActive());
    EXPECT_TRUE(stills.sizes.isEmpty()) << "scrubbing grabs nothing";

    s.commitActiveLayerFrameSeconds();
    // One still for the whole scrub, at the 1080 of the session's default size. Previews in
    // between must not add to it.
    EXPECT_EQ(stills.sizes, QList<int> { 1080 });
    EXPECT_TRUE(s.persistTimerActive());

    // Key seeking ends and commits even without an active chart frame.
    s.selectLayerKey(u"card"_s);
    // Flushed after the switch to the card, since changing the layer may itself schedule a store
    // and would hide what the next call does.
    s.flushPendingChanges();
    s.endActiveLayerKeySeek();
    EXPECT_FALSE(s.persistTimerActive());
    s.setActiveLayerFrameSeconds(4);
    // The 4 seconds are ignored while the card is active; the frame keeps the time it was
    // committed with.
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), duration);

    // A disabled frame-time transport still leaves the card's clock at 0.
    EXPECT_DOUBLE_EQ(s.framePlayback()->seconds(), 0.0);
}

// Switches layers during playback. Stopping and committing must come before the new layer becomes
// active, or the played time would be committed against the wrong layer.
TEST_F(CoverSessionTest, LeavingAPlayingChartFrameStopsItAndCommitsItsTimeFirst)
{
    useChart("A", { 5 }, true);
    ui::CoverExportSession& s = make();
    QStringList stillsTakenWhileActive;
    // Notes which layer is active at the moment of each still, which a list of sizes could not
    // show. That makes the order of commit and switch visible.
    s.setStillRenderer([&](cover_export::SceneFrameRenderer&, int, QString*, double) {
        stillsTakenWhileActive.append(s.activeLayerKey());
        QImage still(16, 16, QImage::Format_ARGB32);
        still.fill(Qt::green);
        return still;
    });
    s.activatePageSession(5);
    s.addChartFrameLayer();
    s.addTextLayer();
    // Adding the text layer made it the active one, so the frame has to be selected again before
    // it can play.
    s.selectLayerKey(u"chartFrame"_s);
    CoverLayer* frame = s.activeLayer();
    ASSERT_NE(frame, nullptr);
    s.setActiveLayerFrameSeconds(2.0);
    s.flushPendingChanges();
    stillsTakenWhileActive.clear();

    s.toggleActiveLayerPlayback();
    ASSERT_TRUE(s.chartFramePlaying());
    // Waits until the time has really moved on from 2.0, so the later check tells a kept time from
    // one that was put back to the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->frameSeconds() > 2.05; }, 5000));
    EXPECT_TRUE(stillsTakenWhileActive.isEmpty()) << "playing grabs nothing";

    // Created after playback has started, so the single signal it counts is the stop.
    QSignalSpy playing(&s, &ui::CoverExportSession::chartFramePlayingChanged);
    s.selectLayerKey(u"text"_s);
    EXPECT_FALSE(s.chartFramePlaying());
    EXPECT_EQ(playing.count(), 1);
    EXPECT_EQ(stillsTakenWhileActive, QStringList { u"chartFrame"_s }) << "committed before the switch";
    EXPECT_GT(frame->frameSeconds(), 2.05) << "the played time is kept";
    EXPECT_EQ(s.activeLayerKey(), u"text"_s);
    EXPECT_TRUE(s.compositionDirty());
}

// Playback that reaches the end of the chart stops there and commits the time:
// the layer keeps the last second, gets its still again and is stored so.
TEST_F(CoverSessionTest, PlaybackThatReachesTheEndCommitsTheLastSecond)
{
    useChart("A", { 5 }, true);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    s.addChartFrameLayer();
    CoverLayer* frame = s.activeLayer();
    ASSERT_NE(frame, nullptr);
    const double duration = s.chartFrameDuration();
    // A quarter of a second before the end keeps the real-time playback short while still making
    // it run into the end by itself.
    s.setActiveLayerFrameSeconds(duration - 0.25);
    s.flushPendingChanges();
    stills.sizes.clear();

    s.toggleActiveLayerPlayback();
    ASSERT_TRUE(s.chartFramePlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.chartFramePlaying(); }, test::loadScaledMs(10000)));
    // Equal to the duration, so a clock tick that lands past the end is cut back to it.
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), duration);
    EXPECT_EQ(stills.sizes, QList<int> { 1080 }) << "the still of the last second";
    EXPECT_TRUE(s.persistTimerActive());
    s.flushPendingChanges();
    QJsonObject stored;
    // Reads what was stored, not the live layer. If no stored layer has the key, the object stays
    // empty, its time reads as 0 and the check below fails.
    for (const QJsonValue& layer : globalSection().value("layout"_L1).toObject().value("layers"_L1).toArray()) {
        if (layer.toObject().value("key"_L1).toString() == frame->key())
            stored = layer.toObject();
    }
    EXPECT_DOUBLE_EQ(stored.value("frameSeconds"_L1).toDouble(), duration);
}

// A chart frame on the background video asks for the video's frame while the
// time stands: on a scrub and when playback pauses, never while it plays.
TEST_F(CoverSessionTest, TheVideoFrameIsAskedForWhenTheTimeStandsNeverWhileItPlays)
{
    // A stand-in ffmpeg that writes down what each still is taken with.
    const QString log = root.filePath(u"ffmpeg.log"_s);
    // Both variables have to be in place before the session is made and for as long as it may
    // start the extractor.
    const test::ScopedEnv ffmpeg("VORLANE_FFMPEG_PATH", QByteArray(VORLANE_FAKE_FFMPEG));
    const test::ScopedEnv record("FAKE_FFMPEG_LOG", QFile::encodeName(log));
    const QString video = root.filePath(u"A/pv.mp4"_s);
    writeFile(video, "frames for the stand-in");
    useChartOverVideo("A", 5, video);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    ASSERT_TRUE(s.chartFramePvAvailable());
    s.addChartFrameLayer();
    CoverLayer* frame = s.activeLayer();
    ASSERT_NE(frame, nullptr);
    const QString key = frame->key();
    // Waits until no extractor runs for this layer. Reading the log earlier could miss a request
    // that was still being written down.
    const auto settled = [&] {
        return QTest::qWaitFor([&] { return !s.pvFrameSource()->runningProcess(key); }, test::loadScaledMs(10000));
    };
    s.setActiveLayerFrameBackgroundMode(u"pv"_s);
    ASSERT_TRUE(settled());
    // Switching to the video background made a request of its own; removing the log lets the count
    // start with the scrub.
    QFile::remove(log);

    // Each run of the stand-in: the second it seeks to, the video, the largest edge.
    const auto requests = [&] {
        QList<std::tuple<QString, bool, bool>> runs;
        QStringList arguments;
        for (const QByteArray& line : test::fileBytes(log).split('\n')) {
            // The log has one argument per line and "#end" after each run. A run without that
            // mark, and the empty piece after the last line break, are left out of the result.
            if (line != "#end") {
                arguments << QString::fromUtf8(line);
                continue;
            }
            // Without "-ss" the search gives -1, so index 0 is read; that first argument would not
            // equal the expected seconds and the check fails.
            const QString seek = arguments.value(arguments.indexOf(u"-ss"_s) + 1);
            const bool path = std::any_of(arguments.begin(), arguments.end(),
                [&](const QString& a) { return a.endsWith(QFileInfo(video).absoluteFilePath()); });
            // Looks for the 1024 limit inside the scale expression, so the request must cap the
            // size of the still.
            const bool edge = std::any_of(
                arguments.begin(), arguments.end(), [](const QString& a) { return a.contains(u"min(1,1024/"_s); });
            runs.append({ seek, path, edge });
            arguments.clear();
        }
        return runs;
    };
    // The runs since the last look; each of them took the still at `second`.
    qsizetype seen = 0;
    // Looks only at runs added since the last call and then moves the mark on. Several runs are
    // accepted as long as they agree, but no run at all is a failure. For 3.25 the seek text has
    // to be "3.250000".
    const auto onlyAsked = [&](double second) {
        const QList<std::tuple<QString, bool, bool>> runs = requests().mid(seen);
        seen += runs.size();
        return !runs.isEmpty()
            && std::all_of(runs.begin(), runs.end(), [&](const std::tuple<QString, bool, bool>& run) {
                   return run == std::make_tuple(QString::number(second, 'f', 6), true, true);
               });
    };

    s.previewActiveLayerFrameSeconds(3.25);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(onlyAsked(3.25)) << "a scrub";

    s.toggleActiveLayerPlayback();
    ASSERT_TRUE(s.chartFramePlaying());
    // Playback starts at 3.25, so reaching 3.6 leaves time in which a wrong request would have
    // been made. Waiting for the extractor afterwards makes sure such a request would be in the
    // log.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->frameSeconds() > 3.6; }, test::loadScaledMs(5000)));
    ASSERT_TRUE(settled());
    EXPECT_EQ(requests().size(), seen) << "nothing while playing";
    s.toggleActiveLayerPlayback();
    ASSERT_FALSE(s.chartFramePlaying());
    // Read after playback has stopped, so it is the final time, and the request must match it to
    // six decimals.
    const double paused = frame->frameSeconds();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(onlyAsked(paused)) << "the pause at " << paused;
}

// Writes directly into the renderer's frame state and checks the disk diameter that the session
// derives from it.
TEST_F(CoverSessionTest, TheDiskFollowsTheStageRing)
{
    video_export::VideoExportTask t = task("A", 5, true);
    // A scale of 1 takes the layout out of the calculation, so the first two results show the ring
    // ratio alone.
    t.layoutSquareScale = 1.0;
    engine.tasks.insert(5, t);
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    ASSERT_TRUE(s.chartFrameAvailable());
    auto* state = s.frameRenderer()->frameState();
    state->outlineInnerRatio = 0.9074074074;
    EXPECT_NEAR(s.chartFrameDiskDiameter(), 0.9074074074, 1e-9);
    // A ratio of zero is not used as a diameter; 0.82 takes its place.
    state->outlineInnerRatio = 0.0;
    EXPECT_NEAR(s.chartFrameDiskDiameter(), 0.82, 1e-9);
    // The scale now shrinks the disk: the result is 0.75 * 0.82 = 0.615, so a scale of 0.77 counts
    // as 0.75 here.
    state->layoutSquareScale = 0.77;
    EXPECT_NEAR(s.chartFrameDiskDiameter(), 0.75 * 0.82, 1e-9);
}

// Extraction runs on its own, so a picture can arrive after the layer has changed its background
// or has gone. Such late pictures must not be stored.
TEST_F(CoverSessionTest, APvFrameForALayerThatNoLongerWantsOneIsDropped)
{
    useChart("A", { 5 }, true);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    s.addChartFrameLayer();
    CoverLayer* frame = s.activeLayer();
    ASSERT_NE(frame, nullptr);
    QImage pv(8, 8, QImage::Format_RGB32);
    pv.fill(Qt::red);

    s.setActiveLayerFrameBackgroundMode(u"pv"_s);
    // Raises the source's signal by hand, which delivers a picture without a video or an
    // extractor.
    emit s.pvFrameSource()->frameReady(frame->key(), 1.0, pv);
    EXPECT_EQ(frame->pvFrame(), pv);
    const int revision = frame->pvFrameRevision();

    s.setActiveLayerFrameBackgroundMode(u"image"_s);
    const int cleared = frame->pvFrameRevision();
    // Clearing the picture has to change the revision too, otherwise a view that watches the
    // revision would keep showing the old one.
    EXPECT_NE(cleared, revision);
    EXPECT_TRUE(frame->pvFrame().isNull());
    emit s.pvFrameSource()->frameReady(frame->key(), 1.0, pv);
    // An unchanged revision shows that the late picture was dropped on arrival, not stored and
    // cleared again.
    EXPECT_EQ(frame->pvFrameRevision(), cleared);
    EXPECT_TRUE(frame->pvFrame().isNull());
    // No layer has this key; the delivery must be survived without a lookup result.
    emit s.pvFrameSource()->frameReady(u"gone"_s, 1.0, pv);

    // Cut back to the top of the range, 1.
    s.setActiveLayerFrameBackgroundBrightness(2);
    EXPECT_DOUBLE_EQ(frame->frameBgBrightness(), 1.0);
    // NaN passes a plain pair of less-than and greater-than checks, so it needs its own handling;
    // it ends as 0.
    s.setActiveLayerFrameBackgroundTransparency(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(frame->frameBgTransparency(), 0.0);
}

// Follows one live stage through changes of selection, visibility and binding. The session
// remembers the stage separately from whether it is bound now, which is why selecting the frame
// again brings it back without a new bind call.
TEST_F(CoverSessionTest, OnlyTheActiveVisibleChartFrameIsLive)
{
    useChart("A", { 5 }, true);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    s.addChartFrameLayer();
    auto* binder = qobject_cast<cover_export::CoverFrameSceneBinder*>(s.chartSceneBinderObject());
    ASSERT_NE(binder, nullptr);

    QObject notAStage;
    // An object that is no stage is ignored and must not be taken as the live scene.
    s.bindLiveChartScene(&notAStage);
    EXPECT_EQ(binder->liveChartScene(), nullptr);

    PreviewQuickSceneRoot stage;
    QSignalSpy bound(&s, &ui::CoverExportSession::liveChartSceneBoundChanged);
    s.bindLiveChartScene(&stage);
    EXPECT_TRUE(s.liveChartSceneBound());
    // Stage and still renderer share one frame state, so a change of the playhead reaches both.
    EXPECT_EQ(binder->boundFrameState(), s.frameRenderer()->frameState());
    EXPECT_EQ(stage.frameRevision(), 40174u);
    EXPECT_EQ(bound.count(), 1);

    // Another layer active: the stage is let go but kept for later.
    s.addTextLayer();
    EXPECT_FALSE(s.liveChartSceneBound());
    EXPECT_EQ(binder->liveChartScene(), nullptr);
    s.selectLayerKey(u"chartFrame"_s);
    EXPECT_TRUE(s.liveChartSceneBound());
    EXPECT_EQ(binder->liveChartScene(), &stage);

    // Hidden: not live.
    s.setActiveLayerVisible(false);
    // Visibility decides together with the selection: the frame is still the active layer here.
    EXPECT_FALSE(s.liveChartSceneBound());
    s.setActiveLayerVisible(true);
    EXPECT_TRUE(s.liveChartSceneBound());

    // Another stage's unbind changes nothing; its own unbind and a null bind let go.
    PreviewQuickSceneRoot other;
    // The caller has to name the bound stage, so a view that goes away late cannot release the
    // stage of the view that followed it.
    s.unbindLiveChartScene(&other);
    EXPECT_TRUE(s.liveChartSceneBound());
    s.unbindLiveChartScene(&stage);
    EXPECT_FALSE(s.liveChartSceneBound());
    s.bindLiveChartScene(&stage);
    EXPECT_TRUE(s.liveChartSceneBound());
    s.bindLiveChartScene(nullptr);
    EXPECT_FALSE(s.liveChartSceneBound());
    EXPECT_EQ(binder->liveChartScene(), nullptr);
    s.selectLayerKey(u"card"_s);
    // Reselecting the frame would bind a remembered stage again, as it did above, so staying
    // unbound proves that it was forgotten.
    s.selectLayerKey(u"chartFrame"_s);
    EXPECT_FALSE(s.liveChartSceneBound()) << "a null bind forgets the stage";

    // A scrub moves the shared playhead the stage draws from.
    s.bindLiveChartScene(&stage);
    stills.sizes.clear();
    s.previewActiveLayerFrameSeconds(6.5);
    EXPECT_DOUBLE_EQ(binder->boundFrameState()->playheadSeconds, 6.5);
    EXPECT_TRUE(stills.sizes.isEmpty());
    // Leaving the page releases the stage although its frame is still active and visible.
    s.deactivatePageSession();
    EXPECT_FALSE(s.liveChartSceneBound());
}

// A chart frame's stage draws the layers its revision names, and nothing of a
// note after its judge time (effects, fireworks, touch bursts, judge texts)
// nor a background fill: stills of a chart whose taps and firework touch were
// all judged just before and of a chart without notes are the same, with
// transparent corners.
TEST_F(CoverSessionTest, AChartFrameStillHoldsNoBackgroundAndNoJudgeMarks)
{
    video_export::VideoExportTask judged = task("A", 5);
    // At 120 beats a minute with {4}, each comma is half a second, so the notes fall at 0, 0.5,
    // 1.0 and 1.5 seconds. The still at 1.6 comes a tenth of a second after the last, when judge
    // effects would be showing.
    judged.notes = SimaiParser::parseForTimeline(u"(120){4}1,3,5b,7/Cf,E"_s).notes;
    video_export::VideoExportTask empty = task("A", 5);

    cover_export::SceneFrameRenderer renderer;
    QString error;
    const auto still = [&](const video_export::VideoExportTask& t) {
        // The same renderer is set up anew for each chart, so the second still would also show
        // anything left over from the first.
        EXPECT_TRUE(renderer.bootstrap(t, &error)) << error.toStdString();
        EXPECT_TRUE(renderer.prepareFrame(256, &error, 1.6));
        // The capture becomes ready asynchronously, so the event loop has to run before a still
        // can be taken.
        EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.isCaptureReady(); }, 10000))
            << renderer.captureReadinessError().toStdString();
        return renderer.renderFrame(256, &error, 1.6);
    };
    const QImage afterTheTaps = still(judged);
    // A failed render gives an empty image; stopping here keeps the pixel checks from reading
    // outside it.
    ASSERT_EQ(afterTheTaps.size(), QSize(256, 256)) << error.toStdString();
    const QImage withoutNotes = still(empty);
    ASSERT_EQ(withoutNotes.size(), QSize(256, 256)) << error.toStdString();

    EXPECT_EQ(afterTheTaps.pixelColor(2, 2).alpha(), 0) << "no stage background";
    // Pixel (168, 88), up and to the right and about 57 pixels from the centre, so it lies inside
    // the disk where only a fill could colour it.
    EXPECT_EQ(afterTheTaps.pixelColor(128 + 40, 128 - 40).alpha(), 0) << "the disk away from the notes";
    int differing = 0;
    // Compares exact pixel values, transparency included, without any tolerance.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x)
            differing += afterTheTaps.pixel(x, y) != withoutNotes.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << "judged notes leave no mark";
}

// Duplicates a card, a chart frame and a text layer in turn. They differ in whether a copy is
// allowed and whether it needs a still of its own.
TEST_F(CoverSessionTest, ADuplicateIsSelectedAndAChartFrameCopyGetsItsOwnStill)
{
    useChart("A", { 5 }, true);
    StillRecorder stills;
    // Real stills are needed because the size of the copy's picture is checked, and the scripted
    // one has a fixed size.
    stills.real = true;
    ui::CoverExportSession& s = stills.open(make());
    s.setResolutionIndex(0);

    // The card is refused: nothing is selected, rendered or stored.
    s.flushPendingChanges();
    QSignalSpy active(&s, &ui::CoverExportSession::activeLayerChanged);
    s.duplicateActiveLayer();
    EXPECT_EQ(s.activeLayerKey(), u"card"_s);
    // A refused copy must not even signal a change of selection.
    EXPECT_EQ(active.count(), 0);
    EXPECT_FALSE(s.compositionDirty());

    s.addChartFrameLayer();
    s.setActiveLayerFrameSeconds(2.5);
    const QString original = s.activeLayerKey();
    s.flushPendingChanges();
    stills.sizes.clear();
    s.duplicateActiveLayer();
    const CoverLayer* copy = s.activeLayer();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->key(), original);
    EXPECT_EQ(copy->kind(), u"chartFrame"_s);
    EXPECT_DOUBLE_EQ(copy->frameSeconds(), 2.5);
    // Index 0 stands for a 720 by 720 cover, hence two stills of 720.
    EXPECT_EQ(stills.sizes, (QList<int> { 720, 720 })) << "the original's time settled, then the copy's still";
    EXPECT_EQ(copy->image().size(), QSize(720, 720));
    EXPECT_TRUE(s.compositionDirty());

    // Another kind: selected and stored, no still.
    s.addTextLayer();
    const QString text = s.activeLayerKey();
    s.flushPendingChanges();
    stills.sizes.clear();
    s.duplicateActiveLayer();
    EXPECT_NE(s.activeLayerKey(), text);
    EXPECT_EQ(s.activeLayer()->kind(), u"text"_s);
    EXPECT_TRUE(stills.sizes.isEmpty());
    EXPECT_TRUE(s.compositionDirty());
}

// The export run -------------------------------------------------------------

// A chart frame with a transparent disk over a bright custom background: the
// background shows around the disk, and through the disk under the black
// circle whose opacity is 1 - transparency.
TEST_F(CoverSessionTest, ATransparentChartFrameShowsTheCoverAroundAndThroughItsDisk)
{
    // The chart is built by hand so that its notes stay away from the moment drawn; a note on the
    // disk would disturb the sampled colour.
    video_export::VideoExportTask t = task("A", 5);
    t.notes = SimaiParser::parseForTimeline(u"(120){1},,,,,,,,,,,,,,,,1,E"_s).notes; // one tap at 8 s
    engine.tasks.insert(5, t);
    const QString picture = root.filePath(u"A/bright.png"_s);
    QImage bright(64, 64, QImage::Format_RGB32);
    const QColor colour(240, 200, 40);
    bright.fill(colour);
    ASSERT_TRUE(bright.save(picture));

    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.browseBackgroundImage();
    recorder.answerFile(picture);
    ASSERT_EQ(s.backgroundMode(), 1);
    // No blur and full brightness let the picture's colour reach the cover unchanged, so the
    // expected pixels can be worked out from it.
    s.setBlurBackground(false);
    s.setBackgroundBrightness(1.0);
    s.setResolutionIndex(0);
    // PNG keeps the colours exact, where JPEG would blur them at the edge of the disk.
    s.setOutputFile(u"cover.png"_s);
    // With the card hidden, only the background and the chart frame contribute to the sampled
    // pixels.
    s.setLayerVisible(u"card"_s, false);
    s.addChartFrameLayer();
    ASSERT_EQ(s.activeLayerKey(), u"chartFrame"_s);
    s.setActiveLayerCenter(0.5, 0.5);
    s.setActiveLayerSizeFraction(0.8);
    s.setActiveLayerFrameBackgroundMode(u"transparent"_s);
    ASSERT_GT(s.chartFrameDiskDiameter(), 0.5);

    const auto exportWith = [&](double transparency) {
        s.setActiveLayerFrameBackgroundTransparency(transparency);
        // Only this export's notices remain, so the first one is its result and its details hold
        // the path of the file just written.
        recorder.notices.clear();
        s.exportCover();
        EXPECT_EQ(recorder.noticeTexts().value(0), u"Export Cover|Cover export completed."_s)
            << recorder.noticeTexts().join(u'\n').toStdString();
        // A later export writes beside the earlier file ("cover(1).png").
        return QImage(recorder.notices.value(0).second.value(u"details"_s).toString())
            .convertToFormat(QImage::Format_ARGB32);
    };
    // Allows each channel to be off by 4, which absorbs rounding in blending but not a wrong
    // opacity.
    const auto near = [](const QColor& got, double r, double g, double b) {
        return std::abs(got.red() - r) <= 4 && std::abs(got.green() - g) <= 4 && std::abs(got.blue() - b) <= 4;
    };
    // On a 720-pixel canvas the frame's box spans 144..576; its disk is centred at 360.
    for (const double transparency : { 0.25, 0.75 }) {
        SCOPED_TRACE(transparency);
        const QImage cover = exportWith(transparency);
        ASSERT_EQ(cover.size(), QSize(720, 720));
        // Inside the frame's square but outside its disk, so the plain background must show
        // whatever the transparency is.
        const QColor boxCorner = cover.pixelColor(150, 150);
        EXPECT_TRUE(near(boxCorner, colour.red(), colour.green(), colour.blue())) << qPrintable(boxCorner.name());
        const QColor inDisk = cover.pixelColor(360 - 90, 360 + 60);
        // For the colour (240, 200, 40) a transparency of 0.25 gives (60, 50, 10) and 0.75 gives
        // (180, 150, 30). Swapping opacity and transparency would exchange the two results.
        EXPECT_TRUE(near(inDisk, colour.red() * transparency, colour.green() * transparency,
            colour.blue() * transparency))
            << qPrintable(inDisk.name());
    }
}

// Runs several exports in a row in one folder, so the stills and also the numbering of the output
// files build on the exports before.
TEST_F(CoverSessionTest, ExportStillsFollowTheOutputSize)
{
    useChart("A", { 5 }, true);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());

    // Without a visible chart frame no still is rendered.
    s.setResolutionIndex(0);
    stills.sizes.clear();
    s.exportCover();
    // The frame renderer is left alone when the cover shows only the card.
    EXPECT_TRUE(stills.sizes.isEmpty());
    ASSERT_EQ(recorder.noticeTexts().value(0), u"Export Cover|Cover export completed."_s);
    const QString written = recorder.notices.first().second.value(u"details"_s).toString();
    EXPECT_EQ(written, root.filePath(u"A/card.jpg"_s));
    QImageReader reader(written);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(720, 720));

    s.addChartFrameLayer();
    s.setResolutionIndex(8);
    stills.sizes.clear();
    recorder.notices.clear();
    s.exportCover();
    // The editing commit before and after the export uses the automatic size; the export's own stills are full size.
    EXPECT_EQ(stills.sizes, (QList<int> { 2048, 2560, 2048 }));
    EXPECT_EQ(recorder.noticeTexts().value(0), u"Export Cover|Cover export completed."_s);
    // The first file is still there, so the second export takes a numbered name instead of
    // overwriting it.
    EXPECT_EQ(recorder.notices.first().second.value(u"details"_s).toString(), root.filePath(u"A/card(1).jpg"_s));
    EXPECT_EQ(QImageReader(root.filePath(u"A/card(1).jpg"_s)).size(), QSize(2560, 1440));
    EXPECT_FALSE(s.busy());
    EXPECT_TRUE(s.compositionDirty());

    s.setResolutionIndex(0);
    stills.sizes.clear();
    s.exportCover();
    // Below the limit of 2048 the editing size and the export size agree, so the same three steps
    // all ask for 720.
    EXPECT_EQ(stills.sizes, (QList<int> { 720, 720, 720 }));

    // A still that fails: the chart-frame notice, then the export failure; nothing is written.
    stills.failing = true;
    recorder.notices.clear();
    s.exportCover();
    // The exact list also fixes the order: the cause is reported first, then the failed export.
    EXPECT_EQ(recorder.noticeTexts(),
        (QStringList { u"Chart frame|Could not render the chart frame."_s,
            u"Export Cover|Cover export failed:\ncould not render one or more chart frames"_s }));
    EXPECT_EQ(recorder.notices.last().second.value(u"details"_s).toString(), u"could not render one or more chart frames"_s);
    // The successful exports took "card.jpg", "card(1).jpg" and "card(2).jpg", so this is the name
    // a fourth file would have had.
    EXPECT_FALSE(QFileInfo(root.filePath(u"A/card(3).jpg"_s)).exists());
    // The busy state has to end on the failure path too, or no further export could be started.
    EXPECT_FALSE(s.busy());
}

// Two clocks are involved: the editor preview, which an export pauses and leaves paused, and the
// session's own frame clock, which must come out of the export as it went in.
TEST_F(CoverSessionTest, AnExportPausesTheEditorPreviewAndKeepsTheFrameClockPlaying)
{
    useChart("A", { 5 }, true);
    RecordingPlayback preview;
    preview.state = TransportPlaying;
    // The session reaches the preview through this fixture slot, so it is filled before the
    // session is made.
    playbackSlot = &preview;
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    s.setResolutionIndex(0);
    s.addChartFrameLayer();
    s.setActiveLayerFrameSeconds(2.0);
    s.toggleActiveLayerPlayback();
    ASSERT_TRUE(s.chartFramePlaying());

    s.exportCover();
    // Exactly one toggle: the preview was paused and not started again after the export.
    EXPECT_EQ(preview.toggles, 1);
    EXPECT_EQ(preview.state, quint32(TransportPaused));
    EXPECT_TRUE(s.chartFramePlaying());
    EXPECT_EQ(s.activeLayerKey(), u"chartFrame"_s);

    s.toggleActiveLayerPlayback();
    ASSERT_FALSE(s.chartFramePlaying());
    s.exportCover();
    EXPECT_EQ(preview.toggles, 1) << "a paused preview is not started again";
    EXPECT_FALSE(s.chartFramePlaying());

    // No difficulty selected: refused with its notice.
    s.selectDifficulty(9);
    recorder.notices.clear();
    s.exportCover();
    EXPECT_EQ(recorder.noticeTexts(),
        QStringList { u"Export Cover|No difficulty is selected, so the cover cannot be exported."_s });
}

// Uses a real extractor and real chart rendering, and is skipped where ffmpeg is not installed.
TEST_F(CoverSessionTest, AnExportTakesAFreshPvStillAndARealChartStill)
{
    const QString ffmpeg = QStandardPaths::findExecutable(u"ffmpeg"_s);
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "no ffmpeg";
    const QString video = root.filePath(u"A/pv.mp4"_s);
    QProcess make;
    // Makes a test pattern of 3 seconds at 320 by 240. The frame time of 1.5 used below lies well
    // inside it, and the size is recognised again in the extracted picture.
    make.start(ffmpeg, { u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=320x240:rate=10:duration=3"_s,
                           u"-pix_fmt"_s, u"yuv420p"_s, u"-y"_s, video });
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo(video).isFile());

    useChartOverVideo("A", 5, video);
    StillRecorder stills;
    stills.real = true;
    // The local QProcess is also called make and hides the fixture's method, so the call has to go
    // through this.
    ui::CoverExportSession& s = stills.open(this->make());
    EXPECT_TRUE(s.chartFramePvAvailable());
    EXPECT_EQ(s.chartFramePvSource(), QUrl::fromLocalFile(video));
    s.setResolutionIndex(0);
    s.addChartFrameLayer();
    s.setActiveLayerFrameBackgroundMode(u"pv"_s);
    s.setActiveLayerFrameSeconds(1.5);
    CoverLayer* frame = s.activeLayer();
    ASSERT_NE(frame, nullptr);

    s.exportCover();
    EXPECT_EQ(recorder.noticeTexts().value(0), u"Export Cover|Cover export completed."_s)
        << recorder.noticeTexts().join(u'\n').toStdString();
    // The picture is there as soon as the export returns, so the export waits for the extraction
    // and does not draw the frame without its video.
    EXPECT_FALSE(frame->pvFrame().isNull());
    EXPECT_EQ(frame->pvFrame().size(), QSize(320, 240));
    EXPECT_EQ(frame->image().size(), QSize(720, 720));
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), 1.5);
}

// Follows a failed extraction through to the user: the export stops, no file appears, and the
// extractor's message ends up in the details of the notice.
TEST_F(CoverSessionTest, APvFrameThatCannotBeExtractedFailsTheExportWithTheExtractorsWords)
{
    if (QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty())
        GTEST_SKIP() << "no ffmpeg";
    const QString video = root.filePath(u"A/pv.mp4"_s);
    writeFile(video, "not a video at all");
    useChartOverVideo("A", 5, video);
    StillRecorder stills;
    ui::CoverExportSession& s = stills.open(make());
    // Availability does not depend on the file being decodable, so the failure only comes to light
    // when a picture is extracted.
    ASSERT_TRUE(s.chartFramePvAvailable());
    s.setResolutionIndex(0);
    s.addChartFrameLayer();
    s.setActiveLayerFrameBackgroundMode(u"pvFit"_s);
    s.setActiveLayerFrameSeconds(1.0);

    recorder.notices.clear();
    s.exportCover();
    ASSERT_EQ(recorder.noticeTexts(),
        (QStringList { u"Chart frame|Could not render the chart frame."_s,
            u"Export Cover|Cover export failed:\ncould not render one or more chart frames"_s }));
    const QString details = recorder.notices.first().second.value(u"details"_s).toString();
    // Only the beginning is compared, because what follows is ffmpeg's own message and may differ
    // between builds.
    EXPECT_TRUE(details.startsWith(u"ffmpeg PV frame decode failed"_s)) << details.toStdString();
    EXPECT_EQ(recorder.notices.first().second.value(u"severity"_s).toString(), u"error"_s);
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"A/card.jpg"_s)));
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(s.activeLayerKey(), u"chartFrame"_s) << "the editing state is put back";
}

// Reset and user presets --------------------------------------------------------

TEST_F(CoverSessionTest, AConfirmedResetKeepsEveryLayerAndAPresetIsFoundByItsExactName)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.addTextLayer();
    s.setActiveLayerCenter(0.1, 0.9);
    s.setActiveLayerSizeFraction(1.5);
    const QString path = root.filePath(u"frames.vorcover"_s);
    writeFile(path, QJsonDocument(layoutDocument({ frameLayer(u"f1"_s, 0.3) })).toJson());
    // Opening the layout replaces the earlier text layer, so the one added next is new and is the
    // only text layer during the reset.
    s.openRecentLayout(path);
    s.addTextLayer();
    s.setActiveLayerText(u"Kept"_s);
    s.setActiveLayerCenter(0.2, 0.2);
    // Taken after the import and the new text layer; the confirmed reset must leave exactly these
    // layers in this order.
    const QStringList keys = keysOf(*s.layoutModel());

    // Declined: nothing.
    s.resetLayout();
    // Confirmations are recorded in the same list as notices, so a single entry means that the
    // question was asked and nothing else was reported.
    ASSERT_EQ(recorder.notices.size(), 1);
    EXPECT_EQ(recorder.notices.last().second.value(u"title"_s).toString(), u"Reset layout"_s);
    EXPECT_EQ(recorder.notices.last().second.value(u"text"_s).toString(),
        u"Reset discards all current layers and positions. Continue?"_s);
    recorder.answerConfirmation(false);
    EXPECT_DOUBLE_EQ(s.activeLayer()->nx(), 0.2);

    // Clears the pending change, so that the dirty flag checked after the reset can only come from
    // the reset.
    s.flushPendingChanges();
    s.resetLayout();
    recorder.answerConfirmation(true);
    EXPECT_EQ(keysOf(*s.layoutModel()), keys);
    const CoverLayer* text = s.layoutModel()->layerByKey(u"text"_s);
    ASSERT_NE(text, nullptr);
    // The position goes from 0.2 back to the centre, while the text typed into the layer stays: a
    // reset affects placement, not content.
    EXPECT_DOUBLE_EQ(text->nx(), 0.5);
    EXPECT_EQ(text->text(), u"Kept"_s);
    // A reset does not bring the frame into view, since the chart still has no notes to draw.
    EXPECT_FALSE(s.layoutModel()->layerByKey(u"f1"_s)->visible());
    EXPECT_EQ(s.activeLayerKey(), u"card"_s);
    EXPECT_TRUE(s.compositionDirty());

    // User presets: saved under the trimmed name, applied by the exact one.
    s.setCardMode(u"Standard"_s);
    s.savePreset(u"  Mine "_s);
    ASSERT_EQ(s.presets().size(), 1);
    EXPECT_EQ(s.presets().first().toMap().value(u"name"_s).toString(), u"Mine"_s);
    // Presets leave out the size, so applying one cannot change the output resolution.
    EXPECT_FALSE(app_preferences::coverExportPreferences().presets().first().composition.contains("size"_L1));
    s.setCardMode(u"DX"_s);
    // The leading space is not trimmed on lookup, so no preset matches and the mode stays "DX".
    s.applyPreset(u" Mine"_s);
    EXPECT_EQ(s.cardMode(), u"DX"_s);
    s.applyPreset(u"Mine"_s);
    EXPECT_EQ(s.cardMode(), u"Standard"_s);
    QSignalSpy presets(&s, &ui::CoverExportSession::presetsChanged);
    // The old name is looked up exactly and not found, so nothing changes and no signal is sent.
    // In the next rename the name matches, and the new name is trimmed as on saving.
    s.renamePreset(u" Mine"_s, u"Mine "_s);
    EXPECT_EQ(presets.count(), 0);
    s.renamePreset(u"Mine"_s, u" Yours "_s);
    EXPECT_EQ(s.presets().first().toMap().value(u"name"_s).toString(), u"Yours"_s);
    // A name of blanks is empty after trimming and is refused, so the count stays at one.
    s.savePreset(u"   "_s);
    EXPECT_EQ(s.presets().size(), 1);
    s.removePreset(u"Yours"_s);
    EXPECT_TRUE(s.presets().isEmpty());
}
