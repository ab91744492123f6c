/*
 * Checks the stateless functions that decide what a key press does to the text and which
 * candidates it offers. Input goes through half-width correction, then pairing or stepping over
 * brackets, and the result describes the edit together with any completion to open. Because the
 * functions keep nothing between calls, a case is fully given by its input struct. The later tests
 * take the parts singly: character correction, BPM collection and prefix filtering.
 */
#include "app/ui/editor/EditorInputAssist.h"

#include <QList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::editor_assist;
using vorlane::ui::SelectionEditResult;

namespace {

// The text after applying a result, with "|" at the caret.
QString applied(const QString& text, const SelectionEditResult& r)
{
    QString out = text;
    if (r.hasReplacement)
        out.replace(r.replaceStart, r.replaceEnd - r.replaceStart, r.replacement);
    // The marker goes in after the replacement because r.caret counts in the edited text. For a
    // backspace in "()" the range 0 to 2 is emptied first and the marker lands at 0.
    out.insert(r.caret, u'|');
    return out;
}

} // namespace

TEST(EditorInputAssist, KeyPressTable)
{
    struct Case {
        const char* name;
        QString text;
        // The anchor may lie after the caret, as in a selection made backwards.
        int anchor;
        int caret;
        QString typed;
        int key;
        int modifiers;
        bool overwrite;
        bool pairing;
        // Three outcomes are told apart: applied means take the edit, consumed alone means swallow
        // the key with no edit, and neither leaves the key to the editor core.
        bool applied;
        bool consumed;
        QString after; // with "|" at the caret; ignored when not applied
        // Null when no completion is to open. After an h it is the square bracket, since the
        // candidates are bracketed durations.
        QChar opener;
    };
    // In the selection row, anchor 2 and caret 1 select the "h" of "1h,". The pair replaces it,
    // giving "1[]," with the caret at 2 between the brackets.
    const QList<Case> cases = {
        { "pairs a parenthesis", u"1,"_s, 2, 2, u"("_s, Qt::Key_ParenLeft, 0, false, true, true, false, u"1,(|)"_s,
            u'(' },
        { "pairs a bracket over a selection", u"1h,"_s, 2, 1, u"["_s, Qt::Key_BracketLeft, 0, false, true, true, false,
            u"1[|],"_s, u'[' },
        { "pairs a brace", QString(), 0, 0, u"{"_s, Qt::Key_BraceLeft, 0, false, true, true, false, u"{|}"_s, u'{' },
        { "skips over a closer", u"[4:1]"_s, 4, 4, u"]"_s, Qt::Key_BracketRight, 0, false, true, true, false,
            u"[4:1]|"_s, QChar() },
        { "bracket before a bracket steps over it", u"1h[4:1]"_s, 2, 2, u"["_s, Qt::Key_BracketLeft, 0, false, true,
            true, false, u"1h[|4:1]"_s, u'[' },
        { "empty pair backspace", u"()"_s, 1, 1, QString(), Qt::Key_Backspace, 0, false, true, true, false, u"|"_s,
            QChar() },
        { "backspace with a selection goes to the core", u"()"_s, 0, 1, QString(), Qt::Key_Backspace, 0, false, true,
            false, false, QString(), QChar() },
        { "backspace in overwrite goes to the core", u"()"_s, 1, 1, QString(), Qt::Key_Backspace, 0, true, true, false,
            false, QString(), QChar() },
        { "backspace without pairing goes to the core", u"()"_s, 1, 1, QString(), Qt::Key_Backspace, 0, false, false,
            false, false, QString(), QChar() },
        { "return is a line feed", u"1,2"_s, 2, 2, u"\r"_s, Qt::Key_Return, 0, false, true, true, false, u"1,\n|2"_s,
            QChar() },
        { "ctrl+return is a line feed over the selection", u"1,2"_s, 0, 2, u"\r"_s, Qt::Key_Return, Qt::ControlModifier,
            false, true, true, false, u"\n|2"_s, QChar() },
        { "return in overwrite is a line feed", u"1"_s, 1, 1, u"\r"_s, Qt::Key_Enter, Qt::KeypadModifier, true, false,
            true, false, u"1\n|"_s, QChar() },
        { "alt+return is not applied", u"1"_s, 1, 1, u"\r"_s, Qt::Key_Return, Qt::AltModifier, false, true, false,
            false, QString(), QChar() },
        { "meta with a character is consumed", u"1"_s, 1, 1, u"a"_s, Qt::Key_A, Qt::MetaModifier, false, true, false,
            true, QString(), QChar() },
        { "ctrl+meta is not consumed", u"1"_s, 1, 1, u"a"_s, Qt::Key_A, Qt::MetaModifier | Qt::ControlModifier, false,
            true, false, false, QString(), QChar() },
        { "overwrite falls through unconverted", u"1"_s, 1, 1, u"\uFF08"_s, Qt::Key_ParenLeft, 0, true, true, false,
            false, QString(), QChar() },
        { "pairing off inserts the corrected character", u"1"_s, 1, 1, u"\uFF08"_s, Qt::Key_ParenLeft, 0, false, false,
            true, false, u"1(|"_s, QChar() },
        { "full-width parenthesis pairs", QString(), 0, 0, u"\uFF08"_s, Qt::Key_ParenLeft, 0, false, true, true, false,
            u"(|)"_s, u'(' },
        { "lenticular bracket pairs", QString(), 0, 0, u"\u3010"_s, 0, 0, false, true, true, false, u"[|]"_s, u'[' },
        { "h opens bracketed durations", u"1"_s, 1, 1, u"h"_s, Qt::Key_H, 0, false, true, true, false, u"1h|"_s, u'[' },
        { "full-width h opens bracketed durations", u"1"_s, 1, 1, u"\uFF48"_s, Qt::Key_H, 0, false, true, true, false,
            u"1h|"_s, u'[' },
        { "h before a bracket opens nothing", u"1[4:1]"_s, 1, 1, u"h"_s, Qt::Key_H, 0, false, true, true, false,
            u"1h|[4:1]"_s, QChar() },
        { "plain digit is inserted", u"1,"_s, 2, 2, u"2"_s, Qt::Key_2, 0, false, true, true, false, u"1,2|"_s,
            QChar() },
        { "ctrl+character goes to the core", u"1"_s, 1, 1, u"a"_s, Qt::Key_A, Qt::ControlModifier, false, true, false,
            false, QString(), QChar() },
        { "control character goes to the core", u"1"_s, 1, 1, u"\x01"_s, Qt::Key_A, 0, false, true, false, false,
            QString(), QChar() },
        { "delete goes to the core", u"()"_s, 1, 1, QString(), Qt::Key_Delete, 0, false, true, false, false, QString(),
            QChar() },
    };
    for (const Case& c : cases) {
        EditorKeyInput input;
        input.text = c.text;
        input.anchor = c.anchor;
        input.caret = c.caret;
        input.typedText = c.typed;
        input.key = c.key;
        input.modifiers = c.modifiers;
        input.overwriteMode = c.overwrite;
        input.autoCompletionEnabled = c.pairing;
        // Without a whole BPM the parenthesis rows would have no candidates, and no completion
        // would open for them.
        input.wholeBpm = u"120"_s;
        const SelectionEditResult r = processKeyInput(input);
        EXPECT_EQ(r.applied, c.applied) << c.name;
        EXPECT_EQ(r.consumed, c.consumed) << c.name;
        if (c.applied) {
            EXPECT_EQ(applied(c.text, r), c.after) << c.name;
            // An applied edit leaves no selection behind.
            EXPECT_EQ(r.anchor, r.caret) << c.name;
        }
        EXPECT_EQ(r.openCompletion, !c.opener.isNull()) << c.name;
        if (!c.opener.isNull()) {
            EXPECT_EQ(r.completionOpener, c.opener) << c.name;
            // The completion starts at the new caret, so what is typed from there on is its filter
            // prefix.
            EXPECT_EQ(r.completionAnchor, r.caret) << c.name;
            EXPECT_FALSE(r.completionCandidates.isEmpty()) << c.name;
        }
    }
}

TEST(EditorInputAssist, OpenerListsAndClosingPresence)
{
    EditorKeyInput input;
    input.typedText = u"["_s;
    SelectionEditResult r = processKeyInput(input);
    EXPECT_TRUE(r.closingPresent);
    EXPECT_EQ(r.completionCandidates, (QStringList { u"8:1]"_s, u"4:1]"_s, u"16:3]"_s, u"384:1]"_s }));

    // Only the text changes; the caret is still 0, directly before the bracket.
    input.text = u"[4:1]"_s;
    r = processKeyInput(input);
    EXPECT_FALSE(r.closingPresent) << "stepping over an existing bracket pairs nothing";

    // Resetting the struct clears the text, so the next case starts from empty input again.
    input = {};
    input.typedText = u"h"_s;
    EXPECT_EQ(processKeyInput(input).completionCandidates,
        (QStringList { u"[8:1]"_s, u"[4:1]"_s, u"[16:3]"_s, u"[384:1]"_s }));
    input.completionActive = true;
    EXPECT_FALSE(processKeyInput(input).openCompletion) << "h while a completion is open is a plain letter";

    input = {};
    input.typedText = u"("_s;
    r = processKeyInput(input);
    // The pair is still inserted when there is nothing to offer; just the completion is left out.
    EXPECT_TRUE(r.applied);
    EXPECT_FALSE(r.openCompletion) << "no whole BPM and no BPM in the text";

    input.text = u"(150)"_s;
    // The whole BPM is trimmed and normalised to 120.5 before the closer is added, and it precedes
    // the 150 from the text.
    input.wholeBpm = u" 120.50 "_s;
    EXPECT_EQ(processKeyInput(input).completionCandidates, (QStringList { u"120.5)"_s, u"150)"_s }));
}

TEST(EditorInputAssist, HalfWidthCorrection)
{
    struct Case {
        QString typed;
        QString expected;
    };
    // Ellipses are taken in pairs first and a single leftover also counts: two give one ^, three
    // give two. Characters without a mapping, such as the full-width plus or the white corner
    // brackets, pass through unchanged.
    const QList<Case> cases = {
        { u"\u2026\u2026"_s, u"^"_s },
        { u"\u2026"_s, u"^"_s },
        { u"\u2026\u2026\u2026"_s, u"^^"_s },
        { u"\u3002"_s, u"."_s },
        { u"\u3001"_s, u"/"_s },
        { u"\u3000"_s, u" "_s },
        { u"\uFF11\uFF19"_s, u"19"_s },
        { u"\uFF21\uFF45\uFF58\uFF57"_s, u"Aexw"_s },
        { u"\uFF08\uFF09\uFF3B\uFF3D\uFF5B\uFF5D\uFF0C\uFF0F\uFF40"_s, u"()[]{},/`"_s },
        { u"\u00A5\uFFE5\u00B7"_s, u"$$`"_s },
        { u"\u300A\u300B\u300C\u300D\u3010\u3011"_s, u"<>{}[]"_s },
        { u"\uFF27"_s, u"\uFF27"_s }, // G is no note letter
        { u"\uFF0B\uFF02\uFF06\uFF07\uFF1D\uFF05\uFF3F\uFF3C"_s,
            u"\uFF0B\uFF02\uFF06\uFF07\uFF1D\uFF05\uFF3F\uFF3C"_s },
        { u"\u300E\u300F"_s, u"\u300E\u300F"_s },
        { u"1a"_s, u"1a"_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHalfWidthText(c.typed), c.expected) << c.typed.toStdString();

    // The switch is honoured by convertTypedText; toHalfWidthText takes just the text and converts
    // regardless.
    EditorKeyInput off;
    off.typedText = u"\uFF08"_s;
    off.halfWidthInputEnabled = false;
    EXPECT_EQ(convertTypedText(off), u"\uFF08"_s);
}

TEST(EditorInputAssist, BpmCandidates)
{
    // Values are normalised before comparison, so 120.0 repeats 120 and is dropped. The padded 150
    // is trimmed, abc is no number, and {4} is not in parentheses.
    EXPECT_EQ(
        collectBpmValues(u"(120){4}1,(120.0)2,( 150 )3,(abc),(0.5)"_s), (QStringList { u"120"_s, u"150"_s, u"0.5"_s }));
    EXPECT_EQ(bpmCompletionCandidates(u"150"_s, u"(120)(150)"_s), (QStringList { u"150)"_s, u"120)"_s }))
        << "whole BPM first and never twice";
    // A blank whole BPM adds no entry of its own.
    EXPECT_EQ(bpmCompletionCandidates(u"  "_s, u"(90.125)"_s), QStringList { u"90.125)"_s });
    EXPECT_EQ(bpmCompletionCandidates(u"fast"_s, QString()), QStringList { u"fast)"_s })
        << "a whole BPM that is no number stays as typed";

    struct Case {
        QString in;
        QString out;
    };
    // At most three decimals remain, rounded, so 1.23456 becomes 1.235, and trailing and leading
    // zeros go. Zero and negative numbers pass, as no range is enforced here.
    for (const Case& c : QList<Case> { { u"120.500"_s, u"120.5"_s }, { u"120.000"_s, u"120"_s },
             { u" 0100 "_s, u"100"_s }, { u"0"_s, u"0"_s }, { u"-5"_s, u"-5"_s }, { u"1.23456"_s, u"1.235"_s } })
        EXPECT_EQ(normalizeBpmText(c.in), c.out) << c.in.toStdString();
}

TEST(EditorInputAssist, FilterWithDigitsFallback)
{
    const EditorCompletionCandidates defaults = defaultCompletionCandidates();
    const QStringList durations = durationCompletionCandidates(defaults);
    EXPECT_EQ(filterCompletionCandidates(durations, u"4"_s, defaults, false), QStringList { u"4:1]"_s });
    // The last argument allows the digits fallback, but a real match wins: 16 yields the listed
    // 16:3], not a made-up 16:1].
    EXPECT_EQ(filterCompletionCandidates(durations, u"16"_s, defaults, true), QStringList { u"16:3]"_s });
    // No duration starts with 7, so the fallback joins the digits, the suffix :1 and the closer.
    EXPECT_EQ(filterCompletionCandidates(durations, u"7"_s, defaults, true), QStringList { u"7:1]"_s });
    EXPECT_EQ(filterCompletionCandidates(durations, u"12:"_s, defaults, true), QStringList { u"12:1]"_s });
    // Once a digit follows the colon the fallback no longer applies, and the list is empty.
    EXPECT_TRUE(filterCompletionCandidates(durations, u"12:3"_s, defaults, true).isEmpty());
    EXPECT_TRUE(filterCompletionCandidates(durations, u"7"_s, defaults, false).isEmpty());
    EXPECT_TRUE(filterCompletionCandidates(durations, u"x"_s, defaults, true).isEmpty());
    // An empty prefix keeps the whole list, which is what a completion shows when it has just
    // opened.
    EXPECT_EQ(filterCompletionCandidates(durations, QString(), defaults, false), durations);
    EXPECT_EQ(divisionCompletionCandidates(defaults), (QStringList { u"16}"_s, u"24}"_s, u"32}"_s }));
}
