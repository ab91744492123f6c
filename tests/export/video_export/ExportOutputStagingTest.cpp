/*
 * Checks how finished export files move from a temporary staging name to their final name without
 * replacing anything. makeRemuxTempPath supplies a unique name beside the target,
 * promoteStagedOutput moves one file, and promoteStagedOutputs moves the files of one export under
 * a common base, going on to a numbered name when one is taken. Failed renames are produced
 * through a process-wide hook, which RenameFault sets and clears, while other tests use real
 * links, permissions, threads and file systems. The last test runs probeOutputSummary against
 * small shell scripts and then, where installed, the real tools.
 */
#include "export/video_export/ExportOutputStaging.h"

#include "app/runtime/media/files/MediaFileFaults.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// Makes the chosen renames fail; removed when it goes.
struct RenameFault {
    // The rule returns the errno a rename should fail with, or 0 to let it proceed; operations
    // other than Rename always get 0. The rule is kept by the hook, so whatever it captures by
    // reference must outlive this object.
    explicit RenameFault(std::function<int(const QString& from, const QString& to)> rule)
    {
        media::setMediaFileFaultHook([rule](media::MediaFileOp op, const QString& from, const QString& to) {
            return op == media::MediaFileOp::Rename ? rule(from, to) : 0;
        });
    }
    // Installs an empty hook rather than restoring an earlier one, so two of these objects must
    // not be alive at the same time.
    ~RenameFault() { media::setMediaFileFaultHook({}); }
};

class ExportOutputStagingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Each call yields a new file, because the staging name carries a fresh unique part. The file
    // lies in the test folder, so it shows up in names() until it is moved or removed.
    QString staged(const QByteArray& bytes)
    {
        const QString file = makeRemuxTempPath(path(u"report.mp4"_s));
        test::writeFileBytes(file, bytes);
        return file;
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot cannot go unnoticed.
    QStringList names() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

// Matches the 36-character lower-case form without braces. The callers put it into their patterns
// with arg(), so it must not contain a percent marker itself.
QString uuidPattern()
{
    return u"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"_s;
}

} // namespace

TEST_F(ExportOutputStagingTest, StagingNamesSitBesideTheFinalFile)
{
    // The patterns are anchored at both ends, so the folder must stay the same. A name without an
    // extension gets ".mp4", and one with nothing before its extension gets the base
    // "vorlane_export". For "a.b.mp4" the base is "a.b" and the ending is everything after the
    // first dot, "b.mp4".
    const struct {
        const char* finalPath;
        const char* pattern;
    } cases[] = {
        { "/out/song.mp4", "^/out/song\\.vorlane_remux_%1\\.mp4$" },
        { "/out/video", "^/out/video\\.vorlane_remux_%1\\.mp4$" },
        { "/out/.mp4", "^/out/vorlane_export\\.vorlane_remux_%1\\.mp4$" },
        { "/out/a.b.mp4", "^/out/a\\.b\\.vorlane_remux_%1\\.b\\.mp4$" },
        { "/out/mix.wav", "^/out/mix\\.vorlane_remux_%1\\.wav$" },
    };
    for (const auto& c : cases) {
        const QString staged = makeRemuxTempPath(QString::fromLatin1(c.finalPath));
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern).arg(uuidPattern())).match(staged).hasMatch())
            << staged.toStdString();
    }
    // Two exports to the same final path must not share a staging file, so equal input has to give
    // different names.
    EXPECT_NE(makeRemuxTempPath(u"/out/song.mp4"_s), makeRemuxTempPath(u"/out/song.mp4"_s));
}

// A long final name gives a staging name that still fits the file system's
// limit: its base is cut, never inside a character, and a file can be made
// with it beside the final one.
TEST_F(ExportOutputStagingTest, StagingNamesOfLongNamesFitTheNameLimit)
{
    const QString emoji = u"\U0001F600"_s; // four bytes, two code units
    // The marker (15 bytes), the unique part (36) and ".mp4" (4) take 55 of the 255 bytes, leaving
    // at most 200 for the base. The first case is just over: 201 + 55 = 256. In the emoji case
    // "abc" and 49 emoji make 199 bytes, and a fiftieth would not fit whole.
    const struct {
        const char* name;
        QString finalName;
        QString suffix;
    } cases[] = {
        { "ASCII, 205 bytes", QString(201, u'y') + u".mp4"_s, u"mp4"_s },
        { "three-byte characters, 253 bytes", QString(83, u'\u8A9E') + u".wav"_s, u"wav"_s },
        { "a default name with a number", QString(200, u'x') + u"_MAS(12).mp4"_s, u"mp4"_s },
        { "pairs of surrogates", u"abc"_s + emoji.repeated(62) + u".mp4"_s, u"mp4"_s },
        { "a long dotted name", u"a."_s + QString(240, u'z') + u".mp4"_s, u"mp4"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The final name itself must be legal, so that only the staging additions can push it over
        // the limit.
        ASSERT_LE(QFile::encodeName(c.finalName).size(), kMaxFileNameBytes);
        const QString staged = makeRemuxTempPath(path(c.finalName));
        const QString name = QFileInfo(staged).fileName();
        EXPECT_EQ(QFileInfo(staged).absolutePath(), QFileInfo(path(c.finalName)).absolutePath());
        // The limit counts encoded bytes, not QString code units: 83 of the three-byte characters
        // are 249 bytes but only 83 units.
        EXPECT_LE(QFile::encodeName(name).size(), kMaxFileNameBytes) << name.toStdString();
        EXPECT_TRUE(
            QRegularExpression(u"\\.vorlane_remux_%1\\.%2$"_s.arg(uuidPattern(), c.suffix)).match(name).hasMatch())
            << name.toStdString();
        // The text before the marker is what remains of the original base. It must be a non-empty
        // beginning of the final name, so a cut may only drop characters from the end.
        const QString base = name.section(u".vorlane_remux_"_s, 0, 0);
        EXPECT_FALSE(base.isEmpty());
        EXPECT_TRUE(c.finalName.startsWith(base)) << base.toStdString();
        // An emoji takes two code units; a base ending in the first of them would have lost the
        // second half of the pair.
        EXPECT_FALSE(base.back().isHighSurrogate()) << "a character cut in two";
        // Creating the file lets the file system confirm the length, beyond the arithmetic above.
        test::writeFileBytes(staged, "staged");
        EXPECT_EQ(test::readFileBytes(staged), "staged");
        QFile::remove(staged);
    }
}

// Which files of an export have names too long to be made.
TEST(ExportOutputNames, TheFirstNameOverTheLimitIsNamed)
{
    // 251 letters and a four-byte extension make exactly 255 bytes, which is allowed. The other
    // base has 84 characters of three bytes each, 252, and reaches 256 with its extension.
    const QString fits = u"/out/"_s + QString(251, u'n'); // 255 bytes with its extension
    const QString over = u"/out/"_s + QString(84, u'\u8A9E'); // 256 bytes
    const struct {
        const char* name;
        QString outputPath;
        int outputMode;
        QString expected;
    } cases[] = {
        { "video at the limit", fits + u".mp4"_s, OutputMp4, QString() },
        { "one byte over", fits + u"n.mp4"_s, OutputMp4, fits + u"n.mp4"_s },
        { "three-byte characters over", over, OutputWav, over + u".wav"_s },
        { "both files, the video first", over + u".mp4"_s, OutputMp4AndWav, over + u".mp4"_s },
        { "a GIF at the limit", fits + u".gif"_s, OutputGif, QString() },
        { "a long folder is no long name", u"/"_s + QString(300, u'f') + u"/clip.mp4"_s, OutputMp4, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty answer means that all names fit. The WAV case passes a path without an
        // extension and gets it back with ".wav", so the check works on the names that the mode
        // will produce. Only the last path component counts, hence the folder of 300 letters
        // passes.
        EXPECT_EQ(firstOverlongOutputName(c.outputPath, c.outputMode), c.expected);
    }
    // The text shows the whole path, but the 256 bytes are those of the file name without "/out/".
    EXPECT_EQ(overlongOutputNameDetail(over + u".wav"_s), over + u".wav: 256 bytes in its name, at most 255"_s);
}

TEST_F(ExportOutputStagingTest, PromotionNeverReplacesAFile)
{
    QString error;
    EXPECT_FALSE(promoteStagedOutput(QString(), path(u"report.mp4"_s), &error));
    EXPECT_EQ(error, u"staged or final output path is empty"_s);
    EXPECT_FALSE(promoteStagedOutput(path(u"missing.mp4"_s), path(u"report.mp4"_s), &error));
    EXPECT_EQ(error, u"staged remux output does not exist"_s);

    // No final file: moved onto the name.
    const QString finalPath = path(u"report.mp4"_s);
    // Starts as true so that the check below proves that a successful move writes false to it.
    bool taken = true;
    ASSERT_TRUE(promoteStagedOutput(staged("first"), finalPath, &error, &taken)) << error.toStdString();
    EXPECT_FALSE(taken);
    EXPECT_EQ(test::readFileBytes(finalPath), "first");
    EXPECT_EQ(names(), QStringList { u"report.mp4"_s });

    // A file under the name, or a link (even a dangling one), stays as it is;
    // the staged file waits where it was.
    const QString link = path(u"link.mp4"_s);
    // QFile::exists follows links and reports false for a dangling one, so a check made only that
    // way would take this name for free.
    ASSERT_TRUE(QFile::link(path(u"nowhere"_s), link));
    for (const QString& target : { finalPath, link }) {
        // A new staged file is made for each target, and the refusal must leave it complete so
        // that the caller can try another name.
        const QString file = staged("second");
        EXPECT_FALSE(promoteStagedOutput(file, target, &error, &taken));
        EXPECT_EQ(error, u"output name is already taken"_s);
        EXPECT_TRUE(taken);
        EXPECT_EQ(test::readFileBytes(file), "second");
        QFile::remove(file);
    }
    EXPECT_EQ(test::readFileBytes(finalPath), "first");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path(u"nowhere"_s));
}

TEST_F(ExportOutputStagingTest, AFailedMoveLeavesTheStagedFileWhereItIs)
{
    // EIO stands for a failure that has nothing to do with the name being in use. The taken flag
    // must therefore become false, since choosing another name would not help.
    RenameFault refuse([](const QString& from, const QString&) { return from.contains(u"vorlane_remux"_s) ? EIO : 0; });
    const QString file = staged("new");
    QString error;
    bool taken = true;
    EXPECT_FALSE(promoteStagedOutput(file, path(u"report.mp4"_s), &error, &taken));
    EXPECT_EQ(error, u"failed to promote staged remux output"_s);
    EXPECT_FALSE(taken);
    EXPECT_FALSE(QFile::exists(path(u"report.mp4"_s)));
    EXPECT_EQ(test::readFileBytes(file), "new");
}

// The files of one export go under the name it chose, or under the next free
// numbered name when a file took that one after it was chosen; what took it
// is never touched, and the files of one export keep one base name.
TEST_F(ExportOutputStagingTest, OutputsMoveOnToTheNextFreeNameTogether)
{
    // The mode tells which files the export makes: in these rows 0 is video, 1 is WAV, 2 is both
    // and 3 is GIF. The extensions list the staged files to create for it, in the same order.
    struct Case {
        const char* name;
        int mode;
        QStringList extensions;
        QStringList present; // files that appeared meanwhile
        const char* expectedPath; // the output path the files went under
    };
    // A number is usable only if every file of the export is free under it. With Song_MAS.mp4 and
    // Song_MAS(1).wav present, the pair skips (1) although its video would fit there, and both
    // files go to Song_MAS(2).
    const Case cases[] = {
        { "free name", 0, { u"mp4"_s }, {}, "Song_MAS.mp4" },
        { "video taken", 0, { u"mp4"_s }, { u"Song_MAS.mp4"_s }, "Song_MAS(1).mp4" },
        { "video and the first number taken", 0, { u"mp4"_s }, { u"Song_MAS.mp4"_s, u"Song_MAS(1).mp4"_s },
            "Song_MAS(2).mp4" },
        { "only the WAV of a pair taken", 2, { u"mp4"_s, u"wav"_s }, { u"Song_MAS.wav"_s }, "Song_MAS(1).mp4" },
        { "the pair's next WAV taken too", 2, { u"mp4"_s, u"wav"_s }, { u"Song_MAS.mp4"_s, u"Song_MAS(1).wav"_s },
            "Song_MAS(2).mp4" },
        { "WAV only", 1, { u"wav"_s }, { u"Song_MAS.wav"_s }, "Song_MAS(1).wav" },
        { "a video beside does not matter to a WAV", 1, { u"wav"_s }, { u"Song_MAS.mp4"_s }, "Song_MAS.mp4" },
        { "GIF", 3, { u"gif"_s }, { u"Song_MAS.gif"_s }, "Song_MAS(1).gif" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Each existing file holds its own name as content, so an overwritten or swapped file is
        // noticed further down.
        for (const QString& name : c.present)
            test::writeFileBytes(folder.filePath(name), name.toUtf8());
        const QString outputPath = folder.filePath(u"Song_MAS.mp4"_s);
        QList<StagedOutput> files;
        for (const QString& extension : c.extensions) {
            const QString file = makeRemuxTempPath(folder.filePath(u"Song_MAS."_s + extension));
            test::writeFileBytes(file, "new " + extension.toUtf8());
            files.append({ file, extension });
        }
        const StagedPromotion promoted = promoteStagedOutputs(files, outputPath, c.mode);
        ASSERT_TRUE(promoted.ok) << promoted.error.toStdString();
        EXPECT_EQ(promoted.outputPath, folder.filePath(QString::fromLatin1(c.expectedPath)));
        // Only the base of the returned path is used to find the files, because its extension may
        // differ from theirs: a lone WAV under a free name still reports "Song_MAS.mp4", while the
        // file is Song_MAS.wav.
        const QString base = QFileInfo(promoted.outputPath).completeBaseName();
        QStringList expected = c.present;
        for (const QString& extension : c.extensions) {
            EXPECT_EQ(test::readFileBytes(folder.filePath(base + u'.' + extension)), "new " + extension.toUtf8());
            expected << base + u'.' + extension;
        }
        for (const QString& name : c.present)
            EXPECT_EQ(test::readFileBytes(folder.filePath(name)), name.toUtf8());
        // The directory listing comes back in name order, so the expected names are sorted before
        // the two lists are compared.
        expected.sort();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected)
            << "nothing else is left";
    }
}

TEST_F(ExportOutputStagingTest, PromotionGivesUpOnANameTakenOverAndOverOrAFailedMove)
{
    const QString outputPath = path(u"Song_MAS.mp4"_s);
    const QString video = makeRemuxTempPath(path(u"Song_MAS.mp4"_s));
    const QString wav = makeRemuxTempPath(path(u"Song_MAS.wav"_s));
    test::writeFileBytes(video, "video");
    test::writeFileBytes(wav, "wav");

    // Every name is taken by the time the move comes: bounded, and nothing moved.
    {
        int attempts = 0;
        // Every rename onto a final name reports EEXIST, as if another program had just taken it,
        // although the folder shows the name as free. Renames onto a staging name are let through
        // and not counted.
        RenameFault taken([&attempts](const QString&, const QString& to) {
            if (to.endsWith(u".mp4"_s) && !to.contains(u"vorlane_remux"_s))
                ++attempts;
            return to.contains(u"vorlane_remux"_s) ? 0 : EEXIST;
        });
        const StagedPromotion promoted
            = promoteStagedOutputs({ { video, u"mp4"_s }, { wav, u"wav"_s } }, outputPath, 2);
        EXPECT_FALSE(promoted.ok);
        EXPECT_EQ(promoted.error, u"output name is already taken"_s);
        // The index refers to the list passed in, so 0 is the video. Its move is refused on each
        // try.
        EXPECT_EQ(promoted.failedIndex, 0);
        // One video move is tried per candidate name, and the search ends after 100 of them
        // instead of running on without limit.
        EXPECT_EQ(attempts, 100);
    }
    EXPECT_EQ(test::readFileBytes(video), "video");
    EXPECT_EQ(test::readFileBytes(wav), "wav");

    // The WAV fails for another reason: it says which, and the video stays promoted.
    {
        // Only the move of the WAV fails, and with EIO rather than EEXIST. That ends the promotion
        // at once: no further number is tried and the video is not moved back.
        RenameFault refuse([&wav](const QString& from, const QString&) { return from == wav ? EIO : 0; });
        const StagedPromotion promoted
            = promoteStagedOutputs({ { video, u"mp4"_s }, { wav, u"wav"_s } }, outputPath, 2);
        EXPECT_FALSE(promoted.ok);
        // Index 1 is the WAV, so the caller can tell that the file before it has already reached
        // its final name.
        EXPECT_EQ(promoted.failedIndex, 1);
        EXPECT_EQ(promoted.error, u"failed to promote staged remux output"_s);
    }
    EXPECT_EQ(test::readFileBytes(outputPath), "video");
    EXPECT_EQ(test::readFileBytes(wav), "wav");
}

// Exports that finish at the same moment onto one name each keep their file.
TEST_F(ExportOutputStagingTest, ExportsFinishingTogetherKeepEveryFile)
{
    constexpr int kExports = 6;
    // The outcome depends on thread timing, so the race is repeated in a new folder each round.
    for (int round = 0; round < 20; ++round) {
        QTemporaryDir folder;
        const QString outputPath = folder.filePath(u"Song_MAS.mp4"_s);
        std::vector<QString> staged;
        for (int i = 0; i < kExports; ++i) {
            // All staged files aim at the same final path but have distinct names, and each holds
            // its own number so that its content can be traced to the thread that moved it.
            staged.push_back(makeRemuxTempPath(outputPath));
            test::writeFileBytes(staged.back(), QByteArray::number(i));
        }
        std::atomic<int> ready { 0 };
        // Sized before the threads start, so each thread writes only its own element and the
        // vector never reallocates. The results are read after the joins, which is why no lock is
        // needed.
        std::vector<StagedPromotion> results(kExports);
        std::vector<std::thread> threads;
        for (int i = 0; i < kExports; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                // Holds each thread until all six have started, so that the promotions overlap as
                // much as possible.
                while (ready.load() < kExports) { }
                results[size_t(i)] = promoteStagedOutputs({ { staged[size_t(i)], u"mp4"_s } }, outputPath, 0);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QSet<QString> paths;
        for (int i = 0; i < kExports; ++i) {
            ASSERT_TRUE(results[size_t(i)].ok) << results[size_t(i)].error.toStdString();
            paths.insert(results[size_t(i)].outputPath);
            EXPECT_EQ(test::readFileBytes(results[size_t(i)].outputPath), QByteArray::number(i));
        }
        // Two exports that reported the same path would collapse into one entry and make the set
        // smaller than six.
        EXPECT_EQ(paths.size(), kExports) << "round " << round;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), kExports);
    }
}

TEST_F(ExportOutputStagingTest, ReadOnlyFolderTakesNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root renames in a read-only folder; the fault seam covers this case";
    const QString folder = path(u"locked"_s);
    QDir().mkpath(folder);
    const QString finalPath = folder + u"/report.mp4"_s;
    const QString file = path(u"staged.mp4"_s);
    test::writeFileBytes(file, "new");
    // Mode 0500 allows reading and entering the folder but not adding a name to it, which a rename
    // needs. The mode is set back to 0700 before the checks, so the temporary folder can be
    // deleted even if one of them fails.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    QString error;
    EXPECT_FALSE(promoteStagedOutput(file, finalPath, &error));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(error, u"failed to promote staged remux output"_s);
    EXPECT_FALSE(QFile::exists(finalPath));
    EXPECT_EQ(test::readFileBytes(file), "new");
}

TEST_F(ExportOutputStagingTest, AcrossFileSystemsTheFinalNameNeverHoldsAPartialFile)
{
    // The staged file lies on another file system: the shared-memory tmpfs when
    // there is one, else a seam that makes the first move report EXDEV.
    QTemporaryDir shm(u"/dev/shm/vorlane-promote-XXXXXX"_s);
    // Holds the fault only when it is needed and keeps it until the test ends. With a real second
    // file system it stays empty, and the kernel itself refuses the rename.
    std::optional<RenameFault> crossDevice;
    QString stagedPath;
    if (shm.isValid()) {
        stagedPath = shm.filePath(u"remux.mp4"_s);
    } else {
        stagedPath = path(u"remux-elsewhere.mp4"_s);
        // Only renames that start from the staged path fail. A rename from any other name, such as
        // a copy made beside the target, goes through.
        crossDevice.emplace(
            [&stagedPath](const QString& from, const QString&) { return from == stagedPath ? EXDEV : 0; });
    }
    // At 48 MiB the transfer takes long enough for the watcher to look many times. One byte in
    // every 4096 is set from a running counter; the others keep whatever the memory held, which is
    // fine because the same array is compared afterwards.
    QByteArray bytes(48 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); i += 4096)
        bytes[i] = char(i / 4096);
    test::writeFileBytes(stagedPath, bytes);
    const QString finalPath = path(u"report.mp4"_s);

    std::atomic<bool> done { false };
    std::atomic<int> partialSightings { 0 };
    std::atomic<int> sightings { 0 };
    // Polls the final name while the promotion runs. Once the name exists, its size must already
    // be the full one; any other size means that a reader could have opened an unfinished file.
    std::thread watcher([&] {
        const QByteArray name = QFile::encodeName(finalPath);
        while (!done.load()) {
            struct stat info { };
            if (::stat(name.constData(), &info) == 0) {
                ++sightings;
                if (info.st_size != bytes.size())
                    ++partialSightings;
            }
        }
    });
    QString error;
    const bool promoted = promoteStagedOutput(stagedPath, finalPath, &error);
    // The watcher is stopped and joined before the first ASSERT, because returning from the test
    // with a joinable std::thread would end the whole program.
    done = true;
    watcher.join();
    ASSERT_TRUE(promoted) << error.toStdString();
    EXPECT_EQ(partialSightings.load(), 0) << "of " << sightings.load();
    // Compared inside EXPECT_TRUE, so a mismatch does not try to print 48 MiB of data.
    EXPECT_TRUE(test::readFileBytes(finalPath) == bytes);
    EXPECT_FALSE(QFile::exists(stagedPath));
    EXPECT_EQ(names(), QStringList { u"report.mp4"_s }) << "no copy left beside it";
}

TEST_F(ExportOutputStagingTest, ProbeSummaryOrItsTokens)
{
    // An empty program path gives a fixed token without a process, while a path that cannot be
    // started gives a token followed by the error.
    EXPECT_EQ(probeOutputSummary(QString(), path(u"x.mp4"_s)), u"ffprobe_missing"_s);
    EXPECT_TRUE(
        probeOutputSummary(path(u"no-such-ffprobe"_s), path(u"x.mp4"_s)).startsWith(u"ffprobe_start_failed error="_s));

    // Writes a shell script that takes the place of ffprobe. The owner's execute bit must be set,
    // or the process could not be started.
    const auto script = [this](const QString& name, const QByteArray& body) {
        const QString file = path(name);
        test::writeFileBytes(file, "#!/bin/sh\n" + body);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    };
    // Status 0 is QProcess::NormalExit, so the script ended by itself and the failure lies in the
    // code. With nothing printed, the "output=" part is left out.
    EXPECT_EQ(probeOutputSummary(script(u"quiet-fail"_s, "exit 1\n"), path(u"x.mp4"_s)),
        u"ffprobe_nonzero status=0 code=1"_s);
    // The message goes to standard error and the 5000 letters to standard output; both must appear
    // in the summary, with the message first.
    const QString loud = probeOutputSummary(
        script(u"loud-fail"_s, "printf 'x.mp4: No such file\\n' >&2; head -c 5000 /dev/zero | tr '\\0' e; exit 3\n"),
        path(u"x.mp4"_s));
    EXPECT_TRUE(loud.startsWith(u"ffprobe_nonzero status=0 code=3 output=x.mp4: No such file"_s)) << loud.toStdString();
    EXPECT_TRUE(loud.endsWith(u"e ...<truncated>"_s));
    // 2000 characters of output are kept and the 15-character marker is added after them.
    EXPECT_EQ(loud.size(), QStringLiteral("ffprobe_nonzero status=0 code=3 output=").size() + 2000 + 15);
    // The script prints each argument on its own line and succeeds, so the summary is the exact
    // argument list in order, without the final line break.
    const QString args
        = probeOutputSummary(script(u"echo-args"_s, "for a in \"$@\"; do echo \"$a\"; done\n"), u"/m.mp4"_s);
    EXPECT_EQ(args,
        u"-v\nerror\n-select_streams\nv:0\n-show_entries\n"
        "stream=codec_name,pix_fmt,width,height,r_frame_rate,avg_frame_rate,time_base,nb_frames,duration\n"
        "-show_entries\nformat=duration,size,bit_rate\n-of\ndefault=noprint_wrappers=1\n/m.mp4"_s);
    // With exec the sleep replaces the shell, so ending the process also ends the sleep and no
    // child is left holding the output pipes.
    const QString slow = script(u"slow"_s, "exec sleep 30\n");
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(probeOutputSummary(slow, path(u"x.mp4"_s)).startsWith(u"ffprobe_timeout_or_failed error="_s));
    EXPECT_LT(timer.elapsed(), 8000);
    // Together with the upper bound this places the timeout between 4.5 and 8 seconds; a changed
    // timeout must stay in that range or these bounds must move too.
    EXPECT_GE(timer.elapsed(), 4500);

    // The real ffprobe on a clip made by ffmpeg.
    const QString ffmpeg = QStandardPaths::findExecutable(u"ffmpeg"_s);
    const QString ffprobe = QStandardPaths::findExecutable(u"ffprobe"_s);
    if (ffmpeg.isEmpty() || ffprobe.isEmpty())
        GTEST_SKIP() << "ffmpeg or ffprobe not installed";
    const QString clip = path(u"clip.mp4"_s);
    QProcess make;
    // One second at ten frames per second gives the ten frames expected below, at 64 by 48 pixels.
    make.start(ffmpeg,
        { u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=64x48:rate=10"_s, u"-t"_s, u"1"_s,
            u"-pix_fmt"_s, u"yuv420p"_s, clip });
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    const QString summary = probeOutputSummary(ffprobe, clip);
    // Whole lines are compared, so "width=64" is not satisfied by a line such as "width=640".
    for (const char* line : { "width=64", "height=48", "r_frame_rate=10/1", "nb_frames=10" })
        EXPECT_TRUE(summary.split(u'\n').contains(QString::fromLatin1(line))) << summary.toStdString();
}
