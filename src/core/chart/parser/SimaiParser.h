#pragma once

#include "core/chart/parser/SimaiParseResult.h"
#include "core/chart/parser/SimaiParseState.h"
#include "core/chart/parser/SimaiValidationReport.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QList>
#include <QString>

// The simai note-text parser. Static functions only; nothing of a parse
// outlives the call, and parses may run on several threads at once. Every
// loop polls the calling thread's cancellation scope, so a cancelled parse
// ends with vorlane::task::Cancelled and no result.
class SimaiParser {
public:
    // Lenient parse of one difficulty's note text for the timeline, preview,
    // analysis and export.
    static SimaiParseResult parseForTimeline(
        const QString& text, const vorlane::simai::SimaiTimingMetadata& timing = {});

    // The parser core; strict adds the validation checks (mostly warnings).
    static SimaiParseResult parseChart(
        const QString& text, bool strict, const vorlane::simai::SimaiTimingMetadata& timing = {});

    // The strict check of one difficulty text with findings localised for
    // locale; a blank text gives the single "Chart is empty." error.
    static SimaiValidationReport buildValidationReport(
        const QString& text, SimaiValidationLocale locale, const vorlane::simai::SimaiTimingMetadata& timing = {});
    // The strict parse behind the report.
    static SimaiParseResult validateSyntax(const QString& text, const vorlane::simai::SimaiTimingMetadata& timing = {});
    // Rewrites every issue's display text for locale; the English messages stay.
    static void localizeValidationReport(SimaiValidationReport& report, SimaiValidationLocale locale);
    static QString localizeMessage(QString message, SimaiValidationLocale locale);
    // Bracketed severity prefix: 0 error, anything else warning.
    static QString severityPrefix(qint32 severity, SimaiValidationLocale locale);

    // One note group as cut by the driver: taps, holds, touches, slides and the
    // digit-run shorthand. groupIndices may be null (no beat-group membership).
    static void parseNoteGroup(
        SimaiParseState& state, const QString& text, qint32 line, qint32 column, QList<qint32>* groupIndices);
    static void parseTapOrHold(
        SimaiParseState& state, const QString& text, qint32 line, qint32 column, QList<qint32>* groupIndices);
    static void parseTouch(
        SimaiParseState& state, const QString& text, qint32 line, qint32 column, QList<qint32>* groupIndices);
    // `branchColumns`, first and last, place a "*" branch's own text on its
    // line; zero for a text that is no branch.
    static void parseSlide(SimaiParseState& state, const QString& text, qint32 line, qint32 column,
        QList<qint32>* groupIndices, std::pair<qint32, qint32> branchColumns = {});

    // Numbers the beat group of groupIndices and sets each, headEach, slideEach
    // and sharedStarHead.
    static void closeBeatGroup(SimaiParseState& state, const QList<qint32>& groupIndices);
    // After the final sort: same-moment slides and the proximity flags.
    static void markNoteRelations(SimaiParseState& state);

    struct TimedIndex {
        qint32 noteIndex = -1;
        double time = 0.0;
    };
    // The relation flag a proximity pass sets.
    enum class RelationFlag { atSlideStart, holdEndAtSlideStart, nearSlidePath, startAtSlideEnd, endAtSlideStart };
    // Sets flag on every query note with a reference strictly inside
    // (time - before, time + after); both lists sorted by time. With excludeSelf
    // a note is never marked because of itself alone.
    static void markProximity(const QList<TimedIndex>& reference, const QList<TimedIndex>& query,
        SimaiParseState& state, bool excludeSelf, double before, double after, RelationFlag flag);
};

namespace vorlane::simai {

// Process-wide switch read by every parse; set once at start-up.
void setNegativeHiSpeedAllowed(bool allowed);
bool negativeHiSpeedAllowed();

// The final note order: time (relative comparison), then button, then line.
bool noteTimeLess(const TimelineNoteMarker& a, const TimelineNoteMarker& b);
// Fuzzy time equality used by noteTimeLess.
bool noteTimesEqual(double a, double b);

} // namespace vorlane::simai
