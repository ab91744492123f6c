// The batch upload worker on a thread of its own against our local chart
// service: sign-in, parts, countdowns, rate limits, batch stops, cancel and
// the failure texts.
#include "net/NetBatchUploadWorker.h"

#include "BatchWorkerHarness.h"
#include "NetTestSupport.h"
#include "support/LocalChartService.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

// Most tests here run a NetBatchUploadWorker on its own thread against a LocalChartService that
// knows this one account. The fixture writes real chart folders to a temporary directory, run()
// passes them to the worker and records its signals, and the tests compare those with the requests
// the service received. Control goes from one sign-in to the selected rows in order, with a
// countdown between uploads, and ends early on a fatal error or a cancel. The last test calls the
// functions that word a failure directly, with made-up replies.
const QString kUser = u"bob"_s;
const QString kPassword = u"Xq7-pass-wd"_s;

// What the finished signal carried. The defaults are values no run in these tests reports, so a
// signal that never came is noticed; an empty fatalError, in contrast, means that the batch was
// not stopped.
struct Finished {
    int succeeded = -1;
    int failed = -1;
    bool canceled = false;
    QString fatalError = u"<none>"_s;
};

// One failureDetail signal. The row is the folder's index in the queue, or -1 when the sign-in
// failed and no row is to blame.
struct Detail {
    int row;
    QString summary;
    QString details;
};

// Each "Network error: " line with its text replaced by "…"; a line with no text stays as it is.
QString maskNetworkErrors(const QString& details)
{
    QStringList lines = details.split(u'\n');
    for (QString& line : lines) {
        // 15 is the length of the prefix with its trailing space. A line holding nothing more is
        // left alone, so an error text that went missing still makes the comparison fail.
        if (line.startsWith(u"Network error: "_s) && line.size() > 15)
            line = u"Network error: …"_s;
    }
    return lines.join(u'\n');
}

// Takes the response by value and returns it, so a call can wrap reply() in place and leave a
// shared response untouched.
LocalHttpServer::Response withHeader(LocalHttpServer::Response response, const QByteArray& name, const QByteArray& value)
{
    response.headers.append(qMakePair(name, value));
    return response;
}

class NetBatchUploadWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        // Only this pair signs in; a test that wants a refusal passes another password to run().
        service.addAccount(kUser, kPassword);
    }

    // A chart folder with its four files (the video only when asked).
    ChartFolderEntry folder(const QString& name, bool video = false, const QString& image = u"bg.jpg"_s)
    {
        // Writes the files at once, so a test that needs one missing has to remove it after this
        // call. The sizes and fill letters (300 of i, 900 of t, 400 of v) are what the upload test
        // expects to find in the parts.
        ChartFolderEntry entry;
        entry.folderPath = dir.filePath(name);
        entry.displayName = name;
        entry.chartPath = entry.folderPath + "/maidata.txt"_L1;
        entry.imagePath = entry.folderPath + u'/' + image;
        entry.trackPath = entry.folderPath + "/track.mp3"_L1;
        writeFileBytes(entry.chartPath, "&title=" + name.toUtf8() + "\n");
        writeFileBytes(entry.imagePath, QByteArray(300, 'i'));
        writeFileBytes(entry.trackPath, QByteArray(900, 't'));
        // Without a video the path stays empty, and the upload then has three parts instead of
        // four.
        if (video) {
            entry.videoPath = entry.folderPath + "/pv.mp4"_L1;
            writeFileBytes(entry.videoPath, QByteArray(400, 'v'));
        }
        return entry;
    }
    // Each call uses a new worker, but emitted and details keep growing. A test that runs twice
    // clears what it wants to compare again. Returns what runOnThread returned, so callers assert
    // it before they look at anything else.
    bool run(const QList<ChartFolderEntry>& rows, const QString& password = kPassword,
        const std::function<void()>& whileRunning = {})
    {
        NetBatchUploadWorker worker;
        worker.setRows(rows);
        worker.setUsername(kUser);
        worker.setPassword(password);
        worker.setCancelFlag(&cancel);
        // A test sets baseUrl to send the worker somewhere other than the local service.
        worker.setBaseUrl(baseUrl.isEmpty() ? service.baseUrl() : baseUrl);
        // Direct delivery runs this lambda inside the emit, on the emitting thread, so the order
        // of the lines is the order of the emits.
        QObject::connect(
            &worker, &NetBatchUploadWorker::rowStatus, &worker,
            [this](int row, const QString& status) { emitted.add(u"rowStatus %1 %2"_s.arg(row).arg(status)); },
            Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchUploadWorker::rowOutcome, &worker,
            [this](int row, bool ok) {
                emitted.add(u"rowOutcome %1 %2"_s.arg(row).arg(ok ? u"true"_s : u"false"_s));
            }, Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchUploadWorker::failureDetail, &worker,
            [this](int row, const QString& summary, const QString& details) {
                // The one-line summary joins the common log, while the long text goes to the
                // details list, where it can be compared by itself.
                emitted.add(u"failureDetail %1 %2"_s.arg(row).arg(summary));
                // Guards the append, which runs on the emitting thread. The tests read the list
                // without the lock, after run() has returned.
                const QMutexLocker lock(&detailMutex);
                // The parameter named details hides the member, hence the explicit this.
                this->details.append({ row, summary, details });
            },
            Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchUploadWorker::progress, &worker,
            [this](int completed) { emitted.add(u"progress %1"_s.arg(completed)); }, Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchUploadWorker::summary, &worker,
            [this](const QString& text) { emitted.add(u"summary "_s + text); }, Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchUploadWorker::finished, &worker,
            [this](int succeeded, int failed, bool canceled, const QString& fatalError) {
                end = { succeeded, failed, canceled, fatalError };
            },
            Qt::DirectConnection);
        const bool done = runOnThread(worker, whileRunning);
        // Has to be read here, after the run and before the worker goes out of scope: it shows
        // whether the worker still holds the password.
        passwordAfter = worker.password();
        return done;
    }
    QStringList summaries() const { return emitted.with(u"summary "_s); }
    // The expected texts of a countdown, from the given second down to 1. For example, from 2
    // gives "2 s" and "1 s"; there is no text for 0.
    QStringList countdown(const char* form, int from) const
    {
        QStringList texts;
        for (int n = from; n >= 1; --n)
            texts << QString::fromLatin1(form).arg(n);
        return texts;
    }

    ScopedCatalogue english;
    ShortBatchTiming timing;
    LocalChartService service;
    QTemporaryDir dir;
    // Shared with the worker by pointer and set from the test thread during a run, hence atomic.
    std::atomic<bool> cancel { false };
    EmittedLog emitted;
    QMutex detailMutex;
    QList<Detail> details;
    Finished end;
    // A value no test uses as a password, so an empty string afterwards proves that it was read
    // and found cleared.
    QString passwordAfter = u"<unread>"_s;
    QUrl baseUrl; // the local service when empty
};

TEST_F(NetBatchUploadWorkerTest, SignsInAndUploadsEachSelectedFolderWithItsPartsAndACountdownBetween)
{
    // The unselected folder sits between the two others to show that it takes up a row number but
    // sends nothing. BG.PNG has capitals on purpose: the part is expected to be named bg.png.
    const QList<ChartFolderEntry> rows
        = { folder(u"A"_s, true, u"BG.PNG"_s), [&] {
               ChartFolderEntry skipped = folder(u"Skipped"_s);
               skipped.selected = false;
               return skipped;
           }(),
              folder(u"B"_s) };
    ASSERT_TRUE(run(rows));
    EXPECT_EQ(end.succeeded, 2);
    EXPECT_EQ(end.failed, 0);
    EXPECT_FALSE(end.canceled);
    EXPECT_TRUE(end.fatalError.isEmpty());
    // A successful sign-in clears the password from the worker; from then on the session carries
    // the batch.
    EXPECT_TRUE(passwordAfter.isEmpty());

    const QList<LocalHttpServer::Request> logins = service.requestsTo("/account/Login");
    // One sign-in serves both uploads.
    ASSERT_EQ(logins.size(), 1);
    const LocalHttpServer::Request& login = logins.first();
    EXPECT_EQ(login.headers.value("user-agent"), "Vorlane/net-batch-uploader");
    EXPECT_EQ(login.headers.value("accept"), "application/json, text/plain, */*");
    EXPECT_EQ(login.headers.value("referer"), service.server().url(u"/login"_s).toEncoded());
    const QList<LocalHttpServer::FormPart> fields = LocalHttpServer::parseMultipart(login);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].name, "username");
    EXPECT_EQ(fields[0].body, "bob");
    EXPECT_EQ(fields[1].name, "password");
    // The digest is worked out here from the plain password, so the test holds the worker to the
    // rule and not to a copied value.
    EXPECT_EQ(fields[1].body, QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Md5).toHex());
    EXPECT_EQ(fields[2].name, "rememberMe");
    EXPECT_EQ(fields[2].body, "false");

    const QList<LocalHttpServer::Request> posts = service.requestsTo("/maichart/upload");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].headers.value("referer"), service.server().url(u"/user/charts"_s).toEncoded());
    ASSERT_EQ(service.uploads().size(), 2);
    // The parts must come in this order: chart, image, track and then the video if there is one.
    const struct {
        QList<QByteArray> names;
        QList<QByteArray> bodies;
    } expected[] = {
        { { "maidata.txt", "bg.png", "track.mp3", "pv.mp4" },
            { "&title=A\n", QByteArray(300, 'i'), QByteArray(900, 't'), QByteArray(400, 'v') } },
        { { "maidata.txt", "bg.jpg", "track.mp3" }, { "&title=B\n", QByteArray(300, 'i'), QByteArray(900, 't') } },
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QList<LocalHttpServer::FormPart>& parts = service.uploads()[i].parts;
        ASSERT_EQ(parts.size(), expected[i].names.size());
        for (qsizetype p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p].name, "formfiles");
            EXPECT_EQ(parts[p].fileName, expected[i].names[p]);
            // The parts carry no content type of their own.
            EXPECT_EQ(parts[p].contentType, QByteArray());
            EXPECT_EQ(parts[p].body, expected[i].bodies[p]);
        }
    }

    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s), (QStringList { u"Uploading..."_s, u"Uploaded"_s }));
    EXPECT_TRUE(emitted.with(u"rowStatus 1 "_s).isEmpty());
    // Outcomes name the row's index in the queue, so the skipped folder leaves a gap between 0 and
    // 2. The progress below counts finished uploads and has no gap.
    EXPECT_EQ(emitted.with(u"rowOutcome "_s), (QStringList { u"0 true"_s, u"2 true"_s }));
    EXPECT_EQ(emitted.with(u"progress "_s), (QStringList { u"1"_s, u"2"_s }));
    // The countdown comes between the two uploads, never after the last.
    EXPECT_EQ(summaries(),
        (QStringList { u"Signing in to Taviro Net..."_s, u"Uploading: A"_s }
            + countdown("Next upload starts in %1 s", 5) + QStringList { u"Uploading: B"_s }));
}

TEST_F(NetBatchUploadWorkerTest, SignInNeedsExactly200WithoutAFailureSign)
{
    // The body claims success, yet a sign-in must be answered with 200 exactly. The same reply is
    // used at the end for an upload, where 201 is good.
    LocalHttpServer::Response created = reply(201, R"({"success":true})");
    LocalHttpServer::Response endless = reply(200, {});
    // A body that never ends, sent in chunks and so without an announced length. The worker can
    // only notice its size while reading.
    endless.endless = true;
    endless.chunked = true;
    endless.generatedByte = ' ';
    // A case without a scripted reply lets the service judge the password itself; it answers 200
    // with a failure in the JSON.
    const struct {
        const char* name;
        std::optional<LocalHttpServer::Response> login;
        QString password;
        QString fatal;
    } cases[] = {
        { "201", created, kPassword, u"Taviro Net sign-in failed: HTTP 201 X"_s },
        { "a JSON failure", std::nullopt, u"wrong"_s, u"Taviro Net sign-in failed: HTTP 200: Invalid user name or password"_s },
        // Read up to its limit and no further, long before the wait for it ends.
        { "an answer without end", endless, kPassword,
            u"Taviro Net sign-in failed: HTTP 200: The service's answer was larger than 16 MiB, so it was not read."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A script set with scriptPath stays in force, so without this the 201 of the first case
        // would also answer the second.
        service.clearScripts();
        if (c.login)
            service.scriptPath("/account/Login", *c.login);
        emitted.clear();
        details.clear();
        // The service keeps its requests across the cases, so the check is that this number does
        // not change.
        const qsizetype uploadsBefore = service.requestsTo("/maichart/upload").size();
        ASSERT_TRUE(run({ folder(u"A"_s) }, c.password));
        EXPECT_EQ(end.succeeded, 0);
        // A failed sign-in counts no row as failed and gives none a status, because none was
        // tried. The reason is found in fatalError and in a single detail with row -1.
        EXPECT_EQ(end.failed, 0);
        EXPECT_FALSE(end.canceled);
        EXPECT_EQ(end.fatalError, c.fatal);
        // Kept for another run; only a sign-in that succeeds clears it.
        EXPECT_EQ(passwordAfter, c.password);
        ASSERT_EQ(details.size(), 1);
        EXPECT_EQ(details[0].row, -1);
        EXPECT_EQ(details[0].summary, c.fatal);
        EXPECT_TRUE(details[0].details.startsWith(u"Stage: Taviro Net sign-in\nURL: "_s + service.baseUrl().toString()
            + "/account/Login\nHTTP: "_L1))
            << details[0].details.toStdString();
        EXPECT_EQ(service.requestsTo("/maichart/upload").size(), uploadsBefore);
        EXPECT_TRUE(emitted.with(u"rowStatus "_s).isEmpty());
    }

    // An upload answered 201 is a success.
    service.clearScripts();
    service.scriptPath("/maichart/upload", created);
    ASSERT_TRUE(run({ folder(u"A"_s) }));
    EXPECT_EQ(end.succeeded, 1);
    EXPECT_TRUE(end.fatalError.isEmpty());
}

TEST_F(NetBatchUploadWorkerTest, ARateLimitedSignInWaitsOnceAndJoinsTheDetailsOfBothAttempts)
{
    // One-time replies are used in the order they were added: first the 429 that asks for two
    // seconds, then the 401 that ends the sign-in.
    service.scriptPathOnce(
        "/account/Login", withHeader(reply(429, R"({"message":"slow down"})"), "Retry-After", "2"));
    service.scriptPathOnce("/account/Login", reply(401, R"({"error":"nope"})"));
    ASSERT_TRUE(run({ folder(u"A"_s) }));
    // The short text speaks of the last attempt only; the first one is found in the details.
    EXPECT_EQ(end.fatalError, u"Taviro Net sign-in failed: HTTP 401: nope"_s);
    EXPECT_EQ(summaries(),
        (QStringList { u"Signing in to Taviro Net..."_s } + countdown("Rate limited; retrying in %1 s", 2)));
    const QList<LocalHttpServer::Request> logins = service.requestsTo("/account/Login");
    ASSERT_EQ(logins.size(), 2);
    // The password served the retry too, and stays for another run after its failure.
    EXPECT_EQ(LocalHttpServer::parseMultipart(logins[1]).value(1).body,
        QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Md5).toHex());
    EXPECT_EQ(passwordAfter, kPassword);

    const QString url = service.baseUrl().toString() + "/account/Login"_L1;
    // Both attempts share one detail, so the user gets one report for one failed sign-in.
    ASSERT_EQ(details.size(), 1);
    // Qt words its own error for a 4xx status; it shows as the network error line.
    EXPECT_EQ(maskNetworkErrors(details[0].details),
        u"Attempt 1\n"
        "Stage: Taviro Net sign-in\nURL: %1\nHTTP: 429 X\nNetwork error: …\nContent-Type: application/json\nRetry-After: 2\n"
        "Diagnosis: rate limited by the server or Cloudflare.\n\nServer response:\n{\n    \"message\": \"slow down\"\n}"
        "\n\nAttempt 2\n"
        "Stage: Taviro Net sign-in\nURL: %1\nHTTP: 401 X\nNetwork error: …\nContent-Type: application/json\n\nServer "
        "response:\n"
        "{\n    \"error\": \"nope\"\n}"_s.arg(url));
}

TEST_F(NetBatchUploadWorkerTest, RateLimitsWithoutAWaitCountDownAMinuteAndASecondOneStops)
{
    // Sign-in: no readable Retry-After, so 60 s; then a good sign-in.
    service.scriptPathOnce("/account/Login", reply(429, "{}"));
    // Upload: one retry after a rate limit, a second one stops the batch.
    service.scriptPathOnce("/maichart/upload", withHeader(reply(429, "{}"), "Retry-After", "1"));
    // Queued twice because one rate limit is forgiven: the first 429 leads to a wait of a second
    // and a retry, and the second ends the batch.
    service.scriptPathOnce("/maichart/upload", withHeader(reply(429, "{}"), "Retry-After", "1"));
    ASSERT_TRUE(run({ folder(u"A"_s), folder(u"B"_s) }));
    const QStringList texts = summaries();
    // 61 entries are the sign-in line and the 60 steps from 60 down to 1.
    EXPECT_EQ(texts.mid(0, 61),
        (QStringList { u"Signing in to Taviro Net..."_s } + countdown("Rate limited; retrying in %1 s", 60)));
    EXPECT_EQ(end.fatalError, u"Upload batch stopped: Rate limit remained after one delayed retry"_s);
    // Only folder A failed. B was never tried, so it counts as neither failed nor succeeded and is
    // just marked.
    EXPECT_EQ(end.failed, 1);
    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s),
        (QStringList { u"Uploading..."_s, u"Rate limited; retrying in 1 s"_s, u"Uploading..."_s,
            u"Failed: Rate limit remained after one delayed retry"_s }));
    EXPECT_EQ(emitted.with(u"rowStatus 1 "_s), (QStringList { u"Not uploaded (batch stopped)"_s }));
    // Both requests belong to A, the first try and its retry.
    EXPECT_EQ(service.requestsTo("/maichart/upload").size(), 2);
    ASSERT_EQ(details.size(), 1);
    EXPECT_TRUE(details[0].details.startsWith(u"Attempt 1\nStage: Chart upload\nChart: A\n"_s));
    EXPECT_TRUE(details[0].details.contains(u"\n\nAttempt 2\nStage: Chart upload\n"_s));
}

TEST_F(NetBatchUploadWorkerTest, A413FailsItsRowAndTheBatchGoesOnWhileA401StopsIt)
{
    service.scriptPathOnce("/maichart/upload", reply(413, "too big", "text/plain"));
    ChartFolderEntry missing = folder(u"Missing"_s);
    // Removed after folder() wrote it, so the entry still names a track that can no longer be
    // opened.
    QFile::remove(missing.trackPath);
    ASSERT_TRUE(run({ folder(u"A"_s), missing, folder(u"B"_s) }));
    EXPECT_EQ(end.succeeded, 1);
    // A was refused by the service and the second folder failed on this machine. Neither says
    // anything about the next folder, so the batch goes on to B.
    EXPECT_EQ(end.failed, 2);
    EXPECT_TRUE(end.fatalError.isEmpty());
    const QString tooLarge = u"Failed: Upload content is too large (HTTP 413); compress or remove the video"_s;
    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s), (QStringList { u"Uploading..."_s, tooLarge }));
    const QString notOpened
        = u"Failed: Could not open file: %1 (No such file or directory)"_s.arg(missing.trackPath);
    EXPECT_EQ(emitted.with(u"rowStatus 1 "_s), (QStringList { u"Uploading..."_s, notOpened }));
    EXPECT_EQ(emitted.with(u"rowStatus 2 "_s), (QStringList { u"Uploading..."_s, u"Uploaded"_s }));
    EXPECT_EQ(emitted.with(u"rowOutcome "_s), (QStringList { u"0 false"_s, u"1 false"_s, u"2 true"_s }));
    // Three selected rows have two gaps, and the wait is kept after a failed row too, even one
    // that sent nothing.
    EXPECT_EQ(summaries().count(u"Next upload starts in 5 s"_s), 2);
    // The folder whose file did not open sent nothing.
    EXPECT_EQ(service.requestsTo("/maichart/upload").size(), 2);
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[0].summary, tooLarge);
    EXPECT_TRUE(details[0].details.contains(
        u"\nDiagnosis: the server rejected an oversized upload request (HTTP 413), usually because the PV video is too "
        "large. Compress or remove the video and retry. Other charts will continue uploading.\n\nServer response:\ntoo big"_s))
        << details[0].details.toStdString();
    // No request was made, so the text has no URL or HTTP line. It names the local file and the
    // system's own reason instead.
    EXPECT_EQ(details[1].details,
        u"Stage: Open local upload file\nChart: Missing\nDirectory: %1\nLocal file error: Could not open file: %2 (No "
        "such file or directory)"_s.arg(missing.folderPath, missing.trackPath));

    // 401 stops the batch and marks every later selected row.
    service.clearScripts();
    // A 401 means the sign-in no longer holds, so each later upload would fail the same way.
    service.scriptPath("/maichart/upload", reply(401, R"({"error":"login required"})"));
    // Row numbers start again at 0 in the second run, so lines of the first would mix with them.
    emitted.clear();
    ChartFolderEntry unselected = folder(u"Off"_s);
    unselected.selected = false;
    ASSERT_TRUE(run({ folder(u"A"_s), unselected, folder(u"B"_s), folder(u"C"_s) }));
    EXPECT_EQ(end.fatalError, u"Upload batch stopped: HTTP 401: login required"_s);
    EXPECT_EQ(end.failed, 1);
    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s), (QStringList { u"Uploading..."_s, u"Failed: HTTP 401: login required"_s }));
    // A row that was never selected gets no mark when the batch stops.
    EXPECT_TRUE(emitted.with(u"rowStatus 1 "_s).isEmpty());
    EXPECT_EQ(emitted.with(u"rowStatus 2 "_s), (QStringList { u"Not uploaded (batch stopped)"_s }));
    EXPECT_EQ(emitted.with(u"rowStatus 3 "_s), (QStringList { u"Not uploaded (batch stopped)"_s }));
    EXPECT_FALSE(summaries().contains(u"Next upload starts in 5 s"_s));
    // The row that stopped the batch counts as finished; the ones marked after it do not.
    EXPECT_EQ(emitted.with(u"progress "_s), (QStringList { u"1"_s }));
}

TEST_F(NetBatchUploadWorkerTest, AReplyThatNeverComesTimesOutItsRowOnly)
{
    // Shortens the wait for a reply to 300 ms. It is set before run() so that it applies from the
    // first upload.
    batchTransferTiming().uploadReplyLimitMs = 300;
    LocalHttpServer::Response stall;
    stall.stall = true;
    // Once only, so A hangs while B gets the service's normal answer.
    service.scriptPathOnce("/maichart/upload", stall);
    ASSERT_TRUE(run({ folder(u"A"_s), folder(u"B"_s) }));
    EXPECT_EQ(end.succeeded, 1);
    EXPECT_EQ(end.failed, 1);
    EXPECT_TRUE(end.fatalError.isEmpty());
    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s), (QStringList { u"Uploading..."_s, u"Failed: Request timed out."_s }));
    EXPECT_EQ(emitted.with(u"rowStatus 1 "_s).last(), u"Uploaded"_s);
    ASSERT_EQ(details.size(), 1);
    EXPECT_TRUE(details[0].details.contains(u"\nNetwork error: "_s)) << details[0].details.toStdString();
    // No status line ever arrived, so the details hold the network error but no HTTP line.
    EXPECT_FALSE(details[0].details.contains(u"\nHTTP: "_s));
}

TEST_F(NetBatchUploadWorkerTest, ACancelDuringAReplyCountsTheRowWithoutAnOutcome)
{
    LocalHttpServer::Response stall;
    stall.stall = true;
    service.scriptPath("/maichart/upload", stall);
    ASSERT_TRUE(run({ folder(u"A"_s), folder(u"B"_s) }, kPassword, [this] {
        // The flag goes up only when the upload has reached the service, which puts the cancel
        // after the sign-in and in the wait for the reply.
        if (!service.requestsTo("/maichart/upload").isEmpty())
            cancel = true;
    }));
    EXPECT_TRUE(end.canceled);
    EXPECT_EQ(end.succeeded, 0);
    EXPECT_EQ(end.failed, 0);
    EXPECT_TRUE(end.fatalError.isEmpty());
    // The interrupted row is counted in progress but as neither success nor failure, because
    // whether the service took the upload is unknown. It therefore gets no outcome and no detail,
    // and its status stays at "Uploading...".
    EXPECT_EQ(emitted.with(u"progress "_s), (QStringList { u"1"_s }));
    EXPECT_TRUE(emitted.with(u"rowOutcome "_s).isEmpty());
    EXPECT_TRUE(details.isEmpty());
    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s), (QStringList { u"Uploading..."_s }));
    EXPECT_TRUE(emitted.with(u"rowStatus 1 "_s).isEmpty());
}

// A plain http address that is not this machine gets no sign-in at all: the
// batch stops before the password's digest could leave.
TEST_F(NetBatchUploadWorkerTest, APlainAddressElsewhereIsRefusedBeforeSigningIn)
{
    // The address lies in a range reserved for documentation, so no real host is behind it. The
    // text expected below shows that the refusal comes from the address rule and not from a failed
    // connection.
    baseUrl = QUrl(u"http://192.0.2.1:9"_s);
    ASSERT_TRUE(run({ folder(u"A"_s) }));
    const QString fatal
        = u"Taviro Net sign-in failed: The service address is neither https nor loopback http."_s;
    EXPECT_EQ(end.fatalError, fatal);
    EXPECT_EQ(end.succeeded, 0);
    // The refusal is reported like any failed sign-in: one detail, no row touched.
    EXPECT_EQ(end.failed, 0);
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0].summary, fatal);
    EXPECT_TRUE(emitted.with(u"rowStatus "_s).isEmpty());
    // The password is kept, so another run can use it with a corrected address.
    EXPECT_EQ(passwordAfter, kPassword);
}

// The sign-in comes before the first look at the rows, so even an empty queue makes that one
// request and, as it succeeds, clears the password.
TEST_F(NetBatchUploadWorkerTest, AnEmptyQueueOnlySignsIn)
{
    ASSERT_TRUE(run({}));
    EXPECT_EQ(end.succeeded, 0);
    EXPECT_EQ(end.failed, 0);
    EXPECT_FALSE(end.canceled);
    EXPECT_TRUE(end.fatalError.isEmpty());
    EXPECT_EQ(service.requestsTo("/account/Login").size(), 1);
    EXPECT_EQ(summaries(), (QStringList { u"Signing in to Taviro Net..."_s }));
    EXPECT_TRUE(passwordAfter.isEmpty());
}

TEST(NetBatchUploadTexts, FailureMessagesAndDetails)
{
    const ScopedCatalogue english;
    HttpReplyFacts facts;
    facts.url = QUrl(u"https://taviro.invalid/api3/api/maichart/upload"_s);
    HttpFailureDiagnosis diagnosis;
    // Reads facts and diagnosis by reference at each call. The steps below mostly add to the same
    // two objects, so each new text also proves that its cause outranks those already set.
    const auto message = [&] { return describeUploadFailureMessage(facts, diagnosis); };

    // Status without a reason of the service: the status line, trimmed.
    facts.statusCode = 502;
    facts.reasonPhrase = u"Bad Gateway"_s;
    EXPECT_EQ(message(), u"HTTP 502 Bad Gateway"_s);
    // Without a reason phrase the status must stand alone, with no space left behind it.
    facts.reasonPhrase.clear();
    EXPECT_EQ(message(), u"HTTP 502"_s);
    facts.networkError = u"Server error"_s;
    EXPECT_EQ(message(), u"HTTP 502: Server error"_s);
    // The service's own message replaces the network error, which is still set here.
    diagnosis.message = u"maintenance"_s;
    EXPECT_EQ(message(), u"HTTP 502: maintenance"_s);
    // Status 0 stands for no HTTP answer, so the text drops its "HTTP" prefix and the message
    // remains.
    facts.statusCode = 0;
    EXPECT_EQ(message(), u"maintenance"_s);
    diagnosis.message.clear();
    // With status, message and network error all gone, only the general text is left.
    facts.networkError.clear();
    EXPECT_EQ(message(), u"Network request failed."_s);
    // From here on flags are added and none is taken back. The order of precedence they show,
    // highest first, is timeout, rate limit, too large, Cloudflare block.
    diagnosis.cloudflareChallenge = true;
    EXPECT_EQ(message(), u"Cloudflare challenge or access block detected"_s);
    diagnosis.payloadTooLarge = true;
    EXPECT_EQ(message(), u"Upload content is too large (HTTP 413); compress or remove the video"_s);
    diagnosis.rateLimited = true;
    EXPECT_EQ(message(), u"Request rate limited"_s);
    facts.timedOut = true;
    EXPECT_EQ(message(), u"Request timed out."_s);

    HttpReplyFacts full;
    full.url = facts.url;
    full.statusCode = 403;
    full.reasonPhrase = u"Forbidden"_s;
    full.networkError = u"Host requires authentication"_s;
    full.contentType = u"text/html"_s;
    full.server = u"cloudflare"_s;
    full.cfRay = u"8c1f-LHR"_s;
    full.retryAfter = u"30"_s;
    HttpFailureDiagnosis challenge;
    challenge.cloudflareChallenge = true;
    // Both flags are set to show which one the diagnosis line follows. Here the Cloudflare block
    // wins over the rate limit, the reverse of the short message above.
    challenge.rateLimited = true;
    challenge.bodyText = u"<title>Just a moment...</title>"_s;
    EXPECT_EQ(describeUploadFailureDetails(u"Chart upload"_s, u"Song"_s, u"/charts/Song"_s, full, challenge),
        u"Stage: Chart upload\nChart: Song\nDirectory: /charts/Song\nURL: https://taviro.invalid/api3/api/maichart/upload\n"
        "HTTP: 403 Forbidden\nNetwork error: Host requires authentication\nContent-Type: text/html\nServer: cloudflare\n"
        "CF-Ray: 8c1f-LHR\nRetry-After: 30\nDiagnosis: Cloudflare challenge/access block; the batch was stopped to avoid "
        "repeated blocked requests.\n\nServer response:\n<title>Just a moment...</title>"_s);
    // With only a URL known, each line without a value is left out, label included, and so is the
    // server response section.
    HttpReplyFacts bare;
    bare.url = facts.url;
    EXPECT_EQ(describeUploadFailureDetails(u"Taviro Net sign-in"_s, {}, {}, bare, {}),
        u"Stage: Taviro Net sign-in\nURL: https://taviro.invalid/api3/api/maichart/upload"_s);
}

} // namespace
