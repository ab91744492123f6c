#include "DocumentTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::simai::SimaiDocument;

namespace {

// Each folder below data/ holds input.txt (as read from disk) and expected.txt
// (what writing the parsed document must give, byte for byte in UTF-8).
TEST(SimaiDocumentGolden, RoundTripsEveryCase)
{
    const QDir root(QStringLiteral(VORLANE_TEST_SOURCE_DIR "/data"));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(cases.isEmpty()) << "no golden cases below " << root.path().toStdString();
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString input = QString::fromUtf8(vorlane::test::readFileBytes(root.filePath(name + u"/input.txt"_s)));
        const QString expected
            = QString::fromUtf8(vorlane::test::readFileBytes(root.filePath(name + u"/expected.txt"_s)));

        const SimaiDocument document = SimaiDocument::parse(input);
        const QString written = document.toText();
        EXPECT_EQ(written, expected) << vorlane::test::firstDifference(expected, written).toStdString();

        // The canonical text is a fixed point of reading and writing.
        const QString rewritten = SimaiDocument::parse(written).toText();
        EXPECT_EQ(rewritten, written) << vorlane::test::firstDifference(written, rewritten).toStdString();
    }
}

} // namespace
