#pragma once

#include "editor/render/Render_state.h"

#include <QColor>
#include <QRectF>

#include <cstdint>
#include <memory>

class QFont;
class QPainter;
class QQuickItem;
class QTextLayout;
class QQuickWindow;
class QSGNode;

namespace Scintilla::Internal {

// A rectangle in one colour, as the node lists take them.
struct Colored_rect {
    QRectF rect;
    QColor colour;
};

// A laid-out single-line run and the ascent of its line.
struct Run_layout {
    std::shared_ptr<QTextLayout> layout;
    double ascent = 0.0;
};

// The run-layout cache of the calling thread drops everything once it holds this many.
inline constexpr std::size_t run_layout_cache_limit = 4096;

// A run's layout from the calling thread's cache; runs with a direction class
// other than 0 (left to right) are laid out afresh within their own width.
Run_layout shared_run_layout(const QString& text, const QFont& font, const QColor& colour, int direction, double width);
std::size_t run_layout_cache_size();

// Text layouts made so far, on any thread.
std::uint64_t text_layouts_made();

// A margin's band: a plain fill, or the folding margin's one-pixel checkerboard.
void paint_gutter_band(QPainter& painter, const Gutter_band& band);

// An indent guide as dots one device pixel square, four device pixels apart,
// faint (alpha 42, or 80 when highlighted) whatever the guide colour's alpha.
void paint_indent_guide(QPainter& painter, const Indent_guide_primitive& guide);

// Brings the item's node tree in line with its render state and returns the
// item's paint node (null without a window). Runs on the render thread while
// the GUI thread is blocked; `item` owns the text nodes made here.
QSGNode* update_scene_graph(QQuickItem* item, QQuickWindow* window, QSGNode* old, const Render_state& state);

// The rectangle aligned outward to the window's device pixel grid.
QRectF device_pixel_bounds(const QRectF& rect, const QQuickWindow* window);

// Appends a frame one device pixel wide around the rectangle.
void append_outline_rects(
    std::vector<Colored_rect>& list, const QRectF& rect, const QColor& colour, const QQuickWindow* window);

// Appends the four one-pixel corner squares that round a blob's body.
void append_blob_corners(
    std::vector<Colored_rect>& list, const QRectF& rect, const QColor& colour, const QQuickWindow* window);

// Appends a tab arrow rasterised into horizontal runs of device pixels.
void append_tab_arrow_rects(
    std::vector<Colored_rect>& list, const Whitespace_primitive& arrow, const QQuickWindow* window);

// A hairline one device pixel high (and at least one wide); none when empty.
std::optional<Colored_rect> hairline_rect(const Underline_primitive& line, const QQuickWindow* window);

} // namespace Scintilla::Internal
