#pragma once

#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/analysis/ValidationMarker.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vorlane::runtime {

// One syntax message of the current difficulty.
struct ValidationMessage {
    int line = 1;
    int column = 1;
    int endColumn = 1;
    QString text; // as given, prefix included
    bool warning = false;

    friend bool operator==(const ValidationMessage&, const ValidationMessage&) = default;
};

struct ValidationMarkerSet {
    QList<ValidationMarker> markers;
    QString summary;

    friend bool operator==(const ValidationMarkerSet&, const ValidationMarkerSet&) = default;
};

// The playability result of one note list.
struct PlayabilityFindings {
    QList<ValidationMarker> judgeFindings;
    QString summary;

    friend bool operator==(const PlayabilityFindings&, const PlayabilityFindings&) = default;
};

// A syntax report kept for one difficulty, with what it was computed for.
struct ValidationReportEntry {
    struct Message {
        int line = 1;
        int column = 1;
        QString text;
        int endColumn = 1;
    };
    QString chartText;
    int language = 0; // 0 English, 1 Chinese, 2 Japanese
    QString timeSignature; // the timing's text
    qint32 timingNumerator = 4;
    qint32 timingDenominator = 4;
    bool timingPresent = false;
    quint64 requestId = 0; // the analysis request the report was applied for; 0 when unknown
    bool reportValid = true;
    qint32 errorCount = 0;
    qint32 warningCount = 0;
    qint32 noteCount = 0;
    qint32 parserErrorCount = 0;
    QList<Message> messages; // the report's issues in order, display text as the message text
};

// The validation state of the open chart.
struct ValidationState {
    QList<ValidationMessage> messages;
    QHash<int, std::shared_ptr<const ValidationReportEntry>> reportCache;
    PlayabilityFindings result;
    QByteArray resultSignature; // note-list signature the result was computed for
    QByteArray currentNoteListSignature;
    // The playability analysis result and the static reference pairs of the
    // last applied analysis, raw as the analysis service published them.
    muri::MuriAnalysisResult muriAnalysisResult;
    QList<muri::MuriStaticReferencePair> staticReferences;
    bool ignorePrompts = false;
    bool optionsPending = false;
    bool messagesPending = false; // a report cache entry changed; the messages are rebuilt on the flush
    bool analysisFlushPending = false; // an analysis was applied; the markers are republished on the flush
};

} // namespace vorlane::runtime
