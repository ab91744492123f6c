#pragma once

#include "app/ui/editor/bridge/EditorMarkers.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QMap>
#include <QSharedData>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class ScintillaQuick_item;

namespace vorlane::ui {

class ScintillaDocumentAdapter;

// Container styling of simai text in seven styles, the bookmark marker, the
// diagnostic and follow indicators, and the core's colours from the theme map.
// Restyles are incremental: a pass stops at the first line past the edit whose
// bytes and opening bracket state equal the cached ones, and inside a long line
// it starts from the tokenizer state kept before the edit.
class SimaiSyntaxStyler {
public:
    enum Style : char { Default = 0, Keyword = 1, Duration = 2, Comment = 3, Beat = 4, Note = 5, Directive = 6 };
    static constexpr int bookmarkMarker = 1;
    static constexpr int errorIndicator = 8;
    static constexpr int warningIndicator = 9;
    static constexpr int analysisIndicator = 10;
    static constexpr int followIndicator = 11;

    SimaiSyntaxStyler(ScintillaQuick_item* editor, ScintillaDocumentAdapter* adapter);

    void applyAppearance(const QFont& font, const QVariantMap& colours);
    void restyle();
    void linesChanged(int line, int linesAdded);
    // The same, told where in the document (in bytes) the text changed.
    void textChanged(int line, int linesAdded, int bytePosition, int insertedBytes, int deletedBytes);
    void reset();
    QVariantList bookmarkList() const;

    void applyDiagnosticMarkers(const QList<DiagnosticMarker>& markers, bool analysis);
    void setFollowRange(bool active, int start, int end);
    bool followShown() const { return m_followShown; }

    // One style byte per byte of a line; closers is the pending-closer stack,
    // carried in and updated.
    static QByteArray tokenizeLine(const QByteArray& bytes, QByteArray& closers);

    // Lines and bytes styled since construction, for tests and benchmarks.
    qint64 restyledLineTotal() const { return m_restyledLineTotal; }
    qint64 restyledByteTotal() const { return m_restyledByteTotal; }

    // A long line keeps the tokenizer's state every this many bytes, so an
    // edit inside it is styled from the state before it to where the state
    // meets the one kept for the unchanged rest.
    static constexpr int checkpointBytes = 4096;
    // The deepest nesting the pending-closer stack keeps: past it the
    // outermost openers are forgotten, so that the state kept at each of those
    // points, and at each line's end, stays small on a text of millions of
    // openers. Real charts nest two or three deep.
    static constexpr int keptOpenBrackets = 256;

private:
    // The tokenizer's state before the byte at offset.
    struct TokenizerCheckpoint {
        int offset = 0;
        bool inComment = false;
        QByteArray closers;
    };
    // What a line was styled from. Most lines open no bracket across their
    // ends, hold no bookmark and are too short for kept states: those parts
    // live in a block of their own, made only for the lines that have them.
    struct SimaiLineState {
        struct Rare : QSharedData {
            QByteArray closersBefore;
            QByteArray closersAfter;
            QString bookmarkTitle;
            QList<TokenizerCheckpoint> checkpoints;
        };

        SimaiLineState() = default;
        SimaiLineState(const QByteArray& bytes, const QByteArray& closersAfter, const QString& bookmarkTitle,
            const QByteArray& closersBefore, QList<TokenizerCheckpoint> checkpoints);

        const QByteArray& closersBefore() const;
        const QByteArray& closersAfter() const;
        const QString& bookmarkTitle() const; // null for a line without a bookmark
        const QList<TokenizerCheckpoint>& checkpoints() const;

        QByteArray lineBytes;
        QExplicitlySharedDataPointer<const Rare> rare;
        bool valid = false;
    };

    // Styles bytes from `from` (whose state is `inComment`, `closers`) into
    // styles[from..]; at each byte where atByte(j, inComment, closers)
    // answers true it stops and returns j, else it returns the line's length.
    template<typename AtByte>
    static int tokenizeFrom(const QByteArray& bytes, int from, bool& inComment, QByteArray& closers,
        QByteArray& styles, AtByte&& atByte);
    // Where an edit at byte `offset` of a line needs styling from: the index
    // of the last kept state at or before it, or -1 for the line's start.
    static int restyleCheckpoint(const SimaiLineState& state, const QByteArray& bytes, int offset);

    qintptr send(unsigned int message, quintptr wParam = 0, qintptr lParam = 0) const;
    void clearIndicator(int indicator);

    QList<SimaiLineState> m_lineStates;
    QMap<int, QString> m_bookmarkTitles;
    int m_firstDirtyLine = 0;
    int m_lastChangedLine = -1;
    // The one edit inside a line since the last restyle, if it was only one.
    struct LineEdit {
        int line = -1;
        int offset = 0;
        int inserted = 0;
        int deleted = 0;
    };
    LineEdit m_edit;
    int m_editsSinceRestyle = 0;
    QList<DiagnosticMarker> m_drawnSyntaxMarkers;
    QList<DiagnosticMarker> m_drawnAnalysisMarkers;
    bool m_followShown = false;
    bool m_syntaxMarkersDirty = true;
    bool m_analysisMarkersDirty = true;
    int m_shownFollowStart = 0;
    int m_shownFollowEnd = 0;
    ScintillaQuick_item* m_editor;
    ScintillaDocumentAdapter* m_adapter;
    qint64 m_restyledLineTotal = 0;
    qint64 m_restyledByteTotal = 0;
};

} // namespace vorlane::ui
