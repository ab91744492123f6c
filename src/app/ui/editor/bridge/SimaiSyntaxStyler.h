#pragma once

#include "app/ui/editor/bridge/EditorMarkers.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class ScintillaQuick_item;

namespace vorlane::ui {

class ScintillaDocumentAdapter;

// Container styling of simai text in seven styles, the bookmark marker, the
// diagnostic and follow indicators, and the core's colours from the theme map.
// Restyles are incremental: a pass stops at the first line past the edit whose
// bytes and opening bracket state equal the cached ones.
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
    void reset();
    QVariantList bookmarkList() const;

    void applyDiagnosticMarkers(const QList<DiagnosticMarker>& markers, bool analysis);
    void setFollowRange(bool active, int start, int end);
    bool followShown() const { return m_followShown; }

    // One style byte per byte of a line; closers is the pending-closer stack,
    // carried in and updated.
    static QByteArray tokenizeLine(const QByteArray& bytes, QByteArray& closers);

    // Lines styled since construction, for tests and benchmarks.
    qint64 restyledLineTotal() const { return m_restyledLineTotal; }

private:
    struct SimaiLineState {
        QByteArray lineBytes;
        QByteArray closersAfter;
        QString bookmarkTitle;
        bool valid = false;
        QByteArray closersBefore;
    };

    qintptr send(unsigned int message, quintptr wParam = 0, qintptr lParam = 0) const;
    void clearIndicator(int indicator);

    QList<SimaiLineState> m_lineStates;
    QMap<int, QString> m_bookmarkTitles;
    int m_firstDirtyLine = 0;
    int m_lastChangedLine = -1;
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
};

} // namespace vorlane::ui
