/*
 * Rewrites a selected range of chart text measure by measure. normalizeChartSelectionText grows
 * the range to whole steps, replays the text before it to learn meter, divisor and place in the
 * measure, and hands both to normalizeBody. There the selection is validated, MeasureBuilder cuts
 * it into records, placeStepsWithoutComma finds a place for notes without a comma, and the records
 * are rendered to lines. Positions are fractions, and timing beyond the set bounds ends in an
 * error instead of a rounded result. The result carries the grown range, which is the one its text
 * replaces.
 */
#include "core/chart/transform/ChartNormalization.h"

#include "common/OperationScope.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/transform/ChartNormalizationGrid.h"
#include "core/chart/transform/ChartNormalizationNotes.h"
#include "core/chart/transform/selection/FitReplacement.h"

#include <QStringList>

#include <algorithm>

namespace vorlane::chart_transform {

using namespace detail;

namespace {

bool readsAsNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

bool readsAsPositiveInteger(const QString& text, qint32* value)
{
    bool ok = false;
    // Texts such as "#0.5", "0" and "4.0" fail, and *value then stays as it was.
    const qint32 v = text.toInt(&ok, 10);
    if (!ok || v <= 0)
        return false;
    *value = v;
    return true;
}

bool startsDirective(const QString& line, qsizetype i)
{
    // Near the end of the line mid() returns fewer characters, so no bounds check is needed.
    return line.mid(i, 4) == QLatin1String("<HS*");
}

bool startsComment(const QString& line, qsizetype i)
{
    return i + 1 < line.size() && line[i] == u'|' && line[i + 1] == u'|';
}

// Lines at "\n", each without one trailing "\r".
QStringList chartLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// Whether the text after the selection relies on the divisor in force at its end.
bool needsDivisorRestore(const QString& after)
{
    qsizetype i = 0;
    // Comments hold no steps: notes on the lines after them still count.
    while (i < after.size() && (after[i].isSpace() || startsComment(after, i))) {
        if (startsComment(after, i)) {
            // Lands on the line break, which the ++i below steps over.
            i = after.indexOf(u'\n', i);
            if (i < 0)
                return false;
        }
        ++i;
    }
    // Nothing follows, or the text sets a divisor of its own.
    if (i == after.size() || after[i] == u'{')
        return false;
    // An "E" with just blanks behind it on its line ends the chart; "E1" is a note and needs the
    // divisor.
    if (after[i] == u'E' || after[i] == u'e') {
        qsizetype j = i + 1;
        while (j < after.size() && after[j] != u'\n' && after[j].isSpace())
            ++j;
        if (j == after.size() || after[j] == u'\n')
            return false;
    }
    // A BPM mark or hi-speed change also ends up here, because steps may follow it under the old
    // divisor.
    return true;
}

bool meterWithinBounds(qint32 numerator, qint32 denominator)
{
    // Checks the upper bounds; values below 1 are raised to 1 where the builder stores a meter.
    return numerator <= kMeterLimit && denominator <= kMeterLimit;
}

// Where a position lies in the step that holds it.
struct StepPlace {
    qsizetype stepStart = 0; // after the comma that ends the step before
    bool notesBefore = false; // note text between stepStart and the position
    qsizetype groupStart = -1; // the comment, mark or duration the position is inside
    QChar group; // "|" for a comment, else the opening bracket
};

// Closer of the bracket group opening at i on its line, or -1.
qsizetype groupCloser(const QString& text, qsizetype i, qsizetype lineEnd)
{
    const QChar c = text[i];
    const QChar closer = c == u'(' ? u')' : (c == u'{' ? u'}' : (c == u'[' ? u']' : u'>'));
    // For a hi-speed change the search starts behind "<HS*". A closer on a later line does not
    // count, since a group has to end on its own line.
    const qsizetype close = text.indexOf(closer, c == u'<' ? i + 4 : i + 1);
    return close >= 0 && close < lineEnd ? close : -1;
}

qsizetype lineEndFrom(const QString& text, qsizetype i)
{
    const qsizetype end = text.indexOf(u'\n', i);
    return end < 0 ? text.size() : end;
}

// Reads a text from its start and tells where positions, asked in
// ascending order, lie in their steps; each character is read once.
class StepScanner {
public:
    // The scanner keeps a reference, so the text has to outlive it.
    explicit StepScanner(const QString& text)
        : m_text(text)
    {
    }

    // For "1,2h[4:1],3" and position 6, the comma sets the step start to 2, "2h" counts as notes,
    // and the "[" at 4 closes at 8. The answer is step start 2, notes before, group start 4.
    StepPlace placeOf(qsizetype position)
    {
        while (m_i < position) {
            // m_lineEnd starts at -1, so the first character already takes this branch.
            if (m_i > m_lineEnd) {
                m_lineEnd = lineEndFrom(m_text, m_i);
                // An end marker line holds no notes.
                if (simai::isEndMarker(QStringView(m_text).mid(m_i, m_lineEnd - m_i))) {
                    m_i = m_lineEnd + 1;
                    continue;
                }
            }
            const QChar c = m_text[m_i];
            if (startsComment(m_text, m_i) || c == u'(' || c == u'{' || c == u'['
                || (c == u'<' && startsDirective(m_text, m_i))) {
                // The last character of the line stands in for a comment's closer, so the scan
                // goes on at the line break.
                const qsizetype close = c == u'|' ? m_lineEnd - 1 : groupCloser(m_text, m_i, m_lineEnd);
                const bool duration = c == u'[';
                // The position inside: the group is read again by the next question.
                if (close < 0 || close >= position)
                    return { m_stepStart, m_notes || duration, m_i, c };
                // A duration belongs to a note, while comments, BPM marks and divisors do not make
                // the step hold notes.
                m_notes = m_notes || duration;
                m_i = close + 1;
            } else if (c == u',') {
                m_stepStart = m_i + 1;
                m_notes = false;
                ++m_i;
            } else {
                m_notes = m_notes || !c.isSpace();
                ++m_i;
            }
        }
        return { m_stepStart, m_notes, -1, QChar() };
    }

private:
    const QString& m_text;
    qsizetype m_i = 0;
    qsizetype m_lineEnd = -1;
    qsizetype m_stepStart = 0;
    bool m_notes = false;
};

// End of the step that holds `from`: just after its comma, found outside
// comments and marks, or where an end marker or the end of the text ends a
// step that has none.
qsizetype stepEndFrom(const QString& text, qsizetype from)
{
    // Needs from to be at least 1, because lastIndexOf reads -1 as the last character of the text.
    // wholeStepRange passes an end that lies past its start.
    qsizetype lineStart = text.lastIndexOf(u'\n', from - 1) + 1;
    qsizetype lineEnd = lineEndFrom(text, lineStart);
    qsizetype i = from;
    while (i < text.size()) {
        if (i > lineEnd) {
            lineStart = i;
            lineEnd = lineEndFrom(text, i);
            if (simai::isEndMarker(QStringView(text).mid(i, lineEnd - i)))
                return i;
        }
        const QChar c = text[i];
        if (c == u',')
            return i + 1;
        if (startsComment(text, i)) {
            // Jumps to the line break, so a comma inside the comment does not end the step.
            i = lineEnd;
        } else if (c == u'(' || c == u'{' || c == u'[' || (c == u'<' && startsDirective(text, i))) {
            const qsizetype close = groupCloser(text, i, lineEnd);
            i = close < 0 ? lineEnd : close + 1;
        } else if ((c == u'E' || c == u'e') && isEndMarkerAt(text.mid(lineStart, lineEnd - lineStart), i - lineStart)) {
            // Stops in front of the marker, which stays outside the step.
            return i;
        } else {
            ++i;
        }
    }
    return text.size();
}

// Notes stand between i and the end of its line, but no comma.
bool lineRestWithoutComma(const QString& text, qsizetype i)
{
    // A rest such as "(120) 1 || x" answers true. "1,2" answers false at its comma, and so does a
    // rest made of marks, blanks or a comment alone.
    const qsizetype lineEnd = lineEndFrom(text, i);
    bool notes = false;
    while (i < lineEnd && !startsComment(text, i)) {
        const QChar c = text[i];
        if (c == u',')
            return false;
        if (c == u'(' || c == u'{' || (c == u'<' && startsDirective(text, i))) {
            const qsizetype close = groupCloser(text, i, lineEnd);
            i = close < 0 ? lineEnd : close + 1;
            continue;
        }
        notes = notes || !c.isSpace();
        ++i;
    }
    return notes;
}

ChartNormalizationResult failure(const QString& error)
{
    ChartNormalizationResult result;
    result.error = error;
    return result;
}

// The running stretch of one written divisor. Its start counts from the start of the current
// record, so it has to be rebased when a record ends while the stretch goes on.
struct ActiveSegment {
    bool active = false;
    qint32 divisor = 1;
    Fraction start;
    bool hasSteps = false;
};

// Cuts a selection into measure records, steps and canonical notes.
class MeasureBuilder {
public:
    MeasureBuilder(const NormalizationTimingState& state, bool startAtNewMeasure, bool restartMeter)
        : m_divisor(std::max(state.divisor, 1))
    {
        // Values below 1 are raised to 1, so a measure has a length above zero and the loop in
        // onStepComma comes to an end.
        m_current.meterNumerator = std::max(state.meterNumerator, 1);
        m_current.meterDenominator = std::max(state.meterDenominator, 1);
        m_current.startOffset = startAtNewMeasure ? Fraction() : state.position;
        // The bounds are tested before any text is read; with the flag set, scan returns at once.
        m_tooFine = !meterWithinBounds(m_current.meterNumerator, m_current.meterDenominator)
            || m_current.startOffset.den > kGridDenominatorLimit;
        // Asked for when the selection began inside a measure but is to start a new one: the meter
        // comment restarts the measure in the written text too.
        if (restartMeter) {
            m_current.tokens.append({ MeasureTokenKind::Meter,
                QStringLiteral("|| %1/%2").arg(m_current.meterNumerator).arg(m_current.meterDenominator) });
        }
    }

    void scan(const QString& selection)
    {
        for (const QString& line : chartLines(selection)) {
            if (m_tooFine)
                return;
            scanLine(line);
        }
        // The last notes and the open segment have to be in m_current before the push copies it
        // into the list.
        flushStep();
        closeSegment(m_position);
        deactivateSegment();
        pushMeasureUpTo(m_position);
    }

    const QList<NormalizedMeasure>& measures() const { return m_measures; }
    // An end marker was read (and not copied where it stood).
    bool sawEndMarker() const { return m_sawEndMarker; }
    qint32 divisor() const { return m_divisor; }
    // The selection's timing lies beyond the bounds; the records are incomplete.
    bool tooFine() const { return m_tooFine; }

private:
    void scanLine(const QString& line)
    {
        if (simai::isEndMarker(line)) {
            // The pending notes wait in m_step; the next flushStep, at the latest the one in scan,
            // makes an entry of them.
            flushPart();
            closeSegment(m_position);
            deactivateSegment();
            m_sawEndMarker = true;
            return;
        }
        for (qsizetype i = 0; i < line.size() && !m_tooFine; ++i) {
            const QChar c = line[i];
            if (startsComment(line, i)) {
                flushNote();
                flushPart();
                qint32 numerator = 0;
                qint32 denominator = 0;
                QString normalized;
                // A readable time signature restarts the measure; another comment is kept as a raw
                // line without touching the count.
                if (simai::parseTimeSignatureComment(line, i, &numerator, &denominator, &normalized))
                    onMeterOrBpmToken(
                        { MeasureTokenKind::Meter, QStringLiteral("|| ") + normalized }, numerator, denominator);
                else
                    onRawToken({ MeasureTokenKind::Raw, line.mid(i).trimmed() });
                break;
            }
            // A blank ends the note but not the part, as "/" does; "`" ends the part and a comma
            // the step. So "1/2`3," becomes one step of two parts, "1" with "2" and then "3".
            if (c.isSpace()) {
                flushNote();
            } else if (c == u'(') {
                flushNote();
                flushPart();
                const qsizetype close = line.indexOf(u')', i + 1);
                if (close < 0)
                    break;
                const QString inner = line.mid(i + 1, close - i - 1).trimmed();
                // Passing the current meter on restarts the measure without changing its length.
                if (readsAsNumber(inner)) {
                    onMeterOrBpmToken({ MeasureTokenKind::Bpm, u'(' + inner + u')' }, m_current.meterNumerator,
                        m_current.meterDenominator);
                }
                // i stops on the closer, and the loop's own ++i steps past it.
                i = close;
            } else if (c == u'{') {
                flushNote();
                flushPart();
                const qsizetype close = line.indexOf(u'}', i + 1);
                if (close < 0)
                    break;
                qint32 divisor = 0;
                if (readsAsPositiveInteger(line.mid(i + 1, close - i - 1).trimmed(), &divisor)) {
                    m_tooFine = m_tooFine || divisor > kGridDenominatorLimit;
                    m_divisor = divisor;
                    // The old segment has to be recorded before m_segment is replaced. In "{4}{8}"
                    // the first one has no length and leaves no record.
                    closeSegment(m_position);
                    m_segment = { true, divisor, m_position, false };
                }
                i = close;
            } else if (c == u'<' && startsDirective(line, i)) {
                flushNote();
                flushPart();
                const qsizetype close = line.indexOf(u'>', i + 4);
                if (close < 0)
                    break;
                onRawToken({ MeasureTokenKind::Raw, line.mid(i, close - i + 1).trimmed() });
                i = close;
            } else if (c == u'/') {
                flushNote();
            } else if (c == u'`') {
                flushNote();
                flushPart();
            } else if (c == u',') {
                onStepComma();
            } else if ((c == u'E' || c == u'e') && m_note.isEmpty() && isEndMarkerAt(line, i)) {
                // Reached with no note begun, so an "e" inside a note token stays with the note.
                flushNote();
                flushPart();
                closeSegment(m_position);
                deactivateSegment();
                m_sawEndMarker = true;
                break;
            } else {
                // "[" and "]" end up here as well, so a duration stays part of its note token.
                m_note += c;
            }
        }
        flushNote();
        flushPart();
    }

    void flushNote()
    {
        if (m_note.isEmpty())
            return;
        const QString canonical = normalizeNoteToken(m_note);
        if (!canonical.isEmpty())
            m_part.append(canonical);
        m_note.clear();
    }

    void flushPart()
    {
        flushNote();
        if (!m_part.isEmpty())
            m_step.append(m_part);
        m_part.clear();
    }

    void flushStep()
    {
        flushPart();
        QList<QStringList> parts;
        for (const QStringList& part : std::as_const(m_step)) {
            QStringList notes;
            for (const QString& note : part) {
                const QString trimmed = note.trimmed();
                if (!trimmed.isEmpty())
                    notes.append(trimmed);
            }
            if (!notes.isEmpty())
                parts.append(notes);
        }
        // A step without notes leaves no entry; its comma still moves the position on.
        if (!parts.isEmpty())
            m_current.entries.append({ m_position, parts });
        m_step.clear();
    }

    void closeSegment(const Fraction& end)
    {
        // A stretch of no length is not recorded. The segment stays active, so callers deactivate
        // or replace it afterwards.
        if (m_segment.active && m_segment.start < end)
            m_current.segments.append({ m_segment.divisor, m_segment.start, end, m_segment.hasSteps });
    }

    void deactivateSegment() { m_segment = {}; }

    bool hasContent() const { return !m_current.tokens.isEmpty() || !m_current.entries.isEmpty(); }

    void pushMeasure(const Fraction& length)
    {
        // A record of no length is kept when it holds tokens or notes.
        if (length.isZero() && !hasContent())
            return;
        m_current.length = length;
        m_measures.append(m_current);
    }

    // Pushes the current record with length p. A step at p itself (notes after
    // the last comma, before a mark or at the end) would lie past the record's
    // end, where no renderer places it; it goes into a zero-length piece.
    void pushMeasureUpTo(const Fraction& p)
    {
        if (p.isZero() || m_current.entries.isEmpty() || !(m_current.entries.last().position == p)) {
            pushMeasure(p);
            return;
        }
        // With "{4}1,2" from the start of a measure, p is 1/4: "1" stays in a record of length
        // 1/4, and "2" moves to a zero-length record that starts 1/4 into the measure, at position
        // 0 there.
        StepEntry trailing = m_current.entries.takeLast();
        pushMeasure(p);
        const Fraction offset
            = positionModuloMeasure(m_current.startOffset + p, m_current.meterNumerator, m_current.meterDenominator);
        startRecord(m_current.meterNumerator, m_current.meterDenominator, offset);
        trailing.position = Fraction();
        m_current.entries.append(trailing);
        pushMeasure(Fraction());
    }

    void startRecord(qint32 numerator, qint32 denominator, const Fraction& startOffset)
    {
        // Drops the tokens, entries and segments of the old record. m_position and m_segment still
        // count from that record, so they have to be reset or rebased before more text is read.
        m_current = {};
        m_current.meterNumerator = std::max(numerator, 1);
        m_current.meterDenominator = std::max(denominator, 1);
        m_current.startOffset = startOffset;
    }

    void onStepComma()
    {
        // The notes belong to the position before the comma, so they are stored before it moves
        // on.
        flushStep();
        if (m_segment.active)
            m_segment.hasSteps = true;
        m_position = m_position + Fraction::of(1, m_divisor);
        // Tested on the sum, because mixed divisors can build up a large common denominator even
        // when each one is small.
        if (m_position.den > kGridDenominatorLimit) {
            m_tooFine = true;
            return;
        }
        const Fraction length = measureLength(m_current.meterNumerator, m_current.meterDenominator);
        // Positions count from startOffset, so a record that begins inside a measure has just the
        // rest of it left.
        Fraction remaining = length - m_current.startOffset;
        if (m_position < remaining)
            return;
        // One record per measure the comma crosses: counted in one step first.
        const qint64 crossed
            = 1 + wholeMeasuresIn(m_position - remaining, m_current.meterNumerator, m_current.meterDenominator);
        // Tested before the loop, so a long step in a short meter cannot fill the list first. In
        // 1/4 under "{1}", one comma from the start of a measure crosses 1 + 3 = 4 measures.
        if (m_measures.size() + crossed > kMeasureLimit) {
            m_tooFine = true;
            return;
        }
        while (m_position >= remaining) {
            const Fraction overflow = m_position - remaining;
            // The running segment is cut at the measure's end: this record gets its part, and the
            // rest goes on from 0 in the next record.
            if (m_segment.active && m_segment.start < remaining)
                m_current.segments.append({ m_segment.divisor, m_segment.start, remaining, m_segment.hasSteps });
            if (!remaining.isZero() || hasContent()) {
                m_current.length = remaining;
                m_measures.append(m_current);
            }
            startRecord(m_current.meterNumerator, m_current.meterDenominator, Fraction());
            m_position = overflow;
            if (m_segment.active) {
                m_segment.start = Fraction();
                // True when the step reaches into the new measure. When it ends exactly on the
                // measure's end, the stretch there has no step yet.
                m_segment.hasSteps = !overflow.isZero();
            }
            remaining = length; // the new record starts the measure
        }
    }

    void onMeterOrBpmToken(const MeasureToken& token, qint32 numerator, qint32 denominator)
    {
        if (!meterWithinBounds(numerator, denominator)) {
            m_tooFine = true;
            return;
        }
        flushStep();
        closeSegment(m_position);
        deactivateSegment();
        // Marks with no step between them share one record; otherwise the running record ends
        // here. In both cases the mark starts a measure, so the offset is zero.
        if (!m_current.entries.isEmpty() || !m_position.isZero()) {
            pushMeasureUpTo(m_position);
            startRecord(numerator, denominator, Fraction());
            m_position = Fraction();
        } else {
            m_current.meterNumerator = std::max(numerator, 1);
            m_current.meterDenominator = std::max(denominator, 1);
            m_current.startOffset = Fraction();
        }
        m_current.tokens.append(token);
    }

    void onRawToken(const MeasureToken& token)
    {
        flushStep();
        closeSegment(m_position);
        deactivateSegment();
        if (!m_current.entries.isEmpty() || !m_position.isZero()) {
            // Unlike a meter or BPM mark, a comment or hi-speed change leaves the measure running,
            // so the new record starts where the old one stopped: halfway through a 4/4 measure
            // the offset is 1/2.
            const Fraction offset = positionModuloMeasure(
                m_current.startOffset + m_position, m_current.meterNumerator, m_current.meterDenominator);
            pushMeasureUpTo(m_position);
            startRecord(m_current.meterNumerator, m_current.meterDenominator, offset);
            m_position = Fraction();
        }
        m_current.tokens.append(token);
    }

    QList<NormalizedMeasure> m_measures;
    NormalizedMeasure m_current;
    Fraction m_position; // from the current record's startOffset
    qint32 m_divisor = 4;
    // A note travels from here to m_part, then to m_step, and at last into the entries of
    // m_current; the flush methods pass it on.
    QString m_note;
    QStringList m_part;
    QList<QStringList> m_step;
    ActiveSegment m_segment;
    bool m_tooFine = false;
    bool m_sawEndMarker = false;
};

bool hasTiming(const NormalizedMeasure& m)
{
    return !m.length.isZero() || !m.entries.isEmpty();
}

// Places the notes that follow the last comma of a step cut by a mark or
// comment, or of the selection, so that none stands alone on a line (an
// error) and none moves. Right after a measure line they end it. Otherwise,
// with no timed record after them, their line gets the comma; with one, they
// join its first step when only meter and comment lines stand between (a BPM
// mark or hi-speed change there would change their duration or speed): false
// then.
bool placeStepsWithoutComma(QList<NormalizedMeasure>& measures, QList<bool>& closing)
{
    for (qsizetype k = 0; k < measures.size(); ++k) {
        NormalizedMeasure& piece = measures[k];
        if (!piece.length.isZero() || piece.entries.isEmpty())
            continue;
        // normalizeBody appends such a piece to the measure line before it, so there is nothing to
        // move.
        if (piece.tokens.isEmpty() && k > 0 && hasTiming(measures[k - 1]))
            continue;
        qsizetype next = k + 1;
        while (next < measures.size() && !hasTiming(measures[next]))
            ++next;
        if (next == measures.size()) {
            // Makes normalizeBody write a comma behind the line of this piece.
            closing[k] = true;
            continue;
        }
        // The range includes the target's own tokens, because they stand before its first step.
        for (qsizetype j = k + 1; j <= next; ++j) {
            for (const MeasureToken& token : measures[j].tokens) {
                if (token.kind == MeasureTokenKind::Bpm
                    || (token.kind == MeasureTokenKind::Raw && token.text.startsWith(u'<')))
                    return false;
            }
        }
        QList<QStringList> parts;
        for (const StepEntry& e : std::as_const(piece.entries))
            parts += e.parts;
        QList<StepEntry>& entries = measures[next].entries;
        // The moved parts go in front to keep the written order; without a step at 0 they form a
        // new one. If the target is itself a piece without a comma, its own turn in the outer loop
        // deals with the notes again.
        if (!entries.isEmpty() && entries.first().position.isZero())
            entries.first().parts = parts + entries.first().parts;
        else
            entries.prepend({ Fraction(), parts });
        // Without its notes the piece prints its token lines and nothing else.
        piece.entries.clear();
    }
    return true;
}

// A BPM mark next to a meter comment share one line, the BPM first.
void appendTokenLines(const NormalizedMeasure& m, QStringList& lines)
{
    const QList<MeasureToken>& tokens = m.tokens;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const MeasureToken& token = tokens[i];
        if (token.kind != MeasureTokenKind::Raw && i + 1 < tokens.size()) {
            const MeasureToken& next = tokens[i + 1];
            if (token.kind == MeasureTokenKind::Bpm && next.kind == MeasureTokenKind::Meter) {
                lines.append(token.text + u' ' + next.text);
                ++i;
                continue;
            }
            if (token.kind == MeasureTokenKind::Meter && next.kind == MeasureTokenKind::Bpm) {
                // The order has to change, because behind "||" the BPM mark would be part of the
                // comment: "|| 3/4" followed by "(120)" gives "(120) || 3/4".
                lines.append(next.text + u' ' + token.text);
                ++i;
                continue;
            }
        }
        lines.append(token.text);
    }
}

// The divisor of the last line that writes one, or -1.
qint32 lastWrittenDivisor(const QStringList& lines)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines[i];
        // The last closer on a line decides, so "{8}1,,{4}2," yields 4. A group that is no
        // positive integer sends the search on to the line above.
        const qsizetype close = line.lastIndexOf(u'}');
        if (close < 0)
            continue;
        const qsizetype open = line.lastIndexOf(u'{', close);
        if (open < 0)
            continue;
        qint32 divisor = 0;
        if (readsAsPositiveInteger(line.mid(open + 1, close - open - 1).trimmed(), &divisor))
            return divisor;
    }
    return -1;
}

ChartNormalizationResult normalizeBody(const QString& selection, const NormalizationTimingState& state,
    bool restartMeter, bool restoreDivisor, const simai::SimaiTimingMetadata& timing,
    const ChartNormalizationOptions& options)
{
    const SimaiValidationReport report
        = SimaiParser::buildValidationReport(selection, SimaiValidationLocale::English, timing);
    // Errors stop the run before any rewriting, and the first issue becomes the message; a report
    // that counts errors but lists none gets a general one.
    if (report.errorCount > 0) {
        if (report.issues.isEmpty())
            return failure(QStringLiteral("Fix syntax errors before normalizing this chart."));
        const SimaiValidationIssue& issue = report.issues.first();
        return failure(issue.displayText.isEmpty() ? issue.message : issue.displayText);
    }

    // The overflow state is kept outside this function and read after rendering; clearing it first
    // keeps an earlier run from failing this one.
    clearNormalizationOverflow();
    MeasureBuilder builder(state, options.startAtNewMeasure, restartMeter);
    builder.scan(selection);
    if (builder.tooFine())
        return failure(QStringLiteral("This chart's timing is too fine to normalise"));

    qint32 groupSize = 0;
    // A count of 4 with splitting off means no groups at all. Other positive counts hold whether
    // splitting is on or off, and without a count splitting falls back to 4.
    if (!(!options.splitEveryFourMeasures && options.sectionMeasureCount == 4)) {
        if (options.sectionMeasureCount > 0)
            groupSize = options.sectionMeasureCount;
        else if (options.splitEveryFourMeasures)
            groupSize = 4;
    }

    QList<NormalizedMeasure> measures = builder.measures();
    // Runs parallel to measures: entry k tells whether the line of record k needs a closing comma.
    QList<bool> closing(measures.size(), false);
    if (!placeStepsWithoutComma(measures, closing)) {
        return failure(QStringLiteral(
            "Add the missing ',' after the note before the BPM mark or hi-speed change, then normalize again."));
    }

    QStringList lines;
    quint32 measureCount = 0;
    qint32 groupCount = 0;
    qsizetype lastMeasureLine = -1; // while only blank lines follow it
    for (qsizetype k = 0; k < measures.size(); ++k) {
        const NormalizedMeasure& m = measures[k];
        for (const MeasureToken& token : m.tokens) {
            if (token.kind != MeasureTokenKind::Raw) {
                // A BPM mark or meter restarts the grouping; comments and hi-speed changes leave
                // it running.
                groupCount = 0;
                break;
            }
        }
        appendTokenLines(m, lines);
        // Token lines now stand in between, so later notes may not join the earlier measure line.
        if (!m.tokens.isEmpty())
            lastMeasureLine = -1;
        // Notes after the last comma end the measure line they follow: a line
        // of notes without a comma would be an error.
        if (m.length.isZero() && !m.entries.isEmpty() && lastMeasureLine >= 0) {
            lines[lastMeasureLine] += renderMeasure(m, options);
            continue;
        }
        bool emptyLead = false;
        if (!m.length.isZero() || !m.entries.isEmpty()) {
            const QString line = renderMeasure(m, options) + (closing[k] ? QStringLiteral(",") : QString());
            if (normalizationOverflowed()) {
                return failure(QStringLiteral("A measure needs a subdivision finer than {%1}; normalization skipped.")
                                   .arg(kExactGridLimit));
            }
            // In the compact syntax an empty measure can print as "{1}," alone. Standing first in
            // its group, it gets a blank line behind it and is left out of the count.
            emptyLead = options.syntax == ChartNormalizationSyntax::CompactSingleLine
                && line.trimmed() == QLatin1String("{1},");
            lines.append(line);
            lastMeasureLine = lines.size() - 1;
            ++measureCount;
            ++groupCount;
        }
        // With a group size of 4 the blank line follows the measures numbered 4, 8 and so on since
        // the count last restarted.
        if (groupSize > 0 && groupCount > 0 && groupCount % groupSize == 0)
            lines.append(QString());
        if (emptyLead && groupCount == 1) {
            lines.append(QString());
            groupCount = 0;
        }
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    // The end marker as the builder read it: an "e" that ends a comment is none.
    if (builder.sawEndMarker()) {
        lines.append(QStringLiteral("E"));
    } else if (restoreDivisor) {
        const qint32 divisor = std::max(builder.divisor(), 1);
        // If "{8}" was in force at the end but the last rendered divisor is "{4}", the text closes
        // with "{8}", so the commas behind the selection keep their length.
        if (lastWrittenDivisor(lines) != divisor)
            lines.append(u'{' + QString::number(divisor) + u'}');
    }

    ChartNormalizationResult result;
    result.ok = true;
    result.text = lines.join(u'\n');
    result.measureCount = measureCount;
    // All or nothing: identical text gives 0, and a difference gives the full measure count, or 1
    // when the selection holds no measure.
    result.changedMeasureCount = result.text == selection ? 0 : std::max<quint32>(measureCount, 1);
    return result;
}

} // namespace

namespace detail {

SelectionRange wholeStepRange(const QString& text, int start, int end)
{
    if (start >= end)
        return { start, end };
    StepScanner scanner(text);
    const StepPlace first = scanner.placeOf(start);
    // In "1,2,3," the range 3..5 grows to 2..6: position 3 follows the "2", whose step starts at
    // 2, and position 5 follows the "3", whose comma stands at 5.
    if (first.notesBefore)
        start = int(first.stepStart);
    else if (first.groupStart >= 0)
        start = int(first.groupStart);

    const StepPlace last = scanner.placeOf(end);
    if (last.groupStart >= 0) {
        const qsizetype lineEnd = lineEndFrom(text, last.groupStart);
        const qsizetype close = last.group == u'|' ? -1 : groupCloser(text, last.groupStart, lineEnd);
        // A comment or an unclosed group ends with its line, another group just behind its closer.
        end = int(close < 0 ? lineEnd : close + 1);
    }
    // The second question is for an end that has just grown out of a group. It lies at or behind
    // the first one, as the scanner requires.
    if (last.notesBefore || scanner.placeOf(end).notesBefore)
        end = int(std::max<qsizetype>(stepEndFrom(text, end), end));
    // The rest of the end's line goes to a line of its own behind the
    // normalised text: notes there without a comma of their own come along.
    while (lineRestWithoutComma(text, end)) {
        const qsizetype next = stepEndFrom(text, end);
        // At an end marker, for instance, the step ends where the range already does; without this
        // stop the loop would not finish.
        if (next <= end)
            break;
        end = int(next);
    }
    return { start, end };
}

bool isEndMarkerAt(const QString& line, qsizetype index)
{
    if (index < 0 || index >= line.size())
        return false;
    QStringView rest = QStringView(line).mid(index);
    // A comment may follow the marker, so "E || done" is judged by the part before the bars.
    const qsizetype comment = rest.indexOf(u"||");
    if (comment >= 0)
        rest = rest.left(comment);
    return simai::isEndMarker(rest);
}

NormalizationTimingState timingStateBefore(const QString& text, const simai::SimaiTimingMetadata& timing)
{
    NormalizationTimingState state;
    // Without metadata the state's default meter holds until a time signature comment replaces it.
    if (timing.present) {
        state.meterNumerator = std::max(timing.numerator, 1);
        state.meterDenominator = std::max(timing.denominator, 1);
    }
    Fraction length = measureLength(state.meterNumerator, state.meterDenominator);
    for (const QString& line : chartLines(text)) {
        if (simai::isEndMarker(line))
            break;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (startsComment(line, i)) {
                qint32 numerator = 0;
                qint32 denominator = 0;
                if (simai::parseTimeSignatureComment(line, i, &numerator, &denominator)) {
                    state.meterNumerator = std::max(numerator, 1);
                    state.meterDenominator = std::max(denominator, 1);
                    // The length depends on the meter and has to be renewed with it, or later
                    // commas would wrap at the old one.
                    length = measureLength(state.meterNumerator, state.meterDenominator);
                    state.position = Fraction();
                }
                break;
            }
            if (c == u'(') {
                const qsizetype close = line.indexOf(u')', i + 1);
                if (close < 0)
                    break;
                if (readsAsNumber(line.mid(i + 1, close - i - 1).trimmed()))
                    state.position = Fraction(); // a BPM mark starts a new measure
                i = close;
            } else if (c == u'{') {
                const qsizetype close = line.indexOf(u'}', i + 1);
                if (close < 0)
                    break;
                qint32 divisor = 0;
                if (readsAsPositiveInteger(line.mid(i + 1, close - i - 1).trimmed(), &divisor))
                    state.divisor = divisor;
                i = close;
            } else if (c == u'<' && startsDirective(line, i)) {
                const qsizetype close = line.indexOf(u'>', i + 4);
                if (close < 0)
                    break;
                i = close;
            } else if (c == u',') {
                // Whole measures at once: a comma can cross any number of them.
                state.position = state.position + Fraction::of(1, state.divisor);
                // In 4/4, five commas under "{4}" leave the position at 1/4.
                if (state.position >= length)
                    state.position
                        = positionModuloMeasure(state.position, state.meterNumerator, state.meterDenominator);
            } else if ((c == u'E' || c == u'e') && isEndMarkerAt(line, i)) {
                break;
            }
        }
    }
    state.position = positionModuloMeasure(state.position, state.meterNumerator, state.meterDenominator);
    return state;
}

} // namespace detail

ChartNormalizationResult normalizeChartSelectionText(const QString& text, int start, int end,
    const simai::SimaiTimingMetadata& timing, const ChartNormalizationOptions& options)
{
    logging::OperationScope scope("vorlane::chart_transform::normalizeChartSelectionText");
    scope.addNote(QStringLiteral("range=%1..%2 input_len=%3").arg(start).arg(end).arg(text.size()));
    if (start < 0 || end < start || end > text.size()) {
        scope.fail(QStringLiteral("invalid selection range"));
        return failure(QStringLiteral("Invalid selection range."));
    }

    // A range that cuts a step, mark or comment grows to take it whole: the
    // normalised text replaces whole steps only.
    const SelectionRange range = wholeStepRange(text, start, end);
    if (start != range.start || end != range.end)
        scope.addNote(QStringLiteral("grown=%1..%2").arg(range.start).arg(range.end));
    // From here on the grown range counts, so that the text replayed before it, the selection and
    // the text after it meet without gap or overlap.
    start = range.start;
    end = range.end;
    NormalizationTimingState state = timingStateBefore(text.left(start), timing);
    bool restartMeter = false;
    if (options.startAtNewMeasure) {
        // A selection that already begins a measure needs no meter comment to restart it.
        restartMeter = !state.position.isZero();
        state.position = Fraction();
    }
    const QString selection = text.mid(start, end - start);
    const bool restoreDivisor = needsDivisorRestore(text.mid(end));
    ChartNormalizationResult result = normalizeBody(selection, state, restartMeter, restoreDivisor, timing, options);
    // The range is reported on failure as well.
    result.start = start;
    result.end = end;
    return result;
}

QString spliceNormalizedSelection(const QString& text, int start, int end, const QString& normalized)
{
    // start and end have to be the grown range from the result; with the range first asked for,
    // pieces of the steps at its edges would stand in the text twice.
    return fitReplacementIntoSurroundings(text, start, end, normalized);
}

} // namespace vorlane::chart_transform
