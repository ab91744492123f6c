// Upload plans from a granted folder: items, rejections, limits, carried-over items and plan references.
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"
#include "net/NetScanOperation.h"

#include "NetTaskRunner.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

const QString principal = u"host_a"_s;

// Callers pass folders that don't exist yet, so the write helper is relied on to create the
// parents. The ten bytes of BG.PNG are checked later by size and hash, and its upper-case name
// proves that files are matched regardless of case.
void chartFolder(const QString& folder, bool video = false)
{
    writeFileBytes(folder + "/maidata.txt"_L1, "&title=x\n");
    writeFileBytes(folder + "/BG.PNG"_L1, "0123456789");
    writeFileBytes(folder + "/track.mp3"_L1, QByteArray(3000, 't'));
    if (video)
        writeFileBytes(folder + "/bg.mp4"_L1, QByteArray(5000, 'v'));
}

// Member order matters: provider is built from transport, and root from dir, so each must be
// declared after what it uses. The clock lambda captures this, so the fixture must stay at one
// address. Time stands still at 0 until a test moves now, which makes expiry exact instead of
// dependent on test speed.
struct Fixture {
    NetHttpTransport transport;
    qint64 now = 0;
    NetProvider provider { transport, nullptr, QUrl(u"http://127.0.0.1:9/api3/api"_s), [this] { return now; } };
    QTemporaryDir dir;
    QString root = dir.filePath(u"grant"_s);

    // filePath only composes a name, so the granted folder has to be created here. Because it is a
    // subfolder of dir, tests can place files beside it that lie outside the grant.
    Fixture() { QDir().mkpath(root); }
    // The grant is always issued to principal, even when who is somebody else; that mismatch is
    // how a test presents a grant the caller doesn't own. Each call makes a fresh grant, and a key
    // in extra replaces one already in the payload.
    TaskRun scan(QJsonObject extra = {}, const QString& who = principal)
    {
        QJsonObject payload { { u"rootGrantRef"_s, provider.grantDirectory(principal, root) } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            payload.insert(it.key(), it.value());
        TaskRun run(provider, { who, u"net.uploads.scan"_s, payload, {} });
        // ASSERT_TRUE returns without a value, so it can't be used in a function that returns the
        // run.
        EXPECT_TRUE(run.wait());
        return run;
    }
};

// A result without items gives an empty list, since toArray yields an empty array for a missing
// value. Check the run's code first to tell a failure from an empty plan.
QStringList itemNames(const TaskRun& run)
{
    QStringList names;
    for (const QJsonValue& item : run.object().value("items"_L1).toArray())
        names << item.toObject().value("displayName"_L1).toString();
    return names;
}

// Joins name and reason into one string, such as "b:file.missing", so a single list comparison
// covers both along with their order.
QStringList rejections(const TaskRun& run)
{
    QStringList out;
    for (const QJsonValue& r : run.object().value("rejectedEntries"_L1).toArray())
        out << r.toObject().value("displayName"_L1).toString() + u':' + r.toObject().value("reason"_L1).toString();
    return out;
}

} // namespace

TEST(NetScanOperation, PlansTheChartFoldersWithTheirFiles)
{
    Fixture f;
    // Only "a" gets a video, so it should list four files and the others three.
    for (const QString& name : { u"Chart 10"_s, u"Chart 2"_s, u"a"_s })
        chartFolder(f.root + u'/' + name, name == "a"_L1);
    writeFileBytes(f.root + "/b/pv.mp4"_L1, "only a video");
    // A chart text linked to a file outside the grant.
    chartFolder(f.root + "/linked"_L1);
    // QFile::link doesn't replace an existing file, so the real chart text must go first.
    QFile::remove(f.root + "/linked/maidata.txt"_L1);
    writeFileBytes(f.dir.filePath(u"outside.txt"_s), "&title=elsewhere\n");
    ASSERT_TRUE(QFile::link(f.dir.filePath(u"outside.txt"_s), f.root + "/linked/maidata.txt"_L1));

    const TaskRun run = f.scan();
    ASSERT_EQ(run.code(), QString());
    // Plain character order would give Chart 10, Chart 2, a. The expected order ignores case and
    // compares digits as numbers, so 2 comes before 10.
    EXPECT_EQ(itemNames(run), (QStringList { u"a"_s, u"Chart 2"_s, u"Chart 10"_s }));
    // Bad folders are reported one by one while the run itself succeeds with an empty code.
    EXPECT_EQ(rejections(run), (QStringList { u"b:file.missing"_s, u"linked:permission.denied"_s }));
    const QString planRef = run.object().value("uploadPlanRef"_L1).toString();
    EXPECT_TRUE(planRef.startsWith("plan_"_L1));
    EXPECT_TRUE(run.object().value("expiresAt"_L1).toString().endsWith(u'Z'));

    const QJsonObject a = run.object().value("items"_L1).toArray().first().toObject();
    EXPECT_TRUE(a.value("itemId"_L1).toString().startsWith("material_"_L1));
    EXPECT_NE(a.value("itemId"_L1), a.value("materialRef"_L1));
    const QJsonArray files = a.value("files"_L1).toArray();
    QStringList kinds;
    for (const QJsonValue& file : files)
        kinds << file.toObject().value("kind"_L1).toString() + u'=' + file.toObject().value("displayName"_L1).toString();
    EXPECT_EQ(kinds, (QStringList { u"chart=maidata.txt"_s, u"image=BG.PNG"_s, u"track=track.mp3"_s, u"video=bg.mp4"_s }));
    const QJsonObject image = files.at(1).toObject();
    // The size travels as a decimal string; a JSON number 10 would not compare equal.
    EXPECT_EQ(image.value("bytes"_L1), QJsonValue(u"10"_s));
    EXPECT_EQ(image.value("sha256"_L1).toString(),
        QString::fromLatin1(QCryptographicHash::hash("0123456789", QCryptographicHash::Sha256).toHex()));
    const QString modified = image.value("modifiedAt"_L1).toString();
    // UTC with milliseconds: 10 characters of date, the T, 12 of time such as 03:04:05.678, and
    // the Z make 24.
    EXPECT_EQ(modified.size(), 24) << qPrintable(modified);
    EXPECT_EQ(QDateTime::fromString(modified, Qt::ISODateWithMs),
        QFileInfo(f.root + "/a/BG.PNG"_L1).lastModified().toUTC());
    EXPECT_EQ(run.object().value("items"_L1).toArray().at(1).toObject().value("files"_L1).toArray().size(), 3);

    // The plan resolves item folders for its owner until it expires.
    const QString itemId = a.value("itemId"_L1).toString();
    EXPECT_EQ(f.provider.resolvePlanItemPath(principal, planRef, itemId), f.root + "/a"_L1);
    EXPECT_TRUE(f.provider.resolvePlanItemPath(u"host_b"_s, planRef, itemId).isEmpty());
    EXPECT_TRUE(f.provider.resolvePlanItemPath(principal, planRef, u"material_x"_s).isEmpty());
    // The plan was made at time 0, so now equals its lifetime exactly: the limit itself already
    // counts as expired.
    f.now += NetProvider::kPlanLifetimeMs;
    EXPECT_TRUE(f.provider.resolvePlanItemPath(principal, planRef, itemId).isEmpty());
}

TEST(NetScanOperation, RescansCarryItemsOver)
{
    Fixture f;
    for (const QString& name : { u"one"_s, u"two"_s })
        chartFolder(f.root + u'/' + name);
    const TaskRun first = f.scan();
    const QString planRef = first.object().value("uploadPlanRef"_L1).toString();
    const QJsonObject two = first.object().value("items"_L1).toArray().at(1).toObject();
    // Added after the first scan, so the old plan doesn't know this folder and only a rescan can
    // find it.
    chartFolder(f.root + "/three"_L1);

    // The retained item first, with its old ids, then the other folders, never its folder twice.
    const TaskRun kept = f.scan(
        { { u"uploadPlanRef"_s, planRef }, { u"retainedItemIds"_s, QJsonArray { two.value("itemId"_L1) } } });
    ASSERT_EQ(kept.code(), QString());
    EXPECT_EQ(itemNames(kept), (QStringList { u"two"_s, u"one"_s, u"three"_s }));
    // Compares the whole object, so ids and file details must all survive the rescan unchanged.
    EXPECT_EQ(kept.object().value("items"_L1).toArray().first().toObject(), two);
    EXPECT_NE(kept.object().value("uploadPlanRef"_L1).toString(), planRef);
    // An empty list keeps nothing old; no list keeps everything.
    const TaskRun none = f.scan({ { u"uploadPlanRef"_s, planRef }, { u"retainedItemIds"_s, QJsonArray {} } });
    // The first item is the folder "one" in both scans, yet a fresh scan gives it a new id.
    EXPECT_NE(none.object().value("items"_L1).toArray().first().toObject().value("itemId"_L1),
        first.object().value("items"_L1).toArray().first().toObject().value("itemId"_L1));
    const TaskRun all = f.scan({ { u"uploadPlanRef"_s, planRef } });
    const QJsonArray allItems = all.object().value("items"_L1).toArray();
    ASSERT_EQ(allItems.size(), 3);
    // Carried items keep their old order and "three" follows at index 2, although sorting by name
    // would put it before "two".
    EXPECT_EQ(QJsonArray({ allItems[0], allItems[1] }), first.object().value("items"_L1).toArray());

    // Fails on the grant, which belongs to principal, whatever the plan.
    EXPECT_EQ(f.scan({ { u"uploadPlanRef"_s, planRef } }, u"host_b"_s).code(), u"permission.denied"_s);
    // Another principal's plan, from a grant of its own.
    TaskRun foreign(f.provider,
        { u"host_b"_s, u"net.uploads.scan"_s,
            { { u"rootGrantRef"_s, f.provider.grantDirectory(u"host_b"_s, f.root) }, { u"uploadPlanRef"_s, planRef } },
            {} });
    // With a valid grant the plan's owner decides, and the code is the same as for an expired or
    // unknown plan.
    ASSERT_TRUE(foreign.wait());
    EXPECT_EQ(foreign.code(), u"query.expired"_s);
    f.now += NetProvider::kPlanLifetimeMs;
    // The grant is made after the clock moved, so only the plan can be too old.
    EXPECT_EQ(f.scan({ { u"uploadPlanRef"_s, planRef } }).code(), u"query.expired"_s);
    EXPECT_EQ(f.scan({ { u"uploadPlanRef"_s, u"plan_unknown"_s } }).code(), u"query.expired"_s);
}

TEST(NetScanOperation, LimitsAndCancel)
{
    Fixture f;
    // The folders are empty and could never become items, but they still count towards the limit.
    for (int i = 0; i < 501; ++i)
        QDir().mkpath(f.root + u"/%1"_s.arg(i));
    EXPECT_EQ(f.scan().code(), u"request.too_large"_s);

    // 300 items carried over and 201 new ones from another folder are one too many for a plan.
    Fixture carried;
    for (int i = 0; i < 300; ++i)
        chartFolder(carried.root + u"/%1"_s.arg(i));
    const TaskRun large = carried.scan();
    ASSERT_EQ(large.object().value("items"_L1).toArray().size(), 300);
    const QString other = carried.dir.filePath(u"other"_s);
    // Names 0 to 200 repeat names under root, yet the folders are different ones, so none may be
    // dropped as a duplicate.
    for (int i = 0; i < 201; ++i)
        chartFolder(other + u"/%1"_s.arg(i));
    const auto rescan = [&] {
        TaskRun run(carried.provider,
            { principal, u"net.uploads.scan"_s,
                { { u"rootGrantRef"_s, carried.provider.grantDirectory(principal, other) },
                    { u"uploadPlanRef"_s, large.object().value("uploadPlanRef"_L1) } },
                {} });
        EXPECT_TRUE(run.wait());
        return run;
    };
    EXPECT_EQ(rescan().code(), u"request.too_large"_s);
    // Leaves 200 new folders, and 300 + 200 = 500 just fits. The second rescan also shows that the
    // refused one left the old plan usable.
    QDir(other + "/200"_L1).removeRecursively();
    const TaskRun fits = rescan();
    EXPECT_EQ(fits.code(), QString());
    EXPECT_EQ(fits.object().value("items"_L1).toArray().size(), 500);

    // A cancel while a large file is hashed.
    Fixture g;
    chartFolder(g.root + "/big"_L1);
    QFile video(g.root + "/big/pv.mp4"_L1);
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    // 8 << 30 is 8 GiB, which overflows a 32-bit int, hence the qint64. The file is created at
    // once but takes long to read, leaving time to cancel.
    ASSERT_TRUE(video.resize(qint64(8) << 30)); // sparse
    video.close();
    TaskRun run(g.provider,
        { principal, u"net.uploads.scan"_s, { { u"rootGrantRef"_s, g.provider.grantDirectory(principal, g.root) } },
            {} });
    // Gives the scan time to get under way, so that the cancel meets running work.
    spin(100);
    run.cancel();
    // The bound matters: the task has to stop partway through the file instead of finishing the
    // hash first.
    ASSERT_TRUE(run.wait(5000));
    EXPECT_EQ(run.code(), u"job.cancelled"_s);
}
