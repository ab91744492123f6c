/*
 * Turns notes, judge actions and targets into short English labels, and gives them source keys
 * that can be put in order. Keys are resolved through a MuriNoteKeyIndex: a label lookup reads
 * from the slot whether a key names a note or its star head, then hands over to the note label
 * functions. Button and touch labels come from tables built on first use, with a slower path for
 * positions and areas outside them; slide labels are cached per thread. The source key functions
 * all go through one constructor, and two comparison functions share one ordering rule.
 */
#include "core/chart/analysis/NoteLabels.h"

#include "common/TextExcerpt.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/NoteKeys.h"
#include "task/CancellationScope.h"

#include <array>
#include <tuple>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

QString wordWithSuffix(const QString& word, const QString& suffix)
{
    return suffix.isEmpty() ? word : word + u' ' + suffix;
}

// pos, then "x" when ex, then "h" for holds; empty without a position.
QString buttonSuffix(const QString& pos, bool ex, bool hold)
{
    if (pos.isEmpty())
        return {};
    QString suffix = pos;
    if (ex)
        suffix += u'x';
    if (hold)
        suffix += u'h';
    return suffix;
}

} // namespace

QString buttonNumberText(qint32 position)
{
    // Any position outside 1..8 yields an empty string, which makes the suffix builder drop the
    // whole suffix, including the ex and hold letters.
    static const QString numbers[8] = { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s };
    return position >= 1 && position <= 8 ? numbers[position - 1] : QString();
}

QString protectedLabel(bool ex, const QString& label)
{
    return ex ? u"protected "_s + label : label;
}

namespace {

// A tap or hold label on a button; those on buttons 1..8 come from a table
// built once.
QString buttonLabel(bool hold, bool ex, qint32 position)
{
    // The table and the fallback below share this builder, so a label reads the same whichever
    // path makes it.
    const auto build = [](bool hold, bool ex, qint32 position) {
        return protectedLabel(
            ex, wordWithSuffix(hold ? u"hold"_s : u"tap"_s, buttonSuffix(buttonNumberText(position), ex, hold)));
    };
    // The index is 16 for a hold, plus 8 for ex, plus position - 1, and the loop undoes exactly
    // that sum. An ex hold on button 3 sits at 16 + 8 + 2 = 26 and reads "protected hold 3xh". The
    // lookup below must keep the same layout.
    static const std::array<QString, 32> buttons = [&build] {
        std::array<QString, 32> table;
        for (int i = 0; i < 32; ++i)
            table[std::size_t(i)] = build(i >= 16, (i / 8) % 2 == 1, qint32(i % 8) + 1);
        return table;
    }();
    if (position >= 1 && position <= 8)
        return buttons[std::size_t((hold ? 16 : 0) + (ex ? 8 : 0) + position - 1)];
    // Reached only for a position off the buttons, where the label has no number: "hold", or
    // "protected hold" when ex.
    return build(hold, ex, position);
}

QString buildStarLabel(bool ex, qint32 position)
{
    return protectedLabel(ex, wordWithSuffix(u"star"_s, buttonSuffix(buttonNumberText(position), ex, false)));
}

// A touch or touch-hold label of an area written as the stage names it
// ("A1".."E8", "C"), from a table built once; -1 for other names.
qsizetype touchLabelSlot(const QString& area)
{
    if (area.size() == 1)
        return area.at(0) == u'C' ? 32 : -1;
    if (area.size() != 2)
        return -1;
    const char16_t letter = area.at(0).unicode();
    const char16_t digit = area.at(1).unicode();
    // Four rings of eight fill slots 0..31, so "D5" is 2 * 8 + 4 = 20, and C, which has no ring
    // here, takes slot 32. The match is exact: a lower-case or padded name gets -1 and goes to the
    // builder, which trims and upper-cases it.
    const qsizetype ring = letter == u'A' ? 0 : letter == u'B' ? 1 : letter == u'D' ? 2 : letter == u'E' ? 3 : -1;
    if (ring < 0 || digit < u'1' || digit > u'8')
        return -1;
    return ring * 8 + qsizetype(digit - u'1');
}

QString buildTouchLabel(bool hold, const QString& area)
{
    return wordWithSuffix(hold ? u"touch-hold"_s : u"touch"_s, trimmedUpper(area));
}

QString touchLabel(bool hold, const QString& area)
{
    // Two blocks of 33 labels, touches first and touch-holds from 33 on, each laid out as
    // touchLabelSlot numbers them. "touch-hold D5" is therefore at 33 + 20 = 53.
    static const std::array<QString, 66> labels = [] {
        std::array<QString, 66> table;
        const char16_t letters[4] = { u'A', u'B', u'D', u'E' };
        for (int k = 0; k < 2; ++k) {
            for (int ring = 0; ring < 4; ++ring) {
                for (int digit = 0; digit < 8; ++digit) {
                    // The array has no terminating zero, so the string must be made with the
                    // explicit length 2.
                    const QChar name[2] = { QChar(letters[ring]), QChar(char16_t(u'1' + digit)) };
                    table[std::size_t(k * 33 + ring * 8 + digit)] = buildTouchLabel(k == 1, QString(name, 2));
                }
            }
            table[std::size_t(k * 33 + 32)] = buildTouchLabel(k == 1, u"C"_s);
        }
        return table;
    }();
    const qsizetype slot = touchLabelSlot(area);
    return slot >= 0 ? labels[std::size_t((hold ? 33 : 0) + slot)] : buildTouchLabel(hold, area);
}

// The text a slide's label shows before it is shortened.
QString slideLabelSource(const TimelineNoteMarker& note)
{
    QString text = note.slide().slideText.trimmed();
    // The written text is preferred, then the shape key, then the two positions, as in "1->5", so
    // the result is never empty.
    if (text.isEmpty())
        text = note.slide().shapeKey().trimmed();
    if (text.isEmpty())
        text = u"%1->%2"_s.arg(note.startPosition).arg(note.endPosition);
    return text;
}

// "slide " or "wifi " and the slide's text, made once per distinct text on
// this thread: a chart writes a few slide texts many times over, and the
// labels kept of them then share one string each.
QString slideLikeLabel(bool wifi, const TimelineNoteMarker& note)
{
    // One cache for slides and one for wifis, because the stored label already contains the prefix
    // word. Being per thread, they need no lock.
    thread_local std::array<QHash<QString, QString>, 2> made;
    QHash<QString, QString>& labels = made[wifi ? 1 : 0];
    const QString text = slideLabelSource(note);
    const auto found = labels.constFind(text);
    if (found != labels.constEnd())
        return found.value();
    // Bounds the memory of a long-lived thread by dropping the whole cache at 4096 texts. Labels
    // already handed out stay valid, since each QString keeps its own reference to its data.
    if (labels.size() >= 4096)
        labels.clear();
    QString label = (wifi ? u"wifi "_s : u"slide "_s) + textExcerpt(text);
    // The text is kept as a copy of its own: the note's may share a larger block.
    labels.insert(QString(text.constData(), text.size()), label);
    return label;
}

} // namespace

MuriSourceKey makeSourceKey(double time, qint32 seq, qint32 line, qint32 column)
{
    // A negative sequence number becomes INT_MAX, so a note without one sorts after numbered notes
    // at the same time instead of before them.
    return { true, time, seq < 0 ? INT_MAX : seq, line, column };
}

QString trimmedUpper(const QString& text)
{
    return text.trimmed().toUpper();
}

// The index behind the result points into the given notes and keys, so both must outlive the
// lookup and stay unchanged. The same holds for the two builders below. Each call builds a
// separate index; lookups meant to share one can be constructed from the same index pointer.
MuriNotesByKey buildNotesByKey(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys)
{
    return MuriNotesByKey(std::make_shared<const MuriNoteKeyIndex>(notes, keys, nullptr));
}

MuriNoteLabels buildNoteLabelMap(
    const QList<TimelineNoteMarker>& notes, const QList<QString>* keys, const MuriSlideHeadStarKeys* starKeys)
{
    return MuriNoteLabels(std::make_shared<const MuriNoteKeyIndex>(notes, keys, starKeys));
}

MuriHeadStarKeys buildHeadStarNoteKeyMap(
    const QList<TimelineNoteMarker>& notes, const QList<QString>* keys, const MuriSlideHeadStarKeys* starKeys)
{
    return MuriHeadStarKeys(std::make_shared<const MuriNoteKeyIndex>(notes, keys, starKeys));
}

QString MuriNoteLabels::value(const QString& key) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    // Odd slots belong to star keys and even ones to identity keys. For the note at position 5,
    // slot 11 gives the star's label and slot 10 the label of the note itself.
    return slot >= 0 ? noteLabel(m_index->noteAt(slot), slot % 2 == 1) : QString();
}

QString noteLabel(const TimelineNoteMarker& note, bool headStar)
{
    const bool slideLike = note.kind == u"slide"_s || note.kind == u"wifi"_s;
    // The star request counts only for slides and wifis; other kinds fall through to their usual
    // label. A kind matched by no branch is returned as it stands.
    if (headStar && slideLike)
        return starLabel(note);
    if (note.kind == u"tap"_s || note.kind == u"hold"_s) {
        return buttonLabel(note.kind == u"hold"_s, note.isEx, note.startPosition);
    }
    if (note.kind == u"touch"_s || note.kind == u"touch_hold"_s)
        return touchLabel(note.kind != u"touch"_s, note.touchArea);
    if (note.kind == u"slide"_s)
        return slideLikeLabel(false, note);
    if (note.kind == u"wifi"_s)
        return slideLikeLabel(true, note);
    return note.kind;
}

QString starLabel(const TimelineNoteMarker& note)
{
    static const std::array<QString, 16> stars = [] {
        std::array<QString, 16> table;
        for (int i = 0; i < 16; ++i)
            table[std::size_t(i)] = buildStarLabel(i >= 8, qint32(i % 8) + 1);
        return table;
    }();
    const qint32 position = note.startPosition;
    // Protection is read from exHead, not isEx, because the label describes the head alone. An ex
    // head on button 4 is entry 8 + 3 = 11, "protected star 4x".
    if (position >= 1 && position <= 8)
        return stars[std::size_t((note.exHead ? 8 : 0) + position - 1)];
    return buildStarLabel(note.exHead, position);
}

QString slideLabelText(const TimelineNoteMarker& note)
{
    return textExcerpt(slideLabelSource(note));
}

QString areaButtonNumber(const QString& area)
{
    const QString name = trimmedUpper(area);
    // "b3" gives "3" after upper-casing, while "C" has no second character and gives an empty
    // string.
    if (name.size() >= 2 && name.at(1) >= u'1' && name.at(1) <= u'8')
        return name.mid(1);
    return {};
}

QString kindWord(const QString& kind)
{
    const QString word = kind.trimmed().toLower();
    if (word.isEmpty())
        return u"tap"_s;
    if (word == u"touch_hold"_s)
        return u"touch-hold"_s;
    if (word == u"touch_group"_s)
        return u"touch"_s;
    return word;
}

QString actionLabel(const MuriJudgeAction& action)
{
    // The note's own button wins; the action's area is used only when there is no note or its
    // position is not 1..8. It is a lambda so that the touch and remaining branches never compute
    // it.
    const auto position = [&] {
        if (action.note && action.note->startPosition >= 1 && action.note->startPosition <= 8)
            return buttonNumberText(action.note->startPosition);
        return areaButtonNumber(action.area());
    };
    // Tested before the kind, so a star head is called a star whatever kind the action carries.
    if (action.starHead)
        return protectedLabel(action.isEx, wordWithSuffix(u"star"_s, buttonSuffix(position(), action.isEx, false)));
    const QString kind = action.kind().trimmed().toLower();
    if (kind == u"tap"_s || kind == u"hold"_s) {
        const QString label
            = wordWithSuffix(kindWord(kind), buttonSuffix(position(), action.isEx, kind == u"hold"_s));
        return protectedLabel(action.isEx, label);
    }
    if (kind == u"touch"_s || kind == u"touch_hold"_s)
        return touchLabel(kind == u"touch_hold"_s, action.area());
    return kindWord(kind);
}

QString targetLabel(
    const MuriNoteTarget& target, const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys)
{
    // A non-empty result does two jobs: it is the identity key that finds the slide, and it shows
    // that the target was the star head. Other keys are looked up unchanged.
    const QString mapped = headStarNoteKeys.value(target.key());
    const QString& lookup = mapped.isEmpty() ? target.key() : mapped;
    return targetLabelOf(target, notesByKey.value(lookup), !mapped.isEmpty());
}

QString targetLabelOf(const MuriNoteTarget& target, const TimelineNoteMarker* note, bool headStar)
{
    if (note) {
        if (headStar)
            return noteLabel(*note, true);
        // A tap target is named without its ex state: an ex tap on button 3 reads "tap 3" here,
        // but "protected tap 3x" from noteLabel. Other kinds keep the full label.
        if (note->kind == u"tap"_s) {
            const qint32 position = note->startPosition;
            return position >= 1 && position <= 8 ? buttonLabel(false, false, position) : u"tap"_s;
        }
        return noteLabel(*note, false);
    }
    const QString word = kindWord(target.kind());
    return word.isEmpty() ? u"note"_s : word;
}

QString resolveLabel(const MuriNoteLabels& labels, const QString& key, const QString& fallback)
{
    // The label is tried first, then the fallback, then a fixed phrase, so callers always get
    // visible text.
    QString label = labels.value(key).trimmed();
    if (label.isEmpty())
        label = fallback.trimmed();
    if (label.isEmpty())
        label = u"source note"_s;
    return label;
}

QString resolveNoteLabel(const MuriNoteLabels& noteLabels, const MuriHeadStarKeys& headStarNoteKeys,
    const QString& key, const QString& fallback)
{
    // A star key is first turned into its slide's identity key, so the result names the slide,
    // whereas resolveLabel given the star key directly names the star. A key that is not a star
    // key passes through as its own fallback.
    return resolveLabel(noteLabels, headStarNoteKeys.value(key, key), fallback);
}

MuriFindingText makeGapFindingText(int likelihood, const QString& subject, const QString& other, double gapMs)
{
    MuriFindingText text;
    text.setSubject(subject);
    text.setOther(other);
    text.setGap(u"%1 ms"_s.arg(gapMs, 0, 'f', 1));
    text.likelihood = likelihood;
    return text;
}

MuriSourceKey actionSourceKey(const MuriJudgeAction& action)
{
    return makeSourceKey(action.time, action.seq, action.sourceLine, action.sourceColumn);
}

MuriSourceKey triggerSourceKey(
    const MuriTriggerEvent& event, const MuriNoteRefs& noteRefs, const MuriHeadStarKeys& headStarNoteKeys)
{
    if (event.noteKey.isEmpty())
        return {};
    // Mapping a star key to the identity key gives a star head and its slide the same source
    // position, as their note entries can differ in column.
    const std::optional<NoteRef> it = noteRefs.find(headStarNoteKeys.value(event.noteKey, event.noteKey));
    // The note's position is preferred; the event's own is used when the key is unknown or the
    // note has no sequence number.
    if (it && it->seq >= 0)
        return makeSourceKey(it->time, it->seq, it->line, it->column);
    return makeSourceKey(event.time, event.seq, event.line, event.column);
}

MuriSourceKey noteKeySourceKey(
    const QString& key, const MuriNoteRefs& noteRefs, const MuriHeadStarKeys& headStarNoteKeys)
{
    if (key.isEmpty())
        return {};
    const std::optional<NoteRef> it = noteRefs.find(headStarNoteKeys.value(key, key));
    if (!it)
        return {};
    MuriSourceKey source = makeSourceKey(it->time, it->seq, it->line, it->column);
    // Validity must be set from the original number, because makeSourceKey has marked the key
    // valid and replaced a negative number with INT_MAX.
    source.valid = it->seq >= 0;
    return source;
}

MuriSourceKey noteSourceKey(const TimelineNoteMarker& note)
{
    return makeSourceKey(note.time, note.insertionIndex, note.sourceLine, note.sourceColumn);
}

MuriSourceKey targetSourceKey(const MuriNoteTarget& target)
{
    return makeSourceKey(target.start, target.seq, target.line, target.column);
}

MuriSourceKey earlierSourceKey(const MuriSourceKey& a, const MuriSourceKey& b)
{
    if (!b.valid)
        return a;
    if (!a.valid)
        return b;
    // Times within 1e-6 count as equal, and sequence, line and column then decide. With a at 1.0
    // and sequence 7, and b at 1.0000004 and sequence 3, b is returned although its time is
    // slightly later. A full tie returns a.
    if (b.time + 1e-6 < a.time)
        return b;
    if (a.time + 1e-6 < b.time)
        return a;
    if (std::tie(b.seq, b.line, b.column) < std::tie(a.seq, a.line, a.column))
        return b;
    return a;
}

// A strict test: equal keys, or two invalid ones, give false, and a valid key precedes an invalid
// one. It agrees with earlierSourceKey, which returns b exactly when b is earlier than a by this
// test, so the tolerance and tie order must change in both together.
bool isEarlierSource(const MuriSourceKey& a, const MuriSourceKey& b)
{
    if (!a.valid)
        return false;
    if (!b.valid)
        return true;
    if (a.time + 0.000001 < b.time)
        return true;
    if (b.time + 0.000001 < a.time)
        return false;
    return std::tie(a.seq, a.line, a.column) < std::tie(b.seq, b.line, b.column);
}

} // namespace vorlane::muri
