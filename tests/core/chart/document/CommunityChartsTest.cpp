#include "DocumentTestSupport.h"
#include "support/TestSupport.h"

#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::simai::SimaiDocument;

namespace {

QString withoutTrailingWhiteSpace(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.first(end).toString();
}

// Lines as a reader compares them: CR LF and LF alike, trailing blanks and
// the blanks before a property line's "&" do not count.
QSet<QString> contentLines(QStringView text)
{
    QSet<QString> lines;
    for (QStringView line : text.split(u'\n')) {
        while (!line.isEmpty() && line.first() == QChar(0xFEFF))
            line = line.sliced(1);
        QString kept = withoutTrailingWhiteSpace(line);
        if (kept.trimmed().startsWith(u'&'))
            kept = kept.trimmed();
        if (!kept.isEmpty())
            lines.insert(kept);
    }
    return lines;
}

// Every real chart reads, writes and reads back without losing a line of
// content, and the written form is stable.
TEST(CommunityCharts, ReadAndRoundTripWithoutLoss)
{
    VORLANE_REQUIRE_CHARTS();
    const QStringList folders = vorlane::test::communityChartFolders();
    ASSERT_FALSE(folders.isEmpty());
    for (const QString& folder : folders) {
        SCOPED_TRACE(QFileInfo(folder).fileName().toStdString());
        // Decoded with any byte-order mark kept as U+FEFF, as a careless
        // caller would hand it over.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QByteArray bytes = vorlane::test::readFileBytes(folder + u"/maidata.txt"_s);
        const QString text = decoder.decode(bytes);
        EXPECT_EQ(text.startsWith(QChar(0xFEFF)), bytes.startsWith("\xEF\xBB\xBF"));
        const SimaiDocument document = SimaiDocument::parse(text);

        // Every chart names its song and carries at least one difficulty.
        EXPECT_FALSE(document.title.trimmed().isEmpty());
        EXPECT_FALSE(document.difficulties.isEmpty());
        for (const vorlane::simai::SimaiDifficulty& slot : document.difficulties) {
            EXPECT_FALSE(slot.chart.contains(u"\n&inote_"_s)) << "difficulty " << slot.difficulty;
            EXPECT_FALSE(slot.chart.contains(u"\n&lv_"_s)) << "difficulty " << slot.difficulty;
        }

        const QString written = document.toText();
        const bool hasMark = text.startsWith(QChar(0xFEFF));
        EXPECT_EQ(written.startsWith(QChar(0xFEFF)), hasMark);
        const QSet<QString> before = contentLines(text);
        const QSet<QString> after = contentLines(written);
        for (const QString& line : before)
            EXPECT_TRUE(after.contains(line)) << "lost line: " << vorlane::simai::test::visible(line);

        const SimaiDocument reread = SimaiDocument::parse(written);
        EXPECT_EQ(reread.toText(), written) << vorlane::test::firstDifference(written, reread.toText()).toStdString();
        EXPECT_EQ(vorlane::simai::test::documentDifferences(document, reread), QString());
        EXPECT_EQ(
            vorlane::simai::timingMetadataFromDocument(reread), vorlane::simai::timingMetadataFromDocument(document));
    }
}

} // namespace
