// The bridge's once-per-frame pass, appearance, scrolling, markers, follow
// range and overview ruler.
#include "app/ui/editor/bridge/ScintillaEditorBridge.h"

#include "app/services/sync/EditorSyncController.h"
#include "app/ui/analysis/AnalysisModel.h"
#include "app/ui/document/DocumentModel.h"
#include "common/Logging.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStyleHints>
#include <QWheelEvent>

#include <Scintilla.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

// Compares each edge with 1.0 added to both sides, because qFuzzyCompare works relative to the
// size of its operands and finds 0 and a tiny rounding error different. With the offset, 0 and
// 1e-14 count as equal, so rounding noise alone raises no change signal.
bool sameBox(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.x() + 1.0, b.x() + 1.0) && qFuzzyCompare(a.y() + 1.0, b.y() + 1.0)
        && qFuzzyCompare(a.width() + 1.0, b.width() + 1.0) && qFuzzyCompare(a.height() + 1.0, b.height() + 1.0);
}

// Searches depth first: a child is tested before its own subtree, and that subtree before the next
// sibling. The root itself is not tested, and a null root gives null, so callers may pass
// parentItem() unchecked.
QQuickItem* findNamedDescendant(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findNamedDescendant(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Adds the widths of the margin columns alone. The blank strip that SCI_GETMARGINLEFT reports is
// not included, so updatePolish adds it separately to find where the text begins.
int ScintillaEditorBridge::textMarginsWidth()
{
    int width = 0;
    const int margins = int(sci(SCI_GETMARGINS));
    for (int m = 0; m < margins; ++m)
        width += int(sci(SCI_GETMARGINWIDTHN, quintptr(m)));
    return width;
}

// Sends a byte offset through UTF-16 and back, so that the result is a byte position the adapter
// gives for a UTF-16 offset. The caret and anchor boxes are measured at positions treated this
// way.
int ScintillaEditorBridge::normalisedBytePosition(int bytePosition)
{
    return m_adapter.toBytePosition(m_adapter.toUtf16Position(bytePosition));
}

// Keeps the anchor of the last finished pass until the next updatePolish uses it. Setters must
// call this before they change the layout. Of several calls between two passes the first one wins,
// so changing spacing and then wrapping still returns to the view the user last saw.
void ScintillaEditorBridge::snapshotViewportAnchor()
{
    if (!m_componentCompleted || m_viewportRestorePending)
        return;
    m_savedViewportAnchor = m_viewportAnchor;
    m_viewportRestorePending = true;
}

// The order matters: first the view is restored, then a pending navigation may move it, then
// rendering state is brought up to date and the rectangles are measured from it. The new viewport
// anchor depends on those rectangles, and the overview comes last because it reads the final
// scroll position.
void ScintillaEditorBridge::updatePolish()
{
    m_polishScheduled = true;
    prepare_polish();
    // A view restored by the adapter takes precedence, so a pending anchor is dropped and does not
    // scroll the text a second time.
    if (m_adapter.restoreView()) {
        m_viewportRestorePending = false;
    } else if (m_viewportRestorePending) {
        m_viewportRestorePending = false;
        // The text may have become shorter since the anchor was saved, so the position is held
        // within the present document.
        const int p = std::clamp(m_savedViewportAnchor.position, 0, int(sci(SCI_GETLENGTH)));
        // A position in a hidden line has no useful place on screen, so its line is made visible
        // before it is measured.
        sci(SCI_ENSUREVISIBLE, quintptr(sci(SCI_LINEFROMPOSITION, quintptr(p))));
        const double h = std::max<qintptr>(1, sci(SCI_TEXTHEIGHT, 0));
        // The saved height is limited so that a whole line still fits above the bottom edge; an
        // item lower than one line gives 0.
        const double limit = std::max(height() - h, 0.0);
        const double target = std::max(std::min(m_savedViewportAnchor.y, limit), 0.0);
        // Turns the pixel distance into whole display lines. With a line height of 20, a position
        // now at 130 and a target of 50, the result is 4, and the first visible line moves down by
        // 4.
        const double lines = std::round((double(sci(SCI_POINTYFROMPOSITION, 0, p)) - target) / h);
        scrollVertical(int(sci(SCI_GETFIRSTVISIBLELINE)) + int(lines));
    }
    const NavigationOutcome navigation = applyPendingNavigation();
    polish_render_state();
    updateLayoutMetrics();
    // A caret that is fully in view is the anchor, so the line being edited stays in place when
    // the layout changes. Otherwise the text at the top left corner, just right of the margins, is
    // used.
    if (m_cursorRectangle.top() >= 0 && m_cursorRectangle.bottom() <= height()) {
        m_viewportAnchor = { int(sci(SCI_GETCURRENTPOS)), m_cursorRectangle.y() };
    } else {
        const int x = int(sci(SCI_GETMARGINLEFT)) + textMarginsWidth();
        const int position = int(sci(SCI_POSITIONFROMPOINT, quintptr(x), 0));
        m_viewportAnchor = { position, double(sci(SCI_POINTYFROMPOSITION, 0, position)) };
    }
    m_adapter.saveView();
    // The navigation is acknowledged after the scroll has been done and the view saved, with the
    // sequence number it was taken under and whether it could be applied.
    if (navigation.taken && m_syncController)
        m_syncController->acknowledgeNavigation(navigation.sequence, navigation.applied);
    m_polishScheduled = false;
    updateOverview();
}

// Measures everything first, stores it all, and then emits, so a handler of one signal already
// reads the new values of the other rectangles. Signals go out for real changes only, since this
// runs in every polish pass.
void ScintillaEditorBridge::updateLayoutMetrics()
{
    const QFont font = itemFont();
    const int h = int(sci(SCI_TEXTHEIGHT, 0));
    const QSizeF size(width(), height());
    const bool layoutChanged = font != m_effectiveFont || h != m_lineHeight
        || !qFuzzyCompare(size.width() + 1.0, m_layoutSize.width() + 1.0)
        || !qFuzzyCompare(size.height() + 1.0, m_layoutSize.height() + 1.0);
    m_effectiveFont = font;
    m_lineHeight = h;
    m_layoutSize = size;
    // The log line is built only when the layout changed and debug output is on, which spares the
    // walk through the item tree in other passes. A missing rail or window is logged as -1.
    if (layoutChanged && logging::LogSwitches::runtimeDebugOutput.load()) {
        QQuickItem* parent = parentItem();
        QQuickItem* rail = findNamedDescendant(parent, u"sourceVerticalScrollBar"_s);
        const int api = window() ? int(window()->rendererInterface()->graphicsApi()) : -1;
        logging::writeLogLine(logging::LogChannel::Runtime, u"editor/layout"_s,
            u"scope=%1 width=%2 height=%3 line_height=%4 native_bytes=%5 visible=%6 enabled=%7 font=%8 point_size=%9 "
            "parent_width=%10 parent_height=%11 rail_x=%12 rail_width=%13 rail_parent_width=%14 graphics_api=%15"_s.arg(
                m_adapter.currentScope(), QString::number(width()), QString::number(height()), QString::number(h),
                QString::number(qlonglong(sci(SCI_GETLENGTH))), QString::number(isVisible() ? 1 : 0),
                QString::number(isEnabled() ? 1 : 0), font.family(), QString::number(font.pointSize()),
                QString::number(parent ? parent->width() : 0.0), QString::number(parent ? parent->height() : 0.0),
                QString::number(rail ? rail->x() : -1.0), QString::number(rail ? rail->width() : -1.0),
                QString::number(rail && rail->parentItem() ? rail->parentItem()->width() : -1.0), QString::number(api)),
            logging::LogFlag::None, logging::LogLevel::Info);
    }

    const int caret = normalisedBytePosition(int(sci(SCI_GETCURRENTPOS)));
    const QRectF cursor = caretRectangleAt(caret);
    const int caretLine = int(sci(SCI_LINEFROMPOSITION, quintptr(caret)));
    QRectF lineBox = caretRectangleAt(normalisedBytePosition(int(sci(SCI_POSITIONFROMLINE, quintptr(caretLine)))));
    // The box covers every display row of a wrapped line: 3 rows of height 20 give 60. A count
    // below 1 is raised to 1 so the box keeps the height of one row.
    lineBox.setHeight(double(h) * std::max<qintptr>(1, sci(SCI_WRAPCOUNT, quintptr(caretLine))));
    const QRectF anchor = caretRectangleAt(normalisedBytePosition(int(sci(SCI_GETANCHOR))));
    const QRectF follow = m_styler.followShown() ? caretRectangleAt(m_adapter.toBytePosition(m_followCaret)) : QRectF();
    const bool cursorChanged = !sameBox(cursor, m_cursorRectangle);
    const bool lineChanged = !sameBox(lineBox, m_currentLineRectangle);
    const bool anchorChanged = !sameBox(anchor, m_anchorRectangle);
    // The null state is compared on its own because sameBox could take a null rectangle and a
    // minute box at the origin for the same, and the change between shown and hidden would be
    // lost.
    const bool followChanged = !sameBox(follow, m_followRectangle) || follow.isNull() != m_followRectangle.isNull();
    m_cursorRectangle = cursor;
    m_currentLineRectangle = lineBox;
    m_anchorRectangle = anchor;
    m_followRectangle = follow;
    if (layoutChanged) {
        emit this->layoutChanged();
        // The value 7 sets all three refresh bits: 4 for the display line count, 1 for the markers
        // and 2 for the current line.
        requestOverviewRefresh(7);
    }
    if (cursorChanged)
        emit cursorRectangleChanged();
    if (lineChanged)
        emit currentLineRectangleChanged();
    if (followChanged)
        emit followVisualChanged();
    // The input method places its window by these rectangles. The selection anchor counts here
    // too, although it has no change signal of its own.
    if (hasActiveFocus() && (layoutChanged || cursorChanged || anchorChanged)) {
        if (QInputMethod* method = QGuiApplication::inputMethod())
            method->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
    }
}

// Divides the spacing between ascent and descent, with an odd pixel going below: 5 becomes 2 above
// and 3 below. Negative values count as 0, and the anchor is saved before the line height changes.
void ScintillaEditorBridge::setBlockSpacing(int spacing)
{
    spacing = std::max(spacing, 0);
    if (spacing == m_blockSpacing)
        return;
    snapshotViewportAnchor();
    m_blockSpacing = spacing;
    sci(SCI_SETEXTRAASCENT, quintptr(spacing / 2));
    sci(SCI_SETEXTRADESCENT, quintptr(spacing - spacing / 2));
    emit appearanceChanged();
    requestOverviewRefresh(7);
}

// Wrapped text has no horizontal range, so the scroll bar and width tracking are switched opposite
// to wrapping.
void ScintillaEditorBridge::setAutoWrap(bool on)
{
    if (on == m_autoWrap)
        return;
    snapshotViewportAnchor();
    m_autoWrap = on;
    sci(SCI_SETWRAPMODE, on ? SC_WRAP_WORD : SC_WRAP_NONE);
    sci(SCI_SETHSCROLLBAR, !on);
    sci(SCI_SETSCROLLWIDTHTRACKING, !on);
    // An offset left from the unwrapped view would keep the wrapped text shifted sideways, so it
    // goes back to 0.
    if (on)
        sci(SCI_SETXOFFSET, 0);
    emit appearanceChanged();
    requestOverviewRefresh(7);
}

// SCI_SETENDATLASTLINE stops scrolling with the last line at the bottom, which is the opposite of
// this option, hence the negation. The line count and marker rows do not depend on it, so refresh
// bit 2 is enough.
void ScintillaEditorBridge::setScrollPastEnd(bool on)
{
    snapshotViewportAnchor();
    m_scrollPastEnd = on;
    sci(SCI_SETENDATLASTLINE, !on);
    emit appearanceChanged();
    requestOverviewRefresh(2);
}

// Scene position depends on each ancestor as well as on the item, so the whole parent chain is
// watched. A parent change anywhere in the chain runs this method again and rebuilds the list.
void ScintillaEditorBridge::trackScenePosition()
{
    // The old connections go first; otherwise every rebuild would add another set and one move
    // would emit scenePositionChanged several times.
    for (const QMetaObject::Connection& c : std::as_const(m_scenePositionConnections))
        disconnect(c);
    m_scenePositionConnections.clear();
    for (QQuickItem* item = this; item; item = item->parentItem()) {
        for (auto signal :
            { &QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::rotationChanged, &QQuickItem::scaleChanged })
            m_scenePositionConnections.append(
                connect(item, signal, this, &ScintillaEditorBridge::scenePositionChanged));
        m_scenePositionConnections.append(
            connect(item, &QQuickItem::transformOriginChanged, this, &ScintillaEditorBridge::scenePositionChanged));
        m_scenePositionConnections.append(
            connect(item, &QQuickItem::parentChanged, this, &ScintillaEditorBridge::trackScenePosition));
    }
    emit scenePositionChanged();
}

void ScintillaEditorBridge::wheelEvent(QWheelEvent* event)
{
    beginViewportInteraction();
    const QPoint pixel = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int wheelLines = QGuiApplication::styleHints()->wheelScrollLines();
    // Horizontal scrolling needs wrapping to be off, and then either Shift or a gesture that is
    // wider than it is high.
    if (!m_autoWrap
        && (shift || std::abs(pixel.x()) > std::abs(pixel.y()) || std::abs(angle.x()) > std::abs(angle.y()))) {
        // With Shift held, the vertical movement is used as the horizontal one.
        double d = shift ? pixel.y() : pixel.x();
        if (d == 0) {
            const double m = double(send(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<Scintilla::sptr_t>("M")));
            // Without a pixel delta, 120 angle units count as one wheel step. With 3 lines per
            // step and an M that is 10 pixels wide, one step moves 30 pixels.
            d = (shift ? angle.y() : angle.x()) / 120.0 * m * wheelLines;
        }
        scrollHorizontal(int(std::lround(double(sci(SCI_GETXOFFSET)) - d)));
        event->accept();
        return;
    }
    // A new gesture must not inherit the fraction of a line left by the one before.
    if (event->phase() == Qt::ScrollBegin)
        m_wheelRemainder = 0;
    double lines = 0;
    // Pixel deltas are used when the device reports gesture phases or gives no angle; a plain
    // wheel goes by its angle and the system's lines per step.
    if (!pixel.isNull() && (event->phase() != Qt::NoScrollPhase || angle.isNull()))
        lines = pixel.y() / double(std::max<qintptr>(1, sci(SCI_TEXTHEIGHT, 0)));
    else
        lines = wheelLines * angle.y() / 120.0;
    // Scintilla scrolls by whole lines, so the fraction is carried over. With a line height of 20,
    // a delta of -30 makes 1.5: one line is scrolled and 0.5 stays, and a further -10 then
    // completes the second line. The sign is reversed because a positive delta moves towards the
    // start.
    m_wheelRemainder -= lines;
    const int n = int(m_wheelRemainder);
    m_wheelRemainder -= n;
    if (n != 0)
        scrollVertical(int(sci(SCI_GETFIRSTVISIBLELINE)) + n);
    if (event->phase() == Qt::ScrollEnd)
        m_wheelRemainder = 0;
    event->accept();
}

// Diagnostics, follow range and overview.

void ScintillaEditorBridge::refreshDiagnosticMarkers()
{
    // Syntax and analysis markers are handled apart, since their results arrive independently and
    // each set must fit the current text before it is drawn.
    DocumentModel* document = m_documentSession;
    const quint64 generation = document ? document->documentOpenGeneration() : quint64(-1);
    const int difficulty = document ? document->currentDifficultyId() : -1;
    // Another document or difficulty makes the kept markers meaningless, so both lists are emptied
    // at once without waiting for new results.
    if (generation != m_markerGeneration || difficulty != m_markerDifficultyId) {
        m_markerGeneration = generation;
        m_markerDifficultyId = difficulty;
        m_syntaxMarkers.clear();
        m_analysisMarkers.clear();
        requestOverviewRefresh(1);
    }
    // Results are taken only when validation has finished for the present revision. Until then the
    // earlier list stays, because its line and column numbers are not to be replaced by ones
    // counted in older text.
    if (document && !document->validationPending() && document->validationRevision() == document->documentRevision()) {
        QList<DiagnosticMarker> list;
        for (const QVariant& row : document->syntaxIssues()) {
            const QVariantMap map = row.toMap();
            list.append({ map.value(u"line"_s).toInt(), map.value(u"column"_s).toInt(),
                map.value(u"endColumn"_s).toInt(), map.value(u"severity"_s).toString() == u"warning"_s });
        }
        if (list != m_syntaxMarkers) {
            m_syntaxMarkers = list;
            requestOverviewRefresh(1);
        }
        // Called even for an equal list: the styler has its own dirty flag and redraws after an
        // edit, when the same numbers may cover other bytes.
        m_styler.applyDiagnosticMarkers(list, false);
    }

    auto* analysis = qobject_cast<AnalysisModel*>(m_analysisSession.data());
    if (!analysis) {
        m_styler.applyDiagnosticMarkers({}, true);
        if (!m_analysisMarkers.isEmpty()) {
            m_analysisMarkers.clear();
            requestOverviewRefresh(1);
        }
        return;
    }
    // While an analysis is running, the marks of the previous one stay, which avoids flicker.
    if (analysis->pending())
        return;
    if (document && analysis->available() && analysis->difficultyId() == document->currentDifficultyId()
        && analysis->revision() == document->documentRevision()) {
        QList<DiagnosticMarker> list;
        for (const MuriIssueMarker& marker : analysis->issueMarkers())
            list.append({ marker.line, marker.column, marker.endColumn, marker.warning });
        if (list != m_analysisMarkers) {
            m_analysisMarkers = list;
            requestOverviewRefresh(1);
        }
        // Three outcomes follow from here: matching results are drawn, an unavailable analysis
        // clears its marks, and an available one for another revision or difficulty leaves them as
        // they are.
        m_styler.applyDiagnosticMarkers(list, true);
    } else if (!analysis->available()) {
        m_styler.applyDiagnosticMarkers({}, true);
        if (!m_analysisMarkers.isEmpty()) {
            m_analysisMarkers.clear();
            requestOverviewRefresh(1);
        }
    }
}

// Asks for the exact document revision, because the follow offsets count characters in one
// particular text.
bool ScintillaEditorBridge::followMatches() const
{
    return m_documentSession && m_syncController && m_syncController->followActive()
        && m_syncController->followDifficultyId() == m_documentSession->currentDifficultyId()
        && m_syncController->followRevision() == m_documentSession->documentRevision();
}

void ScintillaEditorBridge::updateFollow(bool reveal)
{
    // When the follow data is older than the text but belongs to the same difficulty, a range
    // already shown is left alone. Without this return, each keystroke would remove the range
    // until newer data came.
    if (m_styler.followShown() && m_documentSession && m_syncController && m_syncController->followActive()
        && m_syncController->followDifficultyId() == m_documentSession->currentDifficultyId()
        && m_syncController->followRevision() < m_documentSession->documentRevision())
        return;
    bool following = false;
    int caretStyle = CARETSTYLE_LINE;
    if (followMatches()) {
        m_followCaret = m_syncController->followCaret();
        m_styler.setFollowRange(true, m_syncController->followStart(), m_syncController->followEnd());
        following = true;
        caretStyle = m_syncController->followPlaybackActive() ? CARETSTYLE_INVISIBLE : CARETSTYLE_LINE;
    } else {
        m_styler.setFollowRange(false, 0, 0);
    }
    // The style is set only when it differs, so repeated follow updates do not disturb the caret.
    // During playback the editor's own caret is invisible.
    if (sci(SCI_GETCARETSTYLE) != caretStyle)
        sci(SCI_SETCARETSTYLE, quintptr(caretStyle));
    emit followVisualChanged();
    if (reveal && following && m_navigationVisible && m_syncController->followReveal())
        revealPosition(m_followCaret, m_syncController->followPlaybackActive());
    requestOverviewRefresh(2);
}

// Unlike followMatches this does not compare revisions, so the follow caret stays visible while
// updateFollow keeps an older range. Outside playback it gives way to the editor's own caret as
// soon as the editor has focus.
bool ScintillaEditorBridge::followCaretVisible() const
{
    return m_documentSession && m_syncController && m_syncController->followActive()
        && m_syncController->followDifficultyId() == m_documentSession->currentDifficultyId() && m_styler.followShown()
        && (m_syncController->followPlaybackActive() || !hasActiveFocus());
}

void ScintillaEditorBridge::continueAtFollowCaret()
{
    if (!m_documentSession || !m_syncController || !m_syncController->followActive()
        || m_syncController->followDifficultyId() != m_documentSession->currentDifficultyId()
        || !m_styler.followShown())
        return;
    if (!m_syncController->followPlaybackActive() && hasActiveFocus())
        return;
    // The earlier value is put back at the end rather than false, so a caller that already
    // suppresses publishing keeps doing so.
    const bool previous = m_suppressCaretPublish;
    m_suppressCaretPublish = true;
    // The text may have shrunk since the follow caret was stored, so the offset is limited to its
    // length before conversion.
    const int b = m_adapter.toBytePosition(std::clamp(m_followCaret, 0, int(m_adapter.text().size())));
    sci(SCI_SETSELECTION, quintptr(b), b);
    noteCaretMoved(false);
    m_suppressCaretPublish = previous;
}

// Finds the display row of a character, counting wrapped rows and leaving out hidden lines; -1
// means there is no row to show. The offset just past the last character is accepted, since a
// caret can stand there.
int ScintillaEditorBridge::overviewDisplayLineForPosition(int utf16Position)
{
    if (!m_componentCompleted || !m_documentSession || m_documentSession->currentDifficultyId() <= 0
        || utf16Position < 0 || utf16Position > m_adapter.text().size())
        return -1;
    const int b = m_adapter.toBytePosition(utf16Position);
    const int line = int(sci(SCI_LINEFROMPOSITION, quintptr(b)));
    if (line < 0 || line >= sci(SCI_GETLINECOUNT) || !sci(SCI_GETLINEVISIBLE, quintptr(line)))
        return -1;
    const int first = int(sci(SCI_VISIBLEFROMDOCLINE, quintptr(line)));
    const int wraps = int(sci(SCI_WRAPCOUNT, quintptr(line)));
    const int h = int(sci(SCI_TEXTHEIGHT, 0));
    if (first < 0 || h <= 0)
        return -1;
    const int d
        = int(sci(SCI_GETFIRSTVISIBLELINE)) + int(std::floor(double(sci(SCI_POINTYFROMPOSITION, 0, b)) / double(h)));
    // The row counts only if it lies among the rows of its own line. A line that starts at row 101
    // with 3 wraps accepts 101 to 103.
    if (d >= first && d < first + std::max(wraps, 1) && sci(SCI_DOCLINEFROMVISIBLE, quintptr(d)) == line)
        return d;
    return -1;
}

void ScintillaEditorBridge::updateOverview()
{
    if (!m_componentCompleted || m_overviewRefreshFlags == 0)
        return;
    // The flags are taken and cleared before the work, so a request made by a handler of
    // overviewChanged is kept for the next pass.
    const int flags = m_overviewRefreshFlags;
    m_overviewRefreshFlags = 0;
    bool changed = false;
    const bool hasDifficulty = m_documentSession && m_documentSession->currentDifficultyId() >= 1;
    // The line count comes first because the marker step below drops rows outside it.
    if (flags & 4) {
        const int count = hasDifficulty ? int(sci(SCI_VISIBLEFROMDOCLINE, quintptr(sci(SCI_GETLINECOUNT)))) : 0;
        if (count != m_overviewDisplayLineCount) {
            m_overviewDisplayLineCount = count;
            changed = true;
        }
    }
    if (flags & 1) {
        const int lines = hasDifficulty ? int(sci(SCI_GETLINECOUNT)) : 0;
        QList<OverviewMarker> marks;
        if (m_overviewDisplayLineCount >= 1) {
            auto addDiagnostics = [&](const QList<DiagnosticMarker>& list) {
                for (const DiagnosticMarker& m : list) {
                    if (m.line < 1 || m.line > lines)
                        continue;
                    const int lineStart
                        = int(sci(SCI_INDEXPOSITIONFROMLINE, quintptr(m.line - 1), SC_LINECHARACTERINDEX_UTF16));
                    const int lineEnd
                        = m_adapter.toUtf16Position(int(sci(SCI_GETLINEENDPOSITION, quintptr(m.line - 1))));
                    // Columns count from 1, so column 5 is offset 4, while 0 and 1 both mean the
                    // line start. The sum below is held at the line end, so a column that is too
                    // large still marks its own line.
                    const int offset = m.column >= 2 ? m.column - 1 : 0;
                    const int d = overviewDisplayLineForPosition(
                        lineStart + std::min(offset, std::max(lineEnd - lineStart, 0)));
                    // Lane 0 holds warnings, lane 1 bookmarks and lane 2 errors.
                    if (d >= 0 && d < m_overviewDisplayLineCount)
                        marks.append({ m.warning ? 0 : 2, d, d });
                }
            };
            addDiagnostics(m_syntaxMarkers);
            addDiagnostics(m_analysisMarkers);
            for (const QVariant& entry : std::as_const(m_bookmarks)) {
                const int line = entry.toMap().value(u"line"_s).toInt();
                if (line < 1 || line > lines)
                    continue;
                const int d = overviewDisplayLineForPosition(
                    int(sci(SCI_INDEXPOSITIONFROMLINE, quintptr(line - 1), SC_LINECHARACTERINDEX_UTF16)));
                if (d >= 0 && d < m_overviewDisplayLineCount)
                    marks.append({ 1, d, d });
            }
        }
        // Merging looks only at the last kept entry, so entries of one lane must stand together in
        // row order.
        std::sort(marks.begin(), marks.end(), [](const OverviewMarker& a, const OverviewMarker& b) {
            return std::tie(a.lane, a.startDisplayLine, a.endDisplayLine)
                < std::tie(b.lane, b.startDisplayLine, b.endDisplayLine);
        });
        QList<OverviewMarker> merged;
        for (const OverviewMarker& m : std::as_const(marks)) {
            // Touching or overlapping rows of one lane become one entry: rows 4, 5 and 7 give 4 to
            // 5 and 7 to 7.
            if (!merged.isEmpty() && merged.back().lane == m.lane
                && m.startDisplayLine <= merged.back().endDisplayLine + 1)
                merged.back().endDisplayLine = std::max(merged.back().endDisplayLine, m.endDisplayLine);
            else
                merged.append(m);
        }
        // The result is a flat list of triples: lane, first row, last row.
        QList<int> rows;
        rows.reserve(3 * merged.size());
        for (const OverviewMarker& m : std::as_const(merged))
            rows << m.lane << m.startDisplayLine << m.endDisplayLine;
        if (rows != m_overviewMarkers) {
            m_overviewMarkers = rows;
            changed = true;
        }
    }
    if (flags & 2) {
        int line = -1;
        bool following = false;
        if (hasDifficulty) {
            int position = 0;
            // The ruler shows the editor's caret when it has focus or no follow range is shown,
            // and the follow caret otherwise.
            if (hasActiveFocus() || !m_styler.followShown()) {
                position = cursorPosition();
            } else {
                position = m_followCaret;
                following = true;
            }
            line = overviewDisplayLineForPosition(position);
        }
        if (line != m_overviewCurrentDisplayLine || following != m_overviewFollowing) {
            m_overviewCurrentDisplayLine = line;
            m_overviewFollowing = following;
            // This one signal also covers a new line count or marker list, which are already
            // stored, so returning here avoids a second one.
            emit overviewChanged();
            return;
        }
    }
    if (changed)
        emit overviewChanged();
}

} // namespace vorlane::ui
