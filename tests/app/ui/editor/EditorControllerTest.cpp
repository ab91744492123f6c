/*
 * Drives the controller as an editor would: a key press returns an edit, the caller applies it to
 * its own text, then reports the new text and caret so the open completion can be refiltered. The
 * controller keeps the completion state (anchor, candidates, index, group) between calls but never
 * holds the text, so the order of apply and refresh matters. The tests follow a completion from
 * opening through filtering, navigation and acceptance, and list what closes it. They also count
 * signals, since calls that change nothing must stay silent. The last test covers edits that need
 * no completion.
 */
#include "app/ui/editor/EditorController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::ui::EditorController;
using vorlane::ui::SelectionEditResult;

namespace {

// A text with its caret, edited the way the editor item applies results.
struct Editing {
    // Borrowed, not owned. Assigning a fresh Editing resets the text and caret but leaves the
    // controller's state as it was.
    EditorController* controller;
    QString text;
    int caret = 0;

    SelectionEditResult key(const QString& typed, int key = 0, int modifiers = 0)
    {
        // The caret is passed as the anchor as well, so these tests type with no selection.
        const SelectionEditResult r = controller->handleKeyPress(text, caret, caret, typed, key, modifiers);
        apply(r);
        return r;
    }

    void apply(const SelectionEditResult& r)
    {
        // As the editor item: the completion follows an edit or a caret move.
        if (!r.applied || (!r.hasReplacement && r.caret == caret))
            return;
        // The text and caret must be updated before the refresh, which filters by what stands
        // between the completion anchor and the caret. The range refers to the text before the
        // edit, while r.caret refers to the text after it.
        if (r.hasReplacement)
            text.replace(r.replaceStart, r.replaceEnd - r.replaceStart, r.replacement);
        caret = r.caret;
        controller->refreshCompletion(text, caret);
    }
};

} // namespace

TEST(EditorController, DurationCompletionFromOpenToAccept)
{
    EditorController controller;
    QSignalSpy changed(&controller, &EditorController::completionChanged);
    Editing e { &controller, u"1h"_s, 2 };

    e.key(u"["_s, Qt::Key_BracketLeft);
    EXPECT_EQ(e.text, u"1h[]"_s);
    EXPECT_EQ(e.caret, 3);
    EXPECT_TRUE(controller.completionActive());
    EXPECT_EQ(controller.completionGroup(), u"duration"_s);
    EXPECT_EQ(controller.completionCandidates(), (QStringList { u"8:1]"_s, u"4:1]"_s, u"16:3]"_s, u"384:1]"_s }));
    EXPECT_EQ(controller.completionIndex(), 0);

    // The anchor is 3 and the caret now 4, so the prefix is "4" and one default is left.
    e.key(u"4"_s, Qt::Key_4);
    EXPECT_EQ(controller.completionCandidates(), QStringList { u"4:1]"_s });

    // The text is "1h[4]" here. Accepting replaces "4]" from the anchor on with "4:1]", which puts
    // the caret at 3 + 4 = 7.
    const SelectionEditResult accepted = e.key(QString(), Qt::Key_Return);
    EXPECT_TRUE(accepted.applied);
    EXPECT_EQ(e.text, u"1h[4:1]"_s) << "the auto-inserted closer is replaced, not doubled";
    EXPECT_EQ(e.caret, 7);
    EXPECT_FALSE(controller.completionActive());
    EXPECT_EQ(controller.completionIndex(), -1);
    EXPECT_TRUE(controller.completionGroup().isEmpty());
    // Opening, filtering and closing each announce a change; the lower bound leaves room for more.
    EXPECT_GE(changed.count(), 3);
}

TEST(EditorController, DigitsFallbackAndClosing)
{
    EditorController controller;
    Editing e { &controller, QString(), 0 };
    e.key(u"["_s);
    e.key(u"1"_s);
    e.key(u"2"_s);
    e.key(u":"_s);
    // No default starts with "12:", so the typed digits themselves become a candidate, completed
    // with the suffix :1 and the closer.
    EXPECT_EQ(controller.completionCandidates(), QStringList { u"12:1]"_s });
    e.key(u"]"_s); // steps over the closer: the prefix now holds it
    EXPECT_FALSE(controller.completionActive());

    e = Editing { &controller, QString(), 0 };
    e.key(u"{"_s);
    EXPECT_EQ(controller.completionGroup(), u"division"_s);
    e.key(u"x"_s);
    EXPECT_FALSE(controller.completionActive()) << "no candidate starts with x and braces offer no digits fallback";

    e = Editing { &controller, u"1,"_s, 2 };
    e.key(u"["_s);
    // The bracket typed at 2 put the anchor at 3, so a caret at 1 has left the completion's range.
    controller.refreshCompletion(e.text, 1);
    EXPECT_FALSE(controller.completionActive()) << "caret before the anchor";

    e = Editing { &controller, QString(), 0 };
    e.key(u"["_s);
    e.key(u"\r"_s, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(e.text, u"[\n]"_s) << "Ctrl+Return is a line feed, not an acceptance";
    EXPECT_FALSE(controller.completionActive());
}

TEST(EditorController, NavigationKeysAndIndexClamps)
{
    EditorController controller;
    Editing e { &controller, QString(), 0 };
    e.key(u"["_s);
    // Created after the completion has opened, so the count starts at zero for the navigation
    // keys.
    QSignalSpy changed(&controller, &EditorController::completionChanged);

    SelectionEditResult r = e.key(QString(), Qt::Key_Up);
    EXPECT_TRUE(r.applied);
    // Applied without a replacement means the completion took the key: the text and caret stay
    // put, and Editing skips the refresh.
    EXPECT_FALSE(r.hasReplacement);
    EXPECT_EQ(controller.completionIndex(), 0);
    EXPECT_EQ(changed.count(), 0) << "Up on the first row changes nothing";

    e.key(QString(), Qt::Key_Down);
    EXPECT_EQ(controller.completionIndex(), 1);
    // Index 1 moved by 5 is clamped to 3, the last of four candidates.
    controller.moveCompletionSelection(5);
    EXPECT_EQ(controller.completionIndex(), 3);
    changed.clear();
    controller.moveCompletionSelection(5);
    // Selecting the current index 3 is silent, and the out-of-range -1 and 4 are ignored, not
    // clamped as a move would be.
    controller.selectCompletionIndex(3);
    controller.selectCompletionIndex(-1);
    controller.selectCompletionIndex(4);
    EXPECT_EQ(changed.count(), 0);
    controller.selectCompletionIndex(2);
    EXPECT_EQ(changed.count(), 1);

    // Index 2 is "16:3]". Nothing was typed after the bracket, so Tab replaces just the closer.
    const SelectionEditResult tab = e.key(QString(), Qt::Key_Tab);
    EXPECT_EQ(e.text, u"[16:3]"_s);
    EXPECT_TRUE(tab.applied);

    e.key(u"["_s);
    changed.clear();
    e.key(QString(), Qt::Key_Escape);
    EXPECT_FALSE(controller.completionActive());
    EXPECT_EQ(changed.count(), 1);
    controller.closeCompletion();
    EXPECT_EQ(changed.count(), 1) << "closing nothing emits nothing";
}

TEST(EditorController, RefilterKeepsTheSelectedCandidate)
{
    EditorController controller;
    controller.setWholeBpm(u"120"_s);
    Editing e { &controller, u"(150)(160)(1000)"_s, 0 };
    e.key(u"("_s);
    // The whole BPM leads, followed by the values found in the text in their order.
    EXPECT_EQ(controller.completionCandidates(), (QStringList { u"120)"_s, u"150)"_s, u"160)"_s, u"1000)"_s }));
    EXPECT_TRUE(controller.completionGroup().isEmpty());
    controller.selectCompletionIndex(3);
    // All four candidates start with "1", so a refilter that reset the selection would show up as
    // index 0.
    e.key(u"1"_s);
    EXPECT_EQ(controller.completionIndex(), 3) << "1000) stays selected after refiltering";
    e.key(u"5"_s);
    // The list is still the one gathered at opening; gathering it again would add the half-typed
    // number, which also starts with 15. Since 1000) no longer matches, the selection falls back
    // to the first row.
    EXPECT_EQ(controller.completionCandidates(), QStringList { u"150)"_s });
    EXPECT_EQ(controller.completionIndex(), 0);
}

TEST(EditorController, AcceptWithoutMatchFallsThrough)
{
    EditorController controller;
    Editing e { &controller, QString(), 0 };
    e.key(u"["_s);
    // The prefix changes behind the controller's back: nothing matches any more.
    e.text = u"[zz]"_s;
    e.caret = 3;
    // Accepting filters by the text it is handed, not by the last refresh. The prefix "zz" matches
    // nothing, so the completion closes and the unapplied result leaves the key to the caller.
    const SelectionEditResult r = controller.acceptCompletion(e.text, e.caret, e.caret);
    EXPECT_FALSE(r.applied);
    EXPECT_FALSE(controller.completionActive());
}

TEST(EditorController, SettingsAndCloseCauses)
{
    EditorController controller;
    QSignalSpy settings(&controller, &EditorController::settingsChanged);
    QSignalSpy completion(&controller, &EditorController::completionChanged);
    Editing e { &controller, QString(), 0 };

    // These three calls repeat the controller's starting values: both switches on and no whole
    // BPM.
    controller.setHalfWidthInputEnabled(true);
    controller.setImeInputDisabled(true);
    controller.setWholeBpm(QString());
    EXPECT_EQ(settings.count(), 0) << "equal values change nothing";

    e.key(u"["_s);
    completion.clear();
    auto candidates = vorlane::editor_assist::defaultCompletionCandidates();
    // Trimming " 8:1 " and dropping the second 4:1 gives back the default list, and the suffix :9
    // is reset to :1.
    candidates.durations = { u" 8:1 "_s, u"4:1"_s, u"16:3"_s, u"384:1"_s, u"4:1"_s };
    candidates.durationSuffixes = { u":9"_s };
    controller.setCompletionCandidates(candidates);
    EXPECT_TRUE(controller.completionActive()) << "lists that sanitise to the current ones change nothing";
    EXPECT_EQ(completion.count(), 0);
    EXPECT_EQ(settings.count(), 0);

    candidates.durations = { u"2:1"_s };
    controller.setCompletionCandidates(candidates);
    // A list that really differs closes the open completion, whose candidates came from the old
    // one; the next bracket offers the new list.
    EXPECT_FALSE(controller.completionActive());
    EXPECT_EQ(settings.count(), 0) << "the lists are no property";
    e = Editing { &controller, QString(), 0 };
    e.key(u"["_s);
    EXPECT_EQ(controller.completionCandidates(), QStringList { u"2:1]"_s });

    controller.syncCompletionDifficulty(3);
    EXPECT_FALSE(controller.completionActive()) << "first difficulty differs from the start value";
    e.key(u"["_s);
    // Repeating the same difficulty leaves the completion open, so a caller may sync without
    // checking for a change first.
    controller.syncCompletionDifficulty(3);
    EXPECT_TRUE(controller.completionActive());
    controller.syncCompletionDifficulty(4);
    EXPECT_FALSE(controller.completionActive());

    e.key(u"["_s);
    controller.setOverwriteMode(true);
    EXPECT_FALSE(controller.completionActive());
    // Overwrite mode has to be off again before a bracket can open the completion that the next
    // setting closes.
    controller.setOverwriteMode(false);
    e.key(u"["_s);
    controller.setAutoCompletionEnabled(false);
    EXPECT_FALSE(controller.completionActive());
    // Overwrite on, overwrite off and completion off. Neither the candidate lists nor the
    // difficulty count as settings here.
    EXPECT_EQ(settings.count(), 3);
}

TEST(EditorController, CompletionAfterInputMethodCommit)
{
    EditorController controller;
    QSignalSpy completion(&controller, &EditorController::completionChanged);
    // The arguments are the committed opener, the text after the commit, the caret in it and
    // whether a closer was inserted. The caret becomes the anchor.
    controller.openCompletionAfterCommit(u'[', u"[]"_s, 1, true);
    EXPECT_TRUE(controller.completionActive());
    EXPECT_TRUE(controller.completionClosingPresent());
    EXPECT_EQ(controller.completionAnchor(), 1);
    controller.closeCompletion();

    controller.openCompletionAfterCommit(u'h', u"1h[4:1]"_s, 2, false);
    EXPECT_FALSE(controller.completionActive()) << "a bracket already follows the h";
    controller.openCompletionAfterCommit(u'h', u"1h"_s, 2, false);
    // After an h the candidates bring their own opening bracket, as none has been typed.
    EXPECT_EQ(controller.completionCandidates().first(), u"[8:1]"_s);
    controller.closeCompletion();

    completion.clear();
    // The text holds no BPM and no whole BPM is set, so there is nothing to offer.
    controller.openCompletionAfterCommit(u'(', u"()"_s, 1, true);
    EXPECT_FALSE(controller.completionActive());
    EXPECT_EQ(completion.count(), 1) << "an empty list only announces";
    controller.openCompletionAfterCommit(u'x', u"x"_s, 1, false);
    EXPECT_EQ(completion.count(), 1);
}

TEST(EditorController, TouchPadAndBookmarkEdits)
{
    EditorController controller;
    // The caret at 4 lies inside "1/2", which spans 2 to 5. The note goes to the end of that part,
    // not to the caret: "/E4" is inserted at 5, the caret lands on 5 + 3 = 8, and 2 is where the
    // part starts.
    const SelectionEditResult pad = controller.touchPadAuthoringEdit(u"1,1/2,3"_s, 4, 4, u"e4"_s, u'/');
    EXPECT_TRUE(pad.applied);
    EXPECT_EQ(pad.replaceStart, 5);
    EXPECT_EQ(pad.replacement, u"/E4"_s);
    EXPECT_EQ(pad.caret, 8);
    EXPECT_EQ(pad.anchor, 8);
    EXPECT_EQ(pad.followPosition, 2);
    const SelectionEditResult blank = controller.touchPadAuthoringEdit(u"1,"_s, 9, 9, u" "_s, u',');
    EXPECT_FALSE(blank.applied);
    EXPECT_EQ(blank.caret, 2) << "clamped to the text";

    // The first argument is one line and 10 is its offset in the whole text. The range is
    // therefore 10 to 10 + 4, and the caret follows the 11 new characters at 21.
    const SelectionEditResult created = controller.createBookmarkEdit(u"1,2,"_s, 10, u"A"_s);
    EXPECT_TRUE(created.applied);
    EXPECT_EQ(created.replaceStart, 10);
    EXPECT_EQ(created.replaceEnd, 14);
    EXPECT_EQ(created.replacement, u"1,2, || [A]"_s);
    EXPECT_EQ(created.caret, 21);
    const SelectionEditResult removed = controller.deleteBookmarkEdit(u"1, || [A]"_s, 10);
    EXPECT_EQ(removed.replacement, u"1,"_s);
    // Deleting returns the caret to the start of the line, unlike creating, which leaves it at the
    // end.
    EXPECT_EQ(removed.caret, 10);
    // Deleting needs an existing bookmark and creating needs a line without one; otherwise no edit
    // is made.
    EXPECT_FALSE(controller.deleteBookmarkEdit(u"1,"_s, 0).applied);
    EXPECT_FALSE(controller.createBookmarkEdit(u"1, || [A]"_s, 0, u"B"_s).applied);
    EXPECT_EQ(controller.renameBookmarkEdit(u"1, || [A]"_s, 0, u"B"_s).replacement, u"1, || [B]"_s);
}
