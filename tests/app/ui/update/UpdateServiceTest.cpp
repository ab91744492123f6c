/*
 * Checks the update service's decisions about when to ask, what to offer and what to remember,
 * using an in-memory store and a fetcher that parks a request until the test answers it.
 * Remembered state has to be in the store before the service is built, because a known or skipped
 * version already takes effect there. From then on a test calls checkNow, answers the parked fetch
 * and compares signals, getters and store fields. Time comes from a settable clock wherever the
 * interval matters, so cases a second apart give the same result on each run.
 */
#include "app/ui/update/UpdateService.h"
#include "app/ui/update/UpdateFetcher.h"
#include "app/ui/update/UpdateStateStore.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlane::update;

namespace {

// The fields are public so that a test can seed them before the service exists and read them
// afterwards. The setters apply no rules of their own, so a changed value shows what the service
// wrote.
class MemoryStore : public UpdateStateStore {
public:
    bool enabled = true;
    QDateTime lastAt;
    QString outcome;
    QString skipped;
    QString known;
    // Counts calls, which tells "nothing was recorded" apart from "the same outcome was recorded
    // again".
    int records = 0;

    bool checkEnabled() const override { return enabled; }
    void setCheckEnabled(bool e) override { enabled = e; }
    QDateTime lastCheckAt() const override { return lastAt; }
    QString lastOutcome() const override { return outcome; }
    void recordCheck(const QDateTime& at, const QString& o) override
    {
        lastAt = at;
        outcome = o;
        ++records;
    }
    QString skippedVersion() const override { return skipped; }
    void setSkippedVersion(const QString& v) override { skipped = v; }
    QString knownVersion() const override { return known; }
    void setKnownVersion(const QString& v) override { known = v; }
};

// Holds each fetch until the test answers it.
class ManualFetcher : public UpdateFetcher {
public:
    // Grows with each fetch and is not cleared by answer(), so its size is the number of requests
    // made so far.
    QList<QUrl> urls;
    // Room for one completion: a second fetch before answer() would replace the first, whose reply
    // could then no longer be given.
    Completion pending;
    void fetch(const QUrl& url, Completion completion) override
    {
        urls.append(url);
        pending = std::move(completion);
    }
    void answer(bool ok, const QByteArray& body, const QString& error = QString())
    {
        // The completion is taken out before it runs, so a fetch started from inside it can park
        // its own without being wiped afterwards. A fetch must be parked when this is called.
        Completion c = std::move(pending);
        pending = nullptr;
        c(ok, body, error);
    }
};

// Schema, major and platform match the build info of Fixture::start, so the version alone decides
// the result. The version is pasted in unescaped and must not contain quotes.
QByteArray manifestFor(const char* version)
{
    return QByteArray("{\"schema\":1,\"major\":2,\"version\":\"") + version
        + "\",\"platforms\":{\"linux-x64\":{\"file\":\"f\",\"url\":\"https://example.invalid/dl\",\"bytes\":2048}}}";
}

// The service works on references to the store and the fetcher. It is declared last so that it is
// destroyed first, while both still exist.
struct Fixture {
    MemoryStore store;
    ManualFetcher fetcher;
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
    std::unique_ptr<UpdateService> service;

    // Call it after seeding the store: known and skipped versions are compared with `running`
    // here.
    void start(const char* running = "2.1.0")
    {
        service = std::make_unique<UpdateService>(fetcher, store,
            UpdateBuildInfo { QString::fromUtf8(running), 2, QStringLiteral("linux-x64"), QStringLiteral("en_US") },
            QStringLiteral("https://updates.example.invalid"));
        // Reads `now` at the time of the call, so a test can move time on after the start. It
        // captures the fixture's address, so the fixture must stay where it is.
        service->setClock([this]() { return now; });
    }
};

} // namespace

TEST(UpdateService, AutomaticCheckRespectsIntervals)
{
    struct Case {
        const char* lastOutcome;
        qint64 ageSeconds;
        bool checks;
    };
    // After "ok" the next automatic check is due at 86400 s (24 h), after "error" at 14400 s (4
    // h). Both limits are inclusive: one second less still holds the check back.
    const Case cases[] = { { "ok", 86399, false }, { "ok", 86400, true }, { "error", 14399, false },
        { "error", 14400, true }, { "ok", -60, true } };
    for (const Case& c : cases) {
        Fixture f;
        // An age of -60 puts the last check at 12:01 while the clock says 12:00. A time in the
        // future must not block checks until the clock catches up.
        f.store.lastAt = f.now.addSecs(-c.ageSeconds);
        f.store.outcome = QString::fromUtf8(c.lastOutcome);
        f.start();
        QSignalSpy finding(f.service.get(), &UpdateService::findingChanged);
        f.service->checkNow(false);
        EXPECT_EQ(f.fetcher.urls.size(), c.checks ? 1 : 0) << c.lastOutcome << " " << c.ageSeconds;
        // The fetch is never answered here, so this one signal comes from the start of the check
        // and not from its result.
        EXPECT_EQ(finding.count(), c.checks ? 1 : 0);
    }
}

TEST(UpdateService, ManualCheckIgnoresSwitchAndSkip)
{
    Fixture f;
    // Three reasons for an automatic check to stay quiet at once: switched off, version skipped,
    // and last checked at this very moment.
    f.store.enabled = false;
    f.store.skipped = QStringLiteral("2.2.0");
    f.store.lastAt = f.now;
    f.start();
    QSignalSpy finished(f.service.get(), &UpdateService::manualCheckFinished);
    f.service->checkNow(false);
    EXPECT_TRUE(f.fetcher.urls.isEmpty());
    f.service->checkNow(true);
    ASSERT_EQ(f.fetcher.urls.size(), 1);
    EXPECT_EQ(
        f.fetcher.urls.first().toString(), QStringLiteral("https://updates.example.invalid/update/2/latest.json"));
    EXPECT_TRUE(f.service->checkInFlight());
    f.service->checkNow(true); // ignored while one runs
    EXPECT_EQ(f.fetcher.urls.size(), 1);
    f.fetcher.answer(true, manifestFor("2.2.0"));
    // One signal for two manual calls: the ignored one gets no answer of its own.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().at(0).toString(), QStringLiteral("available"));
    const QVariantMap detail = finished.first().at(1).toMap();
    EXPECT_EQ(detail.value(QStringLiteral("downloadUrl")).toString(), QStringLiteral("https://example.invalid/dl"));
    EXPECT_FALSE(detail.value(QStringLiteral("sizeText")).toString().isEmpty());
    // A manual check offers 2.2.0 although the store still names it as skipped.
    EXPECT_TRUE(f.service->updateAvailable());
    EXPECT_EQ(f.store.known, QStringLiteral("2.2.0"));
    EXPECT_EQ(f.store.outcome, QStringLiteral("ok"));
}

TEST(UpdateService, OutcomesOfAFetch)
{
    struct Case {
        bool ok;
        QByteArray body;
        // `outcome` is what the user is told, `storedOutcome` what is remembered for the next
        // interval. "up-to-date" and "no-package" are both stored as "ok", since the server did
        // answer.
        const char* outcome;
        const char* storedOutcome;
        bool available;
    };
    // The running build is 2.1.0 of major 2. The pre-release 2.1.1-rc.1 ranks above it and is
    // offered, 2.0.9 is not. A manifest for major 3 counts as up to date even without a version,
    // and one without this platform gives "no-package".
    const Case cases[] = {
        { false, {}, "failed", "error", false },
        { true, "not json", "failed", "error", false },
        { true, manifestFor("2.1.0"), "up-to-date", "ok", false },
        { true, manifestFor("2.0.9"), "up-to-date", "ok", false },
        { true, manifestFor("2.1.1-rc.1"), "available", "ok", true },
        { true, "{\"schema\":1,\"major\":2,\"version\":\"3.0.0\",\"platforms\":{}}", "no-package", "ok", false },
        { true, "{\"schema\":1,\"major\":3}", "up-to-date", "ok", false },
    };
    for (const Case& c : cases) {
        Fixture f;
        // Above the running 2.1.0, so an update is on offer before the check and the test can see
        // whether the result withdraws it.
        f.store.known = QStringLiteral("2.5.0");
        f.start();
        QSignalSpy finished(f.service.get(), &UpdateService::manualCheckFinished);
        f.service->checkNow(true);
        // The error text is passed for successful fetches too; with `ok` set it must not turn the
        // result into a failure.
        f.fetcher.answer(c.ok, c.body, QStringLiteral("boom"));
        ASSERT_EQ(finished.count(), 1) << c.body.constData();
        EXPECT_EQ(finished.first().at(0).toString(), QString::fromUtf8(c.outcome)) << c.body.constData();
        EXPECT_EQ(f.store.outcome, QString::fromUtf8(c.storedOutcome));
        // A failed check proves nothing about 2.5.0, so that offer stays. A usable answer replaces
        // it, and "up-to-date" or "no-package" leaves nothing on offer.
        EXPECT_EQ(f.service->updateAvailable(), c.available || (QString::fromUtf8(c.outcome) == u"failed"))
            << c.body.constData();
        EXPECT_FALSE(f.service->checkInFlight());
    }
}

TEST(UpdateService, KnownVersionShownAtStartAndForcesCheck)
{
    Fixture f;
    f.store.known = QStringLiteral("2.3.0");
    // Ten seconds after an "ok" the interval alone would hold the check back.
    f.store.lastAt = f.now.addSecs(-10);
    f.store.outcome = QStringLiteral("ok");
    f.start();
    EXPECT_TRUE(f.service->updateAvailable());
    EXPECT_EQ(f.service->availableVersion(), QStringLiteral("2.3.0"));
    // The store keeps the version string but no download details, so the address stays empty until
    // a fetch supplies it.
    EXPECT_TRUE(f.service->availableDetail().value(QStringLiteral("downloadUrl")).toString().isEmpty());
    f.service->checkNow(false);
    EXPECT_EQ(f.fetcher.urls.size(), 1); // forced inside the interval

    // A release equal to the running one clears what was known.
    f.fetcher.answer(true, manifestFor("2.1.0"));
    EXPECT_FALSE(f.service->updateAvailable());
    EXPECT_TRUE(f.store.known.isEmpty());
}

TEST(UpdateService, SkipAndReconcile)
{
    Fixture f;
    f.start();
    f.service->checkNow(true);
    f.fetcher.answer(true, manifestFor("2.2.0"));
    f.service->skipAvailableVersion();
    EXPECT_EQ(f.store.skipped, QStringLiteral("2.2.0"));
    EXPECT_FALSE(f.service->updateAvailable());

    // Two days exceed the 24 h interval, so the automatic check really fetches. Without the step
    // nothing would be parked for answer() to run.
    f.now = f.now.addDays(2);
    f.service->checkNow(false);
    f.fetcher.answer(true, manifestFor("2.2.0"));
    // The skipped version is found again and the check recorded as "ok", yet it is not offered,
    // unlike after a manual check.
    EXPECT_FALSE(f.service->updateAvailable());
    EXPECT_EQ(f.store.outcome, QStringLiteral("ok"));

    // Starting a build that reached the skipped version drops the skip and the known version.
    Fixture later;
    later.store.skipped = QStringLiteral("2.2.0");
    later.store.known = QStringLiteral("2.2.0");
    later.start("2.2.0");
    EXPECT_TRUE(later.store.skipped.isEmpty());
    EXPECT_TRUE(later.store.known.isEmpty());
    EXPECT_FALSE(later.service->updateAvailable());

    // A known version equal to the skipped one is not offered.
    Fixture skippedKnown;
    skippedKnown.store.skipped = QStringLiteral("2.4.0");
    skippedKnown.store.known = QStringLiteral("2.4.0");
    skippedKnown.start();
    EXPECT_FALSE(skippedKnown.service->updateAvailable());
    // Hidden, not forgotten: 2.4.0 is still newer than the running 2.1.0, so the stored value
    // stays.
    EXPECT_EQ(skippedKnown.store.known, QStringLiteral("2.4.0"));
}

TEST(UpdateService, LateCompletionAfterDestructionDoesNothing)
{
    Fixture f;
    f.start();
    f.service->checkNow(true);
    // Moved out of the fake so that it outlives the service and can be called like a slow reply.
    UpdateFetcher::Completion late = std::move(f.fetcher.pending);
    f.service.reset();
    late(true, manifestFor("9.0.0"), QString());
    // Zero also shows that checkNow itself records nothing; a check is recorded once its reply has
    // been handled.
    EXPECT_EQ(f.store.records, 0);
}

TEST(UpdateService, OpenDownloadPageOnlyWithUrl)
{
    Fixture f;
    f.store.known = QStringLiteral("2.3.0");
    f.start();
    QList<QUrl> opened;
    // Stands in for the desktop's browser; returning true reports the address as opened.
    f.service->setUrlOpener([&](const QUrl& u) {
        opened.append(u);
        return true;
    });
    f.service->openDownloadPage();
    EXPECT_TRUE(opened.isEmpty());
    f.service->checkNow(true);
    // The same version as the remembered one, now with its download address, which is what makes
    // the page openable.
    f.fetcher.answer(true, manifestFor("2.3.0"));
    f.service->openDownloadPage();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://example.invalid/dl")));
}

TEST(UpdateService, UnusableEndpointFailsWithoutNetwork)
{
    // Built by hand because Fixture always uses an https endpoint; the http scheme is the
    // difference under test.
    MemoryStore store;
    ManualFetcher fetcher;
    UpdateService service(fetcher, store,
        UpdateBuildInfo { QStringLiteral("2.1.0"), 2, QStringLiteral("linux-x64"), QStringLiteral("en_US") },
        QStringLiteral("http://updates.example.invalid"));
    QSignalSpy finished(&service, &UpdateService::manualCheckFinished);
    service.checkNow(true);
    EXPECT_TRUE(fetcher.urls.isEmpty());
    // wait() needs the signal to arrive during the wait. The failure must therefore come through
    // the event loop, not from inside checkNow.
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_EQ(finished.first().at(0).toString(), QStringLiteral("failed"));
}

// A build without an endpoint asks nothing at start and records nothing; a
// check asked for by hand still answers, as a failure.
TEST(UpdateService, WithoutAnEndpointNothingIsAskedOrRecorded)
{
    MemoryStore store;
    ManualFetcher fetcher;
    UpdateService service(fetcher, store,
        UpdateBuildInfo { QStringLiteral("2.1.0"), 2, QStringLiteral("linux-x64"), QStringLiteral("en_US") }, QString());
    service.setStartupDelayMs(1);
    QSignalSpy finding(&service, &UpdateService::findingChanged);
    QSignalSpy settings(&service, &UpdateService::settingsChanged);
    service.scheduleStartupCheck();
    // Waits the full 200 ms, far longer than the 1 ms delay, so a check started by the timer would
    // have shown up.
    EXPECT_FALSE(finding.wait(200));
    service.checkNow(false);
    // Delivers events already posted, so that a queued result would be seen by the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fetcher.urls.isEmpty());
    EXPECT_EQ(store.records, 0);
    EXPECT_EQ(settings.count(), 0);
    EXPECT_FALSE(service.checkInFlight());

    QSignalSpy finished(&service, &UpdateService::manualCheckFinished);
    service.checkNow(true);
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_EQ(finished.first().at(0).toString(), QStringLiteral("failed"));
    EXPECT_TRUE(fetcher.urls.isEmpty());
}

TEST(UpdateService, StartupCheckRunsOnTimer)
{
    // The store is empty: with no last check on record, the startup check is due.
    Fixture f;
    f.start();
    f.service->setStartupDelayMs(10);
    QSignalSpy finding(f.service.get(), &UpdateService::findingChanged);
    f.service->scheduleStartupCheck();
    EXPECT_TRUE(f.fetcher.urls.isEmpty());
    // The start of the check emits findingChanged, so the wait ends although the fetch is never
    // answered.
    ASSERT_TRUE(finding.wait(2000));
    EXPECT_EQ(f.fetcher.urls.size(), 1);
}
