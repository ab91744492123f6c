/*
 * Checks the pure text functions behind the touch pad: touchPadNoteEdit, which turns a pad press
 * at a caret into one replacement, and skipBeatPrefixes, which steps over the groups in front of a
 * beat's notes. Both tests are tables, and the first applies the returned edit itself and compares
 * the whole text.
 */
#include "app/ui/editor/TouchPadNotes.h"

#include <QList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::editor_assist;

// A comma as separator writes a new beat, while "/" and "`" join the pad to the caret's beat, or
// remove it when it is there already. Pad names are trimmed and compared without regard to case,
// so " a1 " is written as A1.
TEST(TouchPadNotes, EditTable)
{
    struct Case {
        const char* name;
        QString text; // "@" marks the caret and is removed
        QString pad;
        QChar separator;
        bool valid;
        QString after;
        // Start of the caret's beat, counted before any prefix groups. For "1,1/B2" it is 2 even
        // though the new beat C is written behind it.
        int beatStart;
    };
    const QList<Case> cases = {
        { "new beat at the caret", u"1,@2,"_s, u" a1 "_s, u',', true, u"1,A1,2,"_s, 2 },
        { "new beat after the caret's beat, never inside it", u"1,1/B2@,3,"_s, u"C"_s, u',', true, u"1,1/B2,C,3,"_s,
            2 },
        { "new beat after the caret's beat at the end of the text", u"1,1/B2@"_s, u"C"_s, u',', true, u"1,1/B2,C,"_s,
            2 },
        { "new beat after prefix groups only is at the caret", u"1,(120){4}@2,"_s, u"C"_s, u',', true,
            u"1,(120){4}C,2,"_s, 2 },
        { "join after the last note", u"1,1/@2,3"_s, u"E4"_s, u'/', true, u"1,1/2/E4,3"_s, 2 },
        { "pseudo join", u"1/2@"_s, u"E4"_s, u'`', true, u"1/2`E4"_s, 0 },
        { "toggle off a later note", u"1,1/2/E4@,3"_s, u"e4"_s, u'/', true, u"1,1/2,3"_s, 2 },
        { "toggle off a first note with its firework mark", u"e4f/1@,"_s, u"E4"_s, u'/', true, u"1,"_s, 0 },
        { "toggle off the only note", u"(120){4}E4@,"_s, u"E4"_s, u'`', true, u"(120){4},"_s, 0 },
        { "empty beat after prefix groups", u"1,(120){4}@,"_s, u"B2"_s, u'/', true, u"1,(120){4}B2,"_s, 2 },
        { "speed tag stepped over", u"<HS*2.0> @,"_s, u"B2"_s, u'/', true, u"<HS*2.0>B2 ,"_s, 0 },
        { "an unclosed group is a note, so the pad joins it", u"1,(120@,"_s, u"B2"_s, u'/', true, u"1,(120/B2,"_s, 2 },
        { "empty beat on its last line", u"1,\n@\n,"_s, u"C"_s, u'/', true, u"1,\n\nC,"_s, 2 },
        { "comments are no notes and no separators", u"1,|| E4, x\n2@,"_s, u"E4"_s, u'/', true, u"1,|| E4, x\n2/E4,"_s,
            2 },
        { "trailing blanks before the join", u"1/2  @,"_s, u"C1"_s, u'/', true, u"1/2/C1  ,"_s, 0 },
        { "blank pad", u"1,@"_s, u"   "_s, u'/', false, u"1,"_s, 0 },
    };
    for (const Case& c : cases) {
        QString text = c.text;
        // The marker's index is also the caret's position once the marker is removed.
        const int caret = int(text.indexOf(u'@'));
        text.remove(caret, 1);
        const TouchPadEdit edit = touchPadNoteEdit(text, caret, c.pad, c.separator);
        EXPECT_EQ(edit.valid, c.valid) << c.name;
        QString after = text;
        if (edit.valid)
            after.replace(edit.start, edit.length, edit.replacement);
        EXPECT_EQ(after, c.after) << c.name;
        // An invalid edit has no beat to check, so the 0 in the blank pad row is only a filler.
        if (edit.valid) {
            EXPECT_EQ(edit.beatStart, c.beatStart) << c.name;
        }
    }
}

TEST(TouchPadNotes, SkipBeatPrefixes)
{
    struct Case {
        QString text;
        int position;
        int limit;
        int expected;
    };
    // In the first row the groups and blanks fill positions 0 to 20, so the result is 21, where
    // the note stands. A group without its closer before the limit is not skipped, and a position
    // beyond the limit comes back unchanged.
    const QList<Case> cases = {
        { u"  (120) {4} <HS*0.5> 1"_s, 0, 22, 21 },
        { u"(120"_s, 0, 4, 0 },
        { u"{4}1"_s, 0, 2, 0 }, // the closer lies beyond the limit
        { u"<HS 1"_s, 0, 5, 0 },
        { u"1"_s, 3, 1, 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(skipBeatPrefixes(c.text, c.position, c.limit), c.expected) << c.text.toStdString();
}
