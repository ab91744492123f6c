/*
 * Checks how the bytes of a chart become text: they are read as UTF-8 first, then in a fallback
 * encoding if they are not valid UTF-8, and give no value if that fails too. A flag tells the
 * caller whether the fallback supplied the text. Further tests cover the choice of the fallback
 * from the locale, and the decoding of real chart folders, which are expected to need no fallback.
 */
#include "app/services/workspace/ChartTextDecoding.h"

#include "platform/SystemCodePage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;

namespace {

QByteArray encoded(const char* encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    // encode returns a lazy result that refers to the encoder. Converting it to QByteArray on
    // return does the work while the encoder still exists.
    return encoder.encode(text);
}

TEST(ChartTextDecodingTest, DecodesByTheUtf8FirstRule)
{
    // The titles contain non-ASCII characters on purpose, since ASCII bytes are valid UTF-8 and
    // would not reach the fallback.
    const QString japanese = u"&title=夜に駆ける\n&des=作者\n"_s;
    const QString chinese = u"&title=天空之城\n&des=谱师\n"_s;
    // A byte-order mark is removed from the text and also settles the encoding: with invalid bytes
    // after it the result is empty, with no second try in GB18030. The truncated row loses the
    // last byte of a two-byte character, and that loose first byte has to count as an error
    // instead of being silently kept back by the decoder. An unknown fallback name gives no value
    // either.
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray fallback;
        std::optional<QString> expected;
        bool codePageUsed;
    } cases[] = {
        { "plain utf-8", japanese.toUtf8(), "Shift_JIS", japanese, false },
        { "utf-8 with byte-order mark", "\xEF\xBB\xBF" + chinese.toUtf8(), "GB18030", chinese, false },
        { "empty", QByteArray(), "GB18030", QString(), false },
        { "shift-jis", encoded("Shift_JIS", japanese), "Shift_JIS", japanese, true },
        { "gb18030", encoded("GB18030", chinese), "GB18030", chinese, true },
        { "byte-order mark then invalid utf-8", "\xEF\xBB\xBF&title=\xC0\xAF", "GB18030", std::nullopt, false },
        { "invalid in the fallback too", QByteArray("&title=\x82\xFF\xFF", 10), "Shift_JIS", std::nullopt, false },
        { "truncated multi-byte at the end", encoded("GB18030", u"&title=天空"_s).chopped(1), "GB18030", std::nullopt,
            false },
        { "unknown fallback", encoded("GB18030", chinese), "no-such-encoding", std::nullopt, false },
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the call does not
        // write the flag.
        bool used = !c.codePageUsed;
        const std::optional<QString> text = decodeChartText(c.bytes, c.fallback, &used);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(used, c.codePageUsed) << c.name;
    }
}

TEST(ChartTextDecodingTest, SystemCodePageFollowsTheLocale)
{
    // A UTF-8 codeset says nothing about older files, so the language decides: ja_JP gives
    // Shift_JIS and zh_TW gives Big5. Another codeset that Qt can decode is used as it is, such as
    // EUC-JP. The remaining rows, among them plain C and an unknown codeset, end at GB18030.
    const struct {
        const char* locale;
        const char* codeset;
        QByteArray expected;
    } cases[] = {
        { "ja_JP", "UTF-8", "Shift_JIS" },
        { "zh_CN", "UTF-8", "GB18030" },
        { "zh_TW", "UTF-8", "Big5" },
        { "zh_HK", "utf8", "Big5" },
        { "ko_KR", "UTF-8", "windows-949" },
        { "en_US", "UTF-8", "GB18030" },
        { "C", "ANSI_X3.4-1968", "GB18030" },
        { "ja_JP", "EUC-JP", "EUC-JP" },
        { "en_US", "no-such-codeset", "GB18030" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::codePageForLocale(QString::fromLatin1(c.locale), c.codeset), c.expected)
            << c.locale << ' ' << c.codeset;
        // Each answer must name a decoder this Qt really has.
        EXPECT_TRUE(QStringDecoder(c.expected.constData()).isValid()) << c.expected.constData();
    }
    // Whatever the machine's locale, the answer is a decoder that exists.
    EXPECT_TRUE(QStringDecoder(platform::systemCodePageName().constData()).isValid());
}

TEST(ChartTextDecodingTest, CommunityChartsAreUtf8)
{
    VORLANE_REQUIRE_CHARTS();
    for (const QString& folder : vorlane::test::communityChartFolders()) {
        const QByteArray bytes = vorlane::test::readFileBytes(QDir(folder).filePath(u"maidata.txt"_s));
        // Set to true beforehand, so the expectation below holds only if the call clears it.
        bool used = true;
        const std::optional<QString> text = decodeChartText(bytes, &used);
        // Stops here when there is no value, because the checks below dereference text.
        ASSERT_TRUE(text.has_value()) << folder.toStdString();
        EXPECT_FALSE(used) << folder.toStdString();
        EXPECT_FALSE(text->startsWith(QChar(0xFEFF))) << folder.toStdString();
        // An empty file would decode without error and pass the checks above, so this makes sure
        // that chart content was read.
        EXPECT_TRUE(text->contains(u"&inote_"_s)) << folder.toStdString();
    }
}

} // namespace
