/*
 * Checks that the slide catalogue is embedded as a compressed resource, that it is loaded a single
 * time per process, and that unusable files yield an empty object. The loaded catalogue and its
 * load counter are shared by the whole process, so the outcome depends on which tests ran before.
 * In a normal run the single-threaded test loads the catalogue first and the concurrent one skips
 * itself; it needs a process of its own, for example through a test filter. The last test bypasses
 * the shared catalogue and reads temporary files directly.
 */
#include "core/chart/transform/SlideData.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QResource>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using vorlane::simai::slideDataJson;
using vorlane::simai::detail::readSlideDataObject;
using vorlane::simai::detail::slideDataLoadCount;

// This binary links the static transform library alone: finding the resource
// here shows that its registration survives static linking.
TEST(SlideDataJson, ResourceIsEmbeddedCompressed)
{
    QResource resource(QStringLiteral(":/data/slide_data.json"));
    ASSERT_TRUE(resource.isValid());
    EXPECT_NE(resource.compressionAlgorithm(), QResource::NoCompression);
    // size() is the stored size, so the data has to shrink to less than half: 1000 bytes may take
    // up at most 499.
    EXPECT_LT(resource.size() * 2, resource.uncompressedSize());
    RecordProperty("uncompressed_bytes", std::to_string(resource.uncompressedSize()));
    RecordProperty("compressed_bytes", std::to_string(resource.size()));
}

TEST(SlideDataJson, FirstCallLoadsTheCatalogueOnce)
{
    QElapsedTimer timer;
    timer.start();
    // Bound as a reference because the address is compared below; a copy would have an address of
    // its own.
    const QJsonObject& first = slideDataJson();
    // The time is only recorded, not checked, so a slow machine cannot fail the test.
    const qint64 ms = timer.elapsed();
    RecordProperty("load_ms", std::to_string(ms));
    EXPECT_EQ(first.value(QStringLiteral("slides")).toObject().size(), 608);
    EXPECT_EQ(first.value(QStringLiteral("wifi")).toObject().size(), 8);
    EXPECT_EQ(&slideDataJson(), &first);
    EXPECT_EQ(slideDataLoadCount(), 1);
}

TEST(SlideDataJson, ConcurrentFirstCallsShareOneLoad)
{
    if (slideDataLoadCount() != 0)
        GTEST_SKIP() << "the catalogue was loaded by an earlier test of this process";
    constexpr int threads = 6;
    // Serves as a starting gate: each worker counts itself in and spins until all six have
    // arrived, so that the first calls overlap as closely as possible.
    std::atomic_int ready { 0 };
    // Sized before the threads start, so each worker writes its own slot without a lock and the
    // vector never reallocates.
    std::vector<const QJsonObject*> seen(threads, nullptr);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        // The index is captured by value because the loop goes on changing it while the worker
        // runs.
        workers.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < threads) { }
            seen[i] = &slideDataJson();
        });
    }
    // Joining first makes the workers' writes visible to the checks below and keeps the captured
    // locals alive long enough.
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(slideDataLoadCount(), 1);
    for (const QJsonObject* object : seen) {
        EXPECT_EQ(object, seen.front());
        EXPECT_FALSE(object->isEmpty());
    }
}

TEST(SlideDataJson, UnusableFilesGiveAnEmptyCatalogue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first case is the control that must load. The second is valid JSON, but its root is an
    // array, which counts as unusable just like broken text.
    const struct {
        const char* name;
        QByteArray content;
        bool empty;
    } cases[] = {
        { "object", R"({"slides":{"1-3":{"end":3}},"wifi":{}})", false },
        { "array", R"([{"slides":{}}])", true },
        { "truncated", R"({"slides":{"1-3":)", true },
        { "trailing-garbage", R"({"slides":{}} x)", true },
        { "not-json", "slide_data", true },
        { "empty-file", "", true },
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".json"));
        vorlane::test::writeFileBytes(path, c.content);
        EXPECT_EQ(readSlideDataObject(path).isEmpty(), c.empty) << c.name;
    }
    EXPECT_TRUE(readSlideDataObject(dir.filePath(QStringLiteral("missing.json"))).isEmpty());
    // Reads the file that the loop wrote for the first case, so this has to come after it.
    EXPECT_EQ(readSlideDataObject(dir.filePath(QStringLiteral("object.json")))
                  .value(QStringLiteral("slides"))
                  .toObject()
                  .value(QStringLiteral("1-3"))
                  .toObject()
                  .value(QStringLiteral("end"))
                  .toInt(),
        3);
}
