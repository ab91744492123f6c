#include "ParserTestSupport.h"

#include "core/chart/parser/SlideGeometryCatalogue.h"
#include "core/chart/transform/SlideData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::test::describeDiagnostics;
using vorlane::test::describeNotes;

namespace {

struct SlideCase {
    QString text;
    bool strict;
    QString notes;
    QString errors;
    QString warnings;
};

void expectCases(const QList<SlideCase>& cases)
{
    for (const SlideCase& c : cases) {
        SCOPED_TRACE((c.strict ? "strict: " : "lenient: ") + c.text.toStdString());
        const SimaiParseResult result = SimaiParser::parseChart(c.text, c.strict);
        EXPECT_EQ(describeNotes(result), c.notes);
        EXPECT_EQ(describeDiagnostics(result.errors), c.errors);
        EXPECT_EQ(describeDiagnostics(result.warnings), c.warnings);
    }
}

// Every per-segment list holds exactly one entry per segment.
void expectParallelSegments(const TimelineNoteMarker& note)
{
    const qsizetype n = note.slide().segmentShapeKeys().size();
    EXPECT_GE(n, 1);
    EXPECT_EQ(note.slide().segmentStartTimes.size(), n);
    EXPECT_EQ(note.slide().segmentDurations.size(), n);
    EXPECT_EQ(note.slide().segmentPadEnterTimes().size(), n);
    EXPECT_EQ(note.slide().segmentCriticalProportions().size(), n);
    EXPECT_EQ(note.slide().segmentSamplePoints().size(), n);
    EXPECT_EQ(note.slide().segmentSampleAngles().size(), n);
    EXPECT_EQ(note.slide().segmentArrowPoints().size(), n);
    EXPECT_EQ(note.slide().segmentArrowRotations().size(), n);
    EXPECT_EQ(note.slide().segmentTrackThresholds().size(), n);
    EXPECT_EQ(note.slide().segmentTrackCheckpoints().size(), n);
    EXPECT_EQ(note.slide().segmentTrackCutIndices().size(), n);
}

TEST(SlideParsing, DurationForms)
{
    expectCases({
        { u"1-5[8:1],"_s, true, u"slide@1>5 t=0 end=0.75 move=0.5 1:1"_s, {}, {} },
        { u"1-5[160#8:1],"_s, false, u"slide@1>5 t=0 end=0.5625 move=0.375 1:1"_s, {}, {} },
        { u"1-5[160#2],"_s, false, u"slide@1>5 t=0 end=2.375 move=0.375 1:1"_s, {}, {} },
        { u"1-5[0.2##1.5],"_s, false, u"slide@1>5 t=0 end=1.7 move=0.2 1:1"_s, {}, {} },
        { u"1-5[-1##8:1],"_s, false, u"slide@1>5 t=0 end=0.25 move=0 1:1"_s, {}, {} },
        { u"1-5[0.5##160#8:1],"_s, false, u"slide@1>5 t=0 end=0.6875 move=0.5 1:1"_s, {}, {} },
        // Every number must be finite; movements must be positive.
        { u"1-5[#2],1-5[##8:1],1-5[8:0],1-5[inf#8:1],1-5[nan##8:1],1-5[0.5##inf],1-5[1###2],"_s, false, {},
            u"1:1-1 Invalid slide duration: 1-5[#2] | 1:9-9 Invalid slide duration: 1-5[##8:1] | "
            u"1:20-20 Invalid slide duration: 1-5[8:0] | 1:29-29 Invalid slide duration: 1-5[inf#8:1] | "
            u"1:42-42 Invalid slide duration: 1-5[nan##8:1] | 1:56-56 Invalid slide duration: 1-5[0.5##inf] | "
            u"1:70-70 Invalid slide duration: 1-5[1###2]"_s,
            {} },
    });
}

TEST(SlideParsing, ChainsAndTheirDurations)
{
    const SimaiParseResult split = SimaiParser::parseChart(u"1-5-7[4:1],"_s, true);
    ASSERT_EQ(split.notes.size(), 1);
    EXPECT_TRUE(split.errors.isEmpty() && split.warnings.isEmpty());
    const TimelineNoteMarker& chain = split.notes.at(0);
    EXPECT_EQ(chain.slide().segmentShapeKeys(), (QList<QString> { u"1-5"_s, u"5-7"_s }));
    ASSERT_EQ(chain.slide().segmentDurations.size(), 2);
    EXPECT_NEAR(chain.slide().segmentDurations.at(0), 0.29289, 1e-5);
    EXPECT_NEAR(chain.slide().segmentDurations.at(1), 0.20711, 1e-5);
    EXPECT_NEAR(chain.slide().segmentStartTimes.at(1), 0.5 + 0.29289, 1e-5);
    EXPECT_EQ(chain.endPosition, 7);
    EXPECT_NEAR(chain.endTime, 1.0, 1e-9);
    expectParallelSegments(chain);

    const SimaiParseResult summed = SimaiParser::parseChart(u"1-3[8:1]-5[4:1],"_s, true);
    ASSERT_EQ(summed.notes.size(), 1);
    EXPECT_NEAR(summed.notes.at(0).slide().segmentDurations.value(0), 0.375, 1e-9);
    EXPECT_NEAR(summed.notes.at(0).slide().segmentDurations.value(1), 0.375, 1e-9);
    EXPECT_NEAR(summed.notes.at(0).slideStartTime, 0.5, 1e-9);
    EXPECT_EQ(describeDiagnostics(summed.warnings), u"1:1-15 Invalid slide duration placement: 1-3[8:1]-5[4:1]"_s);
    expectParallelSegments(summed.notes.at(0));

    expectCases({
        { u"1-3[8:1]-5,"_s, true, u"slide@1>3 t=0 end=0.75 move=0.5 1:1"_s,
            u"1:1-10 Invalid slide duration placement: 1-3[8:1]-5"_s, {} },
        { u"1^5[8:1],1-[8:1],"_s, true, {},
            u"1:1-1 Invalid note: 1^5[8:1] unknown shape 1^5 | 1:10-16 Invalid slide chain syntax: 1-[8:1] | "
            u"1:10-10 Invalid note: 1-[8:1]"_s,
            {} },
    });

    const SimaiParseResult arc = SimaiParser::parseForTimeline(u"1^4[8:1],"_s);
    ASSERT_EQ(arc.notes.size(), 1);
    EXPECT_EQ(arc.notes.at(0).slide().shapeKey(), u"1>4"_s);
    EXPECT_EQ(arc.notes.at(0).slide().slideText, u"1^4"_s);
}

// A chain of more segments than any slide has is refused with a finding that
// quotes an excerpt of it, instead of expanding every segment's geometry.
TEST(SlideParsing, ChainsAreCappedAt256Segments)
{
    const auto chain = [](int segments) {
        QString text = u"1"_s;
        for (int i = 0; i < segments; ++i)
            text += i % 2 == 0 ? u"-5"_s : u"-1"_s;
        return text + u"[4:1],"_s;
    };
    const SimaiParseResult longest = SimaiParser::parseChart(chain(256), true);
    ASSERT_EQ(longest.notes.size(), 1);
    EXPECT_EQ(longest.notes.at(0).slide().segmentShapeKeys().size(), 256);
    EXPECT_TRUE(longest.errors.isEmpty()) << describeDiagnostics(longest.errors).toStdString();

    for (int segments : { 257, 400'000 }) {
        const SimaiParseResult refused = SimaiParser::parseChart(chain(segments), true);
        EXPECT_TRUE(refused.notes.isEmpty()) << segments;
        ASSERT_EQ(refused.errors.size(), 1) << segments;
        const QString message = refused.errors.at(0).message;
        EXPECT_TRUE(message.startsWith(u"Slide has more than 256 segments: 1-5-1-5"_s)) << message.toStdString();
        EXPECT_LE(message.size(), 100) << "the message quotes an excerpt";
        EXPECT_TRUE(message.endsWith(QChar(0x2026)));
    }
}

TEST(SlideParsing, HeadAndBodyModifiers)
{
    expectCases({
        { u"1?-5[8:1],1!-5[8:1],1bx-5[8:1],"_s, false,
            u"slide@1>5 t=0 end=0.75 move=0.5 1:1 [headless]; slide@1>5 t=0.5 end=1.25 move=1 1:11 [headless,noFade]; "
            u"slide@1>5 t=1 end=1.75 move=1.5 1:21 [break,breakHead,exHead]"_s,
            {}, {} },
        { u"1@?-5[8:1],1?\?-5[8:1],1-5$[8:1],1-5h[8:1],1-5M[8:1],"_s, false, {},
            u"1:1-1 Invalid note: 1@?-5[8:1] | 1:12-12 Invalid note: 1?\?-5[8:1] | 1:23-23 Invalid note: 1-5$[8:1] | "
            u"1:33-33 Invalid note: 1-5h[8:1] | 1:43-51 Invalid note: 1-5M[8:1]"_s,
            {} },
        { u"1-5b[8:1],1b-5[8:1],1-b5[8:1],1-5[8:1]b,1-5m[8:1],"_s, true,
            u"slide@1>5 t=0 end=0.75 move=0.5 1:1 [break,breakBody]; slide@1>5 t=0.5 end=1.25 move=1 1:11 "
            u"[break,breakHead]; "
            u"slide@1>5 t=1 end=1.75 move=1.5 1:21 [break,breakBody]; slide@1>5 t=1.5 end=2.25 move=2 1:31 "
            u"[break,breakBody]; "
            u"slide@1>5 t=2 end=2.75 move=2.5 1:41 [mineBody]"_s,
            {},
            u"1:21-21 Invalid break slide modifier position: 1-b5[8:1] | 1:31-31 Invalid break slide modifier position: 1-5[8:1]b"_s },
    });
}

TEST(SlideParsing, BranchesShareTheHead)
{
    const SimaiParseResult pair = SimaiParser::parseChart(u"1b-5[8:1]*-7[8:1],"_s, true);
    EXPECT_EQ(describeNotes(pair),
        u"slide@1>5 t=0 end=0.75 move=0.5 1:1 [break,breakHead]; "
        u"slide@1>7 t=0 end=0.75 move=0.5 1:1 [break,breakHead]"_s);
    EXPECT_TRUE(pair.errors.isEmpty());
    ASSERT_EQ(pair.notes.size(), 2);
    EXPECT_EQ(pair.notes.at(0).groupId, pair.notes.at(1).groupId);
    EXPECT_TRUE(pair.notes.at(0).slideEach && pair.notes.at(1).slideEach);
    EXPECT_TRUE(pair.notes.at(0).sharedStarHead && pair.notes.at(1).sharedStarHead);
    EXPECT_FALSE(pair.notes.at(0).headEach); // one star head counts once

    expectCases({
        { u"1-5[8:1]*3-7[8:1],"_s, true, u"slide@1>5 t=0 end=0.75 move=0.5 1:1; slide@1>7 t=0 end=0.75 move=0.5 1:1"_s,
            u"1:1-17 Invalid '*' slide branch (must omit the slide head): 1-5[8:1]*3-7[8:1]"_s, {} },
        { u"1-5[8:1]**,"_s, true, u"slide@1>5 t=0 end=0.75 move=0.5 1:1"_s,
            u"1:1-10 Invalid empty '*' slide branch: 1-5[8:1]**"_s, {} },
        { u"1-5[8:1]**,"_s, false, u"slide@1>5 t=0 end=0.75 move=0.5 1:1"_s, {}, {} },
    });
}

TEST(SlideParsing, WifiSlides)
{
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"1w5[8:1],1w4[8:1],"_s);
    EXPECT_EQ(describeDiagnostics(result.errors), u"1:10-10 Invalid note: 1w4[8:1]"_s);
    ASSERT_EQ(result.notes.size(), 1);
    const TimelineNoteMarker& wifi = result.notes.at(0);
    EXPECT_EQ(wifi.kind, u"wifi"_s);
    EXPECT_EQ(wifi.slide().segmentShapeKeys(), QList<QString> { u"1w5"_s });
    EXPECT_EQ(wifi.slide().arrowCount(), 20.0);
    EXPECT_EQ(wifi.slide().judgeAreaCount(), 20.0);
    EXPECT_EQ(wifi.slide().laneSamplePoints().size(), 3);
    EXPECT_FALSE(wifi.slide().wifiPadEnterTimes().isEmpty());
    expectParallelSegments(wifi);
}

TEST(SlideParsing, GeometryFromTheCatalogue)
{
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"1-5[8:1],"_s);
    ASSERT_EQ(result.notes.size(), 1);
    const TimelineNoteMarker& slide = result.notes.at(0);
    expectParallelSegments(slide);
    EXPECT_FALSE(slide.slide().segmentSamplePoints().at(0).isEmpty());
    EXPECT_EQ(slide.slide().segmentSamplePoints().at(0).size(), slide.slide().segmentSampleAngles().at(0).size());
    double arrows = 1.0;
    for (const QList<QPointF>& group : slide.slide().segmentArrowPoints().at(0))
        arrows += double(group.size());
    EXPECT_EQ(slide.slide().arrowCount(), arrows);
    EXPECT_GE(slide.slide().judgeAreaCount(), 1.0);

    // Cached templates equal a fresh resolution; unknown keys and wrong kinds resolve nothing.
    TimelineNoteMarker fresh;
    fresh.kind = u"slide"_s;
    ASSERT_TRUE(vorlane::simai::resolveSlideGeometry(u"1-5"_s, fresh));
    const auto cached = vorlane::simai::cachedSlideGeometry(u"1-5"_s, u"slide"_s);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->slide().segmentSamplePoints(), fresh.slide().segmentSamplePoints());
    EXPECT_EQ(cached->endPosition, 5);
    EXPECT_FALSE(vorlane::simai::cachedSlideGeometry(u"1-5"_s, u"wifi"_s).has_value());
    EXPECT_FALSE(vorlane::simai::cachedSlideGeometry(u"1w5"_s, u"slide"_s).has_value());
    EXPECT_FALSE(vorlane::simai::cachedSlideGeometry(u"1-1"_s, u"slide"_s).has_value());
}

// Parses read the typed catalogue only: the large JSON object is built for
// callers that ask for it, never by a parse.
TEST(SlideParsing, ParsesNeverBuildTheJsonCatalogue)
{
    const int jsonLoads = vorlane::simai::detail::slideDataLoadCount();
    const SimaiParseResult result
        = SimaiParser::parseChart(u"1-5[8:1],1^3[8:1],1w5[4:1],1-4q7-2[4:1],2V46[4:1]*<8[8:1],"_s, true);
    EXPECT_TRUE(result.errors.isEmpty()) << describeDiagnostics(result.errors).toStdString();
    EXPECT_EQ(result.notes.size(), 6);
    EXPECT_EQ(result.notes.at(1).slide().shapeKey(), u"1>3"_s);
    EXPECT_EQ(vorlane::simai::detail::slideCatalogueLoadCount(), 1);
    EXPECT_EQ(vorlane::simai::detail::slideDataLoadCount(), jsonLoads);
}

TEST(SlideRelations, GroupsAndProximity)
{
    const SimaiParseResult mixed = SimaiParser::parseForTimeline(u"2/1-5[8:1],3/1?-5[8:1],"_s);
    ASSERT_EQ(mixed.notes.size(), 4);
    EXPECT_TRUE(mixed.notes.at(0).headEach); // slide at 0 with a visible head
    EXPECT_TRUE(mixed.notes.at(1).each); // tap 2 beside it
    EXPECT_FALSE(mixed.notes.at(3).each); // tap 3 beside a headless slide

    const SimaiParseResult atStart = SimaiParser::parseForTimeline(u"1-5[8:1],1,1,"_s);
    ASSERT_EQ(atStart.notes.size(), 3);
    EXPECT_TRUE(atStart.notes.at(1).atSlideStart); // tap at 0.5, when the star starts moving
    EXPECT_FALSE(atStart.notes.at(2).atSlideStart); // tap at 1.0

    const SimaiParseResult touches = SimaiParser::parseForTimeline(u"{20}3-7[8:1],,,,,,A3,A3,"_s);
    ASSERT_EQ(touches.notes.size(), 3);
    EXPECT_TRUE(touches.notes.at(1).nearSlidePath); // 0.1 s after the slide starts moving
    EXPECT_FALSE(touches.notes.at(2).nearSlidePath); // 0.2 s after

    const SimaiParseResult handOver = SimaiParser::parseForTimeline(u"{8}1-5[8:1],5-1[8:1],"_s);
    ASSERT_EQ(handOver.notes.size(), 2);
    EXPECT_TRUE(handOver.notes.at(0).endAtSlideStart);
    EXPECT_TRUE(handOver.notes.at(1).startAtSlideEnd);
    EXPECT_FALSE(handOver.notes.at(0).startAtSlideEnd);
}

// A touch near where a star moves on its area: a slide's start counts up to
// 1/180 s after the touch, a wifi's start and a star passing the pad up to
// 2/15 s on either side. Each star starts moving at 0.5 s; the touches come
// every 0.1 s.
TEST(SlideRelations, TouchesNearAStarsPath)
{
    const struct {
        const char* what;
        QString chart;
        QList<bool> near;
    } cases[] = {
        // 0.3 to 0.7 s around a slide leaving button 3: only from its start on.
        { "slide start", u"{20}3-7[8:1],,,A3,A3,A3,A3,A3,"_s, { false, false, true, true, false } },
        // The same around a wifi leaving button 3: 0.1 s before it too.
        { "wifi start", u"{20}3w7[8:1],,,A3,A3,A3,A3,A3,"_s, { false, true, true, true, false } },
        // 1>5 passes A3 at 0.6062 s: 0.4 to 0.8 s.
        { "slide passing a pad", u"{20}1>5[8:1],,,,A3,A3,A3,A3,A3,"_s, { false, true, true, true, false } },
        // 3w7 passes A7 at 0.7059 s: 0.5 to 0.9 s.
        { "wifi passing a pad", u"{20}3w7[8:1],,,,,A7,A7,A7,A7,A7,"_s, { false, true, true, true, false } },
        // Inner pads count like outer ones: 1-5 passes C at 0.59375 s.
        { "slide passing the centre", u"{20}1-5[8:1],,,,C,C,C,C,C,"_s, { false, true, true, true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SimaiParseResult result = SimaiParser::parseForTimeline(c.chart);
        QList<bool> near;
        for (const TimelineNoteMarker& note : result.notes) {
            if (note.kind == u"touch"_s)
                near.append(note.nearSlidePath);
        }
        EXPECT_EQ(near, c.near);
    }
}

} // namespace

namespace {

// Parses share only the geometry cache; concurrent parses must agree with a lone one.
TEST(SlideParsing, ConcurrentParsesAgree)
{
    const QString bar = u"7-2[8:1],3>6[4:1]*-8[4:1],6w2[4:1],2-7-3[4:1],4q1[8:3],1V35[4:1],8qq3[4:1],\n"_s;
    QString chart;
    for (int i = 0; i < 200; ++i)
        chart += bar;
    // Shapes no other test uses, so the threads resolve them into the cache together.
    QList<QString> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { results[t] = describeNotes(SimaiParser::parseChart(chart, t % 2 == 1)); });
    for (std::thread& thread : threads)
        thread.join();
    const QString expected = describeNotes(SimaiParser::parseForTimeline(chart));
    const SimaiParseResult one = SimaiParser::parseChart(bar, true);
    EXPECT_TRUE(one.errors.isEmpty()) << describeDiagnostics(one.errors).toStdString();
    for (const QString& result : results)
        EXPECT_EQ(result, expected);
}

} // namespace

namespace {

// A chain reads each segment's entry by its key text: every slide key of the
// catalogue finds its own entry, and texts that are no slide key find none.
TEST(SlideParsing, SegmentEntriesByKey)
{
    using vorlane::simai::slideSegmentEntry;
    int slides = 0;
    for (const vorlane::simai::SlideCatalogueEntry& entry : vorlane::simai::slideCatalogue().entries) {
        if (entry.wifi || entry.key.isEmpty())
            continue;
        ++slides;
        const vorlane::simai::SlideSegmentEntry* found
            = slideSegmentEntry(entry.key.at(0), QStringView(entry.key).sliced(1));
        ASSERT_NE(found, nullptr) << entry.key.toStdString();
        EXPECT_EQ(found->key, entry.key);
    }
    EXPECT_GT(slides, 100);
    const QStringList unknown = { u"1-1"_s, u"1w5"_s, u"9-5"_s, u"1-"_s, u"1"_s, u"1-5-"_s, u"1pp"_s, u"1V3"_s,
        u"1V357"_s, u"1-5\u8000"_s, u"\u80001-5"_s, u"1-55"_s };
    for (const QString& key : unknown)
        EXPECT_EQ(slideSegmentEntry(key.at(0), QStringView(key).sliced(1)), nullptr) << key.toStdString();
}

} // namespace

namespace {

// Chains of the same segments share their per-segment lists, within a parse
// and across parses, and hold exactly what a chain built on its own holds.
TEST(SlideParsing, ChainsOfTheSameSegmentsShareTheirGeometry)
{
    const QString text = u"1-4q7-2[4:1],5-8q3-6[4:1],1-4q7-2[2:1],\n1-4[8:1]-2[8:1],"_s;
    const SimaiParseResult first = SimaiParser::parseForTimeline(text);
    ASSERT_EQ(first.notes.size(), 4);
    for (const TimelineNoteMarker& note : first.notes)
        expectParallelSegments(note);
    const TimelineSlidePath& a = first.notes.at(0).slide();
    const TimelineSlidePath& other = first.notes.at(1).slide();
    const TimelineSlidePath& again = first.notes.at(2).slide();
    EXPECT_TRUE(a.segmentSamplePoints().isSharedWith(again.segmentSamplePoints()));
    EXPECT_TRUE(a.segmentTrackCutIndices().isSharedWith(again.segmentTrackCutIndices()));
    EXPECT_TRUE(a.segmentShapeKeys().isSharedWith(again.segmentShapeKeys()));
    EXPECT_FALSE(a.segmentSamplePoints().isSharedWith(other.segmentSamplePoints()));
    // Times stay each note's own.
    EXPECT_NE(a.segmentDurations, again.segmentDurations);
    EXPECT_EQ(first.notes.at(3).slide().segmentShapeKeys(), (QList<QString> { u"1-4"_s, u"4-2"_s }));

    // A segment without a catalogue entry, after or before known ones, is named in the error.
    const SimaiParseResult unknown = SimaiParser::parseForTimeline(u"1-5^1[8:1],\n1^5-3[8:1],\n2-6^2-4[8:1],"_s);
    EXPECT_TRUE(unknown.notes.isEmpty());
    EXPECT_EQ(describeDiagnostics(unknown.errors),
        u"1:1-1 Invalid note: 1-5^1[8:1] unknown shape 5^1 | 2:1-1 Invalid note: 1^5-3[8:1] unknown shape 1^5 | "
        u"3:1-1 Invalid note: 2-6^2-4[8:1] unknown shape 6^2"_s);

    // The chain as the only note of a parse: equal lists, and the same storage.
    const SimaiParseResult alone = SimaiParser::parseForTimeline(u"1-4q7-2[4:1],"_s);
    ASSERT_EQ(alone.notes.size(), 1);
    const TimelineSlidePath& b = alone.notes.at(0).slide();
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b.segmentArrowPoints().isSharedWith(a.segmentArrowPoints()));
    for (qsizetype i = 0; i < b.segmentShapeKeys().size(); ++i) {
        const auto geometry = vorlane::simai::sharedSlideGeometry(b.segmentShapeKeys().at(i), u"slide"_s);
        ASSERT_TRUE(geometry) << b.segmentShapeKeys().at(i).toStdString();
        EXPECT_EQ(b.segmentSamplePoints().at(i), geometry->slide().segmentSamplePoints().value(0));
        EXPECT_EQ(b.segmentCriticalProportions().at(i), geometry->slide().segmentCriticalProportions().value(0, 1.0));
    }

    // A chain's key is its first segment's; its judge counts add up its segments'.
    const TimelineSlidePath& chain = first.notes.at(3).slide();
    const SimaiParseResult parts = SimaiParser::parseForTimeline(u"1-4[8:1],4-2[8:1],"_s);
    ASSERT_EQ(parts.notes.size(), 2);
    EXPECT_EQ(chain.shapeKey(), u"1-4"_s);
    EXPECT_EQ(chain.arrowCount(), parts.notes.at(0).slide().arrowCount() + parts.notes.at(1).slide().arrowCount());
    EXPECT_EQ(chain.judgeAreaCount(),
        parts.notes.at(0).slide().judgeAreaCount() + parts.notes.at(1).slide().judgeAreaCount());
    EXPECT_GT(chain.arrowCount(), parts.notes.at(0).slide().arrowCount());
}

// Slides of one text or one set of durations share their storage within a
// parse, however many others lie between; unequal ones keep their own.
TEST(SlideParsing, EqualTextsAndDurationsShareTheirStorage)
{
    const SimaiParseResult result = SimaiParser::parseForTimeline(
        u"1-5[4:1],2-6[8:1],3-7[2:1],4-8[16:1],5-1[4:3],6-2[8:3],7-3[1:1],1-5[4:1],1-5[8:1],2-6[4:1],"_s);
    ASSERT_EQ(result.notes.size(), 10);
    const auto text = [&](int i) { return result.notes.at(i).slide().slideText; };
    const auto durations = [&](int i) { return result.notes.at(i).slide().segmentDurations; };
    EXPECT_EQ(text(0).constData(), text(7).constData());
    EXPECT_EQ(text(0).constData(), text(8).constData());
    EXPECT_EQ(text(1).constData(), text(9).constData());
    EXPECT_NE(text(0), text(1));
    EXPECT_EQ(durations(0).constData(), durations(7).constData());
    EXPECT_EQ(durations(0).constData(), durations(9).constData());
    EXPECT_EQ(durations(1).constData(), durations(8).constData());
    EXPECT_NE(durations(0), durations(8));
    EXPECT_NE(durations(0).constData(), durations(8).constData());
}

} // namespace

namespace {

// Every head modifier and the faults of the head: letters it refuses, one
// set twice, a second head mode.
TEST(SlideParsing, HeadModifierFaults)
{
    expectCases({
        { u"1m-5[8:1],1@-5[8:1],"_s, false,
            u"slide@1>5 t=0 end=0.75 move=0.5 1:1 [mineHead]; slide@1>5 t=0.5 end=1.25 move=1 1:11 [tapHead]"_s, {},
            {} },
        { u"1B-5[8:1],1X-5[8:1],1M-5[8:1],1h-5[8:1],1mm-5[8:1],1!?-5[8:1],1@@-5[8:1],"_s, false, {},
            u"1:1-1 Invalid note: 1B-5[8:1] | 1:11-11 Invalid note: 1X-5[8:1] | 1:21-21 Invalid note: 1M-5[8:1] | "
            u"1:31-31 Invalid note: 1h-5[8:1] | 1:41-41 Invalid note: 1mm-5[8:1] | "
            u"1:52-52 Invalid note: 1!?-5[8:1] | 1:63-63 Invalid note: 1@@-5[8:1]"_s,
            {} },
    });
}

// Durations that read as none: a part that is no number, a movement that is
// not positive, a tempo of 0, "#" where the forms have none.
TEST(SlideParsing, DurationFaults)
{
    const QStringList faults = { u"1-5[a##8:1]"_s, u"1-5[0.5##0]"_s, u"1-5[0.5##a#8:1]"_s, u"1-5[0.5##160#8:0]"_s,
        u"1-5[0#8:1]"_s, u"1-5[160#-1]"_s, u"1-5[160#a]"_s, u"1-5[1#2#3]"_s, u"1-5[1#2#3#4]"_s, u"1-5[]"_s,
        u"1-5[8:a]"_s, u"1-5"_s, u"1-"_s, u"1-5[8:1"_s };
    for (const QString& fault : faults) {
        SCOPED_TRACE(fault.toStdString());
        const SimaiParseResult result = SimaiParser::parseForTimeline(fault + u',');
        EXPECT_TRUE(result.notes.isEmpty());
        EXPECT_EQ(describeDiagnostics(result.errors), u"1:1-1 Invalid slide duration: "_s + fault);
    }
}

// A chain whose durations the chain reading refuses is read as one slide of
// its text before the first bracket, with the first bracket's duration; a
// text of several segments there names no catalogue entry.
TEST(SlideParsing, ChainsReadAsOneSlideWhenTheirDurationsDoNotFit)
{
    expectCases({
        { u"1-5[8:1][8:1],"_s, false, u"slide@1>5 t=0 end=0.75 move=0.5 1:1"_s, {}, {} },
        { u"1-5[8:1][8:1],"_s, true, u"slide@1>5 t=0 end=0.75 move=0.5 1:1"_s,
            u"1:1-13 Invalid slide duration placement: 1-5[8:1][8:1]"_s, {} },
        { u"1-3[8:1]-5-7[8:1],"_s, true, u"slide@1>3 t=0 end=0.75 move=0.5 1:1"_s,
            u"1:1-17 Invalid slide duration placement: 1-3[8:1]-5-7[8:1]"_s, {} },
        { u"1-3-5[8:1][8:1],1-3-5[8:1]-7[8:1],"_s, false, {},
            u"1:1-1 Invalid note: 1-3-5[8:1][8:1] | 1:17-17 Invalid note: 1-3-5[8:1]-7[8:1]"_s, {} },
    });
    // The single reading takes the canonical key of a "^" shape too.
    const SimaiParseResult arc = SimaiParser::parseForTimeline(u"1^4[8:1][8:1],"_s);
    ASSERT_EQ(arc.notes.size(), 1);
    EXPECT_EQ(arc.notes.at(0).slide().shapeKey(), u"1>4"_s);
    EXPECT_EQ(arc.notes.at(0).slide().segmentShapeKeys(), QList<QString> { u"1>4"_s });
    EXPECT_EQ(arc.notes.at(0).slide().slideText, u"1^4"_s);
    EXPECT_EQ(arc.notes.at(0).endPosition, 4);
}

} // namespace
