/*
 * Runs the bookmark comment functions over tables of chart lines. The first test checks how a line
 * is split into comment position, title and the notBookmark flag; the second checks adding,
 * renaming and removing on the same line, and the title clean-up behind them.
 */
#include "app/ui/editor/BookmarkComment.h"

#include <QList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::editor_assist::parseBookmarkComment;

TEST(BookmarkComment, ParsesLines)
{
    // Title used when none can be read from the comment or when the given one is blank.
    const QString fallback = QString::fromUtf8("\xe4\xb9\xa6\xe7\xad\xbe");
    struct Case {
        QString line;
        bool found;
        bool notBookmark;
        QString title;
        int start;
    };
    // start is the index of the "||", or 0 when nothing is found. An unbracketed title ends at a
    // space, comma or slash and is cut to 16 characters, so 30 letters give 16. A time signature
    // or empty comment is found but flagged, and still yields a title.
    const QList<Case> cases = {
        { u"1,1,|| [Intro]"_s, true, false, u"Intro"_s, 4 },
        { u"1,|| 3/4"_s, true, true, u"3"_s, 2 },
        { u"1, ||  12 / 8 "_s, true, true, u"12"_s, 3 },
        { u"1,||"_s, true, true, fallback, 2 },
        { u"||| plain || [x]"_s, false, false, QString(), 0 },
        { u"no comment"_s, false, false, QString(), 0 },
        { u"|| chorus, part two"_s, true, false, u"chorus"_s, 0 },
        { u"|| [] drop"_s, true, false, u"[]"_s, 0 },
        { u"|| [  ] "_s, true, false, u"["_s, 0 },
        { u"|| "_s + QString(30, u'a'), true, false, QString(16, u'a'), 0 },
        { u"|| //"_s, true, false, u"//"_s, 0 },
    };
    for (const Case& c : cases) {
        const auto comment = parseBookmarkComment(c.line);
        EXPECT_EQ(comment.found, c.found) << c.line.toStdString();
        EXPECT_EQ(comment.notBookmark, c.notBookmark) << c.line.toStdString();
        EXPECT_EQ(comment.title, c.title) << c.line.toStdString();
        EXPECT_EQ(comment.commentStart, c.start) << c.line.toStdString();
    }
}

TEST(BookmarkComment, RewritesLines)
{
    using namespace vorlane::editor_assist;
    const QString fallback = QString::fromUtf8("\xe4\xb9\xa6\xe7\xad\xbe");
    struct Case {
        QString line;
        QString title;
        QString added;
        QString renamed;
        QString removed;
    };
    // Adding leaves a line that already has a "||" comment alone. Renaming and removing replace
    // everything from that comment on, even a time signature, and removal also takes the space
    // before it: "1, || [A] x" becomes "1,".
    const QList<Case> cases = {
        { u"1,2,"_s, u"[B]"_s, u"1,2, || [B]"_s, u"1,2,"_s, u"1,2,"_s },
        { u"   "_s, u" Intro "_s, u"|| [Intro]"_s, u"   "_s, u"   "_s },
        { u""_s, u"[ ]"_s, u"|| ["_s + fallback + u"]"_s, u""_s, u""_s },
        { u"1, || [A] x"_s, u"B"_s, u"1, || [A] x"_s, u"1, || [B]"_s, u"1,"_s },
        { u"1,|| 3/4"_s, u"C"_s, u"1,|| 3/4"_s, u"1, || [C]"_s, u"1,"_s },
        // A "|||" comment is no comment for bookmarks: the new one lands inside it.
        { u"1, ||| note "_s, u"D"_s, u"1, ||| note || [D]"_s, u"1, ||| note "_s, u"1, ||| note "_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addBookmarkToLine(c.line, c.title), c.added) << c.line.toStdString();
        EXPECT_EQ(renameBookmarkInLine(c.line, c.title), c.renamed) << c.line.toStdString();
        EXPECT_EQ(removeBookmarkFromLine(c.line), c.removed) << c.line.toStdString();
    }
    // Only a matching pair of brackets is stripped; a lone one belongs to the title.
    EXPECT_EQ(normalizeBookmarkTitle(u"[x"_s), u"[x"_s);
    EXPECT_EQ(normalizeBookmarkTitle(u"[]"_s), fallback);
    EXPECT_EQ(bookmarkCommentSuffix(u"  [ Drop ] "_s), u" || [Drop]"_s);
}
