#pragma once

#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "timeline/TimelineIndexLine.h"
#include "timeline/TimelineRenderState.h"
#include "timeline/TimelineSourceMapping.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The note text of the difficulty the timeline shows, kept as scanned lines
// whose render lines are the render state's own list, at the same positions.
// An update rescans only the lines an edit touched (and those after it whose
// incoming timing changed), then rebuilds the render state and the tables
// the source queries read. The cells (where each line's cells start, see
// TimelineIndexLine) are counted in text order, across lines; the source
// queries read them and their groups through those numbers instead of
// keeping a record per cell. One thread, no locks.
class TimelineChartIndex final : public vorlane::runtime::TimelineChartIndexPort {
public:
    using RenderState = vorlane::timeline::TimelineRenderState;
    using Line = vorlane::timeline::TimelineIndexLine;
    using ScanState = vorlane::timeline::TimelineScanState;

    // What the last update, rebuild or rescan did.
    struct UpdateStats {
        bool rebuilt = false;
        int scannedLines = 0;
        int shiftedLines = 0;
    };

    TimelineChartIndex() = default;

    // False when text, timing and offset are unchanged (nothing touched), else true.
    bool update(const QString& text, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds) override;
    int rebuild(const QString& text, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds);
    // The same rebuild from the text's lines (no line feeds inside them); no lines is one empty line.
    int rebuildFromLines(
        const QStringList& lines, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds);
    // Replaces the stretch [start, start + removed) of the old text by inserted characters of text.
    int rescanLines(const QString& text, int start, int removed, int inserted,
        const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds);
    // Empties the index; with releaseMemory all storage goes, otherwise
    // capacity stays and so do the stored offset and timing.
    void clear(bool releaseMemory = false);
    void reset() override { clear(); }

    const RenderState& snapshot() const override { return m_renderState; }
    int lineCount() const override { return int(m_renderState.lines.size()); }
    const UpdateStats& lastUpdateStats() const { return m_stats; }

    // Source queries: binary searches over the cells and tables built by each update; they allocate nothing.
    // The cell at or before a second: its line, column and second.
    vorlane::timeline::TimelineSourcePosition sourcePositionAtSecond(double second) const override;
    // The anchor a text position stands for: its line, column and second.
    vorlane::timeline::TimelineSourcePosition anchorAtSourcePosition(int line, int column) const;
    // The same lookup's second; 0 when there is none.
    double secondAtSourcePosition(int line, int column) const override;
    vorlane::timeline::TimelineBeatSegment beatSegmentAtSecond(double second) const;
    vorlane::timeline::TimelineSelectionRange selectionPlaybackRange(
        const QString& text, int selectionStart, int selectionEnd, double tapFlowSpeed, double touchFlowSpeed) const;

    // The playback coordinator's forms of the same queries.
    bool followRangeAt(double second, vorlane::timeline::TimelineFollowRange* range) const override;
    bool secondForSourcePosition(int line, int column, double* second) const override;
    vorlane::timeline::TimelineSelectionSpan selectionTimeSpan(const QString& text, int selectionStart,
        int selectionEnd, double tapFlowSpeed, double touchFlowSpeed) const override;

    // Read access for tests and diagnostics.
    const QList<Line>& lines() const { return m_lines; }
    // The render line of lines().at(i): the render state's, which alone may add the tail tick.
    const vorlane::timeline::TimelineRenderLine& renderLine(qsizetype i) const { return m_renderState.lines.at(i); }
    const QString& text() const { return m_text; }
    QStringView lineText(const Line& line) const { return QStringView(m_text).sliced(line.startOffset, line.length); }
    // Every cell with its absolute second, in time order (text order but
    // where times tie within the tolerance); made on request.
    QList<vorlane::timeline::TimelineSourceAnchor> sourceAnchors() const;
    // The groups of consecutive cells that start at the same time, in text order; made on request.
    QList<vorlane::timeline::TimelineBeatSegment> beatSegments() const;
    const QList<int>& noteLineIndexes() const { return m_noteLineIndexes; }
    // Each line's cells with the source range of their note text (that of
    // their beat segment, or the cell's own character); made on request.
    QList<QList<vorlane::timeline::TimelineCellRange>> cellRanges() const;

    // One identity per closed note group; the line scanner takes them.
    int takeGroupId() { return m_nextGroupId++; }

private:
    // A cell by its line and its number within the line.
    struct CellRef {
        int line = 0;
        int cell = 0;
    };

    ScanState chartStartState(const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds) const;
    void storeInput(const QString& text, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds);
    int lineContaining(int offset) const;
    void runPostPasses(int firstChanged, int lastChanged);
    void markMultiSlideGroups(int firstChanged, int lastChanged);
    // The cells' numbering, the lines with notes and, where cells are out of time order, the sorted anchors.
    void buildSourceAnchors();
    // Groups the cells that start at the same time, in text order: where each group starts.
    void buildBeatSegments();
    void buildRenderState();

    int cellTotal() const { return m_cellStarts.isEmpty() ? 0 : m_cellStarts.constLast(); }
    CellRef cellRef(int cell) const;
    double cellSecond(int cell) const;
    // Chart-text offset of the cell's first character.
    int cellOffset(int cell) const;
    vorlane::timeline::TimelineSourceAnchor sourceAnchor(int cell) const;
    // The source range of group g's note text, or of its last cell's character when it has none.
    vorlane::timeline::TimelineCellRange groupRange(int group) const;
    vorlane::timeline::TimelineCellRange singleCellRange(int cell) const;
    vorlane::timeline::TimelineBeatSegment beatSegment(int group) const;

    int m_nextLineId = 1;
    int m_nextGroupId = 0;
    QList<Line> m_lines;
    QString m_text;
    double m_offsetSeconds = 0.0;
    QString m_signatureText;
    int m_signatureNumerator = 4;
    int m_signatureDenominator = 4;
    bool m_signaturePresent = false;
    RenderState m_renderState;
    // Cells before each line (one more entry than lines: the last is the total).
    QList<int> m_cellStarts;
    // Empty while the cells in text order are in time order, as they are but
    // for times equal within the tolerance; otherwise every cell, sorted.
    QList<vorlane::timeline::TimelineSourceAnchor> m_sortedAnchors;
    // The first cell of each group of cells that start at the same time.
    QList<int> m_groupHeads;
    int m_textEnd = 0; // end of the last line that draws something
    QList<int> m_noteLineIndexes;
    UpdateStats m_stats;
};
