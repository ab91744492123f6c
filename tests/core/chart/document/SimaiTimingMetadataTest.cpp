/*
 * Checks how a time signature is read from two sources: the whole_time_signature property and a
 * comment in the chart that starts with two bars. Both need two positive numbers joined by a slash
 * and allow blanks around the parts. They differ on failure: the property gives metadata with the
 * default 4/4 and its present flag off, whereas the comment parser returns false and leaves its
 * outputs alone.
 */
#include "DocumentTestSupport.h"

#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::simai::PropertyList;
using vorlane::simai::SimaiTimingMetadata;

namespace {

// Builds the expected value field by field without any checking, so a case can also describe a
// refused signature, such as the text 3/0 with the numbers 4 and 4.
SimaiTimingMetadata metadata(const QString& signature, qint32 numerator, qint32 denominator, bool present)
{
    SimaiTimingMetadata m;
    m.signature = signature;
    m.numerator = numerator;
    m.denominator = denominator;
    m.present = present;
    return m;
}

TEST(SimaiTimingMetadata, ReadsTheFirstWholeTimeSignature)
{
    struct Case {
        const char* name;
        PropertyList properties;
        SimaiTimingMetadata expected;
    };
    // An accepted signature is rewritten from its numbers, so 04/04 becomes 4/4. A refused one
    // keeps its text without the outer blanks, falls back to 4 and 4 and is not present. The first
    // matching entry decides even when it is unusable: after x, the valid 7/8 is not tried.
    const QList<Case> cases {
        { "absent", { { u"wholebpm"_s, u"120"_s } }, SimaiTimingMetadata() },
        { "blanks and any key case", { { u"Whole_Time_Signature"_s, u" 3 / 4 "_s } }, metadata(u"3/4"_s, 3, 4, true) },
        { "leading zeros", { { u"whole_time_signature"_s, u"04/04"_s } }, metadata(u"4/4"_s, 4, 4, true) },
        { "zero numerator", { { u"whole_time_signature"_s, u"0/4"_s } }, metadata(u"0/4"_s, 4, 4, false) },
        { "zero denominator", { { u"whole_time_signature"_s, u" 3/0 "_s } }, metadata(u"3/0"_s, 4, 4, false) },
        { "colon", { { u"whole_time_signature"_s, u"3:4"_s } }, metadata(u"3:4"_s, 4, 4, false) },
        { "three parts", { { u"whole_time_signature"_s, u"3/4/4"_s } }, metadata(u"3/4/4"_s, 4, 4, false) },
        { "eleven digits", { { u"whole_time_signature"_s, u"12345678901/4"_s } },
            metadata(u"12345678901/4"_s, 4, 4, false) },
        { "largest int32", { { u"whole_time_signature"_s, u"2147483647/8"_s } },
            metadata(u"2147483647/8"_s, 2147483647, 8, true) },
        { "fullwidth digits are no digits", { { u"whole_time_signature"_s, u"３/４"_s } },
            metadata(u"３/４"_s, 4, 4, false) },
        { "later values ignored", { { u"whole_time_signature"_s, u"x"_s }, { u"whole_time_signature"_s, u"7/8"_s } },
            metadata(u"x"_s, 4, 4, false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimaiTimingMetadata actual = SimaiTimingMetadata::fromProperties(c.properties);
        EXPECT_EQ(actual, c.expected) << qPrintable(QDebug::toString(actual));
    }
}

TEST(SimaiTimingMetadata, EqualityComparesEveryField)
{
    EXPECT_EQ(SimaiTimingMetadata(), SimaiTimingMetadata());
    EXPECT_NE(metadata(u"4/4"_s, 4, 4, true), SimaiTimingMetadata());
    // This and the next two lines vary the numerator, the denominator and the flag one at a time,
    // so a comparison that skips one of them fails.
    EXPECT_NE(metadata(QString(), 3, 4, false), SimaiTimingMetadata());
    EXPECT_NE(metadata(QString(), 4, 3, false), SimaiTimingMetadata());
    EXPECT_NE(metadata(QString(), 4, 4, true), SimaiTimingMetadata());
    // Uses the operator != itself on equal values, since the checks for equality above do not call
    // it.
    EXPECT_FALSE(metadata(u"4/4"_s, 4, 4, true) != metadata(u"4/4"_s, 4, 4, true));

    const auto document = vorlane::simai::SimaiDocument::parse(u"&whole_time_signature=6/8\n&inote_5=1,"_s);
    EXPECT_EQ(vorlane::simai::timingMetadataFromDocument(document), metadata(u"6/8"_s, 6, 8, true));
}

TEST(SimaiTimingMetadata, ParsesTimeSignatureComments)
{
    struct Case {
        QString text;
        qsizetype position;
        bool ok;
        qint32 numerator;
        qint32 denominator;
    };
    // The position must be that of the first bar, so a||3/4 is read at 1 but not at 0. Further
    // pairs of bars are skipped, with or without blanks between them, but a third single bar stays
    // in front of the number and spoils it. Nothing except blanks may follow the signature, which
    // rules out 3/4 swing. Positions before the text or on its last character are refused.
    const QList<Case> cases {
        { u"a||3/4"_s, 1, true, 3, 4 },
        { u"a||3/4"_s, 0, false, 0, 0 },
        { u"||3/4"_s, -1, false, 0, 0 },
        { u"|"_s, 0, false, 0, 0 },
        { u"||"_s, 0, false, 0, 0 },
        { u"||||6/8"_s, 0, true, 6, 8 },
        { u"|| || 7/8"_s, 0, true, 7, 8 },
        { u"|| 6/8\r"_s, 0, true, 6, 8 },
        { u"|| 3/4 swing"_s, 0, false, 0, 0 },
        { u"||| 3/4"_s, 0, false, 0, 0 },
        { u"|| 3/4"_s, 5, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.position));
        // These start values can't come from a successful read, so the failing cases show that no
        // output was written.
        qint32 numerator = -1;
        qint32 denominator = -1;
        QString normalized = u"untouched"_s;
        EXPECT_EQ(
            vorlane::simai::parseTimeSignatureComment(c.text, c.position, &numerator, &denominator, &normalized), c.ok);
        if (c.ok) {
            EXPECT_EQ(numerator, c.numerator);
            EXPECT_EQ(denominator, c.denominator);
            EXPECT_EQ(normalized, u"%1/%2"_s.arg(c.numerator).arg(c.denominator));
        } else {
            EXPECT_EQ(numerator, -1);
            EXPECT_EQ(denominator, -1);
            EXPECT_EQ(normalized, u"untouched"_s);
        }
        // Absent outputs are allowed.
        EXPECT_EQ(vorlane::simai::parseTimeSignatureComment(c.text, c.position), c.ok);
    }
}

} // namespace
