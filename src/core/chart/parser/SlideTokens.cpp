/*
 * Reads the slide part of a note's text into small result records and checks its form.
 * parseSlideChain() walks a body from left to right, passes each bracketed text to
 * parseSlideDuration() and looks up each segment in the catalogue. isValidSlideChain() and
 * slideDurationPlacement() are separate strict checks that step with skipSlideSegment() and build
 * no record. A record returned with ok false may be partly filled and must not be used.
 * applySlideGeometry() finally puts a catalogue shape on a note.
 */
#include "core/chart/parser/SlideTokens.h"

#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/NoteTokens.h"
#include "core/chart/parser/SlideGeometryCatalogue.h"
#include "task/CancellationScope.h"

#include <QVarLengthArray>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;

namespace vorlane::simai {

namespace {

// The characters that start a segment in parseSlideChain(). "w" is left out, although
// slideShapeText() and skipSlideSegment() know it, so "1w5[8:1]" fails there at its bracket.
bool isChainShape(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'^':
    case u'v':
    case u'<':
    case u'>':
    case u'V':
    case u'p':
    case u'q':
    case u's':
    case u'z':
        return true;
    default:
        return false;
    }
}

} // namespace

// Reads from index 1, behind the head character, which the text must have, up to the first
// character that is no modifier. "1bx-5" stops at index 3 and gives count 2 and text "bx". On
// failure count stays 0.
SlideHeadModifiers parseSlideHeadModifiers(const QString& text)
{
    SlideHeadModifiers head;
    const auto setOnce = [](bool& flag) {
        if (flag)
            return false;
        flag = true;
        return true;
    };
    qsizetype i = 1;
    for (; i < text.size(); ++i) {
        pollCancellation();
        const QChar c = text.at(i);
        bool ok = true;
        bool modifier = true;
        switch (c.unicode()) {
        // These letters are refused outright; in the default branch they would just end the
        // modifiers and the head would pass.
        case u'B':
        case u'X':
        case u'M':
        case u'h':
        case u'H':
            ok = false;
            break;
        case u'b':
            ok = setOnce(head.breakHead);
            break;
        case u'x':
            ok = setOnce(head.exHead);
            break;
        case u'm':
            ok = setOnce(head.mineHead);
            break;
        case u'@':
            ok = setOnce(head.tapHead);
            break;
        case u'?':
        case u'!':
            // Tested before the write, so a second "?" or "!" fails, in whatever mix.
            ok = head.headMode == 0;
            head.headMode = c == u'?' ? 1 : 2;
            break;
        default:
            modifier = false;
            break;
        }
        if (!ok)
            return head;
        if (!modifier)
            break;
    }
    if (head.tapHead && head.headMode != 0)
        return head;
    head.ok = true;
    head.count = i - 1;
    head.text = text.sliced(1, head.count);
    return head;
}

PositiveSeconds positiveBeatFractionSeconds(QStringView text, double tempo)
{
    if (!(tempo > 0.0) || !std::isfinite(tempo))
        return {};
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {};
    bool okN = false;
    bool okM = false;
    const qint64 n = readDecimalInteger(text.first(colon), &okN);
    const qint64 m = readDecimalInteger(text.sliced(colon + 1), &okM);
    if (!okN || !okM || n <= 0)
        return {};
    // At tempo 120, "8:3" gives 3 * 240 / (8 * 120) = 0.75 s. A zero or negative M gets this far
    // and is stopped by the sign test below.
    const double seconds = double(m) * 240.0 / (double(n) * tempo);
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return {};
    return { true, seconds };
}

// The "##" forms are tried first, then text without "#", then the single "#" forms. At bpm 120,
// "8:3" waits one beat, 0.5 s, and moves 0.75 s; "160#8:3" uses 160 for both, giving 0.375 s and
// 0.5625 s; "3##1.5" states both in seconds.
SlideDuration parseSlideDuration(QStringView text, double bpm)
{
    // Most durations have no "#": counting them first spares the searches.
    qsizetype hashes = 0;
    for (const QChar c : text) {
        pollCancellation();
        hashes += c == u'#' ? 1 : 0;
    }
    if (text.isEmpty() || hashes > 3 || (hashes == 3 && text.contains(u"###")))
        return {};
    const auto fractionOrSeconds = [](QStringView part, double tempo, double* movement) {
        const PositiveSeconds fraction = positiveBeatFractionSeconds(part, tempo);
        if (fraction.ok) {
            *movement = fraction.seconds;
            return true;
        }
        double seconds = 0.0;
        if (!readFiniteDecimal(part, &seconds) || !(seconds > 0.0))
            return false;
        *movement = seconds;
        return true;
    };
    SlideDuration duration;
    const qsizetype doubleHash = hashes >= 2 ? text.indexOf(u"##") : -1;
    if (doubleHash >= 0) {
        double wait = 0.0;
        if (!readFiniteDecimal(text.first(doubleHash), &wait))
            return {};
        duration.wait = std::max(wait, 0.0);
        const QStringView rest = text.sliced(doubleHash + 2);
        const qsizetype hash = rest.indexOf(u'#');
        if (hash < 0) {
            if (!fractionOrSeconds(rest, bpm, &duration.movement))
                return {};
        } else {
            double tempo = 0.0;
            if (!readFiniteDecimal(rest.first(hash), &tempo))
                return {};
            const PositiveSeconds fraction = positiveBeatFractionSeconds(rest.sliced(hash + 1), tempo);
            if (!fraction.ok)
                return {};
            duration.movement = fraction.seconds;
        }
        duration.ok = true;
        return duration;
    }
    const qsizetype hash = hashes > 0 ? text.indexOf(u'#') : -1;
    if (hash < 0) {
        const PositiveSeconds fraction = positiveBeatFractionSeconds(text, bpm);
        if (!fraction.ok)
            return {};
        // One beat, but 60 s at most: a bpm of 0.5 waits 60 s and not 120 s.
        duration.wait = 60.0 / std::max(bpm, 1.0);
        duration.movement = fraction.seconds;
        duration.ok = true;
        return duration;
    }
    if (hashes != 1)
        return {};
    double tempo = 0.0;
    if (!readFiniteDecimal(text.first(hash), &tempo) || !(tempo > 0.0))
        return {};
    duration.wait = 60.0 / tempo;
    if (!fractionOrSeconds(text.sliced(hash + 1), tempo, &duration.movement))
        return {};
    duration.ok = true;
    return duration;
}

// Allows two layouts: one duration after several segments, "1-3-5[8:1]", or one behind each
// segment, "1-3[8:1]-5[8:1]". Each segment starts where the one before it ended, and a character
// that is neither "[" nor a shape is passed over.
SlideChain parseSlideChain(const QString& body, double bpm)
{
    SlideChain chain;
    if (body.size() <= 1)
        return {};
    // None lasts until the second shape or the first bracket. Two shapes in a row give
    // SeveralBeforeFirst, whose first bracket turns it into OneAfterSeveral; after that neither a
    // shape nor a bracket may follow. A bracket behind the first segment gives OnePerSegment,
    // where two shapes without a bracket between them fail.
    enum Mode { None, SeveralBeforeFirst, OnePerSegment, OneAfterSeveral };
    Mode mode = None;
    bool waiting = false;
    QChar start = body.at(0);
    QVarLengthArray<SlideDuration, 4> durations;
    qsizetype i = 1;
    while (i < body.size()) {
        pollCancellation();
        const QChar c = body.at(i);
        if (c == u'[') {
            if (!waiting || mode == OneAfterSeveral)
                return {};
            mode = mode == None ? OnePerSegment : (mode == SeveralBeforeFirst ? OneAfterSeveral : mode);
            const qsizetype close = body.indexOf(u']', i + 1);
            if (close < 0)
                return {};
            const SlideDuration duration = parseSlideDuration(QStringView(body).sliced(i + 1, close - i - 1), bpm);
            if (!duration.ok)
                return {};
            durations.append(duration);
            waiting = false;
            i = close + 1;
            continue;
        }
        if (!isChainShape(c)) {
            ++i;
            continue;
        }
        if (mode == OneAfterSeveral)
            return {};
        if (waiting) {
            if (mode == None)
                mode = SeveralBeforeFirst;
            else if (mode == OnePerSegment)
                return {};
        }
        // Distance from the shape character to the segment's end digit: 1 for "-5", 2 for "V35"
        // and "pp5". That digit closes the key and is also the start of the next segment.
        qsizetype take = 1;
        if (c == u'V')
            take = 2;
        else if ((c == u'p' || c == u'q') && i + 1 < body.size() && body.at(i + 1) == c)
            take = 2;
        if (i + take >= body.size())
            return {};
        const QStringView rest = QStringView(body).sliced(i, take + 1);
        const SlideSegmentEntry* entry = slideSegmentEntry(start, rest);
        if (!entry) {
            // The list stays empty until the first segment without an entry; the resize then adds
            // an empty text for each earlier one. If the third segment is the first unknown, two
            // empty texts go in and its key lands at index 2.
            chain.unknownKeys.resize(chain.entries.size());
            QString key(start);
            key.append(rest);
            chain.unknownKeys.append(std::move(key));
        } else if (!chain.unknownKeys.isEmpty()) {
            chain.unknownKeys.append(QString());
        }
        chain.entries.append(entry);
        start = body.at(i + take);
        waiting = true;
        i += take + 1;
    }
    if (chain.entries.isEmpty() || durations.isEmpty())
        return {};
    // The first duration sets the wait; those of later segments count only by their movement.
    chain.wait = durations.first().wait;
    if (mode == OnePerSegment) {
        if (durations.size() != chain.entries.size())
            return {};
        if (chain.entries.size() == 1) {
            chain.movements = { durations.first().movement };
        } else {
            // The movements are summed and split again by path length, so a segment need not keep
            // the time written behind it: 1 s and 3 s go in as one total of 4 s.
            double total = 0.0;
            for (const SlideDuration& duration : durations)
                total += std::max(duration.movement, 0.0);
            if (!splitDurationByPathLength(chain.entries.data(), chain.entries.size(), total, chain.movements))
                return {};
        }
    } else if (!splitDurationByPathLength(
                   chain.entries.data(), chain.entries.size(), durations.first().movement, chain.movements)) {
        return {};
    }
    chain.ok = true;
    return chain;
}

QString slideShapeText(const QString& body)
{
    if (body.isEmpty() || !isButtonDigit(body.at(0)))
        return {};
    QString shape;
    shape.reserve(body.size());
    shape.append(body.at(0));
    for (qsizetype i = 1; i < body.size(); ++i) {
        pollCancellation();
        const QChar c = body.at(i);
        if (c == u'[')
            break;
        switch (c.unicode()) {
        case u'-':
        case u'<':
        case u'>':
        case u'V':
        case u'^':
        case u'p':
        case u'q':
        case u's':
        case u'v':
        case u'w':
        case u'z':
            shape.append(c);
            break;
        default:
            if (isButtonDigit(c))
                shape.append(c);
            break;
        }
    }
    return shape;
}

QString canonicalSlideKey(const QString& key)
{
    if (key.size() != 3 || !key.contains(u'^'))
        return key;
    return canonicalCatalogueKey(key);
}

qsizetype skipSlideSegment(const QString& body, qsizetype position)
{
    if (position >= body.size())
        return -1;
    const QChar c = body.at(position);
    const auto digitAt = [&body](qsizetype i) { return i < body.size() && isButtonDigit(body.at(i)); };
    switch (c.unicode()) {
    case u'V':
        return digitAt(position + 1) && digitAt(position + 2) ? position + 3 : -1;
    case u'p':
    case u'q':
        if (digitAt(position + 1))
            return position + 2;
        if (position + 1 < body.size() && body.at(position + 1) == c && digitAt(position + 2))
            return position + 3;
        return -1;
    case u'-':
    case u'^':
    case u'v':
    case u'<':
    case u'>':
    case u's':
    case u'z':
    case u'w':
        return digitAt(position + 1) ? position + 2 : -1;
    default:
        return -1;
    }
}

// Unlike parseSlideChain(), fails at a character it does not know. A bracket is skipped up to its
// "]" without a look at its text or its place; slideDurationPlacement() judges the place.
bool isValidSlideChain(const QString& body)
{
    if (body.isEmpty() || !isButtonDigit(body.at(0)))
        return false;
    int segments = 0;
    qsizetype i = 1;
    while (i < body.size()) {
        pollCancellation();
        if (body.at(i) == u'[') {
            const qsizetype close = body.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            i = close + 1;
            continue;
        }
        const qsizetype next = skipSlideSegment(body, i);
        if (next < 0)
            return false;
        ++segments;
        i = next;
    }
    return segments > 0;
}

// Notes for each segment whether a bracket follows it. "1-3-5[8:1]" gives 0, "1-3[8:1]-5[8:1]"
// gives 1 and "1-3[8:1]-5" gives 2. A segment that cannot be read also gives 0, so a 0 does not
// show that the chain is well formed.
int slideDurationPlacement(const QString& body)
{
    QList<bool> hasDuration;
    qsizetype i = 1;
    while (i < body.size()) {
        pollCancellation();
        if (body.at(i) == u'[') {
            if (hasDuration.isEmpty() || hasDuration.last())
                return 2;
            const qsizetype close = body.indexOf(u']', i + 1);
            if (close < 0)
                return 0;
            hasDuration.last() = true;
            i = close + 1;
            continue;
        }
        const qsizetype next = skipSlideSegment(body, i);
        if (next < 0)
            return 0;
        hasDuration.append(false);
        i = next;
    }
    if (hasDuration.size() < 2)
        return 0;
    const qsizetype withDuration = hasDuration.count(true);
    if (withDuration == 0 || (withDuration == 1 && hasDuration.last()))
        return 0;
    return withDuration == hasDuration.size() ? 1 : 2;
}

bool applySlideGeometry(const QString& key, TimelineNoteMarker& note)
{
    const std::shared_ptr<const TimelineNoteMarker> geometry = sharedSlideGeometry(key, note.kind);
    if (!geometry)
        return false;
    // The shape block is shared and not copied in depth; the note's slide text and segment times
    // stay as they were. Without a template the note is left untouched.
    const TimelineSlidePath& from = geometry->slide();
    note.editSlide().shapeBlock = from.shapeBlock;
    note.endPosition = geometry->endPosition;
    return true;
}

} // namespace vorlane::simai
