// Uploading plan items to our local chart service: parts, pacing, the net-upload log and how batches end.
#include "common/Logging.h"
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"
#include "net/UploadFreeze.h"

#include "NetTaskRunner.h"
#include "NetTestSupport.h"
#include "support/LocalChartService.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

// Grants, logins and plans are bound to the principal that made them. The tests use this one
// throughout and switch to another just to see it denied.
const QString principal = u"host_a"_s;

// Writes one chart folder whose title is the folder's name. The image, track and video are filled
// with different letters and lengths, so a part carrying the wrong file fails the byte comparison.
void chartFolder(const QString& folder, bool video, const QString& image = u"bg.jpg"_s)
{
    writeFileBytes(folder + "/maidata.txt"_L1, "&title=" + QFileInfo(folder).fileName().toUtf8() + "\n");
    writeFileBytes(folder + u'/' + image, QByteArray(700, 'i'));
    writeFileBytes(folder + "/track.mp3"_L1, QByteArray(90000, 't'));
    if (video)
        writeFileBytes(folder + "/bg.mp4"_L1, QByteArray(3000, 'v'));
}

// A provider that is already signed in and has scanned `root`, so a test can upload at once with
// `accountRef`, `planRef` and `itemIds`. Member order matters: `root` is built from `dir`, and the
// service and transport are declared before the provider so that they outlive it. The clock lambda
// captures `this`, so a Fixture has to stay where it was built.
struct Fixture {
    LocalChartService service;
    ScriptedTransport transport;
    // The provider's clock: its own elapsed time, moved on by `skewMs`.
    QElapsedTimer elapsed;
    // Read afresh at each clock call, so a test may change it while a batch is running and the
    // provider sees the jump on its next look.
    qint64 skewMs = 0;
    std::unique_ptr<NetProvider> provider;
    QTemporaryDir dir;
    QString root = dir.filePath(u"grant"_s);
    QString accountRef;
    QString planRef;
    QStringList itemIds; // plan order

    // Login and scan both run to their end here. The checks are EXPECT because gtest's ASSERT
    // cannot be used in a constructor. After a failure the references may be empty, which is why
    // tests that need two items assert the size of `itemIds` first.
    explicit Fixture(const QStringList& folders = { u"A"_s })
    {
        EXPECT_TRUE(service.start());
        service.addAccount(u"bob"_s, u"Xq7-pass-wd"_s);
        // Has to come before the provider is made, as the value of `elapsed()` is undefined on a
        // timer that was not started.
        elapsed.start();
        provider = std::make_unique<NetProvider>(
            transport, nullptr, service.baseUrl(), [this] { return elapsed.elapsed() + skewMs; });
        // Only a folder named A gets a video and an image name in capitals; other folders get
        // `bg.jpg` and no video. Tests with A and B thus cover both shapes of upload.
        for (const QString& name : folders)
            chartFolder(root + u'/' + name, name == "A"_L1, name == "A"_L1 ? u"BG.PNG"_s : u"bg.jpg"_s);
        TaskRun login(*provider,
            { principal, u"net.accounts.login"_s,
                { { u"providerId"_s, u"taviro"_s }, { u"username"_s, u"bob"_s }, { u"password"_s, u"Xq7-pass-wd"_s } },
                {} });
        EXPECT_TRUE(login.wait());
        accountRef = login.object().value("accountRef"_L1).toString();
        // A scan takes no path: the folder is first granted to the principal, and the reference to
        // that grant goes into the request.
        TaskRun scan(*provider,
            { principal, u"net.uploads.scan"_s, { { u"rootGrantRef"_s, provider->grantDirectory(principal, root) } },
                {} });
        EXPECT_TRUE(scan.wait());
        planRef = scan.object().value("uploadPlanRef"_L1).toString();
        for (const QJsonValue& item : scan.object().value("items"_L1).toArray())
            itemIds << item.toObject().value("itemId"_L1).toString();
    }
    // Builds the request without starting it. The job's item ids come from the position in
    // `ordered`, not from the scan: position 1 gives `item_` and 1 padded with zeros to 32 digits.
    // Results and log lines name items by these ids, so tests call this again to learn what to
    // expect.
    NetTaskRequest uploadRequest(const QStringList& ordered) const
    {
        QStringList jobItems;
        for (qsizetype i = 0; i < ordered.size(); ++i)
            jobItems << u"item_%1"_s.arg(i, 32, 10, QChar(u'0'));
        return { principal, u"net.uploads.create"_s,
            { { u"accountRef"_s, accountRef }, { u"uploadPlanRef"_s, planRef },
                { u"orderedItemIds"_s, QJsonArray::fromStringList(ordered) } },
            jobItems };
    }
    // Runs a batch to its end. The spacing between items passes in real time unless `skewMs` is
    // moved, so batches that send or retry a second item need room in `timeoutMs`.
    TaskRun upload(const QStringList& ordered, int timeoutMs = 20000)
    {
        TaskRun run(*provider, uploadRequest(ordered));
        EXPECT_TRUE(run.wait(timeoutMs));
        return run;
    }
    QList<LocalHttpServer::Request> uploadPosts() const { return service.requestsTo("/maichart/upload"); }
};

QJsonObject counts(const TaskRun& run)
{
    return run.object().value("counts"_L1).toObject();
}

// Returns what was logged after byte `from`, each line cut to start at `phase=` so that whatever
// stands before it does not matter. Lines without that mark are dropped, and a log that cannot be
// opened gives an empty list.
QStringList netUploadLines(qint64 from)
{
    QFile file(logging::channelLogPath(logging::LogChannel::NetUpload));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(from);
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype at = line.indexOf("phase=");
        if (at >= 0)
            lines << QString::fromUtf8(line.mid(at));
    }
    return lines;
}

} // namespace

TEST(NetUploadOperation, UploadsItemsInOrderPacedWithTheirParts)
{
    Fixture f({ u"A"_s, u"B"_s });
    ASSERT_EQ(f.itemIds.size(), 2);
    // Sets the log directory back to its default before the path is asked for, so that the size
    // taken next and the lines read at the end belong to the same file.
    logging::setProjectLogDirectory(QString());
    // Other tests write to the same log, so reading starts at its present end. A log that does not
    // exist yet has size 0 and is read from the beginning.
    const qint64 logStart = QFileInfo(logging::channelLogPath(logging::LogChannel::NetUpload)).size();
    const TaskRun run = f.upload(f.itemIds, 30000);
    ASSERT_EQ(run.code(), QString());
    EXPECT_EQ(counts(run).value("succeeded"_L1).toInt(), 2);
    EXPECT_EQ(counts(run).value("pending"_L1).toInt(), 0);
    EXPECT_EQ(run.object().value("receipts"_L1).toArray().first().toObject().value("status"_L1).toInt(), 200);

    const QList<LocalHttpServer::Request> posts = f.uploadPosts();
    ASSERT_EQ(posts.size(), 2);
    for (const LocalHttpServer::Request& post : posts) {
        EXPECT_TRUE(post.headers.value("cookie").startsWith("taviro_session="));
        EXPECT_EQ(post.headers.value("referer"), f.service.server().url(u"/user/charts"_s).toString().toUtf8());
    }
    // Measured by the server's arrival times with `skewMs` left at 0, so the wait is a real one.
    // That is also why this batch gets 30 seconds.
    EXPECT_GE(posts[1].arrivedAtMs - posts[0].arrivedAtMs, 4990);
    ASSERT_EQ(f.service.uploads().size(), 2);
    // `names` are the file names sent, `sources` the files on disk whose bytes they must carry.
    // `BG.PNG` goes out as `bg.png` and `bg.mp4` as `pv.mp4`. B has no video and therefore three
    // parts instead of four. Parts are compared by index, so their order counts too.
    const struct {
        QStringList names;
        QStringList sources;
    } expected[] = {
        { { u"maidata.txt"_s, u"bg.png"_s, u"track.mp3"_s, u"pv.mp4"_s },
            { u"A/maidata.txt"_s, u"A/BG.PNG"_s, u"A/track.mp3"_s, u"A/bg.mp4"_s } },
        { { u"maidata.txt"_s, u"bg.jpg"_s, u"track.mp3"_s },
            { u"B/maidata.txt"_s, u"B/bg.jpg"_s, u"B/track.mp3"_s } },
    };
    for (int u = 0; u < 2; ++u) {
        const QList<LocalHttpServer::FormPart>& parts = f.service.uploads()[u].parts;
        // An ASSERT because the loop below uses the same index for `parts` and for the expected
        // lists.
        ASSERT_EQ(parts.size(), expected[u].names.size()) << u;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].name, "formfiles");
            EXPECT_EQ(QString::fromUtf8(parts[i].fileName), expected[u].names[i]);
            EXPECT_EQ(parts[i].contentType, "application/octet-stream");
            EXPECT_EQ(parts[i].body, readFileBytes(f.root + u'/' + expected[u].sources[i])) << u << ' ' << i;
        }
    }
    // The second item waited for the spacing.
    bool spaced = false;
    for (const NetTaskEvent& e : run.state->events)
        spaced = spaced || (e.itemIndex == 1 && e.state == "retry_wait"_L1 && e.phase == "upload_spacing"_L1);
    EXPECT_TRUE(spaced);

    const QString a = f.uploadRequest(f.itemIds).itemIds[0];
    const QString b = f.uploadRequest(f.itemIds).itemIds[1];
    // The whole list is compared, so an extra or missing line fails as well. The batch's own
    // `queue_start` line has an empty item, and the response to A is logged before B is sent.
    EXPECT_EQ(netUploadLines(logStart),
        (QStringList { u"phase=queue_start item= status=0 code="_s, u"phase=send item=%1 status=0 code="_s.arg(a),
            u"phase=response item=%1 status=200 code="_s.arg(a), u"phase=send item=%1 status=0 code="_s.arg(b),
            u"phase=response item=%1 status=200 code="_s.arg(b) }));
}

TEST(NetUploadOperation, HowABatchEnds)
{
    LocalHttpServer::Response closed;
    closed.closeWithoutStatus = true;
    LocalHttpServer::Response page = reply(403, "<html><body>Attention Required! | Cloudflare</body></html>", "text/html");
    LocalHttpServer::Response limited = reply(429, R"({"message":"slow"})");
    limited.headers.append({ QByteArray("Retry-After"), QByteArray("1") });
    // `code` is how the batch as a whole ends, and an empty one means it ended without an error
    // even though its item may have failed. `resumable` is compared with the result's `paused`;
    // `failed` and `unknown` are item counts.
    struct Case {
        const char* name;
        LocalHttpServer::Response response;
        const char* code;
        bool resumable;
        int failed;
        int unknown;
    };
    // Three kinds of ending show here. A 413 or a 200 without success costs the item alone: code
    // empty, failed 1. A 401 fails the item and also ends the batch with an error. A 403 page or a
    // repeated 429 counts the item as neither failed nor unknown and pauses the batch.
    const QList<Case> cases {
        { "closed without a status", closed, "upload.outcome_unknown", false, 0, 1 },
        { "413", reply(413, "too big", "text/plain"), "", false, 1, 0 },
        { "200 failure body", reply(200, R"({"success":false,"error":"bad chart"})"), "", false, 1, 0 },
        { "200 page", reply(200, "<!DOCTYPE html><html></html>", "text/html"), "", false, 1, 0 },
        { "401", reply(401, R"({"message":"login"})"), "upstream.auth_required", false, 1, 0 },
        { "403 page", page, "upstream.blocked", true, 0, 0 },
        { "429 twice", limited, "upstream.rate_limited", true, 0, 0 },
    };
    for (const Case& c : cases) {
        Fixture f;
        // Scripted after the fixture has signed in and scanned, and for the upload path alone. In
        // the 429 case both tries must meet the limit: the first is waited out for the one second
        // of `Retry-After`, the second ends the batch.
        f.service.scriptPath("/maichart/upload", c.response);
        const TaskRun run = f.upload(f.itemIds);
        EXPECT_EQ(run.code(), QString::fromLatin1(c.code)) << c.name;
        EXPECT_EQ(run.state->result->paused, c.resumable) << c.name;
        EXPECT_EQ(counts(run).value("failed"_L1).toInt(), c.failed) << c.name;
        EXPECT_EQ(counts(run).value("unknown"_L1).toInt(), c.unknown) << c.name;
        EXPECT_EQ(run.object().value("unknownItemIds"_L1).toArray().size(), c.unknown) << c.name;
        // The account has to be gone after a 401 and still listed after every other ending,
        // including the 403 page.
        const bool accountKept
            = !f.provider->call(principal, u"net.accounts.list"_s, {}).result.toArray().isEmpty();
        EXPECT_EQ(accountKept, QByteArray(c.code) != "upstream.auth_required") << c.name;
        // The batch is over: another may start.
        EXPECT_FALSE(f.provider->uploadActive()) << c.name;
    }
}

// What the service may have received decides: a request refused before any
// byte left fails its item and the batch goes on; one that timed out after
// its body went out has an unknown outcome and ends the batch, its item
// neither failed nor pending.
TEST(NetUploadOperation, AnUploadThatMayHaveLandedIsUnknownOneThatCannotHaveIsAFailure)
{
    Fixture f({ u"A"_s, u"B"_s });
    ASSERT_EQ(f.itemIds.size(), 2);
    // The transport answers this request itself, so the service sees no post, whatever the outcome
    // says. The flag `true` stands for a body that went out, and `false` further down for one that
    // did not.
    f.transport.answerOnce(u"/maichart/upload"_s, failedReply(u"upstream.timeout"_s, true));
    const TaskRun unknown = f.upload(f.itemIds);
    EXPECT_EQ(unknown.code(), u"upload.outcome_unknown"_s);
    EXPECT_FALSE(unknown.state->result->paused);
    const QString firstItem = f.uploadRequest(f.itemIds).itemIds[0];
    EXPECT_EQ(unknown.object().value("unknownItemIds"_L1).toArray(), QJsonArray { firstItem });
    EXPECT_EQ(counts(unknown).value("unknown"_L1).toInt(), 1);
    EXPECT_EQ(counts(unknown).value("failed"_L1).toInt(), 0);
    // The batch stops at A, so B was not tried: one unknown and one pending make up the two items.
    EXPECT_EQ(counts(unknown).value("pending"_L1).toInt(), 1);
    ASSERT_FALSE(unknown.state->events.isEmpty());
    EXPECT_EQ(unknown.state->events.last().state, u"outcome_unknown"_s);
    EXPECT_EQ(unknown.state->events.last().error.value("code"_L1).toString(), u"upload.outcome_unknown"_s);
    EXPECT_TRUE(f.uploadPosts().isEmpty());

    // The same plan and items are uploaded again, as the ended batch did not use up the plan. The
    // scripted answer serves one request, so A meets the failure and B reaches the service.
    f.transport.answerOnce(u"/maichart/upload"_s, failedReply(u"upstream.network"_s, false));
    const TaskRun refused = f.upload(f.itemIds, 30000);
    EXPECT_EQ(refused.code(), QString());
    EXPECT_EQ(counts(refused).value("failed"_L1).toInt(), 1);
    EXPECT_EQ(counts(refused).value("succeeded"_L1).toInt(), 1);
    EXPECT_TRUE(refused.object().value("unknownItemIds"_L1).toArray().isEmpty());
    QStringList outcomes;
    for (const NetTaskEvent& e : refused.state->events) {
        if (e.state == "failed"_L1 || e.state == "succeeded"_L1)
            outcomes << u"%1:%2:%3"_s.arg(e.itemIndex).arg(e.state, e.error.value("code"_L1).toString());
    }
    // Written as index, state and error code. The order shows that A failed first and B still went
    // through; its code is empty because a success carries no error.
    EXPECT_EQ(outcomes, (QStringList { u"0:failed:upstream.network"_s, u"1:succeeded:"_s }));
    EXPECT_EQ(f.uploadPosts().size(), 1);
}

TEST(NetUploadOperation, RefusalsAndChangedFiles)
{
    Fixture f({ u"A"_s, u"B"_s });
    // An unknown id after a known one: the known one counts as pending.
    const TaskRun unknown = f.upload({ f.itemIds[0], u"material_nope"_s });
    EXPECT_EQ(unknown.code(), u"request.invalid"_s);
    EXPECT_EQ(counts(unknown).value("total"_L1).toInt(), 1);
    EXPECT_EQ(counts(unknown).value("pending"_L1).toInt(), 1);
    // A second start while one runs.
    LocalHttpServer::Response slow = reply(200, R"({"success":true})");
    slow.delayMs = 500;
    f.service.scriptPath("/maichart/upload", slow);
    // The run starts when it is constructed. The short spin lets it get going, and the delayed
    // reply keeps it busy while the second is tried.
    TaskRun first(*f.provider, f.uploadRequest({ f.itemIds[0] }));
    spin(50);
    // A different item on purpose: the refusal comes from another batch being active, not from the
    // same item being asked for twice. The first batch then has to finish undisturbed.
    const TaskRun second = f.upload({ f.itemIds[1] });
    EXPECT_EQ(second.code(), u"job.invalid_state"_s);
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(first.code(), QString());
    f.service.clearScripts();
    // Another principal's plan or account.
    NetTaskRequest foreign = f.uploadRequest({ f.itemIds[0] });
    foreign.principal = u"host_b"_s;
    TaskRun denied(*f.provider, foreign);
    ASSERT_TRUE(denied.wait());
    EXPECT_EQ(denied.code(), u"permission.denied"_s);

    // A chart edited after the scan fails its item; the batch goes on and ends well.
    Fixture g({ u"A"_s });
    // The scan ran in the fixture's constructor, so this edit falls between scan and upload. The
    // file grows from 9 to 14 bytes.
    writeFileBytes(g.root + "/A/maidata.txt"_L1, "&title=edited\n");
    const TaskRun changed = g.upload(g.itemIds);
    EXPECT_EQ(changed.code(), QString());
    EXPECT_EQ(counts(changed).value("failed"_L1).toInt(), 1);
    QString failure;
    for (const NetTaskEvent& e : changed.state->events) {
        if (e.state == "failed"_L1)
            failure = e.phase + u'/' + e.error.value("code"_L1).toString();
    }
    // The change is found in the `validate` phase, before anything is sent, which is why the
    // service sees no post.
    EXPECT_EQ(failure, u"validate/file.changed"_s);
    EXPECT_TRUE(g.uploadPosts().isEmpty());
    // The frozen copy goes with the last holder of the item, which may be the
    // worker still winding down after the task has ended.
    const QDir cache = QFileInfo(uploadFreezeTemplate()).path();
    EXPECT_TRUE(spinUntil([&] { return cache.entryList({ u"net-upload-*"_s }, QDir::Dirs).isEmpty(); }, 10000));
}

// A plan an hour old, and a net-upload log that cannot be written, refuse
// the batch before any request: nothing is sent and another batch may start.
TEST(NetUploadOperation, AnExpiredPlanOrAnUnwritableLogStartsNoBatch)
{
    Fixture f;
    // Set after the scan, so the plan is at least 3,600,000 ms old by the provider's clock when
    // the upload starts, without any real waiting.
    f.skewMs = 3600 * 1000;
    const TaskRun expired = f.upload(f.itemIds);
    EXPECT_EQ(expired.code(), u"query.expired"_s);
    EXPECT_TRUE(f.uploadPosts().isEmpty());
    EXPECT_FALSE(f.provider->uploadActive());

    Fixture g;
    QTemporaryDir logs;
    logging::setProjectLogDirectory(logs.path());
    // The log directory is a setting of the whole process. The guard puts it back even when an
    // ASSERT below returns early, so later tests do not log into a deleted folder.
    const auto unbind = qScopeGuard([] { logging::setProjectLogDirectory(QString()); });
    const QString logPath = logging::channelLogPath(logging::LogChannel::NetUpload);
    // Must hold before going on, because `logPath` is made into a folder and later removed with
    // all it contains. Outside the temporary directory that would hit the real log.
    ASSERT_TRUE(logPath.startsWith(logs.path())) << qPrintable(logPath);
    ASSERT_TRUE(QDir().mkpath(logPath)); // a folder where the log file would be
    const TaskRun unlogged = g.upload(g.itemIds);
    EXPECT_EQ(unlogged.code(), u"diagnostic.unavailable"_s);
    EXPECT_TRUE(g.uploadPosts().isEmpty());
    EXPECT_FALSE(g.provider->uploadActive());
    ASSERT_TRUE(QDir(logPath).removeRecursively());
    // The refusal used up neither the plan nor the items: once the folder is out of the way, the
    // same request succeeds.
    EXPECT_EQ(g.upload(g.itemIds).code(), QString());
    EXPECT_EQ(g.uploadPosts().size(), 1);
}

// A rate-limit gate more than an hour away parks the batch before its first
// request; one within the hour is waited out.
TEST(NetUploadOperation, ARateLimitGateBeyondAnHourParksTheBatch)
{
    Fixture f;
    // The gate lies 3,605,000 ms ahead. The extra 5 seconds keep it beyond the hour even though
    // some time passes before the batch looks at it.
    f.provider->setRateLimitedUntilMs(f.provider->nowMs() + 3600 * 1000 + 5000);
    const TaskRun parked = f.upload(f.itemIds);
    EXPECT_EQ(parked.code(), u"upstream.rate_limited"_s);
    EXPECT_TRUE(parked.state->result->paused);
    EXPECT_TRUE(f.uploadPosts().isEmpty());
    ASSERT_FALSE(parked.state->events.isEmpty());
    EXPECT_EQ(parked.state->events.last().state, u"blocked"_s);
    EXPECT_EQ(parked.state->events.last().phase, u"upload"_s);
    EXPECT_EQ(parked.state->events.last().error.value("code"_L1).toString(), u"upstream.rate_limited"_s);
    // The item stays pending, not failed, and `paused` is set, so the batch can be taken up again
    // later.
    EXPECT_EQ(counts(parked).value("pending"_L1).toInt(), 1);
    EXPECT_FALSE(f.provider->uploadActive());

    // Replaces the far gate with one 200 ms away, short enough to be waited out in real time.
    f.provider->setRateLimitedUntilMs(f.provider->nowMs() + 200);
    const TaskRun waited = f.upload(f.itemIds);
    EXPECT_EQ(waited.code(), QString());
    EXPECT_EQ(f.uploadPosts().size(), 1);
    const auto retry = std::find_if(waited.state->events.cbegin(), waited.state->events.cend(),
        [](const NetTaskEvent& e) { return e.state == "retry_wait"_L1; });
    ASSERT_NE(retry, waited.state->events.cend());
    // Waiting for the gate is reported under `upload_spacing`. The phase `upload_retry` belongs to
    // an item whose own request was answered with a rate limit.
    EXPECT_EQ(retry->phase, u"upload_spacing"_s);
}

// An item's first rate limit is waited out as the reply asked: the retry
// event carries the reply's error and the moment of the next try, whose
// progress counts it as the second attempt.
TEST(NetUploadOperation, ARateLimitedItemIsTriedAgainAsItsSecondAttempt)
{
    Fixture f;
    LocalHttpServer::Response limited = reply(429, R"({"message":"slow"})");
    limited.headers.append({ QByteArray("Retry-After"), QByteArray("1") });
    // Only the first post meets the limit; the retry gets the service's ordinary answer, which
    // makes two posts in all.
    f.service.scriptPathOnce("/maichart/upload", limited);
    // Taken before the run starts, and `answered` after the retry event was seen. The reply came
    // somewhere between the two, so with a `Retry-After` of 1 the announced time must lie between
    // `sent` and `answered`, each plus 1000 ms.
    const QDateTime sent = QDateTime::currentDateTimeUtc();
    TaskRun run(*f.provider, f.uploadRequest(f.itemIds));
    const auto retryAt = [&]() -> const NetTaskEvent* {
        for (const NetTaskEvent& e : run.state->events) {
            if (e.state == "retry_wait"_L1 && e.phase == "upload_retry"_L1)
                return &e;
        }
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return retryAt() != nullptr; }));
    const QDateTime answered = QDateTime::currentDateTimeUtc();
    // A copy, because the pointer leads into the run's event list, which grows while the run goes
    // on and may move its elements.
    const NetTaskEvent retry = *retryAt();
    // The spacing after a reply would hold the second try back: the clock moves past it.
    f.skewMs = 5000;
    ASSERT_TRUE(run.wait());
    ASSERT_EQ(run.code(), QString());
    EXPECT_EQ(counts(run).value("succeeded"_L1).toInt(), 1);
    EXPECT_EQ(f.uploadPosts().size(), 2);

    EXPECT_EQ(retry.error.value("code"_L1).toString(), u"upstream.rate_limited"_s);
    EXPECT_EQ(retry.error.value("upstreamStatus"_L1).toInt(), 429);
    const QDateTime next = QDateTime::fromString(retry.details.value("retryAt"_L1).toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(next.isValid()) << retry.details.value("retryAt"_L1).toString().toStdString();
    EXPECT_GE(next, sent.addMSecs(1000));
    EXPECT_LE(next, answered.addMSecs(1000));

    // Filled by walking the events in order, with `side` going from 0 to 1 at the first
    // `retry_wait`. Three progress events before it and two after would give 1, 1, 1 and 2, 2.
    // Neither list may be empty, or the comparisons below would pass without checking anything.
    QList<int> attempts[2]; // of the progress events before and after the retry event
    int side = 0;
    for (const NetTaskEvent& e : run.state->events) {
        if (e.state == "retry_wait"_L1)
            side = 1;
        else if (e.state == "running"_L1 && e.phase == "upload"_L1 && e.details.contains("attempt"_L1))
            attempts[side] << e.details.value("attempt"_L1).toInt();
    }
    ASSERT_FALSE(attempts[0].isEmpty());
    ASSERT_FALSE(attempts[1].isEmpty());
    EXPECT_EQ(attempts[0], QList<int>(attempts[0].size(), 1));
    EXPECT_EQ(attempts[1], QList<int>(attempts[1].size(), 2));
}

// A logout of the account stops its batch at once, with the request in flight
// or between two items, and the account can no longer upload.
TEST(NetUploadOperation, ALogoutCancelsTheAccountsUpload)
{
    const struct {
        const char* name;
        bool inFlight; // else the first item is done and the second waits its turn
    } moments[] = { { "a request in flight", true }, { "between two items", false } };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        Fixture f({ u"A"_s, u"B"_s });
        ASSERT_EQ(f.itemIds.size(), 2);
        // The stalled reply holds the first request open for as long as the test needs. In the
        // other case no script is set: the first item succeeds, and the spacing before the second
        // leaves time for the logout.
        if (moment.inFlight) {
            LocalHttpServer::Response stall;
            stall.stall = true;
            f.service.scriptPath("/maichart/upload", stall);
        }
        TaskRun run(*f.provider, f.uploadRequest(f.itemIds));
        const bool reached = moment.inFlight
            ? spinUntil([&] { return f.uploadPosts().size() == 1; })
            : spinUntil([&] {
                  for (const NetTaskEvent& e : run.state->events) {
                      if (e.itemIndex == 0 && e.state == "succeeded"_L1)
                          return true;
                  }
                  return false;
              });
        ASSERT_TRUE(reached);
        // The batch must still be running at this point, otherwise the logout would have nothing
        // to cancel.
        ASSERT_FALSE(run.state->result);

        const QJsonObject account { { u"accountRef"_s, f.accountRef } };
        const NetCallResult out = f.provider->call(principal, u"net.accounts.logout"_s, account);
        EXPECT_EQ(out.result.toObject(), (QJsonObject { { u"released"_s, true } }));
        // Two seconds is less than the spacing between items, so a batch that merely waited for
        // its next turn would not end in time.
        ASSERT_TRUE(run.wait(2000));
        EXPECT_EQ(run.code(), u"job.cancelled"_s);
        EXPECT_FALSE(run.state->result->paused);
        EXPECT_EQ(counts(run).value("succeeded"_L1).toInt(), moment.inFlight ? 0 : 1);
        // Cancelling by logout does not leave the open request's item as unknown, unlike a timeout
        // after the body went out.
        EXPECT_EQ(counts(run).value("unknown"_L1).toInt(), 0);
        EXPECT_FALSE(f.provider->uploadActive());
        EXPECT_TRUE(f.provider->call(principal, u"net.accounts.list"_s, {}).result.toArray().isEmpty());
        EXPECT_EQ(f.provider->call(principal, u"net.accounts.logout"_s, account).error.value("code"_L1).toString(),
            u"permission.denied"_s);
        // Gives a late result or a late second post time to show up before both are counted.
        spin(100);
        EXPECT_EQ(run.state->results, 1);
        EXPECT_EQ(f.uploadPosts().size(), 1) << "no later item is sent";
        // Without the stall the service would answer again, so the denial has to come from the
        // provider.
        f.service.clearScripts();
        EXPECT_EQ(f.upload(f.itemIds).code(), u"permission.denied"_s);
    }
}

// After a sign-in, a scan, an upload and a logout, no file of the test's own HOME and XDG folders (logs
// included, debug output on) holds the password, its digest, the session cookie or the account reference.
TEST(NetUploadOperation, NoSecretReachesAFile)
{
    // Switched on before the fixture is built, because the sign-in happens in its constructor and
    // its debug output has to be searched too.
    logging::LogSwitches::runtimeDebugOutput = true;
    Fixture f;
    const TaskRun run = f.upload(f.itemIds);
    ASSERT_EQ(run.code(), QString());
    ASSERT_EQ(f.uploadPosts().size(), 1);
    // The header reads name, equals sign, value, so index 1 is the session value. It must not be
    // empty: every file contains an empty byte array, and the search would then fail everywhere.
    const QByteArray cookie = f.uploadPosts().first().headers.value("cookie").split('=').value(1);
    ASSERT_FALSE(cookie.isEmpty());
    EXPECT_TRUE(f.provider->call(principal, u"net.accounts.logout"_s, { { u"accountRef"_s, f.accountRef } }).ok());
    // Log lines are written asynchronously. Without the flush the search could read the files
    // before the lines in question are in them.
    logging::flushAsyncLog(5000);
    logging::LogSwitches::runtimeDebugOutput = false;

    // `account_` also catches a reference other than this fixture's own, or one cut short after
    // its prefix.
    const QList<QByteArray> secrets { "Xq7-pass-wd", "dd42bb2ae8813493f7754a757baefe8f", cookie, f.accountRef.toUtf8(),
        "account_" };
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_FALSE(home.isEmpty());
    int files = 0;
    // `Hidden` is needed because folders such as `.cache` and `.config` begin with a dot. Symbolic
    // links are left out, which keeps the search inside HOME.
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(f.dir.path()))
            continue; // the chart folders of the test itself
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        ++files;
        for (const QByteArray& secret : secrets)
            EXPECT_FALSE(bytes.contains(secret)) << qPrintable(path) << " holds " << secret.constData();
    }
    // Counts the files actually read, so a search that found or opened nothing cannot pass as a
    // good result.
    EXPECT_GT(files, 0) << "the net-upload log at least";
}
