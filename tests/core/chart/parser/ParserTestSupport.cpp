/*
 * Turns parsed notes and diagnostics into short text lines that the table tests compare as
 * strings. Values at their defaults are mostly left out, so an expected line names only what sets
 * a note apart. Entries keep the order of the parse result, and the expected strings of several
 * tests depend on this exact format.
 */
#include "ParserTestSupport.h"

using namespace Qt::StringLiterals;

namespace vorlane::test {

namespace {

// Ten significant digits hide the rounding noise of sums while keeping real differences: 2 + 1/3
// prints as 2.333333333 and 0.5 stays 0.5.
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

QString describeNote(const TimelineNoteMarker& note)
{
    QString text = note.kind + u'@' + QString::number(note.startPosition);
    if (note.endPosition != note.startPosition)
        text += u'>' + QString::number(note.endPosition);
    text += u" t="_s + number(note.time);
    // A negative time means that the note has none. Zero is a real time, so a hold of no length at
    // the start still prints "end=0".
    if (note.endTime >= 0.0)
        text += u" end="_s + number(note.endTime);
    if (note.slideStartTime >= 0.0)
        text += u" move="_s + number(note.slideStartTime);
    text += u' ' + QString::number(note.sourceLine) + u':' + QString::number(note.sourceColumn);
    QStringList flags;
    const auto flag = [&flags](bool on, const QString& name) {
        if (on)
            flags.append(name);
    };
    flag(note.isBreak, u"break"_s);
    flag(note.isEx, u"ex"_s);
    flag(note.mine, u"mine"_s);
    flag(note.tapStar, u"star"_s);
    flag(note.tapStarSpin, u"spin"_s);
    flag(note.firework, u"firework"_s);
    flag(note.each, u"each"_s);
    flag(note.breakHead, u"breakHead"_s);
    flag(note.exHead, u"exHead"_s);
    flag(note.mineHead, u"mineHead"_s);
    flag(note.tapHead, u"tapHead"_s);
    flag(note.breakBody, u"breakBody"_s);
    flag(note.mineBody, u"mineBody"_s);
    // Inverted because a note has a star head by default; only its absence is worth printing.
    flag(!note.hasStarHead, u"headless"_s);
    flag(note.headlessNoFade, u"noFade"_s);
    if (!flags.isEmpty())
        text += u" ["_s + flags.join(u',') + u']';
    return text;
}

QString describeNotes(const SimaiParseResult& result)
{
    QStringList parts;
    for (const TimelineNoteMarker& note : result.notes)
        parts.append(describeNote(note));
    return parts.join(u"; "_s);
}

QString describeDiagnostics(const QList<SimaiParseDiagnostic>& diagnostics)
{
    QStringList parts;
    for (const SimaiParseDiagnostic& d : diagnostics)
        parts.append(QString::number(d.line) + u':' + QString::number(d.column) + u'-' + QString::number(d.endColumn)
            + u' ' + d.message);
    return parts.join(u" | "_s);
}

} // namespace vorlane::test
