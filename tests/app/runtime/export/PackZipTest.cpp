// "Pack as ZIP" in a real editor session: the save request answered through the
// request service, the archive read back with libzip and with Python.

#include "../media/host/MediaHostFixture.h"
#include "../media/MediaTestFiles.h"

#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "support/ZipReadBack.h"

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using vorlane::test::readZipArchive;

namespace {

// Drives the pack command through the editor page router and checks what it leaves: the archive,
// the progress steps and the closing notice. The fixture plays the user: it records each file
// request, answers it a turn later with `fileAnswer`, and turns overlay changes into ProgressStep
// entries, from which a cancel can be asked by label. pack() turns the event loop until a notice
// or toast arrives, so the answer and the cancel label have to be set before it is called. The
// large-video tests also watch the temporary archive grow. The last test checks the notice's
// detail text without a session.
struct ProgressStep {
    int percent = 0;
    QString label;
};

// The recorded requests and steps add up over the packs of one test and are not cleared between
// them, so a test that packs more than once checks totals: one request after a dismissed dialog,
// still one after the busy toast, two after the next pack.
class PackZip : public MediaHostFixture {
protected:
    void SetUp() override
    {
        MediaHostFixture::SetUp();
        QObject::connect(&services.uiRequests, &UiRequestService::fileRequested,
            [this](const QString& id, const QVariantMap& request) {
                fileRequests << request;
                // Copied when the request arrives, so a later change of `fileAnswer` cannot alter
                // this reply.
                const QString answer = fileAnswer;
                // The reply comes on a later turn of the event loop, as from a real dialog, and
                // not from inside the fileRequested signal. With the service as context object,
                // the call is dropped if the service is destroyed first.
                QTimer::singleShot(0, &services.uiRequests, [this, id, answer] {
                    // An empty answer plays a dialog that the user dismissed.
                    if (answer.isEmpty())
                        services.uiRequests.cancelFileRequest(id);
                    else
                        services.uiRequests.submitFileResult(id, QUrl::fromLocalFile(answer));
                });
            });
        QObject::connect(&services.jobProgress, &JobProgressService::changed, [this] {
            JobProgressService& progress = services.jobProgress;
            // A change that leaves no run active adds no step, so `steps.last()` stays the last
            // step shown during a run.
            if (!progress.active())
                return;
            const ProgressStep step { progress.percent(), progress.label() };
            // Repeats of the same percent and label fold into one step. This lets the tests find
            // steps by index: the preparing step at 0, then one per entry.
            if (steps.isEmpty() || steps.last().label != step.label || steps.last().percent != step.percent)
                steps << step;
            // A changed signal raised by requestCancel() would bring this handler back here; the
            // cancelRequested() check keeps it from asking a second time.
            if (cancelAtLabel.has_value() && step.label.startsWith(*cancelAtLabel) && !progress.cancelRequested())
                progress.requestCancel();
        });
    }

    // Builds the chart folder: a generated track, image and video beside the chart.
    void makeMediaFolder()
    {
        generateTone(file(u"track.mp3"_s), 0.5);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // A fatal assertion returns from this helper alone: the video is then not made, but the
        // calling test goes on.
        ASSERT_TRUE(image.save(file(u"bg.jpg"_s)));
        generateVideo(file(u"bg.mp4"_s), 0.4, u"64x48"_s);
    }

    // Asks for the pack and waits for its dialog, then for the notice or toast that ends it.
    void pack()
    {
        ASSERT_NE(services.editorPageRouter, nullptr);
        // Both counts are taken before packAsZip(), because the lists keep what earlier packs left
        // and a refusal may be reported before that call returns.
        const qsizetype requestsBefore = fileRequests.size();
        const qsizetype reportsBefore = notices.size() + toasts.size();
        services.editorPageRouter->packAsZip();
        QElapsedTimer timer;
        timer.start();
        const auto reported = [&] { return notices.size() + toasts.size() > reportsBefore; };
        // Ends with whichever comes first: the dialog request, a report without a dialog (an empty
        // chart, a busy overlay), or five seconds.
        while (fileRequests.size() == requestsBefore && !reported() && timer.elapsed() < 5000)
            QTest::qWait(5);
        // With no dialog, or one that gets dismissed, there is no later report to wait for. The
        // short wait lets the queued reply run and gives an unwanted notice time to appear before
        // the test checks that there is none.
        if (fileRequests.size() == requestsBefore || fileAnswer.isEmpty()) {
            QTest::qWait(50);
            return;
        }
        // The timer is not restarted, so the 30 seconds include the wait for the dialog. Running
        // out of time is no failure here; the caller's check of the notices has to catch it.
        while (!reported() && timer.elapsed() < 30000)
            QTest::qWait(5);
    }

    // Opens a chart whose video is zeros that take no room on disk but are read
    // in full; returns the empty folder the archive goes to.
    QString openLargeVideoChart()
    {
        QFile video(file(u"bg.mp4"_s));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(video.open(QIODevice::WriteOnly) && video.resize(kLargeVideoBytes));
        openChart(chartText(u"&video=bg.mp4\n"_s));
        // This folder holds nothing but what the test and the pack put there, so its listing
        // afterwards shows any leftover.
        const QString out = dir.filePath(u"out"_s);
        QDir().mkpath(out);
        return out;
    }

    // Samples the hidden temporary archive in `folderPath` from a timer on this
    // thread, every millisecond while the pack runs; `onSample` sees each size.
    QList<qint64> packSamplingTemporary(const QString& folderPath, const std::function<void(qint64)>& onSample = {})
    {
        QList<qint64> sizes;
        QTimer sampler;
        sampler.setInterval(1);
        // The timer can fire only while pack() turns the event loop. If the packing blocked this
        // thread, no sample would be taken during it, which is what makes the sampling a check of
        // the threading.
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            // The Hidden filter is needed because the temporary name starts with a dot, which a
            // plain listing leaves out on Unix.
            const QFileInfoList found
                = QDir(folderPath).entryInfoList({ u".vorlane-zip-*"_s }, QDir::Files | QDir::Hidden);
            for (const QFileInfo& info : found) {
                // Only a change from the previous size is kept, so the list's length tells how
                // often growth was seen, not how often the timer fired: 0, 0, 4096, 4096 gives two
                // entries.
                if (sizes.isEmpty() || sizes.last() != info.size())
                    sizes << info.size();
                // Called even when the size is unchanged, so a callback that also looks at the
                // progress overlay does not depend on the file growing at that moment.
                if (onSample)
                    onSample(info.size());
            }
        });
        sampler.start();
        pack();
        sampler.stop();
        return sizes;
    }

    // 96 MiB, or 100,663,296 bytes. The tests act at 1 MiB and 4 MiB, which leaves most of the
    // write still to come when they do.
    static constexpr qint64 kLargeVideoBytes = 96ll << 20;

    // The path the next dialog is answered with. It is the user's raw answer: when it does not end
    // in .zip, the archive is expected at this path plus .zip.
    QString fileAnswer;
    QList<QVariantMap> fileRequests;
    QList<ProgressStep> steps;
    // Start of the step label at which the fixture asks for a cancel; while unset, it asks for
    // none.
    std::optional<QString> cancelAtLabel;
};

// Hex text keeps a mismatch printable. A file that cannot be opened gives the same empty string as
// an empty file, so it still differs from any entry that has data.
QString fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

// Entry name, method, size and CRC check per entry as Python's zipfile reads them.
QStringList pythonZipListing(const QString& path)
{
    QProcess python;
    python.start(u"python3"_s,
        { u"-c"_s,
            u"import sys, zipfile, binascii\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.testzip() is None\n"
            "for i in z.infolist():\n"
            "    d = z.read(i)\n"
            "    print(i.filename, i.compress_type, len(d), binascii.crc32(d) == i.CRC)\n"_s,
            path });
    // waitForFinished() also returns false when python3 could not be started. That case, and a
    // failed assertion in the script, come back as one line of text, so the caller's count of
    // lines fails and prints the reason.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return { u"python failed: "_s + QString::fromUtf8(python.readAllStandardError()) };
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(PackZip, PacksTheEditedChartWithItsMediaEntryByEntry)
{
    makeMediaFolder();
    openChart(chartText(u"&video=bg.mp4\n"_s));
    // The test does not save after this edit, so finding the new title in the archive shows that
    // the pack takes the open document's text and not what the file held on opening.
    const QString edited = QString(services.workspace.document().toText()).replace(u"&title=Song"_s, u"&title=Edited: Song"_s);
    ASSERT_TRUE(services.workspace.replaceDocumentText(edited).applied);
    // Given without a suffix on purpose of the check below: the archive has to appear as
    // out/packed.zip.
    fileAnswer = dir.filePath(u"out/packed"_s);
    QDir().mkpath(dir.filePath(u"out"_s));

    pack();

    ASSERT_EQ(fileRequests.size(), 1);
    const QVariantMap& request = fileRequests.first();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Export as ZIP"_s);
    EXPECT_TRUE(request.value(u"saveMode"_s).toBool());
    EXPECT_FALSE(request.value(u"selectFolder"_s).toBool());
    EXPECT_EQ(request.value(u"nameFilters"_s).toStringList(), QStringList { u"ZIP (*.zip)"_s });
    // The colon of the edited title cannot stay in the proposed name and becomes an underscore:
    // "Edited: Song" gives "Edited_ Song.zip", inside the chart's own folder.
    EXPECT_EQ(request.value(u"startPath"_s).toString(), folder + u"/Edited_ Song.zip"_s);

    const QString archive = fileAnswer + u".zip"_s;
    const auto zip = readZipArchive(archive);
    ASSERT_TRUE(zip.opened);
    EXPECT_EQ(zip.names(), (QStringList { u"maidata.txt"_s, u"track.mp3"_s, u"bg.jpg"_s, u"bg.mp4"_s }));
    ASSERT_EQ(zip.entries.size(), 4);
    EXPECT_TRUE(QString::fromUtf8(zip.entries[0].data).contains(u"&title=Edited: Song"_s));
    EXPECT_EQ(zip.entries[0].method, test::kZipDeflated);
    // The media entries are stored without compression and must match their source files byte for
    // byte; the chart text at index 0 is the one deflated entry.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(zip.entries[i].method, test::kZipStored) << i;
        EXPECT_EQ(QString::fromLatin1(zip.entries[i].data.toHex()), fileBytes(file(zip.entries[i].name))) << i;
        EXPECT_TRUE(zip.entries[i].crcMatches) << i;
    }
    // A second reader that shares no code with libzip, so an archive that only libzip accepts
    // would fail here.
    const QStringList listing = pythonZipListing(archive);
    ASSERT_EQ(listing.size(), 4) << listing.join(u'\n').toStdString();
    // In the ZIP format method 8 is deflate and 0 is stored, so the listing must begin with 8 for
    // the chart and 0 for the video.
    EXPECT_TRUE(listing[0].startsWith(u"maidata.txt 8 "_s)) << listing[0].toStdString();
    EXPECT_TRUE(listing[3].startsWith(u"bg.mp4 0 %1 True"_s.arg(QFileInfo(file(u"bg.mp4"_s)).size())))
        << listing[3].toStdString();

    ASSERT_GE(steps.size(), 5);
    EXPECT_EQ(steps[0].label, u"Preparing package..."_s);
    const QStringList names = zip.names();
    for (int i = 0; i < 4; ++i) {
        // The percent counts the entries already done, while the label counts the one being
        // written: for i = 2 the step is 50 with "Packaging 3/4".
        EXPECT_EQ(steps[i + 1].percent, i * 25);
        EXPECT_EQ(steps[i + 1].label, u"Packaging %1/4\n%2"_s.arg(i + 1).arg(names[i]));
    }
    EXPECT_FALSE(services.jobProgress.active());

    const QList<RecordedNotice> outcome = outcomeNotices();
    ASSERT_EQ(outcome.size(), 1);
    EXPECT_EQ(outcome[0].severity, u"information"_s);
    EXPECT_EQ(outcome[0].title, u"Export as ZIP"_s);
    EXPECT_EQ(outcome[0].text, u"Exported to:\n%1\n\n4 file(s) included:\n"_s.arg(QDir::toNativeSeparators(archive)));
    EXPECT_EQ(outcome[0].details, names.join(u'\n'));
    EXPECT_EQ(outcome[0].actionLabel, u"Open Folder"_s);
    chooseAction(outcome[0]);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(dir.filePath(u"out"_s)));
}

TEST_F(PackZip, CancelAtTheSecondEntryKeepsTheEarlierArchive)
{
    makeMediaFolder();
    openChart(chartText());
    fileAnswer = dir.filePath(u"earlier.zip"_s);
    // Text that is no ZIP archive, so any write to the target before the pack succeeds would show
    // in the comparison.
    writeFile(fileAnswer, QByteArray("an earlier archive"));
    // Stopping at the slash makes the match independent of the total number of entries.
    cancelAtLabel = u"Packaging 2/"_s;

    pack();

    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices()[0].text, u"Packaging canceled."_s);
    EXPECT_EQ(outcomeNotices()[0].severity, u"information"_s);
    EXPECT_TRUE(outcomeNotices()[0].details.isEmpty());
    EXPECT_EQ(readFile(fileAnswer), QByteArray("an earlier archive"));
    // Nothing but the earlier archive and the chart folder is left in its folder.
    EXPECT_EQ(folderNames(dir.path()), (QStringList { u"earlier.zip"_s, u"song"_s }));
    EXPECT_FALSE(steps.isEmpty());
    EXPECT_TRUE(steps.last().label.startsWith(u"Packaging 2/"_s)) << steps.last().label.toStdString();
    EXPECT_FALSE(services.jobProgress.active());
}

// The pack runs off this thread: its event loop keeps turning while the large
// video is written, so the overlay's progress arrives during it.
TEST_F(PackZip, ThisThreadKeepsTurningWhileALargeVideoIsWritten)
{
    const QString out = openLargeVideoChart();
    fileAnswer = out + u"/large.zip"_s;
    bool progressShownWhileWriting = false;

    const QList<qint64> sizes = packSamplingTemporary(out, [&](qint64 size) {
        const JobProgressService& progress = services.jobProgress;
        // The chart text is far smaller than 1 MiB, so past that size the archive is inside the
        // video. Seeing the video's label at that moment shows that progress arrived during the
        // write and not after it.
        if (size > (1 << 20) && progress.active() && progress.label() == u"Packaging 2/2\nbg.mp4"_s)
            progressShownWhileWriting = true;
    });

    // Several sizes of the growing archive were seen between two turns of this thread.
    EXPECT_GE(sizes.size(), 3) << sizes.size();
    EXPECT_TRUE(progressShownWhileWriting);
    // Preparing, chart and video. The progress moves by entry, so the large video adds no steps of
    // its own, and the second of two entries starts at 50.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[1].label, u"Packaging 1/2\nmaidata.txt"_s);
    EXPECT_EQ(steps[2].percent, 50);
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices()[0].severity, u"information"_s);
    EXPECT_EQ(outcomeNotices()[0].details, u"maidata.txt\nbg.mp4"_s);
    const auto zip = readZipArchive(fileAnswer);
    ASSERT_TRUE(zip.opened);
    ASSERT_EQ(zip.entries.size(), 2);
    EXPECT_EQ(zip.entries[1].data.size(), kLargeVideoBytes);
    EXPECT_TRUE(zip.entries[1].crcMatches);
    EXPECT_EQ(folderNames(out), QStringList { u"large.zip"_s });
    EXPECT_FALSE(services.jobProgress.active());
}

TEST_F(PackZip, ACancelInsideTheLargeVideoStopsThereAndKeepsTheEarlierArchive)
{
    const QString out = openLargeVideoChart();
    fileAnswer = out + u"/earlier.zip"_s;
    writeFile(fileAnswer, QByteArray("an earlier archive"));

    const QList<qint64> sizes = packSamplingTemporary(out, [&](qint64 size) {
        // Asked more than 4 MiB into the archive, when the last entry is already being written. A
        // check made only between entries would come too late, so the copy itself has to notice
        // the cancel.
        if (size > (4 << 20) && services.jobProgress.active() && !services.jobProgress.cancelRequested())
            services.jobProgress.requestCancel();
    });

    // Without a sample the cancel was never asked for, and last() below may not be called on an
    // empty list.
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_LT(sizes.last(), kLargeVideoBytes) << "the video was not read to its end";
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices()[0].text, u"Packaging canceled."_s);
    EXPECT_EQ(readFile(fileAnswer), QByteArray("an earlier archive"));
    EXPECT_EQ(folderNames(out), QStringList { u"earlier.zip"_s });
    EXPECT_FALSE(services.jobProgress.active());
}

// The host goes while a pack runs: the worker stops, nothing is left behind.
TEST_F(PackZip, ClosingTheSessionDuringAPackStopsItAndLeavesNoTemporaryFile)
{
    const QString out = openLargeVideoChart();
    fileAnswer = out + u"/never.zip"_s;
    // Called directly, because pack() would wait for a report that must not come.
    services.editorPageRouter->packAsZip();
    QElapsedTimer timer;
    timer.start();
    // Waits for the video's step, so the session closes with the worker in the middle of a file. A
    // timeout shows in the assertion that follows or in the later checks.
    while (!services.jobProgress.label().startsWith(u"Packaging 2/"_s) && timer.elapsed() < 10000)
        QTest::qWait(1);
    ASSERT_TRUE(services.jobProgress.active());

    // The overlay and the folder are checked right after this line, with no turn of the event loop
    // between, so the destruction has to wait until the worker has stopped and removed its file.
    session.reset();

    EXPECT_FALSE(services.jobProgress.active());
    EXPECT_TRUE(folderNames(out).isEmpty()) << folderNames(out).join(u' ').toStdString();
    // Gives a result still queued by the stopped worker the chance to be delivered; it must not
    // raise a notice.
    QTest::qWait(20);
    EXPECT_TRUE(outcomeNotices().isEmpty());
}

TEST_F(PackZip, ANeverSavedChartPacksItsTextFromTheDefaultFolder)
{
    session = runtime::makeEditorSession(services);
    // The empty path makes this a chart that was never saved. Its title consists of dots and
    // spaces, which leaves nothing to name a file by, so the dialog has to propose chart.zip.
    ASSERT_TRUE(services.workspace
                    .loadDocument(u"&title= . .\n&inote_5=1,2,\nE\n"_s, QString(), 5, ChartDocumentOrigin::LocalFile)
                    .applied);
    ASSERT_TRUE(session->runtimeContext().chartFilePath.isEmpty());
    const QString start = session->defaultDialogFolder();
    ASSERT_FALSE(start.isEmpty());
    fileAnswer = dir.filePath(u"fresh.ZIP"_s);

    pack();

    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests[0].value(u"startPath"_s).toString(), QDir(start).filePath(u"chart.zip"_s));
    const auto zip = readZipArchive(fileAnswer);
    ASSERT_TRUE(zip.opened) << "a suffix in capitals is kept";
    EXPECT_EQ(zip.names(), QStringList { u"maidata.txt"_s });
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_TRUE(outcomeNotices()[0].text.contains(u"1 file(s) included:"_s));
}

TEST_F(PackZip, RefusalsAndFailuresAreReportedAndLeaveNoArchive)
{
    openChart(chartText());
    QSignalSpy began(&services.jobProgress, &JobProgressService::changed);

    // A dismissed dialog does nothing.
    fileAnswer.clear();
    pack();
    EXPECT_EQ(fileRequests.size(), 1);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(began.count(), 0);

    // Another foreground task: a toast and no dialog.
    const qulonglong other = services.jobProgress.begin(u"Other"_s, u"busy"_s, true);
    fileAnswer = dir.filePath(u"never.zip"_s);
    pack();
    EXPECT_EQ(fileRequests.size(), 1);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].second, u"Please wait for the current task to finish."_s);
    // Ends the other run; while it is active, the next pack would be refused with the same toast.
    services.jobProgress.finish(other);

    // A target in a missing folder.
    fileAnswer = dir.filePath(u"missing/deep/a.zip.bak"_s);
    pack();
    // The answer "a.zip.bak" contains .zip but does not end in it, so the suffix is still added,
    // giving a.zip.bak.zip.
    const QString expectedPath = fileAnswer + u".zip"_s;
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices()[0].severity, u"error"_s);
    EXPECT_EQ(outcomeNotices()[0].text, u"Packaging failed.\n\nCould not create the .zip file:\n%1"_s.arg(expectedPath));
    EXPECT_FALSE(QFileInfo::exists(expectedPath));
    EXPECT_FALSE(services.jobProgress.active());

    // Without a request service nothing shows.
    notices.clear();
    session->runtimeUiContext().uiRequests = nullptr;
    services.editorPageRouter->packAsZip();
    QTest::qWait(20);
    EXPECT_TRUE(notices.isEmpty());
    // The two requests are the dismissed dialog and the one for the missing folder; this last call
    // must not add a third.
    EXPECT_EQ(fileRequests.size(), 2);
    EXPECT_FALSE(services.jobProgress.active());
}

// An empty chart, which still writes its default fields, is refused with a
// warning before any dialog or progress run.
TEST_F(PackZip, AnEmptyChartIsRefusedBeforeTheDialog)
{
    openChart(QString());
    QSignalSpy progress(&services.jobProgress, &JobProgressService::changed);
    fileAnswer = dir.filePath(u"empty.zip"_s);
    pack();
    EXPECT_TRUE(fileRequests.isEmpty());
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices()[0].severity, u"warning"_s);
    EXPECT_EQ(outcomeNotices()[0].title, u"Export as ZIP"_s);
    EXPECT_EQ(outcomeNotices()[0].text, u"The chart is empty; there is nothing to package."_s);
    EXPECT_EQ(outcomeNotices()[0].details, QString());
    EXPECT_EQ(progress.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(fileAnswer));
}

// The ellipsis line is added after the cut and does not count towards the limit: 3001 characters
// become 3000 plus four more, while exactly 3000 stay as they are.
TEST(PackZipNotice, DetailsAreCutAfter3000CharactersOutsideASurrogatePair)
{
    const QString ascii(2999, u'a');
    struct Case {
        QStringList names;
        QString expected;
    };
    // One character outside the basic plane, which takes two UTF-16 units in a QString.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const Case cases[] = {
        { { u"maidata.txt"_s, u"bg.mp4"_s }, u"maidata.txt\nbg.mp4"_s },
        { { QString(3000, u'b') }, QString(3000, u'b') },
        { { QString(3001, u'b') }, QString(3000, u'b') + u"\n..."_s },
        // The 3000th unit is the first half of a pair: the cut moves back one.
        { { ascii + pair }, ascii + u"\n..."_s },
        { { ascii.left(2998) + pair + u"c"_s }, ascii.left(2998) + pair + u"\n..."_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(runtime::zipNoticeDetails(c.names), c.expected) << c.names.join(u'\n').size();
}
