#pragma once

#include "editor/render/Render_state.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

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

// Textures of gutter bands, markers, indicators and indent guides painted so far, on any thread.
std::uint64_t shape_textures_painted();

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

// The editing core's alignment (left and right rounded, top and bottom
// floored), then each edge on the nearest device pixel; `window` not null.
QRectF pixel_aligned_rect(const QRectF& rect, const QQuickWindow* window);

// What a shape node may paint of its primitive: outside it the texture is cut.
QRectF gutter_band_clip_rect(const Gutter_band& band, const QSizeF& item);
// A column three device pixels wide centred on the guide, one pixel longer, inside the text area.
QRectF indent_guide_clip_rect(const Indent_guide_primitive& guide, const QRectF& text_area, const QQuickWindow* window);
// The marker grown by its stroke width and 2, inside the margin.
QRectF marker_clip_rect(const Marker_primitive& marker, const QRectF& margin_area);
// The indicator's rectangles grown by room for its strokes, inside the item;
// empty when they do not reach the text area.
QRectF indicator_clip_rect(const Indicator_primitive& indicator, const QRectF& text_area, const QSizeF& item);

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
