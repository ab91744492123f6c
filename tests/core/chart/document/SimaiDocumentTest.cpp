/*
 * Checks how chart text becomes a document and goes back to text, mostly by building one side and
 * comparing the other. Text goes in through parse, is inspected or edited through slots, orphan
 * designers and extra properties, and comes out through toText. A designer whose difficulty has no
 * slot waits among the orphans until a slot for that index is created, and several tests depend on
 * this hand-over. The writing tests parse their own output again, so a value that spills into
 * another property shows up as a changed document.
 */
#include "DocumentTestSupport.h"

#include "core/chart/parser/document/SimaiDocument.h"

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::simai::PropertyList;
using vorlane::simai::SimaiDifficulty;
using vorlane::simai::SimaiDocument;
using vorlane::simai::test::documentDifferences;

namespace {

// An empty title and artist still get their lines and an empty first is written as 0, while an
// empty designer or video gets no line. The text ends without a line break.
TEST(SimaiDocument, DefaultAndEmptyDocumentsWriteTheSameFourLines)
{
    const QString expected = u"&title=\n&artist=\n&first=0\n&clock_count=4"_s;
    const SimaiDocument fresh;
    // The clock_count entry is present from construction on, not added by toText, so code that
    // counts extra properties has to allow for it.
    EXPECT_EQ(fresh.extraProperties, (PropertyList { { u"clock_count"_s, u"4"_s } }));
    EXPECT_EQ(fresh.toText(), expected);
    const SimaiDocument empty = SimaiDocument::parse(QString());
    EXPECT_TRUE(empty.difficulties.isEmpty());
    EXPECT_TRUE(empty.preamble.isEmpty());
    EXPECT_EQ(documentDifferences(fresh, empty), QString());
}

TEST(SimaiDocument, ReadsFieldsSlotsAndOrphans)
{
    // The order matters here: des_3 comes before any slot 3 exists and is held as an orphan until
    // lv_3 creates the slot. Likewise inote_2 alone is enough to create slot 2, whereas a des_
    // line never creates one.
    const SimaiDocument document = SimaiDocument::parse(
        u"&title=Song\n&des_3=Bob\n&lv_3=12\n&des_6=Eve\n&des_6=\n&des_7=Zed\n&inote_2=1,\n&des=Ann\n&lv_7x=1"_s);
    EXPECT_EQ(document.title, u"Song"_s);
    EXPECT_EQ(document.designer, u"Ann"_s);
    // Slot 3 is created before slot 2 in the text, yet the indexes come back in ascending order.
    EXPECT_EQ(document.difficultyIndexes(), (QList<int> { 2, 3 }));
    // A missing slot gives a null pointer, so this has to stop the test before the lines below
    // dereference it.
    ASSERT_NE(document.difficulty(3), nullptr);
    EXPECT_EQ(document.difficulty(3)->difficulty, 3);
    EXPECT_EQ(document.difficulty(3)->level, u"12"_s);
    EXPECT_EQ(document.difficulty(3)->designer, u"Bob"_s); // adopted when lv_3 created the slot
    EXPECT_EQ(document.difficulty(2)->chart, u"1,"_s);
    // des_6 was cleared by its empty duplicate; des_7 has no slot.
    EXPECT_EQ(document.orphanDesigners, (QMap<int, QString> { { 7, u"Zed"_s } }));
    // The trailing x keeps lv_7x from naming slot 7, so it stays an ordinary property. The text
    // has no clock_count, so the default one is appended after it.
    EXPECT_EQ(document.extraProperties, (PropertyList { { u"lv_7x"_s, u"1"_s }, { u"clock_count"_s, u"4"_s } }));
}

// Only ensureDifficulty may add a slot. Both lookups return null for a missing index and leave the
// document as it was, so callers must check the pointer.
TEST(SimaiDocument, SlotLookupsNeverCreate)
{
    SimaiDocument document;
    EXPECT_EQ(document.difficulty(4), nullptr);
    EXPECT_EQ(document.mutableDifficulty(4), nullptr);
    EXPECT_TRUE(document.difficulties.isEmpty());

    // Creating slot 4 moves the waiting name into it: afterwards Kim is in the slot and no longer
    // among the orphans, so the name cannot exist in both places.
    document.orphanDesigners.insert(4, u"Kim"_s);
    SimaiDifficulty& slot = document.ensureDifficulty(4);
    EXPECT_EQ(slot.difficulty, 4);
    EXPECT_EQ(slot.designer, u"Kim"_s);
    EXPECT_TRUE(document.orphanDesigners.isEmpty());
    ASSERT_NE(document.mutableDifficulty(4), nullptr);
    document.mutableDifficulty(4)->chart = u"1,"_s;
    EXPECT_EQ(document.difficulty(4)->chart, u"1,"_s);

    // Index 5 has an orphan designer but no slot. Removing it must therefore change nothing, and
    // Lee stays for a slot created later.
    document.orphanDesigners.insert(5, u"Lee"_s);
    document.removeDifficulty(4);
    document.removeDifficulty(5);
    EXPECT_TRUE(document.difficulties.isEmpty());
    EXPECT_EQ(document.orphanDesigners.value(5), u"Lee"_s);
}

TEST(SimaiDocument, DesignerOperations)
{
    SimaiDocument document;
    document.designer = u"Ann"_s;
    // The blank designer separates two lookups below: difficultyDesigner returns the three spaces
    // as stored, while effectiveDesigner treats them as no name and falls back to Ann.
    document.ensureDifficulty(2).designer = u"   "_s;
    document.ensureDifficulty(5).designer = u"Bob"_s;

    // Indexes 0 and 8 lie just outside 1 to 7, and setting a designer for them is ignored instead
    // of leaving an orphan.
    document.setDifficultyDesigner(0, u"X"_s);
    document.setDifficultyDesigner(8, u"X"_s);
    EXPECT_TRUE(document.orphanDesigners.isEmpty());
    // Without a slot the name is stored as an orphan, and an empty name takes the orphan away
    // again, as for 6. Slot 5 exists, so there the empty name only clears the field and the slot
    // remains.
    document.setDifficultyDesigner(3, u"Cid"_s);
    document.setDifficultyDesigner(6, u"Dee"_s);
    document.setDifficultyDesigner(6, QString());
    document.setDifficultyDesigner(5, QString());
    EXPECT_EQ(document.orphanDesigners, (QMap<int, QString> { { 3, u"Cid"_s } }));
    EXPECT_EQ(document.difficulty(5)->designer, QString());

    EXPECT_EQ(document.difficultyDesigner(2), u"   "_s);
    EXPECT_EQ(document.difficultyDesigner(3), u"Cid"_s);
    EXPECT_EQ(document.difficultyDesigner(4), QString());
    EXPECT_EQ(document.effectiveDesigner(2), u"Ann"_s);
    EXPECT_EQ(document.effectiveDesigner(3), u"Cid"_s);
    EXPECT_EQ(document.effectiveDesigner(4), u"Ann"_s);

    // Slots and orphans are merged in index order: 2 from a slot, 3 from the orphans, 5 from a
    // slot. Slot 5 is listed although its designer is now empty.
    const QList<vorlane::simai::SimaiDesignerSlot> slotList = document.designerSlots();
    ASSERT_EQ(slotList.size(), 3);
    EXPECT_EQ(slotList.at(0).difficulty, 2);
    EXPECT_EQ(slotList.at(1).difficulty, 3);
    EXPECT_EQ(slotList.at(1).designer, u"Cid"_s);
    EXPECT_EQ(slotList.at(2).difficulty, 5);

    // The comparison uses the stored names, not the effective ones: the blank name in slot 2 falls
    // back to Ann when looked up but does not count as equal to her.
    EXPECT_FALSE(document.designersMatchGlobal());
    document.mutableDifficulty(2)->designer = u"Ann"_s;
    document.mutableDifficulty(5)->designer = u"Ann"_s;
    EXPECT_FALSE(document.designersMatchGlobal()); // the orphan still differs
    document.setDifficultyDesigner(3, u"Ann "_s);
    EXPECT_FALSE(document.designersMatchGlobal()); // white space counts
    document.setDifficultyDesigner(3, u"Ann"_s);
    EXPECT_TRUE(document.designersMatchGlobal());
    // With no slots and no orphans there is nothing that could differ, so the answer is true.
    EXPECT_TRUE(SimaiDocument().designersMatchGlobal());
}

// The copy is changed in three containers, one after another, and the original must keep its
// values in each. An edit through the reference from ensureDifficulty must not reach the slot of
// the other document.
TEST(SimaiDocument, CopiesAreIndependent)
{
    SimaiDocument original = SimaiDocument::parse(u"&title=A\n&lv_5=1\n&des_2=Orphan"_s);
    SimaiDocument copy = original;
    copy.ensureDifficulty(5).level = u"2"_s;
    copy.orphanDesigners.clear();
    copy.extraProperties.append({ u"k"_s, u"v"_s });
    EXPECT_EQ(original.difficulty(5)->level, u"1"_s);
    EXPECT_EQ(original.orphanDesigners.value(2), u"Orphan"_s);
    // The one entry is the clock_count that parsing added; the k entry went to the copy alone.
    EXPECT_EQ(original.extraProperties.size(), 1);
}

// A byte-order mark left at the start by decoding stays in front of the file
// but no longer hides the first property.
TEST(SimaiDocument, LeadingByteOrderMarkKeepsFirstProperty)
{
    const QString bom(QChar(0xFEFF));
    const SimaiDocument withProperty = SimaiDocument::parse(bom + u"&title=Song\n&artist=A"_s);
    EXPECT_EQ(withProperty.title, u"Song"_s);
    EXPECT_EQ(withProperty.preamble, bom);
    EXPECT_TRUE(withProperty.toText().startsWith(bom + u"&title=Song\n"_s));

    // Text without any property line is taken as notes and becomes the chart of difficulty 5. The
    // mark goes to the preamble, so it does not end up in front of the first note.
    const SimaiDocument noteText = SimaiDocument::parse(bom + u"1,2,E"_s);
    EXPECT_EQ(noteText.preamble, bom);
    ASSERT_NE(noteText.difficulty(5), nullptr);
    EXPECT_EQ(noteText.difficulty(5)->chart, u"1,2,E"_s);

    // A mark followed only by blanks counts as blank text and must not produce an empty chart.
    EXPECT_TRUE(SimaiDocument::parse(bom + u"\n "_s).difficulties.isEmpty());
}

// Fields written on one line must not be able to add properties to the file.
TEST(SimaiDocument, LineBreaksInFieldsCannotCreateProperties)
{
    using Setter = std::function<void(SimaiDocument&, const QString&)>;
    using Getter = std::function<QString(const SimaiDocument&)>;
    // One writable text field, with the way to set it and to read it back. The getters for slot
    // fields return a marker text when the slot is missing, so a lost slot fails the comparison
    // instead of dereferencing null.
    struct Field {
        const char* name;
        Setter set;
        Getter get;
    };
    const QList<Field> fields {
        { "title", [](SimaiDocument& d, const QString& v) { d.title = v; },
            [](const SimaiDocument& d) { return d.title; } },
        { "artist", [](SimaiDocument& d, const QString& v) { d.artist = v; },
            [](const SimaiDocument& d) { return d.artist; } },
        { "first", [](SimaiDocument& d, const QString& v) { d.first = v; },
            [](const SimaiDocument& d) { return d.first; } },
        { "des", [](SimaiDocument& d, const QString& v) { d.designer = v; },
            [](const SimaiDocument& d) { return d.designer; } },
        { "video", [](SimaiDocument& d, const QString& v) { d.video = v; },
            [](const SimaiDocument& d) { return d.video; } },
        { "lv_2", [](SimaiDocument& d, const QString& v) { d.ensureDifficulty(2).level = v; },
            [](const SimaiDocument& d) { return d.difficulty(2) ? d.difficulty(2)->level : u"<no slot>"_s; } },
        { "des_2", [](SimaiDocument& d, const QString& v) { d.ensureDifficulty(2).designer = v; },
            [](const SimaiDocument& d) { return d.difficulty(2) ? d.difficulty(2)->designer : u"<no slot>"_s; } },
        { "orphan des_3", [](SimaiDocument& d, const QString& v) { d.setDifficultyDesigner(3, v); },
            [](const SimaiDocument& d) { return d.orphanDesigners.value(3); } },
        { "extra",
            [](SimaiDocument& d, const QString& v) {
                // Put in front of the default clock_count, because the getter reads the entry at
                // position 0.
                d.extraProperties.prepend({ u"genre"_s, v });
            },
            [](const SimaiDocument& d) { return d.extraProperties.value(0).second; } },
    };
    struct Case {
        QString value;
        QString readBack;
    };
    // A line break in front of something that would read as a property becomes one space, and the
    // indentation after it stays. In the second case CR LF counts as one break, so A is followed
    // by one space plus the two that were there, three in all.
    const QList<Case> cases {
        { u"A\n&lv_5=99"_s, u"A &lv_5=99"_s },
        { u"A\r\n  &title=Evil\r\n&des_1=x"_s, u"A   &title=Evil &des_1=x"_s },
        { u"\n&inote_5=1,"_s, u" &inote_5=1,"_s },
        // Line breaks that cannot start a property are the format's own
        // continuation lines and stay.
        { u"two\nlines"_s, u"two\nlines"_s },
        { u"A\n&E\n&=3"_s, u"A\n&E\n&=3"_s },
    };
    for (const Field& field : fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(field.name) + " = " + vorlane::simai::test::visible(c.value));
            SimaiDocument document;
            // A slot with a chart stands beside the field under test, so damage to its neighbours
            // is noticed too.
            document.ensureDifficulty(1).chart = u"1,"_s;
            field.set(document, c.value);
            const SimaiDocument reread = SimaiDocument::parse(document.toText());
            EXPECT_EQ(field.get(reread), c.readBack);
            // The field alone may read back correctly while part of its value has leaked
            // elsewhere. Comparing slots, extra properties and orphan keys catches that.
            EXPECT_EQ(reread.difficultyIndexes(), document.difficultyIndexes());
            EXPECT_EQ(reread.difficulty(1)->chart, u"1,"_s);
            EXPECT_EQ(reread.extraProperties.size(), document.extraProperties.size());
            EXPECT_EQ(reread.orphanDesigners.keys(), document.orphanDesigners.keys());
        }
    }
}

// A preamble that does not end its line would otherwise swallow the title line.
TEST(SimaiDocument, PreambleAlwaysLeavesTitleOnItsOwnLine)
{
    struct Case {
        QString preamble;
        QString written;
    };
    // A line break is added only when the last line holds visible text. A lone CR does not end a
    // line, so the second case still gets its LF; the last two end in a blank line, where the
    // title may follow directly.
    const QList<Case> cases {
        { u"header"_s, u"header\n&title=T"_s },
        { u"header\r"_s, u"header\r\n&title=T"_s },
        { u"header\n  "_s, u"header\n  &title=T"_s },
        { u"  \t"_s, u"  \t&title=T"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vorlane::simai::test::visible(c.preamble));
        SimaiDocument document;
        document.title = u"T"_s;
        document.preamble = c.preamble;
        const QString text = document.toText();
        EXPECT_TRUE(text.startsWith(c.written)) << vorlane::simai::test::visible(text);
        EXPECT_EQ(SimaiDocument::parse(text).title, u"T"_s);
    }
}

// Extra properties without a key, and blank tempo and preview fields in any
// letter case, are not written.
TEST(SimaiDocument, ExtraPropertiesLeftOutOfTheFile)
{
    // The assignment also drops the default clock_count, and toText still writes one at the end.
    // Blankness is judged per entry: the blank WholeBPM is left out while the later wholebpm with
    // 150 is kept.
    SimaiDocument document;
    document.extraProperties = { { QString(), u"lost"_s }, { u"WholeBPM"_s, u" \t"_s }, { u"PVSTART"_s, QString() },
        { u"pvLen"_s, u"\n"_s }, { u"genre"_s, u"pop"_s }, { u"wholebpm"_s, u"150"_s } };
    EXPECT_EQ(document.toText(), u"&title=\n&artist=\n&first=0\n&genre=pop\n&wholebpm=150\n&clock_count=4"_s);
}

TEST(SimaiDocument, WritesSlotsOutsideTheKnownRangeAsExtraKeys)
{
    // A slot added for an index the format does not know still reaches the
    // file; reading it back keeps it as ordinary properties.
    SimaiDocument document;
    // Creating a slot does not check the range, unlike setting a designer, which ignores indexes
    // beyond 1 to 7.
    document.ensureDifficulty(9).level = u"1"_s;
    const QString text = document.toText();
    EXPECT_TRUE(text.endsWith(u"&lv_9=1\n&des_9=\n&inote_9="_s)) << vorlane::simai::test::visible(text);
    const SimaiDocument reread = SimaiDocument::parse(text);
    EXPECT_TRUE(reread.difficulties.isEmpty());
    // The four are lv_9, des_9, inote_9 and clock_count; properties with an empty value are kept
    // when read.
    EXPECT_EQ(reread.extraProperties.size(), 4);
}

} // namespace

// Blank text is a valid zero, while unreadable text also gives 0.0 but reports failure, so only
// the flag tells the two apart. A comma as decimal sign is refused, and so are infinity, NaN and
// numbers too large for a double.
TEST(SimaiDocument, FirstFieldReadsAsFiniteSeconds)
{
    const struct {
        QString text;
        double seconds;
        bool ok;
    } cases[] = {
        { u""_s, 0.0, true },
        { u"   "_s, 0.0, true },
        { u" 1.25 "_s, 1.25, true },
        { u"-0.5"_s, -0.5, true },
        { u"2e-1"_s, 0.2, true },
        { u"1,5"_s, 0.0, false },
        { u"abc"_s, 0.0, false },
        { u"inf"_s, 0.0, false },
        { u"nan"_s, 0.0, false },
        { u"1e999"_s, 0.0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starts as the opposite of the expected result, so a call that never sets the flag fails
        // the test.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(vorlane::simai::firstFieldSeconds(c.text, &ok), c.seconds);
        EXPECT_EQ(ok, c.ok);
        EXPECT_DOUBLE_EQ(vorlane::simai::firstFieldSeconds(c.text), c.seconds);
    }
}
