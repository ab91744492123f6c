/*
 * Pins the wording of findings: how a sentence is chosen from code, language, likelihood and the
 * pieces that are set, and how note labels and category names are translated. The pieces of a
 * MuriFindingText share one string, so a group of checks sets, replaces and clears them in mixed
 * order to show that none disturbs another. The last test covers markers, whose sentence and
 * stored message stand in for each other, and the insertion of a marker into a shared list.
 */
#include "core/chart/analysis/FindingTexts.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

// Pieces left out stay empty, which matters because the presence of a piece can choose the
// sentence. A likelihood of 0 gives the definite wording, 1 the "may" wording where the code has
// one.
muri::MuriFindingText pieces(QString subject, QString other = {}, QString gap = {}, int likelihood = 0)
{
    muri::MuriFindingText text;
    text.setSubject(subject);
    text.setOther(other);
    text.setGap(gap);
    text.likelihood = likelihood;
    return text;
}

} // namespace

TEST(FindingTexts, SentencesByCodeAndLanguage)
{
    muri::MuriFindingText multi = pieces(u"tap 1"_s);
    multi.setNoteList(u"protected tap 1, slide 3-7"_s);
    muri::MuriFindingText multiMay = multi;
    multiMay.likelihood = 1;
    muri::MuriFindingText resolved = pieces(u"slide 1-5"_s, {}, u"40.0 ms"_s);
    resolved.setTolerance(u"250.0 ms"_s);
    // Tolerance without a gap: the sentence with the tolerance needs both, so code 7 falls back to
    // its plain form. Together with the gap-only case this covers the three forms of that code.
    muri::MuriFindingText windowOnly = pieces(u"slide 1-5"_s);
    windowOnly.setTolerance(u"250.0 ms"_s);
    muri::MuriFindingText earlyBy = pieces(u"slide 1-5"_s, u"hold 5h"_s, u"40.0 ms"_s);
    earlyBy.setTolerance(u"250.0 ms"_s);
    muri::MuriFindingText reference = pieces(u"tap 2"_s);
    muri::MuriFindingText referenceDelta = reference;
    referenceDelta.setDelta(u"+12 ms"_s);
    // No subject here: the hand sentence is made from the count and the list alone, and each label
    // in the list is translated by itself, so only the protected third one changes in Chinese.
    muri::MuriFindingText hands;
    hands.setHandCount(u"3"_s);
    hands.setNoteList(u"tap 1, tap 2, protected tap 3x"_s);
    // The pieces contain placeholders themselves. Filling the template one argument after another
    // would replace the %2 inside the subject with the other note; the expected sentence keeps all
    // three as they are.
    muri::MuriFindingText percent = pieces(u"tap %2"_s, u"hold %1"_s, u"%3 ms"_s);

    // Languages are 0 for English, 1 for Chinese and 2 for Japanese; the 7 used near the end
    // stands for an unknown one. Codes without a sentence give an empty string, here 0, 20 and -1.
    struct Case {
        const char* name;
        int code;
        muri::MuriFindingText text;
        int language;
        QString sentence;
    };
    const QList<Case> cases {
        { "no code", 0, pieces(u"tap 1"_s), 0, QString() },
        { "unknown code", 20, pieces(u"tap 1"_s), 0, QString() },
        { "negative code", -1, pieces(u"tap 1"_s), 1, QString() },
        { "start, definite", 1, pieces(u"slide 1-5"_s, {}, u"33.3 ms"_s), 0,
            u"slide 1-5 start will early-judge a following tap, gap 33.3 ms."_s },
        { "start, may", 1, pieces(u"slide 1-5"_s, {}, u"33.3 ms"_s, 1), 0,
            u"slide 1-5 start may early-judge a following tap, gap 33.3 ms."_s },
        { "jump start, Japanese may", 4, pieces(u"slide 1-5"_s, u"protected tap 1x"_s, u"10.0 ms"_s, 1), 2,
            u"slide 1-5 が先行始動し、保護 tap 1x を早入力判定する可能性があります（間隔 10.0 ms）。"_s },
        { "trajectory, Chinese", 5, pieces(u"slide 1-5"_s, u"tap 3"_s, u"5.0 ms"_s), 1,
            u"slide 1-5 运行轨迹会撞到 tap 3，间隔 5.0 ms。"_s },
        { "early-judged has no may-phrasing", 6, pieces(u"slide 1-5"_s, u"hold 5h"_s, u"40.0 ms"_s, 1), 0,
            u"slide 1-5 was early-judged by hold 5h, gap 40.0 ms."_s },
        { "early-judged with tolerance", 6, earlyBy, 0,
            u"slide 1-5 was early-judged by hold 5h 40.0 ms before standard timing, outside the Perfect tolerance "
            u"(250.0 ms for this trace)."_s },
        { "window only, though a tolerance is set", 7, windowOnly, 1, u"slide 1-5 的判定落在临界窗之外。"_s },
        { "resolved early with tolerance", 7, resolved, 2,
            u"slide 1-5 は標準判定より 40.0 ms 早く判定され、Perfect 許容幅（この軌道は 250.0 ms）を超えています。"_s },
        { "resolved with a gap only", 7, pieces(u"slide 1-5"_s, {}, u"40.0 ms"_s), 0,
            u"slide 1-5 resolved outside its critical window, gap 40.0 ms."_s },
        { "multi-touch, Chinese list", 8, multi, 1, u"保护 tap 1, slide 3-7 构成多押。"_s },
        { "multi-touch, Chinese may", 8, multiMay, 1, u"保护 tap 1, slide 3-7 有可能被认为是多押。"_s },
        { "multi-touch without a list uses the subject", 8, pieces(u"protected tap 1"_s), 2,
            u"保護 tap 1 が多点押しを構成します。"_s },
        { "same position", 9, pieces(u"tap 3"_s, u"hold 3h"_s), 0,
            u"tap 3 and same-position hold 3h formed overlap."_s },
        { "overlap at the position", 10, pieces(u"tap 3"_s), 1, u"tap 3 在相同位置构成叠键。"_s },
        { "reference only", 18, reference, 2, u"静的参照：tap 2"_s },
        { "reference with delta", 18, referenceDelta, 0, u"Static reference from tap 2, Δ +12 ms"_s },
        { "hands", 19, hands, 1, u"运行时手部动作形成了 3 手多押：tap 1, tap 2, 保护 tap 3x"_s },
        { "other language reads as English", 16, pieces(u"protected slide 1-5"_s), 7,
            u"Slide protected slide 1-5 was cleared earlier than its normal judge timing."_s },
        { "pieces are filled once", 3, percent, 0, u"tap %2 start will early-judge hold %1, gap %3 ms."_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(muri::localizeFindingText(c.code, c.text, c.language), c.sentence) << c.name;
}

TEST(FindingTexts, PiecesShareOneString)
{
    using Text = muri::MuriFindingText;
    // Reads all pieces at once, so that each check also shows that the pieces not just touched
    // kept their text.
    const auto all = [](const Text& text) {
        return QStringList { text.subject(), text.other(), text.gap(), text.tolerance(), text.delta(),
            text.handCount(), text.noteList() };
    };
    // Set in any order, replaced, cleared: each piece reads back alone.
    Text text;
    // Starts with the note list, the last piece in the reading order above, so the pieces set
    // after it have to find their place in front of it.
    text.setNoteList(u"tap 1, tap 2"_s);
    text.setSubject(u"tap 1"_s);
    text.setGap(u"40.0 ms"_s);
    EXPECT_EQ(all(text), (QStringList { u"tap 1"_s, {}, u"40.0 ms"_s, {}, {}, {}, u"tap 1, tap 2"_s }));
    // A longer subject and a shorter gap change the lengths around the note list, which must still
    // read back whole.
    text.setSubject(u"protected slide 1-5 with a longer label"_s);
    text.setGap(u"5.0 ms"_s);
    text.setOther(u"hold 5h"_s);
    EXPECT_EQ(all(text),
        (QStringList { u"protected slide 1-5 with a longer label"_s, u"hold 5h"_s, u"5.0 ms"_s, {}, {}, {},
            u"tap 1, tap 2"_s }));
    text.setGap({});
    text.setSubject(u""_s);
    EXPECT_EQ(all(text), (QStringList { {}, u"hold 5h"_s, {}, {}, {}, {}, u"tap 1, tap 2"_s }));

    // The same pieces compare equal whatever the order they were set in.
    Text other;
    other.setOther(u"hold 5h"_s);
    other.setNoteList(u"tap 1, tap 2"_s);
    EXPECT_EQ(text, other);
    other.likelihood = 1;
    EXPECT_NE(text, other);
    // With the last two pieces cleared, the text must equal one that was never filled; its
    // likelihood was never changed, so that field agrees as well.
    text.setOther({});
    text.setNoteList({});
    EXPECT_EQ(text, Text {}) << "no piece left holds nothing";

    // A piece taken from the text itself, characters that look like lengths,
    // and a piece longer than one length character holds.
    Text odd;
    // Four UTF-16 units, with 0 and 0xffff among them. Pieces must be found by their recorded
    // lengths and not by searching for a separator, or such a subject would be cut.
    odd.setSubject(u"a"_s + QChar(0) + u"b"_s + QChar(0xffff));
    // The argument comes out of the same text that is being changed, so the setter must not lose
    // it while it rebuilds the shared string.
    odd.setOther(odd.piece(Text::Subject));
    // That makes 70001 characters, past the 65535 that one 16-bit character can count. The hand
    // count set afterwards must leave the long list intact.
    const QString longList = QString(70000, u'x') + u"!"_s;
    odd.setNoteList(longList);
    odd.setHandCount(u"3"_s);
    EXPECT_EQ(odd.other(), odd.subject());
    EXPECT_EQ(odd.subject().size(), 4);
    EXPECT_EQ(odd.noteList(), longList);
    EXPECT_EQ(odd.handCount(), u"3"_s);
    // PieceCount is one past the last piece and reads as null, not as text from the end of the
    // string.
    EXPECT_TRUE(odd.piece(Text::PieceCount).isNull());
    // A marker holds one string for all its texts.
    static_assert(sizeof(Text) == 32);
    // These sizes stop the build when a field is added. Where a QString takes 24 bytes, 32 leaves
    // room for the likelihood but not for a second string.
    static_assert(sizeof(vorlane::runtime::ValidationMarker) == 88);
}

TEST(FindingTexts, NoteLabelsAndCategories)
{
    EXPECT_EQ(muri::localizeNoteLabel(u"protected tap 2"_s, 0), u"protected tap 2"_s);
    // The prefix is matched whatever its case and the spaces around the label are dropped before
    // it is translated.
    EXPECT_EQ(muri::localizeNoteLabel(u" PROTECTED tap 2 "_s, 1), u"保护 tap 2"_s);
    EXPECT_EQ(muri::localizeNoteLabel(u"tap 2"_s, 2), u"tap 2"_s);
    EXPECT_EQ(muri::localizeNoteLabelList(u"tap 1, , tap 2"_s, 1), u"tap 1, tap 2"_s);
    // English hands the list back untouched, empty entry included; the Chinese call above splits
    // it, drops the empty entry and joins the rest again.
    EXPECT_EQ(muri::localizeNoteLabelList(u"tap 1, , tap 2"_s, 0), u"tap 1, , tap 2"_s);

    EXPECT_EQ(muri::categoryLabel(muri::SlideTooFast, 1), u"内无"_s);
    EXPECT_EQ(muri::categoryLabel(muri::MultiTouch, 0), u"Multi-touch"_s);
    // An unknown language reads as Chinese here, unlike the sentences, where it reads as English.
    // An unknown kind gets the general label of its language, while issueKindLabel returns nothing
    // for it.
    EXPECT_EQ(muri::categoryLabel(muri::Overlap, 3), u"叠键"_s);
    EXPECT_EQ(muri::categoryLabel(5, 0), u"Muri"_s);
    EXPECT_EQ(muri::categoryLabel(-1, 1), u"无理"_s);
    EXPECT_TRUE(muri::issueKindLabel(5).isEmpty());
    // Without a loaded catalogue the ids come back, each kind its own; the
    // texts live in the .ts files.
    const QStringList kindIds = { u"validation.muri.kind.slide_too_fast"_s, u"validation.muri.kind.slide_head_tap"_s,
        u"validation.muri.kind.tap_on_slide"_s, u"validation.muri.kind.overlap"_s,
        u"validation.muri.kind.multi_touch"_s };
    for (int kind = 0; kind < kindIds.size(); ++kind)
        EXPECT_EQ(muri::issueKindLabel(kind), kindIds.at(kind)) << kind;
    EXPECT_TRUE(muri::issueKindLabel(-1).isEmpty());

    EXPECT_EQ(muri::findingLanguageFor(u"zh_CN"_s), muri::Chinese);
    EXPECT_EQ(muri::findingLanguageFor(u"ja"_s), muri::Japanese);
    // The locale name is matched with its case, so an upper-case ZH is not taken for Chinese and
    // ends up as English.
    EXPECT_EQ(muri::findingLanguageFor(u"ZH"_s), muri::English);
}

TEST(FindingTexts, MarkerTextFallsBackToTheStoredMessage)
{
    vorlane::runtime::ValidationMarker marker;
    marker.text.setMessage(u"stored"_s);
    // The marker still has its default code, which has no sentence, so the stored message is shown
    // in whatever language it was written.
    EXPECT_EQ(muri::markerFindingText(marker, 1), u"stored"_s);
    marker.textCode = muri::SamePositionOverlap;
    marker.text = pieces(u"tap 3"_s, u"touch A3"_s);
    // The message is kept inside the text, so assigning new pieces on the line before dropped it
    // and it has to be set again.
    marker.text.setMessage(u"stored"_s);
    EXPECT_EQ(muri::markerFindingText(marker, 1), u"tap 3 与相同位置的 touch A3 构成叠键。"_s);
    // The two readers differ in what they prefer: markerFindingText takes the sentence for the
    // code first, markerMessage the stored message.
    EXPECT_EQ(muri::markerMessage(marker), u"stored"_s);
    marker.text.setMessage({});
    EXPECT_EQ(muri::markerMessage(marker), u"tap 3 and same-position touch A3 formed overlap."_s)
        << "a marker without a stored message reads its English sentence";

    QList<vorlane::runtime::ValidationMarker> markers(2);
    markers[0].line = 1;
    markers[1].line = 2;
    // Copying a QList shares its data until one side is changed, so the insertion below has to
    // detach first. The line numbers 1 and 2 show that the new marker went between the old ones.
    const QList<vorlane::runtime::ValidationMarker> shared = markers;
    vorlane::runtime::emplaceValidationMarker(markers, 1, marker);
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers.at(1), marker);
    EXPECT_EQ(markers.at(2).line, 2);
    EXPECT_EQ(shared.size(), 2) << "a shared list is copied, not changed";
}
