#pragma once

#include "core/chart/parser/SimaiParseResult.h"

#include <QList>
#include <QSet>
#include <QString>

#include <cstring>
#include <utility>

// The slide texts and duration lists one parse has met: a slide whose text or
// durations equal earlier ones takes their storage, so the notes of a chart
// share one copy of each.
class SlideValueTable {
public:
    void share(QString& text);
    void share(QList<double>& durations);

private:
    // Compared bit for bit, so that 0.0 and -0.0 stay apart.
    struct Durations {
        QList<double> values;
        friend bool operator==(const Durations& a, const Durations& b)
        {
            return a.values.size() == b.values.size()
                && std::memcmp(a.values.constData(), b.values.constData(), size_t(a.values.size()) * sizeof(double))
                == 0;
        }
        friend size_t qHash(const Durations& d, size_t seed)
        {
            return qHashBits(d.values.constData(), size_t(d.values.size()) * sizeof(double), seed);
        }
    };
    QSet<QString> m_texts;
    QSet<Durations> m_durations;
};

// Strict: a slide that ends long after it starts, kept until the chart's end is known.
struct LongSlideEnd {
    double endTime = 0.0;
    qint32 line = 1;
    qint32 column = 1;
    qint32 endColumn = 1;
    QString excerpt;
};

// The mutable state of one parse, shared by the driver and the note parsers.
struct SimaiParseState {
    // How far past the chart's end (its last beat or latest note start) a
    // slide may end before the strict check warns.
    static constexpr double kSlideEndMarginSeconds = 60.0;

    double bpm = 120.0;
    qint32 divisor = 4;
    double cursorTime = 0.0; // time of the current beat; every note of a group takes it
    qint32 groupCounter = 0;
    qint32 numerator = 4;
    qint32 denominator = 4;
    double barAnchorTime = 0.0;
    bool subdivisionPending = false; // strict: a tempo change still waits for its "{N}"
    qint32 pendingLine = 1;
    qint32 pendingColumn = 1;
    qint32 pendingEndColumn = 1;
    double hiSpeed = 1.0;
    bool strict = false;
    SimaiParseResult result;
    SlideValueTable slideValues;
    QList<LongSlideEnd> longSlides; // strict only, in text order
    std::pair<qint32, qint32> longSlideToken { 0, 0 }; // line and column of the token last kept
    QSet<QString> longSlideBranches; // the branch texts kept of that token

    // The only way notes enter the result: stamps insertion index and hi-speed,
    // records the note in the open beat group (when given) and raises endTime.
    // `note` is the last of the result's notes, built there by a NoteDraft.
    void commitNote(TimelineNoteMarker& note, QList<qint32>* groupIndices);
    // endColumn < 0 means no range (the diagnostic covers column only).
    void addError(qint32 line, qint32 column, const QString& message, qint32 endColumn = -1);
    void addWarning(qint32 line, qint32 column, const QString& message, qint32 endColumn = -1);
    // Appends t unless it lies within 1e-6 of the last bar time.
    void appendBarTime(double t);
    // Strict: reports a tempo change that never got its subdivision.
    void flushPendingSubdivision();
    // Strict: keeps a slide ending over the margin after its start; only such
    // a slide can end that far past the chart's end. `column` names the token,
    // `span` (first and last column) the slide's own text in it.
    void keepLongSlide(
        const TimelineNoteMarker& note, qint32 line, qint32 column, std::pair<qint32, qint32> span, QStringView text);
    // Strict, once the notes are all in: warns about each kept slide (each
    // branch of a token) that ends over the margin past the chart's end.
    void warnSlidesEndingFarPast();
};

// A note built in place at the end of the parse result: the parsers fill it
// there instead of moving a finished record in. Unless committed, it is taken
// out again when the draft ends (a note token with an error, or a cancelled
// parse). No other note may be added while a draft is open.
class NoteDraft {
public:
    explicit NoteDraft(SimaiParseState& state)
        : m_state(state)
        , m_note(state.result.notes.emplaceBack())
    {
    }
    ~NoteDraft()
    {
        if (!m_committed)
            m_state.result.notes.removeLast();
    }
    NoteDraft(const NoteDraft&) = delete;
    NoteDraft& operator=(const NoteDraft&) = delete;

    TimelineNoteMarker& note() { return m_note; }
    void commit(QList<qint32>* groupIndices)
    {
        m_committed = true;
        m_state.commitNote(m_note, groupIndices);
    }

private:
    SimaiParseState& m_state;
    TimelineNoteMarker& m_note;
    bool m_committed = false;
};
