// The media tools' view model: forwarding to the engine slot, the batch
// queue, runs of the real batch worker on the model's thread (with the ffmpeg
// stand-in and the real ffmpeg) and a prepend through the real engine.

#include "app/ui/tools/MediaToolsModel.h"

#include "app/runtime/playback/ports/MediaToolsEngine.h"
#include "app/services/progress/JobProgressService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/tools/FileDialogDirectory.h"

#include "runtime/media/host/MediaHostFixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using vorlane::test::ScopedEnv;
using vorlane::ui::MediaToolsModel;

namespace {

// Records every call and answers the maps the test gives it.
class RecordingEngine : public MediaToolsEngine {
public:
    void balanceAudioVolume() override { calls << u"balance"_s; }
    void convertTrackTo44100Hz() override { calls << u"convert"_s; }
    void compressBackgroundVideo() override { calls << u"compress"_s; }
    void alignBackgroundVideoToTrack() override { calls << u"align"_s; }
    // The flag is recorded as 0 or 1, so a call with false reads "context 0".
    QVariantMap prependContext(bool isTrack) override
    {
        calls << u"context %1"_s.arg(int(isTrack));
        return context;
    }
    QVariantMap detectPrependTiming(bool isTrack) override
    {
        calls << u"detect %1"_s.arg(int(isTrack));
        return timing;
    }
    void restorePrependBackup(bool isTrack) override { calls << u"restore %1"_s.arg(int(isTrack)); }
    void applyPrepend(bool isTrack, double beats, double bpm) override
    {
        // The default number format drops trailing zeros: 2.5 stays "2.5" and 1200.0 becomes
        // "1200".
        calls << u"apply %1 %2 %3"_s.arg(int(isTrack)).arg(beats).arg(bpm);
    }

    QStringList calls;
    QVariantMap context;
    QVariantMap timing;
};

// Takes one field of every row as text, in row order. A missing field gives an empty string, so
// the result has as many entries as there are rows.
QStringList column(const QVariantList& rows, const char* key)
{
    QStringList out;
    for (const QVariant& row : rows)
        out << row.toMap().value(QLatin1String(key)).toString();
    return out;
}

class MediaToolsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The expected texts hold numbers such as "19.07 MiB", so the default locale is pinned and
        // the machine's own decimal separator plays no part.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        LocaleService::instance()->loadLanguage(u"en"_s);
        // Title and text are joined into one string, so a single comparison covers both.
        QObject::connect(&requests, &UiRequestService::noticeRequested, [this](const QString&, const QVariantMap& n) {
            notices << n.value(u"title"_s).toString() + u" | "_s + n.value(u"text"_s).toString();
        });
        QObject::connect(&requests, &UiRequestService::toastRequested,
            [this](const QString&, const QString& text) { toasts << text; });
        model = std::make_unique<MediaToolsModel>(&requests, &progress, &engineSlot);
    }

    void TearDown() override
    {
        // The model goes first, while the request service, the overlay and the engine slot it
        // points to still exist. Its destruction also ends a run that a failed test left going.
        model.reset();
        QLocale::setDefault(QLocale::c());
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Chooses `folder` through the model's folder request.
    void choose(const QString& folder)
    {
        // The spy must be there before the request is made, because the request's id is its first
        // argument and the answer has to carry that same id. No dialog opens: the result is
        // submitted directly.
        QSignalSpy asked(&requests, &UiRequestService::fileRequested);
        model->chooseBatchDirectory();
        ASSERT_EQ(asked.size(), 1);
        requests.submitFileResult(asked.first().at(0).toString(), QUrl::fromLocalFile(folder));
    }

    // Queues `folder` and its sub-folders.
    void queue(const QString& folder)
    {
        choose(folder);
        model->addBatchFolder();
    }

    // Serves events until the run has ended.
    bool waitForIdle(int timeoutMs = 60000)
    {
        // The model learns that the run has ended through events, so the loop has to keep serving
        // them; a plain sleep would wait until the timeout. Returns false when the run is still
        // going by then.
        QElapsedTimer timer;
        timer.start();
        while (model->batchRunning() && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        return !model->batchRunning();
    }

    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        // Asks once more after the loop, so a condition that came true during the last wait still
        // counts.
        return condition();
    }

    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    UiRequestService requests;
    JobProgressService progress;
    // The model is given the address of this pointer. Setting or clearing it later is how a test
    // lets an engine come and go.
    MediaToolsEngine* engineSlot = nullptr;
    std::unique_ptr<MediaToolsModel> model;
    QStringList notices;
    QStringList toasts;
};

TEST_F(MediaToolsModelTest, SingleChartToolsReadTheEngineSlotAtEveryCall)
{
    // Calls each forwarded method once, with both true and false among the flags, so a swapped or
    // fixed flag would show in the record.
    const auto callAll = [this] {
        model->balanceAudioVolume();
        model->convertTrackTo44100Hz();
        model->compressBackgroundVideo();
        model->alignBackgroundVideoToTrack();
        const QVariantMap context = model->prependContext(false);
        const QVariantMap timing = model->detectPrependTiming(true);
        model->restorePrependBackup(false);
        model->applyPrepend(true, 2.5, 1200);
        return QList<QVariantMap> { context, timing };
    };
    EXPECT_EQ(callAll(), (QList<QVariantMap> { {}, {} })) << "no engine: nothing happens";

    RecordingEngine engine;
    // The "extra" entry shows that the map is handed on whole, not rebuilt from known keys.
    engine.context = { { u"available"_s, true }, { u"bpm"_s, 1200.0 }, { u"extra"_s, u"kept"_s } };
    engine.timing = { { u"bpm"_s, 133.5 } };
    engineSlot = &engine;
    EXPECT_EQ(callAll(), (QList<QVariantMap> { engine.context, engine.timing })) << "maps pass through unchanged";
    EXPECT_EQ(engine.calls, (QStringList { u"balance"_s, u"convert"_s, u"compress"_s, u"align"_s, u"context 0"_s,
                                u"detect 1"_s, u"restore 0"_s, u"apply 1 2.5 1200"_s }));

    engineSlot = nullptr;
    // The engine object is still alive here, but the slot no longer names it. An empty record
    // therefore shows that the model did not keep the pointer from the earlier calls.
    engine.calls.clear();
    callAll();
    EXPECT_TRUE(engine.calls.isEmpty()) << "the engine went away";
}

TEST_F(MediaToolsModelTest, FolderRequestSetsAndRemembersTheBatchFolderOnly)
{
    const QString remembered = path(u"remembered"_s);
    QDir().mkpath(remembered);
    ASSERT_TRUE(ui::rememberDialogDirectory(ui::FileDialogKind::PvBatchRoot, remembered));
    // The fixture's model was made before the folder was remembered, so a new one is needed to see
    // it at the start.
    model = std::make_unique<MediaToolsModel>(&requests, &progress, &engineSlot);
    EXPECT_EQ(model->batchDirectory(), remembered);

    QSignalSpy asked(&requests, &UiRequestService::fileRequested);
    QSignalSpy changed(model.get(), &MediaToolsModel::batchChanged);
    model->chooseBatchDirectory();
    ASSERT_EQ(asked.size(), 1);
    const QVariantMap request = asked.first().at(1).toMap();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Choose a Folder to Scan for Videos"_s);
    // The dialog is told to start in the current batch folder and to pick a folder, not a file.
    EXPECT_EQ(request.value(u"startFolder"_s).toUrl(), QUrl::fromLocalFile(remembered));
    EXPECT_TRUE(request.value(u"selectFolder"_s).toBool());
    EXPECT_FALSE(request.value(u"saveMode"_s).toBool());

    // Cancelled, then the same folder: nothing changes.
    requests.cancelFileRequest(asked.first().at(0).toString());
    choose(remembered);
    EXPECT_EQ(changed.size(), 0);

    const QString other = path(u"Charts"_s);
    // The sub-folder gives a scan something to find, so the empty queue below shows that choosing
    // a folder does not scan it.
    QDir().mkpath(other + u"/Song"_s);
    choose(other);
    EXPECT_EQ(model->batchDirectory(), other);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(ui::rememberedDialogDirectory(ui::FileDialogKind::PvBatchRoot), other);
    EXPECT_TRUE(model->queuedJobs().isEmpty()) << "choosing adds nothing";
    EXPECT_EQ(model->batchSummary(), u"The video compression list is empty."_s);
}

// Browse starts in the folder of the last chart while nothing else is known;
// a folder typed into the field becomes the batch folder when it exists.
TEST_F(MediaToolsModelTest, BrowseStartsAtTheLastChartAndATypedFolderIsTaken)
{
    const QString chartFolder = path(u"Charts/Song"_s);
    QDir().mkpath(chartFolder);
    // The nested object is a copy, so it has to be inserted back after the change. Starting from
    // the stored one keeps the other entries under "app".
    ASSERT_TRUE(vorlane::app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject app = document.value(u"app"_s).toObject();
        app.insert(u"last_open_dir"_s, chartFolder);
        document.insert(u"app"_s, app);
    }));
    QSignalSpy asked(&requests, &UiRequestService::fileRequested);
    model->chooseBatchDirectory();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().at(1).toMap().value(u"startFolder"_s).toUrl(), QUrl::fromLocalFile(chartFolder));
    requests.cancelFileRequest(asked.first().at(0).toString());

    const QString charts = path(u"Charts"_s);
    // The cases run in order on one model. A refused text leaves the folder as it was, which is
    // why `charts` stays expected until "~" is taken. The first case also shows that outer spaces
    // and a trailing slash are removed.
    const struct {
        QString typed;
        bool taken;
        QString folder; // the batch folder afterwards
    } cases[] = {
        { u"  "_s + charts + u"/  "_s, true, charts },
        { path(u"missing"_s), false, charts },
        { u"relative/folder"_s, false, charts },
        { QString(), false, charts },
        { u"~"_s, true, QDir::homePath() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(model->typeBatchDirectory(c.typed), c.taken);
        EXPECT_EQ(model->batchDirectory(), c.folder);
    }
    EXPECT_EQ(ui::rememberedDialogDirectory(ui::FileDialogKind::PvBatchRoot), QDir::homePath())
        << "a typed folder is remembered as a browsed one";
    asked.clear();
    model->chooseBatchDirectory();
    ASSERT_EQ(asked.size(), 1);
    // The typed folder now takes precedence over the last chart's folder, which is still in the
    // preferences.
    EXPECT_EQ(asked.first().at(1).toMap().value(u"startFolder"_s).toUrl(), QUrl::fromLocalFile(QDir::homePath()));
}

// An empty video file is shown as such in its row and left alone by a run.
TEST_F(MediaToolsModelTest, AnEmptyVideoIsShownAndLeftAloneAsEmpty)
{
    QTemporaryDir emptyPath;
    ScopedEnv missing("VORLANE_FFMPEG_PATH", path(u"no-ffmpeg"_s).toUtf8());
    // Both ways to an ffmpeg are closed: the variable names a file that does not exist, and the
    // search path holds one empty folder.
    ScopedEnv bare("PATH", emptyPath.path().toUtf8());
    const QString root = path(u"Charts"_s);
    writeSized(root + u"/big/bg.mp4"_s, 20000000);
    writeSized(root + u"/hollow/pv.mp4"_s, 0);
    queue(root);
    // Row 0 is the scanned folder itself, followed by `big` and `hollow`.
    const QVariantMap hollow = model->batchJobs().at(2).toMap();
    ASSERT_EQ(hollow.value(u"displayName"_s).toString(), u"hollow"_s);
    EXPECT_FALSE(hollow.value(u"hasVideo"_s).toBool()) << "shown like a row without a video";
    EXPECT_EQ(hollow.value(u"size"_s).toString(), u"pv.mp4 is empty (0 bytes); not compressed"_s);
    // The large video in `big` is what lets the run start at all; `hollow` alone would not be
    // enough.
    model->startBatchCompression();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(column(model->batchJobs(), "status"),
        (QStringList { u"No video"_s, u"Compression failed: FFmpeg was not found."_s,
            u"pv.mp4 is empty (0 bytes); not compressed"_s }));
}

TEST_F(MediaToolsModelTest, QueueAddsOnceKeepsCaseDistinctFoldersAndRemovesWithinBounds)
{
    const QString root = path(u"Charts"_s);
    // `Song` and `song` are separate folders only on a case-sensitive file system, which this test
    // needs. The upper-case PV.MP4 must be found as a video too.
    writeSized(root + u"/Song/bg.mp4"_s, 20000000);
    writeSized(root + u"/song/PV.MP4"_s, 1536);
    QDir().mkpath(root + u"/alpha"_s);
    writeSized(root + u"/Zeta/pv.mp4"_s, 1);
    // Lies two levels below the root, so the first scan must not list it: direct sub-folders are
    // added, deeper ones are not.
    QDir().mkpath(root + u"/Song/deeper"_s);

    queue(root);
    // The folder first, then its sub-folders ignoring case; "Song" and "song" are two folders.
    QStringList names = column(model->batchJobs(), "displayName");
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names.mid(0, 2), (QStringList { u"Charts"_s, u"alpha"_s }));
    // A sort that ignores case leaves the order of these two open, so they are compared as a set.
    EXPECT_EQ(QSet<QString>(names.begin() + 2, names.begin() + 4), (QSet<QString> { u"Song"_s, u"song"_s }));
    EXPECT_EQ(names.at(4), u"Zeta"_s);
    QMap<QString, QStringList> rows; // by folder path: hasVideo, size, status
    for (const QVariant& row : model->batchJobs()) {
        const QVariantMap map = row.toMap();
        rows.insert(map.value(u"directoryPath"_s).toString(),
            { map.value(u"hasVideo"_s).toString(), map.value(u"size"_s).toString(), map.value(u"status"_s).toString() });
    }
    // Sizes are in binary units: 20000000 / 1048576 is 19.07 MiB and 1536 / 1024 is 1.50 KiB.
    const QMap<QString, QStringList> expected = {
        { root, { u"false"_s, QString(), QString() } },
        { root + u"/alpha"_s, { u"false"_s, QString(), QString() } },
        { root + u"/Song"_s, { u"true"_s, u"19.07 MiB"_s, QString() } },
        { root + u"/song"_s, { u"true"_s, u"1.50 KiB"_s, QString() } },
        { root + u"/Zeta"_s, { u"true"_s, u"1 bytes"_s, QString() } },
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(model->batchSummary(), u"Added 5 folder(s); 5 folder(s) in the list."_s);

    // Scanning the same folder again finds the same five paths, all queued already, so nothing is
    // added.
    model->addBatchFolder();
    EXPECT_EQ(model->batchSummary(), u"Added 0 folder(s); 5 folder(s) in the list."_s);
    choose(root + u"/Song"_s);
    model->addBatchFolder();
    EXPECT_EQ(model->batchSummary(), u"Added 1 folder(s); 6 folder(s) in the list."_s) << "only the deeper one is new";

    QSignalSpy changed(model.get(), &MediaToolsModel::batchChanged);
    // Six rows have the indexes 0 to 5, so 6 is the first one past the end. None of these may
    // change the list or signal.
    for (const int outside : { -1, 6, 100 })
        model->removeBatchJob(outside);
    EXPECT_EQ(changed.size(), 0);
    model->removeBatchJob(1);
    EXPECT_EQ(changed.size(), 1);
    names.removeAt(1);
    // The later addition sits at the end: new rows are appended, and the list is not sorted again
    // as a whole.
    EXPECT_EQ(column(model->batchJobs(), "displayName"), names + QStringList { u"deeper"_s });
    EXPECT_EQ(model->batchSummary(), u"Added 1 folder(s); 6 folder(s) in the list."_s) << "removal keeps the summary";

    model->clearBatchQueue();
    EXPECT_TRUE(model->batchJobs().isEmpty());
    EXPECT_EQ(model->batchSummary(), u"The video compression list is empty."_s);

    choose(path(u"gone"_s));
    model->addBatchFolder();
    EXPECT_TRUE(model->batchJobs().isEmpty()) << "a missing folder gives no rows";
    EXPECT_EQ(model->batchSummary(), u"The video compression list is empty."_s);
}

TEST_F(MediaToolsModelTest, ARunNeedsAFreeOverlayAndAVideoOfTwentyMillionBytes)
{
    // Without ffmpeg the worker gives every row its final status at once.
    QTemporaryDir emptyPath;
    ScopedEnv missing("VORLANE_FFMPEG_PATH", path(u"no-ffmpeg"_s).toUtf8());
    ScopedEnv bare("PATH", emptyPath.path().toUtf8());
    struct Case {
        const char* name;
        qint64 videoBytes;
        bool overlayBusy;
        bool runs;
        QString toast;
        QString notice;
    };
    // The limit is 20,000,000 bytes and belongs to the range that is compressed; 19,999,999 is
    // refused with a notice. A busy overlay is refused with a toast instead, even though the video
    // is large enough.
    const QList<Case> cases = {
        { "one byte short", 19999999, false, false, {}, u"Batch Compress Videos | Already under 20 MB; not compressed"_s },
        { "exactly the limit", 20000000, false, true, {}, {} },
        { "overlay busy", 20000000, true, false, u"Please wait for the current task to finish."_s, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model starts with an empty queue and summary. The overlay service is shared by the
        // cases, so what one of them begins has to be finished before the next.
        model = std::make_unique<MediaToolsModel>(&requests, &progress, &engineSlot);
        notices.clear();
        toasts.clear();
        const QString root = path(QString::fromLatin1(c.name));
        writeSized(root + u"/big/bg.mp4"_s, c.videoBytes);
        QDir().mkpath(root + u"/empty"_s);
        queue(root);
        const qulonglong other = c.overlayBusy ? progress.begin(u"Other"_s, u"other"_s, false) : 0;
        QSignalSpy running(model.get(), &MediaToolsModel::batchRunningChanged);
        model->startBatchCompression();
        // Checked right after the call, without serving events: whether a run starts is decided
        // inside `startBatchCompression()`.
        EXPECT_EQ(!running.isEmpty(), c.runs);
        EXPECT_EQ(toasts, c.toast.isEmpty() ? QStringList() : QStringList { c.toast });
        EXPECT_EQ(notices, c.notice.isEmpty() ? QStringList() : QStringList { c.notice });
        if (c.runs) {
            EXPECT_TRUE(model->batchRunning());
            EXPECT_EQ(progress.title(), u"Batch Compress Videos"_s);
            EXPECT_TRUE(progress.cancellable());
            ASSERT_TRUE(waitForIdle());
            EXPECT_EQ(model->batchSummary(), u"FFmpeg was not found."_s) << "the fatal error wins";
            // The rows are the root, `big` and `empty`. Rows without a video get their own status
            // even though the run as a whole ends with an error.
            EXPECT_EQ(column(model->batchJobs(), "status"),
                (QStringList { u"No video"_s, u"Compression failed: FFmpeg was not found."_s, u"No video"_s }));
            EXPECT_FALSE(progress.active());
        } else {
            EXPECT_FALSE(model->batchRunning());
            // A refused start leaves the three statuses empty.
            EXPECT_EQ(column(model->batchJobs(), "status"), QStringList(3, QString()));
        }
        // A token of 0 means that this case began no task of its own; otherwise the overlay is
        // freed for the next case.
        if (other)
            progress.finish(other);
    }
}

// The stand-in ffmpeg keeps the big row's passes running while the test looks.
class MediaToolsRunTest : public MediaToolsModelTest {
protected:
    // The base set-up comes first because it checks the folder and makes the model. The prefixes
    // a, b and c fix the order of the rows: no video, one that is too small, one at the limit.
    void SetUp() override
    {
        MediaToolsModelTest::SetUp();
        root = path(u"Charts"_s);
        QDir().mkpath(root + u"/a-none"_s);
        writeSized(root + u"/b-small/bg.mp4"_s, 1000);
        writeSized(root + u"/c-big/bg.mp4"_s, 20000000);
    }

    void startWithPassesOf(const QByteArray& milliseconds)
    {
        // Set before the run starts, because a child process takes its environment at launch, and
        // held in a member so that it lasts for all passes of the run.
        passSleep = std::make_unique<ScopedEnv>("FAKE_FFMPEG_PASS_SLEEP_MS", milliseconds);
        choose(root);
        // The root itself holds no video; leave only the three folders.
        model->addBatchFolder();
        // With the root gone the rows are 0 `a-none`, 1 `b-small` and 2 `c-big`, the indexes the
        // tests below rely on.
        model->removeBatchJob(0);
        ASSERT_EQ(model->queuedJobs().size(), 3);
        model->startBatchCompression();
        ASSERT_TRUE(model->batchRunning());
    }

    bool compressing()
    {
        return model->batchJobs().at(2).toMap().value(u"status"_s).toString() == u"Compressing..."_s
            && fakeFfmpegRuns(log).size() >= 2;
    }

    // Initialized in this order: the folder in the base class exists already, and `log` must have
    // its value before the variable below passes it on.
    QString log = dir.filePath(u"argv.log"_s);
    QString root;
    ScopedEnv stub { "VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8() };
    ScopedEnv logVariable { "FAKE_FFMPEG_LOG", log.toUtf8() };
    ScopedEnv report { "FAKE_FFMPEG_PROBE_STDERR", QByteArray("Duration: 00:00:10.00\n") };
    std::unique_ptr<ScopedEnv> passSleep;
};

TEST_F(MediaToolsRunTest, ProgressFollowsTheRowsAndTheOverlayCancelStopsTheRun)
{
    // A pass of 30 s is far longer than the limits checked below, so the run can end in time only
    // through the cancel.
    startWithPassesOf("30000");
    ASSERT_TRUE(waitFor([this] { return compressing(); }));
    // Two rows are done while the third is worked on: 200 / 3 is cut to 66, not rounded to 67.
    EXPECT_EQ(progress.percent(), 66) << "2 of 3 rows, integer percent";
    EXPECT_EQ(progress.label(), u"3 folder(s) in the compression list."_s);
    EXPECT_EQ(model->batchSummary(), u"Compressing: c-big"_s);
    EXPECT_EQ(column(model->batchJobs(), "status"),
        (QStringList { u"No video"_s, u"Already under 20 MB; not compressed"_s, u"Compressing..."_s }));

    // Edits and a second start are refused while the run goes on.
    QSignalSpy asked(&requests, &UiRequestService::fileRequested);
    model->chooseBatchDirectory();
    model->removeBatchJob(0);
    model->clearBatchQueue();
    model->addBatchFolder();
    model->startBatchCompression();
    // `chooseBatchDirectory()` was refused before it asked for anything, and the queue below keeps
    // its three rows.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(model->queuedJobs().size(), 3);

    QElapsedTimer sinceCancel;
    sinceCancel.start();
    progress.requestCancel();
    ASSERT_TRUE(waitForIdle(5000));
    EXPECT_LT(sinceCancel.elapsed(), 3000);
    EXPECT_EQ(model->batchSummary(), u"Batch compression canceled."_s);
    EXPECT_FALSE(progress.active());
}

TEST_F(MediaToolsRunTest, ALaterOverlayTaskIsNeitherMovedNorFinishedByTheRun)
{
    // Long enough to begin another task in the middle of a run, short enough for the run to end by
    // itself.
    startWithPassesOf("1500");
    ASSERT_TRUE(waitFor([this] { return compressing(); }));
    // Beginning a task takes the overlay over from the run, whose own token is no longer the
    // current one from here on.
    const qulonglong other = progress.begin(u"Export"_s, u"exporting"_s, true);
    progress.setProgress(5, u"exporting"_s);
    progress.requestCancel(); // the other task's cancel is not the run's
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(progress.active()) << "the newer task stays shown";
    EXPECT_EQ(progress.token(), other);
    // The run went on through its last row after this was set, so a value other than 5 would mean
    // that it still wrote to the overlay.
    EXPECT_EQ(progress.percent(), 5);
    EXPECT_EQ(progress.label(), u"exporting"_s);
    // The stand-in writes no output, so the big row fails instead of being canceled.
    EXPECT_EQ(model->batchSummary(), u"Batch compression complete: 0 succeeded, 1 failed."_s);
    EXPECT_TRUE(model->batchJobs().at(2).toMap().value(u"status"_s).toString().startsWith(u"Compression failed: "_s));
}

TEST_F(MediaToolsRunTest, DestroyingTheModelMidRunStopsItsThreadWithinASecond)
{
    startWithPassesOf("30000");
    ASSERT_TRUE(waitFor([this] { return compressing(); }));
    QElapsedTimer timer;
    timer.start();
    // The destructor has to stop ffmpeg and wait for the worker thread. Just waiting for the pass
    // would take up to 30 s.
    model.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(existsNoFollow(root + u"/c-big/.vorlane_video_batch_compress_tmp.mp4"_s));
}

TEST_F(MediaToolsModelTest, ALanguageChangeRendersTheSummaryAndStatusesAgain)
{
    QTemporaryDir emptyPath;
    ScopedEnv missing("VORLANE_FFMPEG_PATH", path(u"no-ffmpeg"_s).toUtf8());
    ScopedEnv bare("PATH", emptyPath.path().toUtf8());
    writeSized(path(u"Charts/big/bg.mp4"_s), 20000000);
    queue(path(u"Charts"_s));
    // With no ffmpeg to be found the run ends quickly and leaves both a summary and a row status
    // that can be translated.
    model->startBatchCompression();
    ASSERT_TRUE(waitForIdle());
    QSignalSpy changed(model.get(), &MediaToolsModel::batchChanged);
    LocaleService::instance()->setLanguage(u"ja"_s);
    // At least one signal is needed for the page to read the texts again; the exact number is left
    // open.
    EXPECT_GE(changed.size(), 1);
    const QString japaneseSummary = model->batchSummary();
    const QString japaneseStatus = model->batchJobs().at(1).toMap().value(u"status"_s).toString();
    LocaleService::instance()->setLanguage(u"en"_s);
    // No run took place in between, so the messages must be translated when they are read,
    // including the reason inside the row's status.
    EXPECT_EQ(japaneseSummary, u"FFmpeg が見つかりません。"_s);
    EXPECT_EQ(japaneseStatus, u"圧縮に失敗しました: FFmpeg が見つかりません。"_s);
    EXPECT_EQ(model->batchSummary(), u"FFmpeg was not found."_s);
}

// A real chart tree: one background video just over 20,000,000 bytes and one
// small one, compressed by the real ffmpeg; then a second run cancelled.
TEST_F(MediaToolsModelTest, RealBatchCompressesTheLargeVideoAndCanBeCancelled)
{
    const QString root = path(u"Library"_s);
    QDir().mkpath(root + u"/Big Song"_s);
    QDir().mkpath(root + u"/Small Song"_s);
    // 123 bytes over the limit, an uneven size that the last check uses to recognize the original
    // file.
    makePaddedClip(root + u"/Big Song/bg.mp4"_s, 20000123);
    generateVideo(root + u"/Small Song/pv.mp4"_s, 1.0);
    queue(root);
    // Takes the root's row out, which leaves two rows and makes each worth 50 percent.
    model->removeBatchJob(0);
    ASSERT_EQ(column(model->batchJobs(), "displayName"), (QStringList { u"Big Song"_s, u"Small Song"_s }));

    QList<int> percents;
    QObject::connect(&progress, &JobProgressService::changed, [&] {
        // The overlay also signals for other changes, such as a new label, so repeated percentages
        // are dropped and the list shows the steps alone.
        if (percents.isEmpty() || percents.last() != progress.percent())
            percents << progress.percent();
    });
    model->startBatchCompression();
    ASSERT_TRUE(waitForIdle(120000));
    EXPECT_EQ(model->batchSummary(), u"Batch compression complete: 1 succeeded, 0 failed."_s);
    const QStringList statuses = column(model->batchJobs(), "status");
    EXPECT_TRUE(statuses.at(0).startsWith(u"Compression succeeded ("_s)) << statuses.at(0).toStdString();
    EXPECT_EQ(statuses.at(1), u"Already under 20 MB; not compressed"_s);
    EXPECT_EQ(percents, (QList<int> { 0, 50, 100, 0 })) << "each row, then the finished overlay";
    EXPECT_FALSE(progress.active());
    EXPECT_LT(QFileInfo(root + u"/Big Song/bg.mp4"_s).size(), 20000000);

    // The backup is now the big one; compress it again and cancel from the overlay.
    ASSERT_TRUE(QFile::remove(root + u"/Big Song/bg.mp4"_s));
    // `QFile::rename()` does not replace an existing file, so the compressed video had to be
    // removed first.
    ASSERT_TRUE(QFile::rename(root + u"/Big Song/bg_bak.mp4"_s, root + u"/Big Song/bg.mp4"_s));
    // Emptied and scanned again, so the rows are made from the restored file and carry no status
    // from the first run.
    model->clearBatchQueue();
    model->addBatchFolder();
    model->removeBatchJob(0);
    model->startBatchCompression();
    // At once: the worker stops before the row or kills ffmpeg within 100 ms.
    progress.requestCancel();
    ASSERT_TRUE(waitForIdle(10000));
    EXPECT_EQ(model->batchSummary(), u"Batch compression canceled."_s);
    EXPECT_EQ(QFileInfo(root + u"/Big Song/bg.mp4"_s).size(), 20000123) << "a cancelled row keeps its video";
}

// A prepend applied and restored through the model over the real engine.
class MediaToolsPrependTest : public MediaHostFixture {};

TEST_F(MediaToolsPrependTest, FourBeatsAt120BpmLengthenTheTrackByTwoSecondsAndRestore)
{
    generateTone(file(u"track.mp3"_s), 6.0);
    openChart(chartText());
    // Taken before the model touches the track; both the backup and the restored file are compared
    // with it.
    const QByteArray original = sha256(file(u"track.mp3"_s));
    const double before = probeDurationSeconds(file(u"track.mp3"_s));
    MediaToolsModel model(&services.uiRequests, &services.jobProgress, &services.mediaToolsEngine);
    const QVariantMap context = model.prependContext(true);
    EXPECT_TRUE(context.value(u"available"_s).toBool());
    EXPECT_EQ(context.value(u"inputName"_s).toString(), u"track.mp3"_s);
    EXPECT_FALSE(context.value(u"hasBackup"_s).toBool());

    // Four beats at 120 per minute last 4 * 60 / 120 = 2.0 s, the length that must be added in
    // front.
    model.applyPrepend(true, 4, 120);
    ASSERT_TRUE(waitForOutcome());
    // An MP3 consists of whole frames, about 26 ms each at 44.1 kHz, so the length cannot be
    // expected to match exactly.
    EXPECT_NEAR(probeDurationSeconds(file(u"track.mp3"_s)) - before, 2.0, 0.03);
    EXPECT_EQ(sha256(file(u"track_bak.mp3"_s)), original) << "the backup is the original byte for byte";
    EXPECT_TRUE(model.prependContext(true).value(u"hasBackup"_s).toBool());

    model.restorePrependBackup(true);
    // Follows the restore directly, with no wait for an outcome as after the prepend: the file has
    // to be back when the call returns.
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), original);
}

} // namespace
