/*
 * Checks that FFmpeg is loaded on the first call to one of its functions rather than at program
 * start, and that a failed load is reported the same way through each media path tried here. One
 * test reads the editor's ELF file; the others need a process where FFmpeg was never called, so
 * each hands its body to inFreshProcess. The child collects assertion results, prints the failures
 * and turns them into an exit code for the parent. Library replacements must be set in that child
 * before its first FFmpeg call.
 */
#include "platform/ffmpeg_loader/FfmpegLoader.h"

#include "export/video_export/render/BackgroundVideoDecoder.h"
#include "platform/audio/internal/MemoryAudioDecoder.h"
#include "platform/mediakit/QAVPlayer.h"
#include "support/AudioFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <elf.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace vorlane::platform;

// The name carries the major version of the headers compiled against: a major of 61 would give
// "libavformat.so.61". AV_STRINGIFY expands the macro before quoting it.
const char* const kAvFormat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
const char* const kSwScale = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);

// RTLD_NOLOAD makes dlopen return a handle only for a library that is already resident, so asking
// does not load it. A handle obtained this way still counts as a reference, which dlclose gives
// back.
bool isMapped(const char* soname)
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// Each case needs a process in which FFmpeg was never called: the case runs in
// a child of its own and passes when the child exits with 0, its failures
// printed to its standard error, which the parent shows.
void runAndExit(const std::function<void()>& body)
{
    testing::TestPartResultArray results;
    {
        // Failures on any thread go to results instead of the normal reporter. The inner block
        // ends the interception before the results are read.
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed()) {
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                result.message());
            ++failures;
        }
    }
    // Exiting here keeps the child from running on into the rest of the test. A failed ASSERT in
    // the body only leaves the body, so control still arrives here and the failure is counted.
    std::exit(failures == 0 ? 0 : 1);
}

void inFreshProcess(const std::function<void()>& body)
{
    // The "threadsafe" style starts the test binary again for the child instead of only forking,
    // so libraries already mapped in the parent are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern accepts whatever the child printed; only the exit code decides.
    EXPECT_EXIT(runAndExit(body), ::testing::ExitedWithCode(0), "");
}

// Global because a Qt message handler is a plain function and cannot capture a local list.
std::vector<QString> g_warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings.push_back(text);
}

// The shared libraries an ELF file asks for when it starts (its DT_NEEDED).
std::vector<QByteArray> neededLibraries(const QString& path)
{
    // An empty result stands for a file that could not be opened or parsed, so the caller has to
    // check for it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.constData());
    // The size test comes first, so the header fields are read only if a whole header is there.
    // The section table must also fit: 30 sections of 64 bytes at offset 1000 need a file of at
    // least 2920 bytes.
    if (bytes.size() < qsizetype(sizeof(Elf64_Ehdr)) || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_shoff + qsizetype(header->e_shnum) * sizeof(Elf64_Shdr) > std::size_t(bytes.size()))
        return {};
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.constData() + header->e_shoff);
    std::vector<QByteArray> needed;
    for (int i = 0; i < header->e_shnum; ++i) {
        // For a dynamic section, sh_link is the index of the string table that holds its names.
        if (sections[i].sh_type != SHT_DYNAMIC || sections[i].sh_link >= header->e_shnum)
            continue;
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* entry = reinterpret_cast<const Elf64_Dyn*>(bytes.constData() + sections[i].sh_offset);
        // The section size gives the number of entries: 480 bytes are 30 entries of 16. A
        // DT_NEEDED value is an offset into the string table, and the name is copied up to its
        // terminating zero, so it outlives the file's bytes.
        for (std::size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Dyn); ++n)
            if (entry[n].d_tag == DT_NEEDED)
                needed.emplace_back(bytes.constData() + strings.sh_offset + entry[n].d_un.d_val);
    }
    return needed;
}

} // namespace

TEST(FfmpegLoader, TheEditorStartsWithoutFfmpegsLibraries)
{
    const std::vector<QByteArray> needed = neededLibraries(QStringLiteral(VORLANE_EXECUTABLE));
    ASSERT_FALSE(needed.empty()) << VORLANE_EXECUTABLE;
    // A positive control: without it, a reader returning wrong names would let the test pass.
    bool qt = false;
    for (const QByteArray& name : needed) {
        qt = qt || name.startsWith("libQt6Core");
        // The two prefixes cover libavformat, libavcodec and libavutil as well as libswscale and
        // libswresample.
        EXPECT_FALSE(name.startsWith("libav") || name.startsWith("libsw")) << name.constData();
    }
    EXPECT_TRUE(qt) << "the reader found the editor's libraries";
}

TEST(FfmpegLoader, TheFirstCallLoadsFfmpegOnceForAllThreadsAndForwards)
{
    inFreshProcess([] {
        EXPECT_FALSE(isMapped(kAvFormat));
        EXPECT_FALSE(ffmpegLoadAttempted());

        // Eight threads make the first call at once.
        constexpr int kThreads = 8;
        std::mutex mutex;
        std::condition_variable go;
        bool started = false;
        std::atomic<int> allocated { 0 };
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                {
                    std::unique_lock lock(mutex);
                    // The predicate also serves a thread that arrives after the notification: it
                    // sees started and does not sleep.
                    go.wait(lock, [&] { return started; });
                }
                AVFrame* frame = av_frame_alloc();
                if (frame != nullptr)
                    ++allocated;
                av_frame_free(&frame);
            });
        }
        {
            // Setting the flag under the lock keeps a thread from missing it between its check and
            // its sleep.
            const std::lock_guard lock(mutex);
            started = true;
        }
        go.notify_all();
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(allocated.load(), kThreads);
        // The threads called only frame functions, yet libavformat is mapped too: one call brings
        // in more than the library it belongs to.
        EXPECT_TRUE(isMapped(kAvFormat));
        EXPECT_TRUE(ffmpegLoadAttempted());
        EXPECT_TRUE(loadFfmpeg());
        EXPECT_EQ(ffmpegLoadError(), std::string());
        EXPECT_FALSE(internal::replaceFfmpegLibrary(kAvFormat, "libz.so.1")) << "only before the first call";

        // Values go through and come back unchanged, from each library.
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        EXPECT_EQ(av_strerror(AVERROR(EINVAL), text, sizeof text), 0);
        EXPECT_STREQ(text, "Invalid argument");
        // 90000 ticks of 1/90000 s are one second, which is 1000 ticks of 1/1000 s. This also
        // shows that structs passed by value arrive intact.
        EXPECT_EQ(av_rescale_q(90000, AVRational { 1, 90000 }, AVRational { 1, 1000 }), 1000);
        AVDictionary* options = nullptr;
        EXPECT_EQ(av_dict_set(&options, "protocol_whitelist", "file", 0), 0);
        const AVDictionaryEntry* entry = av_dict_get(options, "protocol_whitelist", nullptr, 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->value, "file");
        av_dict_free(&options);
        EXPECT_EQ(options, nullptr);
        const AVCodec* pcm = avcodec_find_decoder_by_name("pcm_s16le");
        ASSERT_NE(pcm, nullptr);
        // Both lookups must reach the same codec description, so the pointers are compared.
        EXPECT_EQ(avcodec_find_decoder(AV_CODEC_ID_PCM_S16LE), pcm);
        EXPECT_NE(av_find_input_format("mp4"), nullptr);
        EXPECT_EQ(sws_getCoefficients(SWS_CS_ITU709)[0], 117489);

        // A whole decode through the forwarders.
        std::vector<float> tone(4800);
        // The ramp repeats every 48 values, from -0.5 up to 47/48 - 0.5, about 0.48. Its 4800
        // samples in two channels make the 2400 frames expected below.
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = float(i % 48) / 48.0f - 0.5f;
        const QByteArray wav = vorlane::test::floatWaveBytes(tone, 2, 48000);
        vorlane::bass::detail::DecodedPcm pcmOut;
        EXPECT_EQ(vorlane::bass::detail::decodeWholeFile(wav.constData(), std::size_t(wav.size()), 60, &pcmOut),
            vorlane::bass::detail::DecodeStatus::Ok);
        EXPECT_EQ(pcmOut.chans, 2u);
        EXPECT_EQ(pcmOut.frames(), 2400u);
    });
}

TEST(FfmpegLoader, AMissingLibraryOrFunctionFailsOnceWithOneWarningAndEveryMediaPathReportsIt)
{
    struct Case {
        const char* what;
        const char* soname;
        const char* replacement;
        const char* errorNames;
    };
    // The first replacement cannot be opened at all; the second opens but lacks the functions
    // looked up in it, so the two cases fail at different steps.
    const Case cases[] = {
        { "a library that is not installed", kAvFormat, "libvorlane_no_such_library.so.1",
            "libvorlane_no_such_library.so.1" },
        { "a library without FFmpeg's functions", kSwScale, "libz.so.1", "undefined symbol: sws_" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The restarted child runs this loop again from the top and executes only the case it was
        // started for.
        inFreshProcess([&c] {
            // Installed before the first FFmpeg call, since the warning comes with that call.
            qInstallMessageHandler(recordWarning);
            EXPECT_TRUE(internal::replaceFfmpegLibrary(c.soname, c.replacement));

            // The first call fails and says why, once.
            EXPECT_EQ(av_frame_alloc(), nullptr);
            EXPECT_FALSE(loadFfmpeg());
            EXPECT_TRUE(ffmpegLoadAttempted());
            EXPECT_NE(ffmpegLoadError().find(c.errorNames), std::string::npos) << ffmpegLoadError();
            // ASSERT, because the next lines index the first warning.
            ASSERT_EQ(g_warnings.size(), 1u);
            EXPECT_TRUE(g_warnings[0].contains(QLatin1String("FFmpeg could not be loaded")));
            EXPECT_TRUE(g_warnings[0].contains(QString::fromStdString(ffmpegLoadError()))) << qPrintable(g_warnings[0]);
            // In the second case only libswscale was replaced, yet libavformat must not stay
            // mapped either: a partial load is undone.
            EXPECT_FALSE(isMapped(kAvFormat));

            // Every function answers as FFmpeg does on failure, frees do nothing.
            AVFormatContext* format = avformat_alloc_context();
            EXPECT_EQ(format, nullptr);
            EXPECT_EQ(avformat_open_input(&format, "file:/nowhere.mp4", nullptr, nullptr), AVERROR(ELIBACC));
            EXPECT_EQ(format, nullptr);
            avformat_close_input(&format);
            AVDictionary* options = nullptr;
            EXPECT_LT(av_dict_set(&options, "key", "value", 0), 0);
            av_dict_free(&options);
            EXPECT_EQ(avcodec_find_decoder_by_name("pcm_s16le"), nullptr);
            EXPECT_EQ(av_malloc(16), nullptr);
            EXPECT_EQ(av_packet_alloc(), nullptr);
            AVPacket* packet = nullptr;
            av_packet_free(&packet);
            // Unlike the allocators, this one must not return null even now.
            EXPECT_NE(sws_getCoefficients(SWS_CS_DEFAULT), nullptr);
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            // The same error code gave "Invalid argument" in the test above; here the text names
            // the load failure, while the call still reports success.
            EXPECT_EQ(av_strerror(AVERROR(EINVAL), text, sizeof text), 0);
            EXPECT_STREQ(text, "FFmpeg could not be loaded");

            // The chart's audio, the preview's video and the export's background
            // fail as they do on a file they cannot read.
            const QByteArray wav = vorlane::test::floatWaveBytes(std::vector<float>(480, 0.25f), 1, 48000);
            vorlane::bass::detail::DecodedPcm pcm;
            // The wave bytes are well formed, so the Format status comes from the failed load and
            // not from the input.
            EXPECT_EQ(vorlane::bass::detail::decodeWholeFile(wav.constData(), std::size_t(wav.size()), 60, &pcm),
                vorlane::bass::detail::DecodeStatus::Format);
            EXPECT_FALSE(vorlane::bass::detail::hasDecoderFor("flac"));

            QTemporaryDir folder;
            const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
            QFile bytes(clip);
            ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
            // The clip exists and can be opened as a file, so a missing path cannot be the cause
            // of the errors below.
            bytes.write(QByteArray(4096, '\0'));
            bytes.close();
            vorlane::video_export::BackgroundVideoDecoderPtr decoder;
            QString error;
            EXPECT_FALSE(vorlane::video_export::openBackgroundVideo(&decoder, clip, QSize(640, 360), &error));
            EXPECT_TRUE(error.contains(QLatin1String("FFmpeg could not be loaded"))) << qPrintable(error);

            std::mutex mutex;
            std::condition_variable changed;
            QString playerError;
            bool invalid = false;
            {
                // The inner block destroys the player while the mutex, the condition variable and
                // the strings its handlers use still exist.
                QAVPlayer player;
                // No event loop runs in this thread, so a queued handler would not be called
                // during the wait. A direct one runs on the emitting thread, hence the mutex.
                QObject::connect(
                    &player, &QAVAbstractPlayer::errorOccurred, &player,
                    [&](QAVAbstractPlayer::Error, const QString& text) {
                        const std::lock_guard lock(mutex);
                        playerError = text;
                    },
                    Qt::DirectConnection);
                QObject::connect(
                    &player, &QAVAbstractPlayer::mediaStatusChanged, &player,
                    [&](QAVAbstractPlayer::MediaStatus status) {
                        const std::lock_guard lock(mutex);
                        invalid = invalid || status == QAVAbstractPlayer::InvalidMedia;
                        changed.notify_all();
                    },
                    Qt::DirectConnection);
                player.setSource(clip);
                // Locked only after setSource: a signal emitted inside that call would run a
                // handler on this thread, which would then block on a mutex it already holds. A
                // status that arrives before the wait is kept in invalid.
                std::unique_lock lock(mutex);
                EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return invalid; }));
                EXPECT_TRUE(playerError.contains(QLatin1String("FFmpeg could not be loaded")))
                    << qPrintable(playerError);
            }
            EXPECT_EQ(g_warnings.size(), 1u) << "the load is not tried again";
        });
    }
}
