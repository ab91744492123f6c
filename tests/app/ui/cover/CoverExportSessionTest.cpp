// The session's core: construction, the setters, difficulty selection and
// loading, the composer inputs and what a flush stores where.

#include "CoverSessionFixture.h"

#include "app/ui/cover/DifficultyRows.h"
#include "app/ui/settings/CoverExportPreferences.h"
#include "export/cover/CoverLayer.h"
#include "export/cover/CoverLayoutModel.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaMethod>

#include <sys/stat.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::cover_export::CoverLayer;
using vorlane::test::CoverSessionTest;
using vorlane::test::readJsonFile;
using vorlane::test::writeFile;

namespace {

// Starting at methodOffset() leaves out inherited signals such as QObject's destroyed and
// objectNameChanged. The names come back in declaration order, because moc numbers signals as the
// class declares them.
QStringList signalNames(const QMetaObject& meta)
{
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            names.append(QString::fromLatin1(meta.method(i).name()));
    }
    return names;
}

} // namespace

// Joining id and name into one string checks order, ids and names in a single comparison. Ids 1, 4
// and 7 have names of their own, while 9 has none and falls back to "Difficulty 9".
TEST(CoverDifficultyRows, NamesFollowTheChartsDifficultyNames)
{
    const QVariantList rows = ui::difficultyRows({ 1, 4, 7, 9 });
    ASSERT_EQ(rows.size(), 4);
    QStringList names;
    for (const QVariant& row : rows)
        names.append(row.toMap().value(u"id"_s).toString() + u'=' + row.toMap().value(u"name"_s).toString());
    EXPECT_EQ(names, (QStringList { u"1=Easy"_s, u"4=Expert"_s, u"7=Utage"_s, u"9=Difficulty 9"_s }));
}

// No page session is activated here, so the values checked are what construction alone leaves
// behind, before a chart has been loaded.
TEST_F(CoverSessionTest, StartsWithTheCardAloneAndTheDefaultSettings)
{
    ui::CoverExportSession& s = make();
    EXPECT_EQ(s.activeLayerKey(), u"card"_s);
    EXPECT_EQ(s.cardMode(), u"auto"_s);
    EXPECT_EQ(s.longTextMode(), u"shrink"_s);
    // Index 3 and the width of 1080 belong together: the width follows from the index, so changing
    // the size table or the default index affects both lines.
    EXPECT_EQ(s.resolutionIndex(), 3);
    EXPECT_EQ(s.outputWidth(), 1080);
    EXPECT_DOUBLE_EQ(s.backgroundBrightness(), 0.45);
    EXPECT_TRUE(s.blurBackground());
    EXPECT_EQ(s.backgroundMode(), 0);
    EXPECT_FALSE(s.pageSessionActive());
    EXPECT_FALSE(s.busy());
    // The renderer comes with a load. BusyCoversTheWholeLoad expects a non-null pointer once a
    // page session has been activated.
    EXPECT_EQ(s.frameRenderer(), nullptr);
    ASSERT_EQ(s.layoutModel()->storedLayers().size(), 1);
    EXPECT_EQ(s.layoutModel()->storedLayers().first()->key(), u"card"_s);
    // The shipped card template is loaded.
    EXPECT_TRUE(s.templateMap().contains(u"card"_s));
    // Building a session must not arm the delayed store, or merely creating one would write
    // preferences that nobody edited.
    EXPECT_FALSE(s.persistTimerActive());

    // This pins the exact set of signals and their order. Adding, removing or moving a signal in
    // the class fails here until the list is brought in line.
    EXPECT_EQ(signalNames(ui::CoverExportSession::staticMetaObject),
        (QStringList { u"localeLabelsChanged"_s, u"pageSessionActiveChanged"_s, u"selectedDifficultyIdChanged"_s,
            u"difficultiesChanged"_s, u"activeLayerChanged"_s, u"inputsChanged"_s, u"fontLibraryChanged"_s,
            u"outputChanged"_s, u"chartFrameAvailabilityChanged"_s, u"chartFramePlayingChanged"_s,
            u"liveChartSceneBoundChanged"_s, u"activeChartFrameSecondsChanged"_s, u"presetsChanged"_s,
            u"recentLayoutFilesChanged"_s, u"busyChanged"_s }));
}

// Runs a table of setter calls, making each call twice. The first must signal, mark and arm the
// timer exactly once; the second must leave no trace, which shows that the setter compares the
// normalised value with the stored one.
TEST_F(CoverSessionTest, SettersNormaliseAndAnEqualValueDoesNothingAtAll)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    // A row pairs a setter call with the getter that shows its result. backgroundEdit tells
    // whether the change must mark the background as well as the composition.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<QVariant()> read;
        QVariant expected;
        bool backgroundEdit;
    };
    // NaN needs its own row because it fails every ordered comparison, so a plain clamp can let it
    // through, and it never equals itself. Turned into 0.0 before the comparison, the second call
    // finds an equal value and stays silent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The order of the rows matters, since the rows share one session and each first call must
    // change something. "mode -1" gives 0, which is a change only because "mode 7" left 2 behind;
    // "card AUTO" likewise needs the DX left by "card word". "long Ellipsis" shows that this
    // setter is case-sensitive, unlike the card mode.
    const QList<Case> cases {
        { "mode 7", [&] { s.setBackgroundMode(7); }, [&] { return QVariant(s.backgroundMode()); }, 2, true },
        { "mode -1", [&] { s.setBackgroundMode(-1); }, [&] { return QVariant(s.backgroundMode()); }, 0, true },
        { "brightness 1.5", [&] { s.setBackgroundBrightness(1.5); }, [&] { return QVariant(s.backgroundBrightness()); },
            1.0, true },
        { "brightness NaN", [&] { s.setBackgroundBrightness(nan); }, [&] { return QVariant(s.backgroundBrightness()); },
            0.0, true },
        { "blur off", [&] { s.setBlurBackground(false); }, [&] { return QVariant(s.blurBackground()); }, false, true },
        { "card STANDARD", [&] { s.setCardMode(u"STANDARD"_s); }, [&] { return QVariant(s.cardMode()); },
            u"Standard"_s, false },
        { "card word", [&] { s.setCardMode(u"fancy"_s); }, [&] { return QVariant(s.cardMode()); }, u"DX"_s, false },
        { "card AUTO", [&] { s.setCardMode(u"AUTO"_s); }, [&] { return QVariant(s.cardMode()); }, u"auto"_s, false },
        { "long ellipsis", [&] { s.setLongTextMode(u"ellipsis"_s); }, [&] { return QVariant(s.longTextMode()); },
            u"ellipsis"_s, false },
        { "long Ellipsis", [&] { s.setLongTextMode(u"Ellipsis"_s); }, [&] { return QVariant(s.longTextMode()); },
            u"shrink"_s, false },
        { "shadow", [&] { s.setCardShadow(true); }, [&] { return QVariant(s.cardShadow()); }, true, false },
        { "level text", [&] { s.setLevelTextRender(true); }, [&] { return QVariant(s.levelTextRender()); }, true,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flushing clears the dirty flags and stops the timer, so whatever is set after c.set()
        // was caused by this row and not by the one before.
        s.flushPendingChanges();
        // The spy is new for each row and stays alive through the second call, so a count that is
        // still 1 at the end means the repeat emitted nothing.
        QSignalSpy inputs(&s, &ui::CoverExportSession::inputsChanged);
        c.set();
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(inputs.count(), 1);
        EXPECT_TRUE(s.compositionDirty());
        EXPECT_TRUE(s.persistTimerActive());
        // Background settings mark both the background and the composition; the card and text
        // settings mark the composition alone.
        EXPECT_EQ(s.backgroundDirty(), c.backgroundEdit);
        EXPECT_FALSE(s.outputDirty());

        // The same (normalised) value again: no signal, no timer restart, nothing marked.
        s.flushPendingChanges();
        // These two must hold before the repeat, otherwise a timer or flag left over from the
        // first call would be blamed on the second.
        ASSERT_FALSE(s.persistTimerActive());
        ASSERT_FALSE(s.compositionDirty());
        // For "mode 7" the stored value is 2 by now. The call passes 7 again, which normalises to
        // 2 and therefore counts as no change.
        c.set();
        EXPECT_EQ(inputs.count(), 1);
        EXPECT_FALSE(s.persistTimerActive());
        EXPECT_FALSE(s.compositionDirty());
    }
    // A brightness that differs only in the last bits counts as equal.
    s.setBackgroundBrightness(0.45);
    s.flushPendingChanges();
    QSignalSpy inputs(&s, &ui::CoverExportSession::inputsChanged);
    s.setBackgroundBrightness(0.45 + 1e-17);
    EXPECT_EQ(inputs.count(), 0);
    EXPECT_FALSE(s.persistTimerActive());
}

// Follows one session through activation, selection and reload. The engine's build counter tells
// whether a load took place, which the selected id alone could not show.
TEST_F(CoverSessionTest, DifficultiesResolveRequestedThenCurrentThenFirst)
{
    useChart("A", { 4, 5 });
    ui::CoverExportSession& s = make();
    QSignalSpy difficulties(&s, &ui::CoverExportSession::difficultiesChanged);
    // Id 0 is not listed and nothing is selected yet, so the choice falls through to the first
    // row, difficulty 4.
    s.activatePageSession(0);
    EXPECT_TRUE(s.pageSessionActive());
    EXPECT_EQ(s.selectedDifficultyId(), 4);
    EXPECT_EQ(difficulties.count(), 1);
    ASSERT_EQ(s.difficulties().size(), 2);
    EXPECT_EQ(s.difficulties().at(1).toMap().value(u"name"_s).toString(), u"Master"_s);
    EXPECT_EQ(engine.builds, 1);

    // While the page session is active, choosing another listed id loads it at once, taking the
    // counter from 1 to 2.
    s.selectDifficulty(5);
    EXPECT_EQ(s.selectedDifficultyId(), 5);
    EXPECT_EQ(engine.builds, 2);
    // The current id again: nothing.
    s.selectDifficulty(5);
    EXPECT_EQ(engine.builds, 2);

    // The previous id, still listed, beats the first row; the unchanged list is not signalled.
    s.deactivatePageSession();
    // Activating loads again even though neither the list nor the selection has changed, so the
    // counter goes to 3 while the difficulties signal stays at 1.
    s.activatePageSession(0);
    EXPECT_EQ(s.selectedDifficultyId(), 5);
    EXPECT_EQ(difficulties.count(), 1);
    EXPECT_EQ(engine.builds, 3);

    // An unlisted id clears the selection and loads nothing.
    QSignalSpy selected(&s, &ui::CoverExportSession::selectedDifficultyIdChanged);
    // selectDifficulty takes the id literally. It does not fall back to the current or first row
    // as activation with 0 does, so the unlisted 2 ends as 0.
    s.selectDifficulty(2);
    EXPECT_EQ(s.selectedDifficultyId(), 0);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(engine.builds, 3);

    // Inactive: selecting stores but loads nothing; a reload loads anyway.
    s.deactivatePageSession();
    s.selectDifficulty(4);
    EXPECT_EQ(engine.builds, 3);
    s.reloadForDifficulty(4);
    EXPECT_EQ(engine.builds, 4);
    // reloadForDifficulty has no shortcut for an equal id: asking for 4 twice in a row loads
    // twice, where selectDifficulty would return early.
    s.reloadForDifficulty(4);
    EXPECT_EQ(engine.builds, 5);

    // No difficulties at all: 0.
    engine.tasks.clear();
    // With an empty list there is neither a current nor a first row to fall back on, so even the 4
    // selected a moment ago is dropped.
    s.reloadForDifficulty(4);
    EXPECT_EQ(s.selectedDifficultyId(), 0);
    EXPECT_TRUE(s.difficulties().isEmpty());
}

// Records the signals of one load in the order they arrive. Listeners may read the session from
// any of these handlers, so the order is part of its contract.
TEST_F(CoverSessionTest, BusyCoversTheWholeLoad)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    QList<bool> busyStates;
    QStringList order;
    // Sender and receiver live in the same thread, so the handler runs inside the emission and
    // s.busy() gives the value at that very moment.
    QObject::connect(&s, &ui::CoverExportSession::busyChanged, &s, [&] {
        busyStates.append(s.busy());
        order.append(u"busy"_s);
    });
    QObject::connect(&s, &ui::CoverExportSession::outputChanged, &s, [&] { order.append(u"output"_s); });
    QObject::connect(&s, &ui::CoverExportSession::chartFrameAvailabilityChanged, &s,
        [&] { order.append(u"availability"_s); });
    QObject::connect(&s, &ui::CoverExportSession::inputsChanged, &s, [&] { order.append(u"inputs"_s); });
    QObject::connect(&s, &ui::CoverExportSession::activeChartFrameSecondsChanged, &s,
        [&] { order.append(u"seconds"_s); });
    // The load has finished when this call returns, so the checks can follow without running the
    // event loop.
    s.activatePageSession(5);
    // There must be one rise and one fall. A further fall in the middle would tell listeners that
    // wait for idle to go ahead while the load is still running.
    EXPECT_EQ(busyStates, (QList<bool> { true, false }));
    // The four content signals lie between the two busy ones, so a handler that reacts to new
    // output or inputs still finds the session busy.
    EXPECT_EQ(order, (QStringList { u"busy"_s, u"output"_s, u"availability"_s, u"inputs"_s, u"seconds"_s, u"busy"_s }));
    EXPECT_EQ(s.dialogGeneration(), 1u);
    // No chart frame is available although a renderer exists, so a non-null renderer does not by
    // itself mean that there are frames to show.
    EXPECT_FALSE(s.chartFrameAvailable());
    EXPECT_DOUBLE_EQ(s.chartFrameDuration(), 0.0);
    EXPECT_NE(s.frameRenderer(), nullptr);
}

// Covers both sides of the chart boundary: moving within chart A leaves unsaved edits pending,
// while moving to chart B has to store them before B's settings take their place.
TEST_F(CoverSessionTest, SameChartKeepsOutputAndBackgroundAnotherChartIsStoredFirst)
{
    engine.tasks.insert(4, task("A", 4));
    engine.tasks.insert(5, task("A", 5));
    // B's output name consists of blanks and must read as not set. Its blur and brightness differ
    // from the defaults, so they can later prove that this file was read.
    writeFile(chartFolderPreferencesPath(chartPath("B")),
        R"({"coverExport": {"outputFile": "   ", "background": {"mode": "transparent", "blur": false, "brightness": 0.7}}})");
    ui::CoverExportSession& s = make();
    s.activatePageSession(4);
    EXPECT_EQ(s.outputFile(), u"card.jpg"_s);
    EXPECT_EQ(s.outputFilePath(), root.filePath(u"A/card.jpg"_s));

    // The surrounding blanks are dropped, and the relative name is kept relative in outputFile().
    s.setOutputFile(u"  covers/x.png "_s);
    s.setBackgroundMode(2);
    EXPECT_EQ(s.outputFile(), u"covers/x.png"_s);
    EXPECT_TRUE(s.outputDirty());
    EXPECT_TRUE(s.backgroundDirty());

    // Another difficulty of the same chart: nothing is re-read or stored.
    s.selectDifficulty(5);
    // Edits and flags survive the switch from difficulty 4 to 5 because both tasks belong to A.
    // Only the track data moves on, as the title "Title 5" shows further down.
    EXPECT_EQ(s.outputFile(), u"covers/x.png"_s);
    EXPECT_EQ(s.backgroundMode(), 2);
    EXPECT_TRUE(s.outputDirty());
    // Still empty: the switch did not write the edits, and the delayed store cannot have run
    // because no events were processed.
    EXPECT_TRUE(chartCover("A").isEmpty());
    EXPECT_EQ(s.trackOverrides().value(u"title"_s).toString(), u"Title 5"_s);

    // Another chart: the pending changes land in A's folder first, then B is read.
    engine.tasks.clear();
    engine.tasks.insert(3, task("B", 3));
    // The order inside this call is what counts. If B were read first, A's pending name and
    // background would be overwritten, or end up in B's folder.
    s.reloadForDifficulty(3);
    const QJsonObject a = chartCover("A");
    EXPECT_EQ(a.value("outputFile"_L1).toString(), u"covers/x.png"_s);
    EXPECT_EQ(a.value("background"_L1).toObject().value("mode"_L1).toString(), u"transparent"_s);
    EXPECT_EQ(s.outputFile(), u"card.jpg"_s);
    // Mode 2 was also A's value, so this line alone would not show that B was read; the blur and
    // brightness below do.
    EXPECT_EQ(s.backgroundMode(), 2);
    EXPECT_FALSE(s.blurBackground());
    EXPECT_DOUBLE_EQ(s.backgroundBrightness(), 0.7);
    // Values taken from a chart's file are not edits. If they marked anything, opening a chart
    // would already cause a write.
    EXPECT_FALSE(s.outputDirty());
    EXPECT_FALSE(s.backgroundDirty());
}

// Deals with the two parts of the output that share outputChanged but are stored differently: the
// size belongs to the design, the file name to the chart.
TEST_F(CoverSessionTest, TheSizeIsClampedAndTheOutputFileIsTheChartsOwn)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    // Starts from clean flags and a stopped timer, so that the checks below see the effect of the
    // size change alone.
    s.flushPendingChanges();
    QSignalSpy output(&s, &ui::CoverExportSession::outputChanged);

    // Sizes past either end of the table take its ends; the current one again is nothing.
    s.setResolutionIndex(12);
    EXPECT_EQ(s.resolutionIndex(), 8);
    EXPECT_EQ(QSize(s.outputWidth(), s.outputHeight()), QSize(2560, 1440));
    EXPECT_TRUE(s.compositionDirty());
    // The size is announced through outputChanged yet marks the composition, because outputDirty
    // stands for the file name.
    EXPECT_FALSE(s.outputDirty());
    s.setResolutionIndex(-1);
    EXPECT_EQ(s.resolutionIndex(), 0);
    // Two real changes were made, from 3 to 8 and from 8 to 0. The refused names further down must
    // leave this count at 2.
    EXPECT_EQ(output.count(), 2);
    // Stops the timer armed by the changes above, otherwise it would still be running after the
    // repeated index 0.
    s.flushPendingChanges();
    s.setResolutionIndex(0);
    EXPECT_EQ(output.count(), 2);
    EXPECT_FALSE(s.persistTimerActive());

    // Blank names and folder names are refused without a signal.
    for (const QString& refused : { u"   "_s, u"covers/"_s, u"covers\\ "_s, QString() }) {
        SCOPED_TRACE(qPrintable(refused));
        // The third value is a folder name ending in a backslash and a blank, so it is recognised
        // only if the blank is ignored and the backslash counts as a separator.
        s.setOutputFile(refused);
        EXPECT_EQ(s.outputFile(), u"card.jpg"_s);
        EXPECT_EQ(output.count(), 2);
        EXPECT_FALSE(s.outputDirty());
    }

    // A name is stored trimmed and cleaned, per chart only, and resolved against the chart's folder.
    struct Case {
        QString typed;
        QString stored;
        QString path;
    };
    // The three rows cover a name that needs trimming and cleaning, one that leads out of the
    // chart's folder, and an absolute path. "../up.png" is accepted and, seen from A, resolves to
    // up.png directly under the root.
    const Case cases[] = {
        { u" ./covers//x.png "_s, u"covers/x.png"_s, root.filePath(u"A/covers/x.png"_s) },
        { u"../up.png"_s, u"../up.png"_s, root.filePath(u"up.png"_s) },
        { root.filePath(u"B/abs.jpg"_s), root.filePath(u"B/abs.jpg"_s), root.filePath(u"B/abs.jpg"_s) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        // Clears the mark left by the row before, so outputDirty() speaks for this name only.
        s.flushPendingChanges();
        s.setOutputFile(c.typed);
        EXPECT_EQ(s.outputFile(), c.stored);
        EXPECT_EQ(s.outputFilePath(), c.path);
        EXPECT_TRUE(s.outputDirty());
        EXPECT_FALSE(s.compositionDirty()) << "the output file is not part of the design";
        EXPECT_TRUE(s.persistTimerActive());
    }

    // The chooser saves, starts at the full path, and a chosen file becomes absolute.
    s.browseOutputFile();
    const QVariantMap request = recorder.lastFileRequest();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Export Cover"_s);
    EXPECT_TRUE(request.value(u"saveMode"_s).toBool());
    EXPECT_EQ(request.value(u"startPath"_s).toString(), root.filePath(u"B/abs.jpg"_s));
    recorder.answerFile(root.filePath(u"A/chosen.png"_s));
    EXPECT_EQ(s.outputFile(), root.filePath(u"A/chosen.png"_s));
    s.flushPendingChanges();
    // The chosen file lies inside A's folder, but it is stored with its full path and not
    // shortened to a relative name.
    EXPECT_EQ(chartCover("A").value("outputFile"_L1).toString(), root.filePath(u"A/chosen.png"_s));
}

// A picture path makes sense for one chart only. The test picks a picture, lets the delayed store
// run, and compares what reaches the chart's file with what reaches the global design.
TEST_F(CoverSessionTest, ACustomBackgroundIsStoredWithTheChartAndWithoutItsPathGlobally)
{
    useChart("A", { 5 });
    const QString sky = root.filePath(u"img/sky.png"_s);
    // QImage::save does not create folders, so the folder has to exist before the picture is
    // written.
    QDir().mkpath(root.filePath(u"img"_s));
    QImage(8, 8, QImage::Format_RGB32).save(sky);
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.flushPendingChanges();

    s.browseBackgroundImage();
    const QVariantMap request = recorder.lastFileRequest();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Choose background image"_s);
    EXPECT_EQ(request.value(u"saveMode"_s).toBool(), false);
    // Created after the request, so it counts the answer alone. Mode and picture change together
    // and must be announced by one signal, or a listener would see the custom mode without its
    // picture.
    QSignalSpy inputs(&s, &ui::CoverExportSession::inputsChanged);
    recorder.answerFile(sky);
    EXPECT_EQ(inputs.count(), 1);
    EXPECT_EQ(s.backgroundMode(), 1);
    EXPECT_EQ(s.backgroundImage(), QUrl::fromLocalFile(sky));
    EXPECT_TRUE(s.persistTimerActive());

    // Nothing is flushed by hand here: waiting runs the event loop, and the timer's own expiry has
    // to do the store.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.persistTimerActive(); }, test::loadScaledMs(5000)))
        << "the delayed store ran";
    EXPECT_FALSE(s.compositionDirty());
    EXPECT_FALSE(s.backgroundDirty());
    const QJsonObject global = globalSection();
    // The global design gets "jacket" in place of "custom" and has no customPath, while blur and
    // brightness are carried over unchanged.
    EXPECT_EQ(global.value("background"_L1).toObject(),
        (QJsonObject { { u"mode"_s, u"jacket"_s }, { u"blur"_s, true }, { u"brightness"_s, 0.45 } }));
    EXPECT_EQ(global.value("kind"_L1).toString(), u"vorlane-cover-composition"_s);
    EXPECT_FALSE(global.contains("outputFile"_L1));
    const QJsonObject chart = chartCover("A");
    // The chart's section also holds the output name, although only the background was edited.
    EXPECT_EQ(chart.value("outputFile"_L1).toString(), u"card.jpg"_s);
    EXPECT_EQ(chart.value("background"_L1).toObject(),
        (QJsonObject { { u"mode"_s, u"custom"_s }, { u"customPath"_s, sky }, { u"blur"_s, true },
            { u"brightness"_s, 0.45 } }));
    // The chart's own background folder is remembered.
    EXPECT_EQ(readJsonFile(chartFolderPreferencesPath(chartPath("A")))
                  .value("file_dialogs"_L1)
                  .toObject()
                  .value("cover_background"_L1)
                  .toString(),
        root.filePath(u"img"_s));
}

TEST_F(CoverSessionTest, ABurstOfEditsIsStoredOnce)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    // This edit and the flush make sure that the preferences file exists, which gives the time
    // stamp below a valid starting point.
    s.setCardShadow(true);
    s.flushPendingChanges();
    const QString path = app_preferences::preferencesFilePath();
    // Returns the file's modification time in nanoseconds. If stat fails, the zeroed struct yields
    // 0, which the assertion below catches before it could pass for a real time.
    auto stamp = [&path] {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    };
    const qint64 before = stamp();
    ASSERT_GT(before, 0);

    QElapsedTimer clock;
    clock.start();
    // The loop processes no events, so the timer cannot expire between two calls. The last value
    // is 0.1 + 0.05 × 9 = 0.55, the one expected in the file.
    for (int i = 0; i < 10; ++i)
        s.setBackgroundBrightness(0.1 + 0.05 * i);
    // The check after the short wait holds only while the delayed store still lies ahead, so a
    // burst that took too long ends the test here.
    ASSERT_LT(clock.elapsed(), 400);
    QTest::qWait(100);
    EXPECT_EQ(stamp(), before) << "nothing is written during the burst";
    EXPECT_TRUE(QTest::qWaitFor([&] { return stamp() != before; }, test::loadScaledMs(5000))) << "stored after it";
    // Remembers the time of the first store; the wait that follows gives a second one the chance
    // to show itself.
    const qint64 stored = stamp();
    EXPECT_NEAR(globalSection().value("background"_L1).toObject().value("brightness"_L1).toDouble(), 0.55, 1e-9);
    QTest::qWait(600);
    EXPECT_EQ(stamp(), stored) << "one store for the whole burst";
}

TEST_F(CoverSessionTest, AnUnreadableChartFileAndAMissingPictureFallBackQuietly)
{
    useChart("A", { 5 });
    // The global design has a blur-less dark background; the chart's file is broken.
    app_preferences::coverExportPreferences().storeComposition(QJsonObject {
        { u"kind"_s, u"vorlane-cover-composition"_s },
        { u"version"_s, 3 },
        { u"background"_s, QJsonObject { { u"mode"_s, u"jacket"_s }, { u"blur"_s, false }, { u"brightness"_s, 0.2 } } },
    });
    // Broken JSON must count as a chart without settings of its own, so the load falls back to the
    // default output name and the global background.
    writeFile(chartFolderPreferencesPath(chartPath("A")), "{ not json");
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    EXPECT_EQ(s.outputFile(), u"card.jpg"_s);
    // Blur off and 0.2 differ from the built-in true and 0.45, so these values can only have come
    // from the global design.
    EXPECT_FALSE(s.blurBackground());
    EXPECT_DOUBLE_EQ(s.backgroundBrightness(), 0.2);

    // A stored custom picture that is gone, or is no regular file, gives the jacket without a notice.
    const QString fifo = root.filePath(u"pipe.png"_s);
    // The pipe exists and has a picture's suffix, so checking for existence is not enough. Opening
    // a pipe for reading can block until someone writes to it, hence the file type has to be
    // checked first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& missing : { root.filePath(u"gone.png"_s), fifo }) {
        SCOPED_TRACE(missing.toStdString());
        writeFile(chartFolderPreferencesPath(chartPath("B")),
            QJsonDocument(QJsonObject { { u"coverExport"_s,
                              QJsonObject { { u"background"_s,
                                  QJsonObject { { u"mode"_s, u"custom"_s }, { u"customPath"_s, missing } } } } } })
                .toJson());
        engine.tasks.clear();
        engine.tasks.insert(5, task("B", 5));
        // Taken just before the load, so that the comparison covers the notices of this round
        // alone.
        const int notices = recorder.notices.size();
        s.reloadForDifficulty(5);
        EXPECT_EQ(s.backgroundMode(), 0);
        EXPECT_EQ(recorder.notices.size(), notices);
        // Returns to A so that the next round is again a change of chart. Reloading B while it is
        // current would keep the old settings and never read the rewritten file.
        engine.tasks.clear();
        engine.tasks.insert(5, task("A", 5));
        s.reloadForDifficulty(5);
    }
}

TEST_F(CoverSessionTest, ComposerInputsAreDerivedOnEveryRead)
{
    video_export::VideoExportTask t = task("A", 5);
    const QString jacket = root.filePath(u"A/bg.png"_s);
    QImage(4, 4, QImage::Format_RGB32).save(jacket);
    // The blanks around the path have to be trimmed, otherwise the file would not be found and the
    // jacket would come back empty.
    t.intro.jacketPath = u"  "_s + jacket + u" "_s;
    engine.tasks.insert(5, t);
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);

    // The card mode is still "auto" here and is resolved for the composer, giving "Standard" for
    // this task.
    QVariantMap overrides = s.trackOverrides();
    EXPECT_EQ(overrides.value(u"mode"_s).toString(), u"Standard"_s);
    EXPECT_EQ(overrides.value(u"lvRenderMode"_s).toString(), u"atlas"_s);
    EXPECT_EQ(overrides.value(u"stillTextMode"_s).toString(), u"shrink"_s);
    EXPECT_EQ(overrides.value(u"title"_s).toString(), u"Title 5"_s);
    s.setLevelTextRender(true);
    s.setCardMode(u"dx"_s);
    s.setLongTextMode(u"ellipsis"_s);
    // The map is a value and does not follow later changes, so it has to be fetched again after
    // the three setters.
    overrides = s.trackOverrides();
    EXPECT_EQ(overrides.value(u"mode"_s).toString(), u"DX"_s);
    EXPECT_EQ(overrides.value(u"lvRenderMode"_s).toString(), u"text"_s);
    EXPECT_EQ(overrides.value(u"stillTextMode"_s).toString(), u"ellipsis"_s);

    EXPECT_EQ(s.jacketImage(), QUrl::fromLocalFile(jacket));
    // The jacket is not reported as the custom background: that stays empty while no picture has
    // been chosen.
    EXPECT_TRUE(s.backgroundImage().isEmpty());

    // A resource jacket becomes a qrc URL; a FIFO gives nothing, so the composer never blocks on it.
    t.intro.jacketPath = u":/intro/templates/darovu_banner.json"_s;
    engine.tasks.insert(5, t);
    s.reloadForDifficulty(5);
    // The resource is a JSON file, which does not matter here: the check is about turning the ":/"
    // form of the path into a "qrc:/" URL.
    EXPECT_EQ(s.jacketImage().toString(), u"qrc:/intro/templates/darovu_banner.json"_s);
    const QString fifo = root.filePath(u"A/fifo.png"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    t.intro.jacketPath = fifo;
    engine.tasks.insert(5, t);
    s.reloadForDifficulty(5);
    EXPECT_TRUE(s.jacketImage().isEmpty());

    // A body font alone keeps the template's title font.
    const QString templateDisplay = s.templateMap().value(u"fonts"_s).toMap().value(u"display"_s).toString();
    const QString body = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The test relies on this font being installed on the machine and stops here if it is not,
    // before a missing font could look like a fault in the template.
    ASSERT_TRUE(QFileInfo(body).isFile());
    s.setCardFontBodyPath(body);
    const QVariantMap fonts = s.templateMap().value(u"fonts"_s).toMap();
    EXPECT_EQ(fonts.value(u"body"_s).toString(), QUrl::fromLocalFile(body).toString());
    EXPECT_EQ(fonts.value(u"display"_s).toString(), templateDisplay);
}

// Two sessions run one after the other on the same stored files, the first leaving a design and
// the second picking it up.
TEST_F(CoverSessionTest, TheStoredDesignIsAppliedOnceWithoutItsOutputFile)
{
    useChart("A", { 5 });
    ui::CoverExportSession& first = make();
    first.activatePageSession(5);
    first.setResolutionIndex(8);
    first.setCardMode(u"Standard"_s);
    first.addTextLayer();
    first.setOutputFile(u"mine.png"_s);
    // Ending the page session stores what is pending, so neither an explicit flush nor waiting for
    // the timer is needed.
    first.deactivatePageSession();
    // Destroys the first session, so the reference `first` must not be used from here on. What the
    // second one knows has to come from the stored files.
    session.reset();

    ui::CoverExportSession& second = make();
    second.activatePageSession(5);
    EXPECT_EQ(second.resolutionIndex(), 8);
    EXPECT_EQ(second.cardMode(), u"Standard"_s);
    // The card that a new session starts with, plus the text layer added by the first one.
    EXPECT_EQ(second.layoutModel()->storedLayers().size(), 2);
    // The output file is the chart's own.
    EXPECT_EQ(second.outputFile(), u"mine.png"_s);
    EXPECT_TRUE(recorder.notices.isEmpty());

    // Applied once: a later load of the same chart keeps what was changed since.
    second.setResolutionIndex(0);
    // The new index 0 must survive this load. Applying the stored design a second time would bring
    // back 8.
    second.reloadForDifficulty(5);
    EXPECT_EQ(second.resolutionIndex(), 0);
}
