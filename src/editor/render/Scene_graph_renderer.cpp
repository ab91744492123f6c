/*
 * Turns a Render_state into a Qt Quick scene graph and, on later calls, brings the existing tree
 * up to date instead of building it anew. update_scene_graph finds or makes the root node, and
 * update_root_node sorts the frame's primitives into lists for the sync functions, which match
 * nodes to records by index or, for display lines and margin texts, by key. Shapes are painted
 * into textures kept until their key changes, and text is laid out once and then moved by a
 * matrix. The root remembers the generation, text area and pixel ratio of the last full pass;
 * while these stay the same, update_root_node stops after the margin texts. Laid-out runs are
 * cached per thread, so the cache functions see only the calling thread's entries.
 */
#include "editor/render/Scene_graph_renderer.h"

#include "compat/TextNode.h"
#include "editor/core/Scintilla_core.h"
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/Surface_impl.h"
#include "editor/render/Fuzzy_equal.h"
#include "editor/render/RoundedSelectionNode.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGGeometry>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QSGTransformNode>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

namespace Scintilla::Internal {

namespace {

// The result is never below 1, so callers can divide by it and take 1 / ratio as the size of one
// device pixel. Without a window it is 1.
double device_ratio(const QQuickWindow* window)
{
    return window ? std::max(window->effectiveDevicePixelRatio(), 1.0) : 1.0;
}

// Halves away from zero, as the C++ side rounds everywhere.
double nearest(double value)
{
    return std::round(value);
}

// An invalid or fully transparent colour would leave no mark, so callers make no rectangles for
// it.
bool drawable(const QColor& colour)
{
    return colour.isValid() && colour.alpha() != 0;
}

// Both counters are shared by all threads. Relaxed order is enough because no other data is
// published through them.
std::atomic<std::uint64_t> layouts_made { 0 };
std::atomic<std::uint64_t> shapes_painted { 0 };

// Lays the text out as one unwrapped line at (0, 0), so callers place it by its top left corner.
// Direction 1 is right-to-left, 2 lets the text decide, and other values are left-to-right.
std::shared_ptr<QTextLayout> make_run_layout(const QString& text, const QFont& font, int direction, double width)
{
    layouts_made.fetch_add(1, std::memory_order_relaxed);
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction == 1 ? Qt::RightToLeft
            : direction == 2               ? Qt::LayoutDirectionAuto
                                           : Qt::LeftToRight);
    layout->setTextOption(option);
    // Without this QTextLayout drops most of its results at endLayout, and drawing would have to
    // work them out again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        // Right-to-left text is set against the right end of the line, so the run's real width
        // decides where its glyphs land. With direction 0 the text starts at 0 whatever the width,
        // and the huge value only gives it room.
        line.setLineWidth(direction != 0 ? std::max(width, 1.0) : 1000000);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

// This is the distance from the top of the layout to its baseline. It is 0 when the layout has no
// line.
double layout_ascent(const QTextLayout& layout)
{
    return layout.lineCount() > 0 ? layout.lineAt(0).ascent() : 0.0;
}

// Laid-out runs shared by every line of this render thread that shows them;
// QTextLayout never crosses threads.
thread_local std::unordered_map<QString, Run_layout> run_layout_cache;

// The GUI thread's cache (basic render loop) goes before the application's
// fonts do; a render thread's goes with its thread.
void drop_gui_thread_cache()
{
    run_layout_cache.clear();
}

// Runs ahead of each cache lookup. The flag is per thread, so a thread gets past it once, and only
// the GUI thread registers the post routine, which Qt calls while the application object is being
// destroyed.
void watch_cache_lifetime()
{
    thread_local bool watched = false;
    if (watched)
        return;
    watched = true;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        qAddPostRoutine(drop_gui_thread_cache);
}

// Sets the clip in both its forms: the rectangle, enough while the clip stays aligned to the axes,
// and the geometry the renderer needs otherwise. The two must agree, so no caller should set one
// alone.
void set_clip_rect(QSGClipNode* clip, const QRectF& rect)
{
    const QRectF r = rect.normalized();
    clip->setIsRectangular(true);
    clip->setClipRect(r);
    // The geometry is made once; later calls rewrite its four vertices in place.
    if (!clip->geometry()) {
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        clip->setGeometry(geometry);
        // Hands the geometry to the node, which then deletes it along with itself.
        clip->setFlag(QSGNode::OwnsGeometry);
    }
    QSGGeometry::Point2D* v = clip->geometry()->vertexDataAsPoint2D();
    // The strip order top left, top right, bottom left, bottom right gives two triangles that
    // share a diagonal and cover the rectangle.
    v[0].set(static_cast<float>(r.left()), static_cast<float>(r.top()));
    v[1].set(static_cast<float>(r.right()), static_cast<float>(r.top()));
    v[2].set(static_cast<float>(r.left()), static_cast<float>(r.bottom()));
    v[3].set(static_cast<float>(r.right()), static_cast<float>(r.bottom()));
    // The vertices were written in place, which the scene graph does not notice by itself.
    clip->markDirty(QSGNode::DirtyGeometry);
}

// One laid-out text: a whole display line, a margin text or a boxed text. It
// moves by translation when only its position changed, and a display line
// keeps its previous build on standby for when its content comes back.
class Scene_graph_frame_text_node : public QSGNode {
public:
    // The transform starts as the identity, which matches the zero translation, so a first anchor
    // of (0, 0) needs no matrix.
    Scene_graph_frame_text_node()
    {
        transform_node = new QSGTransformNode();
        appendChildNode(transform_node);
    }
    // The standby node hangs in no tree, so nothing else would delete it. The current text node is
    // a child and goes with its parent.
    ~Scene_graph_frame_text_node() override { delete standby.text_node; }

    // One run of text in one font and colour. Its offset is relative to the anchor, so scrolling
    // leaves the pieces equal and only the matrix changes. The comparison covers every field; a
    // new field that affects the picture must join it, or show would keep an outdated build.
    struct Piece {
        QString text;
        QFont font;
        QColor colour;
        QPointF offset; // baseline origin relative to the node's anchor
        int direction = 0;
        double width = 0.0;
        bool operator==(const Piece& other) const
        {
            return text == other.text && font == other.font && colour == other.colour && offset == other.offset
                && direction == other.direction && width == other.width;
        }
    };

    // Shows the pieces anchored at `anchor`; lays out only when they changed.
    // With `shared` the layouts come from the run-layout cache and a rebuild
    // stashes the previous build.
    void show(QQuickItem* owner, const std::vector<Piece>& new_pieces, const QPointF& anchor, bool shared = false)
    {
        // The build is kept when key and pieces both match. Take content A, then B, then A again
        // under one key in shared mode: B stashes A and is built, and the second A swaps the slots
        // without any layout work.
        if (!current.valid || current.key != key || new_pieces != current.pieces) {
            if (shared && standby.valid && standby.key == key && standby.pieces == new_pieces) {
                swap_in_standby();
            } else {
                // An invalidated build belonged to another record and an empty one is quick to
                // redo, so neither may push out the standby.
                if (shared && current.valid && !current.pieces.empty())
                    stash();
                rebuild(owner, new_pieces, shared);
            }
        }
        if (anchor != translation) {
            QMatrix4x4 matrix;
            matrix.translate(static_cast<float>(anchor.x()), static_cast<float>(anchor.y()));
            transform_node->setMatrix(matrix);
            translation = anchor;
        }
    }
    // Keeps the text node but makes the next show rebuild it, or swap in a standby that fits the
    // new key and pieces.
    void invalidate() { current.valid = false; }
    bool valid() const { return current.valid; }

    // Single texts are clipped to their own rectangle (or the text area): the
    // transform node moves under a clip node made on first use.
    void clip_to(const QRectF& rect)
    {
        // The clip sits above the transform, so its rectangle is in the layer's coordinates and
        // stays put when the text moves. A node can have only one parent, hence the removal before
        // the transform is hung below the clip.
        if (!clip_node) {
            clip_node = new QSGClipNode();
            removeChildNode(transform_node);
            appendChildNode(clip_node);
            clip_node->appendChildNode(transform_node);
        } else if (fuzzy_equal(rect, clip_rect)) {
            return;
        }
        set_clip_rect(clip_node, rect);
        clip_rect = rect;
    }

    // Set by sync_keyed_text_nodes before show. In lists matched by index it stays 0, and the
    // pieces alone decide on a rebuild.
    quint64 key = 0;

private:
    // One complete build: the text node, the layouts it was filled from, and the key and pieces it
    // shows. They are held together so that stash and swap_in_standby move them as a unit.
    struct Slot {
        QSGNode* text_node = nullptr;
        std::vector<std::shared_ptr<QTextLayout>> layouts;
        std::vector<Piece> pieces;
        quint64 key = 0;
        bool valid = false;
    };

    // Fills the current text node, making it on first use or after stash. If no node can be made,
    // the slot stays invalid and the next show tries again.
    void rebuild(QQuickItem* owner, const std::vector<Piece>& new_pieces, bool shared)
    {
        if (!current.text_node) {
            current.text_node = vorlane::compat::createTextNode(owner);
            if (!current.text_node)
                return;
            transform_node->appendChildNode(current.text_node);
        }
        // The old content is cleared first, while the layouts it came from still exist.
        vorlane::compat::clearTextNode(current.text_node);
        current.layouts.clear();
        for (const Piece& piece : new_pieces) {
            Run_layout entry;
            if (shared) {
                entry = shared_run_layout(piece.text, piece.font, piece.colour, piece.direction, piece.width);
            } else {
                // Unshared pieces each get a layout of their own, left-to-right and without regard
                // to the piece's direction and width.
                entry.layout = make_run_layout(piece.text, piece.font, 0, 0);
                entry.ascent = layout_ascent(*entry.layout);
            }
            // A layout is placed by its top, a piece by its baseline: a baseline offset of 15 with
            // an ascent of 12 puts the top at 3.
            const QPointF top_left(piece.offset.x(), piece.offset.y() - entry.ascent);
            vorlane::compat::addTextLayout(current.text_node, top_left, entry.layout.get(), piece.colour);
            current.layouts.push_back(std::move(entry.layout));
        }
        current.pieces = new_pieces;
        current.key = key;
        current.valid = true;
    }

    // The current build goes on standby, its glyphs kept outside the tree.
    void stash()
    {
        // There is one standby slot, so the build that was waiting in it is given up.
        if (standby.text_node)
            delete standby.text_node;
        if (current.text_node)
            transform_node->removeChildNode(current.text_node);
        // The move copies the raw text_node pointer, so current must be reset right after it.
        // Otherwise the next rebuild would refill the very node that was just put aside.
        standby = std::move(current);
        current = Slot {};
    }

    // The two builds trade places, and only the current one hangs below the transform. An
    // invalidated build can become the standby here; its cleared valid flag keeps show from
    // bringing it back.
    void swap_in_standby()
    {
        if (current.text_node)
            transform_node->removeChildNode(current.text_node);
        std::swap(current, standby);
        if (current.text_node)
            transform_node->appendChildNode(current.text_node);
    }

    QSGClipNode* clip_node = nullptr;
    QRectF clip_rect;
    QSGTransformNode* transform_node = nullptr;
    Slot current;
    Slot standby;
    QPointF translation;
};

// The primitives of the shape nodes as keys: fields that do not change the
// picture are 0 in the key, so a marker scrolled onto another line keeps its texture.
Indicator_primitive shape_key(Indicator_primitive key)
{
    // paint_indicator reads none of these three fields, so clearing them cannot hide a change. If
    // painting starts to depend on one, it must stay in the key.
    key.indicator = 0;
    key.under = false;
    key.hover = false;
    return key;
}

// paint_marker reads neither cleared field. The rectangle stays in the key, so the texture is kept
// only when the marker lands on the same spot.
Marker_primitive shape_key(Marker_primitive key)
{
    key.marker = 0;
    key.line = 0;
    return key;
}

// The same_shape overloads decide whether a painted texture may stay, so each has to compare every
// field its painter reads. Rectangles may differ within the tolerance of fuzzy_equal, while
// colours must match exactly.
bool same_shape(const Gutter_band& a, const Gutter_band& b)
{
    return fuzzy_equal(a.rect, b.rect) && a.fill == b.fill && a.stripe == b.stripe && a.phase == b.phase;
}

bool same_shape(const Indent_guide_primitive& a, const Indent_guide_primitive& b)
{
    return a.x == b.x && a.top == b.top && a.bottom == b.bottom && a.colour == b.colour && a.highlight == b.highlight;
}

bool same_shape(const Indicator_primitive& a, const Indicator_primitive& b)
{
    return fuzzy_equal(a.rect, b.rect) && fuzzy_equal(a.line_rect, b.line_rect)
        && fuzzy_equal(a.character_rect, b.character_rect) && a.colour == b.colour && a.stroke_width == b.stroke_width
        && a.fill_alpha == b.fill_alpha && a.outline_alpha == b.outline_alpha && a.indicator == b.indicator
        && a.style == b.style && a.under == b.under && a.hover == b.hover;
}

bool same_shape(const Marker_primitive& a, const Marker_primitive& b)
{
    return fuzzy_equal(a.rect, b.rect) && a.marker == b.marker && a.symbol == b.symbol && a.fore == b.fore
        && a.back == b.back && a.back_selected == b.back_selected && a.line == b.line && a.fold_part == b.fold_part
        && a.stroke_width == b.stroke_width && a.margin_type == b.margin_type && a.font == b.font;
}

// One primitive painted into a texture of device pixels. `primitive` is the
// key it was painted from: the primitive with the fields that do not change
// the picture set to 0.
template <typename P> class Scene_graph_shape_node : public QSGNode {
public:
    // The image node is a child and goes with the tree. The texture is not part of the tree and is
    // deleted here.
    ~Scene_graph_shape_node() override { delete texture; }

    // Shows the key over the device pixels of the clip rectangle; an empty
    // clip shows nothing. Repaints only when the key, the pixel rectangle or
    // the device pixel ratio changed.
    template <typename Paint> void update(QQuickWindow* window, const P& key, const QRectF& clip, Paint paint)
    {
        if (clip.isEmpty()) {
            clear();
            return;
        }
        const double ratio = window->effectiveDevicePixelRatio();
        const QRectF target = device_pixel_bounds(clip, window);
        // The rectangle is set again on this path because target may differ from the stored one
        // within the tolerance.
        if (image_node && primitive && same_shape(*primitive, key) && fuzzy_equal(target, target_rect)
            && ratio == device_pixel_ratio) {
            image_node->setRect(target);
            return;
        }
        // target already covers whole device pixels, so rounding only removes floating-point
        // error: from 10 to 20.67 at ratio 1.5 gives 16 pixels. The minimum of 1 avoids a null
        // image.
        const QSize size(std::max(1, static_cast<int>(nearest(target.width() * ratio))),
            std::max(1, static_cast<int>(nearest(target.height() * ratio))));
        shapes_painted.fetch_add(1, std::memory_order_relaxed);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read for the texture. The shift
            // by the target's corner lets paint work in item coordinates.
            QPainter painter(&image);
            painter.translate(-target.topLeft());
            paint(painter);
        }
        QSGTexture* fresh = window->createTextureFromImage(image);
        const bool created = !image_node;
        if (created) {
            image_node = window->createImageNode();
            // One texel covers one device pixel, so smoothing could only blur the shape.
            image_node->setFiltering(QSGTexture::Nearest);
        }
        // The node is switched to the fresh texture before the old one is deleted below, so it
        // never refers to a deleted texture. The source rectangle is in texture pixels, the target
        // rectangle in item coordinates.
        image_node->setTexture(fresh);
        image_node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(size)));
        image_node->setRect(target);
        // The renderer reads the texture as soon as the node joins the tree.
        if (created)
            appendChildNode(image_node);
        delete texture;
        texture = fresh;
        primitive = key;
        target_rect = target;
        device_pixel_ratio = ratio;
    }

    // With no key stored, the next non-empty clip paints again even if the primitive is the same.
    // The image node is deleted before the texture it refers to.
    void clear()
    {
        if (image_node) {
            removeChildNode(image_node);
            delete image_node;
            image_node = nullptr;
        }
        delete texture;
        texture = nullptr;
        primitive.reset();
    }

private:
    QSGImageNode* image_node = nullptr;
    QSGTexture* texture = nullptr; // owned here, not by the image node
    std::optional<P> primitive;
    QRectF target_rect;
    double device_pixel_ratio = 0.0;
};

// The fixed tree whose layer order settles what draws over what.
class Scene_graph_root_node : public QSGTransformNode {
public:
    Scene_graph_root_node()
    {
        auto layer = [] { return new QSGNode(); };
        background_layer = layer();
        for (auto& l : band_layers)
            l = layer();
        for (auto& l : shape_layers)
            l = layer();
        for (auto& l : fill_layers)
            l = layer();
        flagged_shape_layer = layer();
        margin_text_layer = layer();
        marker_layer = layer();
        under_indicator_layer = layer();
        run_background_layer = layer();
        run_text_layer = layer();
        line_text_layer = layer();
        boxed_background_layer = layer();
        boxed_text_layer = layer();
        foreground_fill_layer = layer();
        hairline_layer = layer();
        indent_guide_layer = layer();
        over_indicator_layer = layer();
        top_rect_layer = layer();
        band_clip = new QSGClipNode();
        text_clip = new QSGClipNode();

        // Siblings draw in the order they are appended, so this sequence is the stacking order.
        // Background, markers and margin texts lie outside both clips, and the content of
        // text_clip draws over the bands of band_clip.
        appendChildNode(background_layer);
        appendChildNode(marker_layer);
        appendChildNode(margin_text_layer);
        appendChildNode(band_clip);
        band_clip->appendChildNode(band_layers[1]);
        appendChildNode(text_clip);
        // For shapes, fills and bands, indexes 0 and 1 lie below the texts and index 2 above them.
        // The last layer holds the carets, which therefore cover everything else.
        for (QSGNode* node :
            { fill_layers[0], shape_layers[0], band_layers[0], under_indicator_layer, flagged_shape_layer,
                fill_layers[1], shape_layers[1], run_background_layer, run_text_layer, line_text_layer,
                boxed_background_layer, boxed_text_layer, foreground_fill_layer, indent_guide_layer, hairline_layer,
                over_indicator_layer, fill_layers[2], band_layers[2], shape_layers[2], top_rect_layer })
            text_clip->appendChildNode(node);
    }

    // These three values describe the last full pass and are compared at the gate in
    // update_root_node.
    std::uint64_t state_revision = 0;
    QRectF text_rect;
    double device_pixel_ratio = 0.0;

    QSGNode* background_layer;
    std::array<QSGNode*, 3> band_layers {};
    std::array<QSGNode*, 3> shape_layers {};
    std::array<QSGNode*, 3> fill_layers {};
    QSGNode* flagged_shape_layer;
    QSGNode* margin_text_layer;
    QSGNode* marker_layer;
    QSGClipNode* band_clip;
    QSGNode* under_indicator_layer;
    QSGClipNode* text_clip;
    QSGNode* run_background_layer;
    QSGNode* run_text_layer;
    QSGNode* line_text_layer;
    QSGNode* boxed_background_layer;
    QSGNode* boxed_text_layer;
    QSGNode* foreground_fill_layer;
    QSGNode* hairline_layer;
    QSGNode* indent_guide_layer;
    QSGNode* over_indicator_layer;
    QSGNode* top_rect_layer;
    QSGRectangleNode* background_rect = nullptr;

    // The lists mirror the children of the layers above, and the tree owns the nodes. Dropping one
    // takes three steps: out of the list, out of its layer, then delete.
    std::vector<QSGRectangleNode*> band_nodes[3];
    std::vector<QSGRectangleNode*> shape_nodes[3];
    std::vector<QSGRectangleNode*> fill_nodes[3];
    std::vector<QSGRectangleNode*> flagged_shape_nodes;
    std::vector<QSGRectangleNode*> run_background_nodes;
    std::vector<Scene_graph_frame_text_node*> run_text_nodes;
    std::vector<Scene_graph_frame_text_node*> line_text_nodes;
    std::vector<Scene_graph_frame_text_node*> margin_text_nodes;
    std::vector<Scene_graph_shape_node<Gutter_band>*> gutter_band_nodes;
    std::vector<Scene_graph_shape_node<Marker_primitive>*> marker_nodes;
    std::vector<Scene_graph_shape_node<Indicator_primitive>*> under_indicator_nodes;
    std::vector<Scene_graph_shape_node<Indicator_primitive>*> over_indicator_nodes;
    std::vector<Scene_graph_shape_node<Indent_guide_primitive>*> indent_guide_nodes;
    std::vector<QSGRectangleNode*> top_rect_nodes;
    vorlane::ui::RoundedSelectionNode* selection_outline = nullptr; // the under-text selection
    vorlane::ui::RoundedSelectionNode* follow_outline = nullptr; // the follow range, over the selection
    // The index is the kind of boxed text passed to update_boxed_texts: 0 for fold texts, 1 for
    // eol annotations, 2 for annotations.
    std::vector<Scene_graph_frame_text_node*> boxed_text_nodes[3];
    std::vector<QSGRectangleNode*> boxed_background_nodes[3];
    std::vector<QSGRectangleNode*> boxed_decoration_nodes[3];
    std::vector<QSGRectangleNode*> foreground_fill_nodes;
    std::vector<QSGRectangleNode*> tab_arrow_nodes;
    std::vector<QSGRectangleNode*> hairline_nodes;
};

// Rectangle lists: nodes are reused by index, made or deleted at the end.
void sync_rectangle_nodes(
    QQuickWindow* window, QSGNode* layer, std::vector<QSGRectangleNode*>& nodes, const std::vector<Colored_rect>& rects)
{
    if (!window || !layer)
        return;
    // Surplus nodes go from the end, so the remaining ones keep their index. removeChildNode only
    // detaches, hence the separate delete.
    while (nodes.size() > rects.size()) {
        QSGRectangleNode* node = nodes.back();
        nodes.pop_back();
        layer->removeChildNode(node);
        delete node;
    }
    while (nodes.size() < rects.size()) {
        QSGRectangleNode* node = window->createRectangleNode();
        layer->appendChildNode(node);
        nodes.push_back(node);
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (nodes[i]->rect() != rects[i].rect)
            nodes[i]->setRect(rects[i].rect);
        if (nodes[i]->color() != rects[i].colour)
            nodes[i]->setColor(rects[i].colour);
    }
}

// Does the same for node types that need no window to be made. Matching is by index: a record
// inserted at the front shifts each later one to another node, which then has to compare its
// content and perhaps redo it.
template <typename Node> void resize_nodes(QSGNode* layer, std::vector<Node*>& nodes, std::size_t count)
{
    while (nodes.size() > count) {
        Node* node = nodes.back();
        nodes.pop_back();
        layer->removeChildNode(node);
        delete node;
    }
    while (nodes.size() < count) {
        auto* node = new Node();
        layer->appendChildNode(node);
        nodes.push_back(node);
    }
}

// Packs two ints into one key. The cast to quint32 keeps a negative low half from spilling its
// sign into the high half: (2, -1) gives 0x00000002FFFFFFFF.
quint64 text_key(int high, int low)
{
    return (static_cast<quint64>(static_cast<quint32>(high)) << 32) | static_cast<quint32>(low);
}

// Keyed text lists: a record takes the node built for its key, else a node no
// key claimed, else a new one; the layer's children follow record order.
template <typename Record, typename Pieces>
void sync_keyed_text_nodes(QQuickItem* owner, QSGNode* layer, std::vector<Scene_graph_frame_text_node*>& nodes,
    const std::vector<Record>& records, const std::vector<quint64>& keys, Pieces pieces_of, bool shared_layouts)
{
    if (!layer)
        return;
    // Invalid nodes are left out and end up among the spares. If two nodes carry the same key, the
    // later one is listed and the other becomes a spare. keys must be as long as records, since
    // both are read by the same index.
    std::unordered_map<quint64, Scene_graph_frame_text_node*> by_key;
    by_key.reserve(nodes.size());
    for (Scene_graph_frame_text_node* node : nodes)
        if (node->valid())
            by_key.insert_or_assign(node->key, node);
    std::vector<Scene_graph_frame_text_node*> result(records.size(), nullptr);
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto it = by_key.find(keys[i]);
        if (it != by_key.end()) {
            result[i] = it->second;
            // A claimed node leaves the map, so a second record with the same key cannot get it
            // too.
            by_key.erase(it);
        }
    }
    std::vector<Scene_graph_frame_text_node*> spare;
    for (Scene_graph_frame_text_node* node : nodes)
        if (std::find(result.begin(), result.end(), node) == result.end())
            spare.push_back(node);
    std::size_t next_spare = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (result[i])
            continue;
        if (next_spare < spare.size()) {
            result[i] = spare[next_spare++];
            // A spare still shows another record's text. Once invalid it is rebuilt or gets its
            // standby swapped in, and the old text is not stashed.
            result[i]->invalidate();
        } else {
            result[i] = new Scene_graph_frame_text_node();
            layer->appendChildNode(result[i]);
        }
        result[i]->key = keys[i];
    }
    for (std::size_t i = next_spare; i < spare.size(); ++i) {
        layer->removeChildNode(spare[i]);
        delete spare[i];
    }
    // Children in record order, touched only when the order changed.
    bool ordered = layer->childCount() == static_cast<int>(result.size());
    // The counts were compared first, so child is not null while the loop runs, and the first
    // mismatch ends it. The layer must hold nothing but these nodes, or the counts would differ on
    // each call and force a reorder.
    QSGNode* child = layer->firstChild();
    for (std::size_t i = 0; ordered && i < result.size(); ++i, child = child->nextSibling())
        ordered = child == result[i];
    if (!ordered) {
        for (Scene_graph_frame_text_node* node : result)
            layer->removeChildNode(node);
        for (Scene_graph_frame_text_node* node : result)
            layer->appendChildNode(node);
    }
    nodes = result;
    for (std::size_t i = 0; i < records.size(); ++i) {
        QPointF anchor;
        // pieces_of also fills in the anchor and may work on the node, as the margin texts do to
        // set their clip, so it has to run before show.
        const auto pieces = pieces_of(records[i], *nodes[i], anchor);
        nodes[i]->show(owner, pieces, anchor, shared_layouts);
    }
}

using Piece = Scene_graph_frame_text_node::Piece;

// Offsets are taken from the line's corner. A run at x 64 and baseline 115 in a line at (40, 100)
// gets (24, 15); scrolled up by 20 it gets (24, 15) again, so the pieces compare equal and only
// the anchor moves.
std::vector<Piece> line_pieces(const Render_line& line, QPointF& anchor)
{
    anchor = QPointF(line.left, line.top);
    std::vector<Piece> pieces;
    pieces.reserve(line.runs.size());
    for (const Text_run& run : line.runs) {
        // Boxed runs are handled in update_root_node, which draws them together with their boxes.
        if (run.boxed || run.text.isEmpty())
            continue;
        pieces.push_back({ run.text, run.font, run.fore, QPointF(run.x - line.left, run.baseline - line.top),
            run.direction, run.width });
    }
    return pieces;
}

// Painting shapes with the core's own drawing code on a surface bound to a painter.
template <typename Draw> void paint_with_surface(QPainter& painter, Draw draw)
{
    // The painter already carries the shift made in Scene_graph_shape_node::update, so the core's
    // code draws in item coordinates.
    Surface_impl surface;
    surface.InitPainter(1, &painter);
    draw(surface);
}

PRectangle prect(const QRectF& r)
{
    return PRectangle(r.left(), r.top(), r.right(), r.bottom());
}

ColourRGBA colour_rgba(const QColor& c)
{
    return ColourRGBA(static_cast<unsigned int>(c.red()), static_cast<unsigned int>(c.green()),
        static_cast<unsigned int>(c.blue()), static_cast<unsigned int>(c.alpha()));
}

// The core's own drawing of an indicator and of a margin marker.
void paint_indicator(Surface& surface, const Indicator_primitive& p)
{
    Indicator indicator(
        static_cast<IndicatorStyle>(p.style), colour_rgba(p.colour), false, p.fill_alpha, p.outline_alpha);
    indicator.strokeWidth = p.stroke_width;
    // The state is normal whatever p.hover says, which is why shape_key may clear that field.
    indicator.Draw(&surface, prect(p.rect), prect(p.line_rect), prect(p.character_rect), Indicator::State::normal, 0);
}

void paint_marker(Surface& surface, const Marker_primitive& p)
{
    LineMarker marker;
    marker.markType = static_cast<MarkerSymbol>(p.symbol);
    marker.fore = colour_rgba(p.fore);
    marker.back = colour_rgba(p.back);
    marker.backSelected = colour_rgba(p.back_selected);
    marker.strokeWidth = p.stroke_width;
    // Only a character marker draws text.
    const std::shared_ptr<Font> font
        = p.symbol >= static_cast<int>(MarkerSymbol::Character) ? make_font_from_qfont(p.font) : nullptr;
    // font lives until the end of this function, so the raw pointer holds for the whole call. It
    // is null for symbols below Character.
    marker.Draw(&surface, prect(p.rect), font.get(), static_cast<LineMarker::FoldPart>(p.fold_part),
        static_cast<MarginType>(p.margin_type));
}

} // namespace

void paint_gutter_band(QPainter& painter, const Gutter_band& band)
{
    // With no second colour there is no pattern to align, so the band is filled by its exact
    // rectangle.
    if (!band.stripe.isValid() || band.stripe == band.fill) {
        painter.fillRect(band.rect, band.fill);
        return;
    }
    // The folding margin's checkerboard of one-pixel cells, aligned to whole pixels.
    QImage pattern(8, 8, QImage::Format_ARGB32_Premultiplied);
    // phase shifts the board by one cell: at 0 the top left cell has the fill colour, at 1 the
    // stripe colour. The even side of 8 lets the tiles join without a seam.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixelColor(x, y, ((x + band.phase + y) % 2 == 0) ? band.fill : band.stripe);
    const QRect whole(static_cast<int>(band.rect.left()), static_cast<int>(band.rect.top()),
        static_cast<int>(band.rect.width()), static_cast<int>(band.rect.height()));
    // Ties the pattern to the band's corner, so phase alone decides the colour of the first cell,
    // wherever the band lies.
    painter.setBrushOrigin(whole.topLeft());
    painter.fillRect(whole, QBrush(pattern));
}

// Draws a dotted vertical line of squares one device pixel in size, each four device pixels below
// the last. At ratio 2 and top 10 the first is at 10.5 and the next at 12.5.
void paint_indent_guide(QPainter& painter, const Indent_guide_primitive& guide)
{
    const double d = std::max(painter.device() ? painter.device()->devicePixelRatioF() : 1.0, 1.0);
    const double q = 1.0 / d;
    QColor colour = guide.colour.isValid()
        ? guide.colour
        : (guide.highlight ? QColor(192, 192, 192, 255) : QColor(128, 128, 128, 255));
    // Caps the alpha at 80 when highlighted and at 42 otherwise. An opaque colour comes out at 42
    // and an alpha of 30 stays 30, while an alpha of 0 counts as opaque and also ends at the cap.
    colour.setAlpha(std::min(guide.highlight ? 80 : 42, colour.alpha() == 0 ? 255 : colour.alpha()));
    for (double y = nearest(d * (guide.top + q)) / d; y < guide.bottom; y += 4 * q)
        painter.fillRect(QRectF(nearest(d * guide.x) / d, nearest(d * y) / d, q, q), colour);
}

namespace {

void sync_gutter_band_nodes(QQuickWindow* window, QSGNode* layer,
    std::vector<Scene_graph_shape_node<Gutter_band>*>& nodes, const std::vector<Gutter_band>& bands, const QSizeF& item)
{
    if (!window || !layer)
        return;
    resize_nodes(layer, nodes, bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Gutter_band& band = bands[i];
        // The band is its own key, with no field cleared. The lambda holds a reference to it,
        // which is enough because update paints before it returns.
        nodes[i]->update(window, band, gutter_band_clip_rect(band, item),
            [&band](QPainter& painter) { paint_gutter_band(painter, band); });
    }
}

void sync_indent_guide_nodes(QQuickWindow* window, QSGNode* layer,
    std::vector<Scene_graph_shape_node<Indent_guide_primitive>*>& nodes,
    const std::vector<Indent_guide_primitive>& guides, const QRectF& text_area)
{
    if (!window || !layer)
        return;
    resize_nodes(layer, nodes, guides.size());
    for (std::size_t i = 0; i < guides.size(); ++i) {
        const Indent_guide_primitive& g = guides[i];
        nodes[i]->update(window, g, indent_guide_clip_rect(g, text_area, window),
            [&g](QPainter& painter) { paint_indent_guide(painter, g); });
    }
}

void sync_marker_nodes(QQuickWindow* window, QSGNode* layer,
    std::vector<Scene_graph_shape_node<Marker_primitive>*>& nodes, const std::vector<Marker_primitive>& markers,
    const QRectF& margin_area)
{
    if (!window || !layer)
        return;
    resize_nodes(layer, nodes, markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const Marker_primitive& p = markers[i];
        // The key has marker and line cleared while the lambda paints the full primitive. Both
        // describe the same picture only as long as paint_marker ignores those two fields.
        nodes[i]->update(window, shape_key(p), marker_clip_rect(p, margin_area), [&p](QPainter& painter) {
            paint_with_surface(painter, [&p](Surface& surface) { paint_marker(surface, p); });
        });
    }
}

// An indicator over a line of millions of characters that is not wrapped
// reaches far past the item; only the part inside it is painted.
void sync_indicator_nodes(QQuickWindow* window, QSGNode* layer,
    std::vector<Scene_graph_shape_node<Indicator_primitive>*>& nodes,
    const std::vector<const Indicator_primitive*>& indicators, const QRectF& text_area, const QSizeF& item)
{
    if (!window || !layer)
        return;
    resize_nodes(layer, nodes, indicators.size());
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        const Indicator_primitive& p = *indicators[i];
        nodes[i]->update(window, shape_key(p), indicator_clip_rect(p, text_area, item), [&p](QPainter& painter) {
            paint_with_surface(painter, [&p](Surface& surface) { paint_indicator(surface, p); });
        });
    }
}

// One single text: its pieces, where they are anchored and the rectangle it is clipped to.
struct Single_text {
    std::vector<Piece> pieces;
    QPointF anchor;
    QRectF clip;
};

// A single text is clipped to its own rectangle, or to the text area when it has none.
QRectF single_text_clip(const QRectF& rect, const QRectF& text_area)
{
    // An empty or invalid rectangle would clip the text away entirely, so the text area takes its
    // place.
    return rect.isValid() && !rect.isEmpty() ? rect : text_area;
}

void sync_text_nodes(QQuickItem* owner, QQuickWindow* window, QSGNode* layer,
    std::vector<Scene_graph_frame_text_node*>& nodes, const std::vector<Single_text>& texts)
{
    if (!window || !layer)
        return;
    resize_nodes(layer, nodes, texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        nodes[i]->clip_to(texts[i].clip);
        // Sharing is off here, so these texts neither use the layout cache nor keep a standby.
        nodes[i]->show(owner, texts[i].pieces, texts[i].anchor);
    }
}

// The box outlines go into the background layer, so the boxed text draws over them. Each kind has
// its own node lists, so a change in the number of fold texts does not shift the nodes of
// annotations.
void update_boxed_texts(QQuickItem* owner, QQuickWindow* window, Scene_graph_root_node* root, int kind,
    const std::vector<Colored_rect>& backgrounds, const std::vector<Single_text>& texts,
    const std::vector<Colored_rect>& decorations)
{
    sync_rectangle_nodes(window, root->boxed_background_layer, root->boxed_background_nodes[kind], backgrounds);
    sync_text_nodes(owner, window, root->boxed_text_layer, root->boxed_text_nodes[kind], texts);
    sync_rectangle_nodes(window, root->boxed_background_layer, root->boxed_decoration_nodes[kind], decorations);
}

// Each record's background, its right edge one device pixel in when it is
// boxed (the box's right side is drawn there), its text and its box outline.
template <typename Boxed, typename IsBoxed>
void collect_boxed(const std::vector<Boxed>& records, const QRectF& text_area, double p, bool trim_boxed,
    IsBoxed is_boxed, std::vector<Colored_rect>& backgrounds, std::vector<Single_text>& texts,
    std::vector<Colored_rect>& decorations, const QQuickWindow* window)
{
    for (const Boxed& b : records) {
        QRectF rect = b.rect;
        // p is the size of one device pixel: at ratio 2 a right edge at 200 moves to 199.5. The
        // outline below is made from the trimmed rectangle, while the text's clip keeps the full
        // one.
        if (trim_boxed && is_boxed(b))
            rect.setRight(rect.right() - p);
        backgrounds.push_back({ rect, b.back });
        // The anchor takes the left edge of the rectangle and the record's top, so a box that only
        // moves keeps its pieces and its layout.
        texts.push_back({ { { b.text, b.font, b.fore, QPointF(b.x - b.rect.left(), b.baseline - b.top) } },
            QPointF(b.rect.left(), b.top), single_text_clip(b.rect, text_area) });
        if (is_boxed(b))
            append_outline_rects(decorations, rect, b.fore, window);
    }
}

// Works in two halves. The first runs on each call, the second only when the gate in the middle
// lets it through. A primitive that can change while generation, text area and pixel ratio stay
// the same belongs in the first half. window must not be null, since the ratio is read from it
// directly.
void update_root_node(QQuickItem* owner, Scene_graph_root_node* root, QQuickWindow* window, const Render_state& state)
{
    const Render_frame& frame = state.frame;
    const double width = state.size.width();
    const double p = 1.0 / device_ratio(window);
    set_clip_rect(root->text_clip, frame.text_area);
    // Reaches from the text area's left edge to the right edge of the item, so the bands of layer
    // 1 can run on past the text area.
    set_clip_rect(root->band_clip,
        QRectF(
            frame.text_area.left(), frame.text_area.top(), width - frame.text_area.left(), frame.text_area.height()));

    for (int layer = 0; layer < 3; ++layer) {
        std::vector<Colored_rect> bands;
        for (const Band_primitive& band : frame.bands) {
            if (band.layer != layer)
                continue;
            // An outlined band becomes four thin rectangles in the layer it names. A filled one is
            // drawn only in layers 1 and 2, and in layer 1 it is stretched to the item's right
            // edge.
            if (band.outline) {
                append_outline_rects(bands, band.rect, band.colour, window);
            } else if (layer > 0) {
                QRectF rect = band.rect;
                if (layer == 1)
                    rect.setRight(width);
                bands.push_back({ rect, band.colour });
            }
        }
        sync_rectangle_nodes(
            window, root->band_layers[static_cast<std::size_t>(layer)], root->band_nodes[layer], bands);
        std::vector<Colored_rect> shapes;
        // Only fills of kind 0 are sorted by layer. The others are gathered below into one layer
        // of their own, whatever layer they name.
        for (const Fill_primitive& fill : frame.fills)
            if (fill.layer == layer && fill.kind == 0)
                shapes.push_back({ pixel_aligned_rect(fill.rect, window), fill.colour });
        sync_rectangle_nodes(
            window, root->shape_layers[static_cast<std::size_t>(layer)], root->shape_nodes[layer], shapes);
    }
    std::vector<Colored_rect> flagged;
    for (const Fill_primitive& fill : frame.fills)
        if (fill.kind != 0)
            flagged.push_back({ pixel_aligned_rect(fill.rect, window), fill.colour });
    sync_rectangle_nodes(window, root->flagged_shape_layer, root->flagged_shape_nodes, flagged);
    // Layer 1 is left out because its selections are drawn as a rounded outline further down.
    for (int layer : { 0, 2 }) {
        std::vector<Colored_rect> fills;
        for (const Selection_primitive& s : frame.selection_fills)
            if (s.layer == layer)
                fills.push_back({ s.rect, s.colour });
        sync_rectangle_nodes(
            window, root->fill_layers[static_cast<std::size_t>(layer)], root->fill_nodes[layer], fills);
    }
    // Under-text selections and the follow range: one rounded outline each.
    QList<QRectF> selections;
    // One outline has one colour, so the last non-empty rectangle sets it for all of them.
    QColor selection_colour;
    for (const Selection_primitive& s : frame.selection_fills) {
        if (s.layer == 1 && !s.rect.isEmpty()) {
            selection_colour = s.colour;
            selections.push_back(s.rect);
        }
    }
    QList<QRectF> follow;
    QColor follow_colour;
    // The pointers lead into frame.indicators, so that list must not change until both sync calls
    // are done.
    std::vector<const Indicator_primitive*> under;
    std::vector<const Indicator_primitive*> over;
    for (const Indicator_primitive& indicator : frame.indicators) {
        // These records feed the follow outline through line_rect and never reach the indicator
        // nodes. fill_alpha replaces the alpha of the colour and is first clamped to the range
        // QColor accepts.
        if (indicator.indicator == 11) {
            if (!indicator.line_rect.isEmpty()) {
                follow_colour = indicator.colour;
                follow_colour.setAlpha(std::clamp(indicator.fill_alpha, 0, 255));
                follow.push_back(indicator.line_rect);
            }
            continue;
        }
        // Neither style has a shape of its own: Hidden draws nothing, and TextFore concerns the
        // colour of the text.
        if (indicator.style == static_cast<int>(IndicatorStyle::Hidden)
            || indicator.style == static_cast<int>(IndicatorStyle::TextFore))
            continue;
        (indicator.under ? under : over).push_back(&indicator);
    }
    vorlane::ui::updateRoundedSelection(
        root->selection_outline, root->fill_layers[1], window, selections, selection_colour);
    vorlane::ui::updateRoundedSelection(root->follow_outline, root->fill_layers[1], window, follow, follow_colour);
    std::vector<Colored_rect> carets;
    // Carets are synced ahead of the gate, so one that moves while the generation stays the same
    // needs no new text pass.
    for (const Caret_primitive& caret : frame.carets)
        carets.push_back({ pixel_aligned_rect(caret.rect, window), caret.colour });
    sync_rectangle_nodes(window, root->top_rect_layer, root->top_rect_nodes, carets);
    const QRectF item_rect(QPointF(0, 0), state.size);
    sync_indicator_nodes(
        window, root->under_indicator_layer, root->under_indicator_nodes, under, frame.text_area, state.size);
    sync_indicator_nodes(
        window, root->over_indicator_layer, root->over_indicator_nodes, over, frame.text_area, state.size);

    // Line and sub_key identify a margin text from one frame to the next, so it keeps its node and
    // its layout while it scrolls.
    std::vector<quint64> margin_keys;
    margin_keys.reserve(frame.margin_texts.size());
    for (const Margin_text_primitive& text : frame.margin_texts)
        margin_keys.push_back(text_key(text.line, text.sub_key));
    sync_keyed_text_nodes(
        owner, root->margin_text_layer, root->margin_text_nodes, frame.margin_texts, margin_keys,
        [&frame](const Margin_text_primitive& text, Scene_graph_frame_text_node& node, QPointF& anchor) {
            node.clip_to(single_text_clip(text.rect, frame.text_area));
            anchor = QPointF(text.x, text.top);
            return std::vector<Piece> { { text.text, text.font, text.colour, QPointF(0, text.baseline - text.top) } };
        },
        false);

    // The text rebuild gate.
    const double ratio = window->effectiveDevicePixelRatio();
    // A generation of 0 never passes this test, so such a state gets the full pass each time. The
    // ratio counts because the rectangles below are snapped to device pixels.
    if (state.generation != 0 && state.generation == root->state_revision
        && fuzzy_equal(frame.text_area, root->text_rect) && ratio == root->device_pixel_ratio)
        return;
    root->state_revision = state.generation;
    root->text_rect = frame.text_area;
    root->device_pixel_ratio = ratio;

    std::vector<Colored_rect> run_backgrounds;
    std::vector<Single_text> run_texts;
    for (const Render_line& line : frame.lines) {
        for (const Text_run& run : line.runs) {
            if (!run.boxed || run.segment_rect.isEmpty())
                continue;
            if (run.inner_box_rect.isEmpty()) {
                run_backgrounds.push_back({ run.segment_rect, run.back });
                continue;
            }
            QRectF body = run.inner_box_rect;
            if (run.box_rect.isValid() && !run.box_rect.isEmpty()) {
                // The body takes the outermost top, right and bottom of the two boxes but the
                // innermost left. A box from (10, 5) to (30, 25) and an inner box from (12, 6) to
                // (32, 24) give (12, 5) to (32, 25).
                body = QRectF(QPointF(std::max(run.box_rect.left(), run.inner_box_rect.left()),
                                  std::min(run.box_rect.top(), run.inner_box_rect.top())),
                    QPointF(std::max(run.box_rect.right(), run.inner_box_rect.right()),
                        std::max(run.box_rect.bottom(), run.inner_box_rect.bottom())));
            }
            // The order in the list is the drawing order: the run's background, the box over it,
            // then the corner pixels in the background's colour, which make the box look rounded.
            run_backgrounds.push_back({ run.segment_rect, run.back });
            run_backgrounds.push_back({ body, run.box });
            append_blob_corners(run_backgrounds, body, run.back, window);
            run_texts.push_back(
                { { { run.text, run.font, run.fore, QPointF(0, 0) } }, QPointF(run.x, run.baseline), frame.text_area });
        }
    }
    // append_blob_corners snapped the same body by the same function, so its corner pixels fit the
    // body as it is snapped here.
    for (Colored_rect& background : run_backgrounds)
        background.rect = device_pixel_bounds(background.rect, window);
    sync_rectangle_nodes(window, root->run_background_layer, root->run_background_nodes, run_backgrounds);
    sync_text_nodes(owner, window, root->run_text_layer, root->run_text_nodes, run_texts);

    if (window && item_rect.isValid() && !item_rect.isEmpty() && drawable(state.background)) {
        if (!root->background_rect) {
            root->background_rect = window->createRectangleNode();
            // The gutter bands hang in the same layer. Prepending keeps the background below them
            // even when it is made after them, for instance once its colour becomes visible.
            root->background_layer->prependChildNode(root->background_rect);
        }
        root->background_rect->setRect(item_rect);
        root->background_rect->setColor(state.background);
    } else if (root->background_rect) {
        root->background_layer->removeChildNode(root->background_rect);
        delete root->background_rect;
        root->background_rect = nullptr;
    }
    sync_gutter_band_nodes(window, root->background_layer, root->gutter_band_nodes, state.margin_bands, state.size);

    // sub_line keeps apart the records that share a line number, so each has its own key and can
    // find its node again after scrolling.
    std::vector<quint64> line_keys;
    line_keys.reserve(frame.lines.size());
    for (const Render_line& line : frame.lines)
        line_keys.push_back(text_key(line.line, line.sub_line));
    sync_keyed_text_nodes(
        owner, root->line_text_layer, root->line_text_nodes, frame.lines, line_keys,
        [](const Render_line& line, Scene_graph_frame_text_node&, QPointF& anchor) {
            return line_pieces(line, anchor);
        },
        true);
    sync_marker_nodes(window, root->marker_layer, root->marker_nodes, frame.markers, frame.margin_area);

    {
        std::vector<Colored_rect> backgrounds;
        std::vector<Single_text> texts;
        std::vector<Colored_rect> decorations;
        // A fold text counts as boxed at any display_style but 0, an eol annotation only at
        // visible_mode 2. Both give up a device pixel on the right when boxed, while annotations
        // keep their full width.
        collect_boxed(
            frame.fold_texts, frame.text_area, p, true,
            [](const Fold_text_primitive& f) { return f.display_style != 0; }, backgrounds, texts, decorations, window);
        update_boxed_texts(owner, window, root, 0, backgrounds, texts, decorations);
    }
    {
        std::vector<Colored_rect> backgrounds;
        std::vector<Single_text> texts;
        std::vector<Colored_rect> decorations;
        collect_boxed(
            frame.eol_annotations, frame.text_area, p, true,
            [](const Eol_annotation_primitive& e) { return e.visible_mode == 2; }, backgrounds, texts, decorations,
            window);
        update_boxed_texts(owner, window, root, 1, backgrounds, texts, decorations);
    }
    {
        std::vector<Colored_rect> backgrounds;
        std::vector<Single_text> texts;
        std::vector<Colored_rect> decorations;
        collect_boxed(
            frame.annotations, frame.text_area, p, false, [](const Annotation_primitive& a) { return a.boxed != 0; },
            backgrounds, texts, decorations, window);
        update_boxed_texts(owner, window, root, 2, backgrounds, texts, decorations);
    }

    std::vector<Colored_rect> dots;
    dots.reserve(frame.whitespace_marks.size());
    std::vector<Colored_rect> arrows;
    for (const Whitespace_primitive& mark : frame.whitespace_marks) {
        // An arrow breaks up into many rectangles. Dots and arrows therefore have separate node
        // lists, so a change in the arrows does not shift the nodes of the dots.
        if (mark.kind != 0)
            append_tab_arrow_rects(arrows, mark, window);
        else
            dots.push_back({ mark.rect, mark.colour });
    }
    sync_rectangle_nodes(window, root->foreground_fill_layer, root->foreground_fill_nodes, dots);
    sync_rectangle_nodes(window, root->foreground_fill_layer, root->tab_arrow_nodes, arrows);

    std::vector<Colored_rect> hairlines;
    for (const Underline_primitive& line : frame.underlines)
        if (const auto rect = hairline_rect(line, window))
            hairlines.push_back(*rect);
    sync_rectangle_nodes(window, root->hairline_layer, root->hairline_nodes, hairlines);
    sync_indent_guide_nodes(
        window, root->indent_guide_layer, root->indent_guide_nodes, frame.indent_guides, frame.text_area);
}

} // namespace

// Returns a layout that may be in use by other lines at the same time, so callers must not change
// it. The ascent is stored beside it to spare them the lookup.
Run_layout shared_run_layout(const QString& text, const QFont& font, const QColor& colour, int direction, double width)
{
    const auto make = [&] {
        Run_layout entry;
        entry.layout = make_run_layout(text, font, direction, width);
        entry.ascent = layout_ascent(*entry.layout);
        return entry;
    };
    // These layouts depend on the direction and the run's width, neither of which is in the key
    // below, so they are made afresh each time.
    if (direction != 0)
        return make();
    watch_cache_lifetime();
    // The separator character keeps text and font key from running into each other. Since the
    // colour is part of the key, the same word in two colours takes two entries.
    const QString key = text + QChar(0x1F) + font.key() + QChar(0x1F) + QString::number(colour.rgba());
    if (auto it = run_layout_cache.find(key); it != run_layout_cache.end())
        return it->second;
    Run_layout entry = make();
    // A full cache is emptied as a whole instead of tracking what was used last. Nodes hold their
    // layouts by shared pointer, so lines already on screen are not affected.
    if (run_layout_cache.size() >= run_layout_cache_limit)
        run_layout_cache.clear();
    run_layout_cache.emplace(key, entry);
    return entry;
}

// Counts the entries of the calling thread only; a call from the GUI thread does not see what a
// separate render thread has cached.
std::size_t run_layout_cache_size()
{
    return run_layout_cache.size();
}

std::uint64_t shape_textures_painted()
{
    return shapes_painted.load(std::memory_order_relaxed);
}

std::uint64_t text_layouts_made()
{
    return layouts_made.load(std::memory_order_relaxed);
}

// Rounds to whole logical pixels first, sideways to the nearest and vertically down, and then to
// the device grid. At ratio 1.5 an x of 10.4 with width 1 gives 10 to 11 and then 10 to 11.33. A
// width below half a pixel can come out empty: 10 to 10.4 gives 10 to 10. window must not be null.
QRectF pixel_aligned_rect(const QRectF& rect, const QQuickWindow* window)
{
    const double r = window->effectiveDevicePixelRatio();
    const auto grid = [r](double v) { return std::floor(r * v + 0.5) / r; };
    const double left = nearest(rect.x());
    const double right = nearest(rect.x() + rect.width());
    const double top = std::floor(rect.y());
    const double bottom = std::floor(rect.y() + rect.height());
    return QRectF(QPointF(grid(left), grid(top)), QPointF(grid(right), grid(bottom)));
}

QRectF gutter_band_clip_rect(const Gutter_band& band, const QSizeF& item)
{
    return band.rect.intersected(QRectF(QPointF(0, 0), item));
}

// Leaves room for the rounding in paint_indent_guide: one device pixel on each side of the dot
// column and one below. At ratio 2 a guide at x 40 is given 39.5 to 41.
QRectF indent_guide_clip_rect(const Indent_guide_primitive& guide, const QRectF& text_area, const QQuickWindow* window)
{
    const double p = 1.0 / device_ratio(window);
    return QRectF(guide.x - p, guide.top, 3 * p, guide.bottom - guide.top + p).intersected(text_area);
}

// Strokes can reach past the marker's rectangle, so it grows on each side by the stroke width plus
// 2, then is cut at the margin. A stroke of 1 adds 3.
QRectF marker_clip_rect(const Marker_primitive& marker, const QRectF& margin_area)
{
    const double g = marker.stroke_width + 2;
    return marker.rect.adjusted(-g, -g, g, g).intersected(margin_area);
}

// Takes in all three rectangles the drawing may use and adds a border for what reaches beyond
// them: a height of 3 with a stroke of 1 adds 5. An empty result makes the shape node drop its
// texture.
QRectF indicator_clip_rect(const Indicator_primitive& indicator, const QRectF& text_area, const QSizeF& item)
{
    const double g = std::max(indicator.rect.height(), 2 * indicator.stroke_width) + 2;
    const QRectF u = indicator.rect.united(indicator.line_rect).united(indicator.character_rect).adjusted(-g, -g, g, g);
    if (!u.intersects(text_area))
        return QRectF();
    // Cut to the item and not to the text area, since the text clip node above the indicator
    // layers does the rest.
    return u.intersected(QRectF(QPointF(0, 0), item));
}

// Grows the rectangle outwards to whole device pixels, so nothing inside it is lost: at ratio 1.5,
// 10.2 to 20.1 becomes 10 to 20.67. Without a window the rectangle is only normalized.
QRectF device_pixel_bounds(const QRectF& rect, const QQuickWindow* window)
{
    const QRectF r = rect.normalized();
    if (!window)
        return r;
    const double d = device_ratio(window);
    const double left = std::floor(r.left() * d) / d;
    const double top = std::floor(r.top() * d) / d;
    return QRectF(left, top, std::max(std::ceil(r.right() * d) / d - left, 0.0),
        std::max(std::ceil(r.bottom() * d) / d - top, 0.0));
}

// Builds a frame from four strips one device pixel thick, all inside the snapped rectangle. At
// ratio 2 a bottom edge at 15 puts the lower strip at 14.5. An undrawable colour or empty
// rectangle adds nothing.
void append_outline_rects(
    std::vector<Colored_rect>& list, const QRectF& rect, const QColor& colour, const QQuickWindow* window)
{
    const QRectF R = device_pixel_bounds(rect, window);
    if (!drawable(colour) || !R.isValid() || R.isEmpty())
        return;
    const double p = 1.0 / device_ratio(window);
    const double w = std::max(R.width(), p);
    const double h = std::max(R.height(), p);
    list.push_back({ QRectF(R.left(), R.top(), w, p), colour });
    // The lower bound matters when the rectangle is a single pixel high: the top and bottom strips
    // then coincide instead of the lower one starting above the rectangle.
    list.push_back({ QRectF(R.left(), std::max(R.bottom() - p, R.top()), w, p), colour });
    list.push_back({ QRectF(R.left(), R.top(), p, h), colour });
    list.push_back({ QRectF(std::max(R.right() - p, R.left()), R.top(), p, h), colour });
}

void append_blob_corners(
    std::vector<Colored_rect>& list, const QRectF& rect, const QColor& colour, const QQuickWindow* window)
{
    const QRectF R = device_pixel_bounds(rect, window);
    if (!drawable(colour) || !R.isValid() || R.isEmpty())
        return;
    const double p = 1.0 / device_ratio(window);
    // In a box of two by two device pixels the four corners would cover everything, so the box has
    // to be larger than that both ways.
    if (!(R.width() > 2 * p && R.height() > 2 * p))
        return;
    const double right = std::max(R.right() - p, R.left());
    const double bottom = std::max(R.bottom() - p, R.top());
    list.push_back({ QRectF(R.left(), R.top(), p, p), colour });
    list.push_back({ QRectF(right, R.top(), p, p), colour });
    list.push_back({ QRectF(R.left(), bottom, p, p), colour });
    list.push_back({ QRectF(right, bottom, p, p), colour });
}

// Draws the arrow into a small image without antialiasing, then turns each horizontal run of
// painted pixels into one rectangle. The result is crisp and needs only rectangle nodes, with no
// texture.
void append_tab_arrow_rects(
    std::vector<Colored_rect>& list, const Whitespace_primitive& arrow, const QQuickWindow* window)
{
    const QRectF r = arrow.rect.normalized();
    if (!window || !r.isValid() || r.isEmpty() || !drawable(arrow.colour))
        return;
    const double d = device_ratio(window);
    const double p = 1.0 / d;
    QImage image(std::max(1, static_cast<int>(nearest(r.width() * d))),
        std::max(1, static_cast<int>(nearest(r.height() * d))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(d);
    image.fill(Qt::transparent);
    // The image's corner is put on the device grid, so each image pixel stands for exactly one
    // device pixel when it is read back.
    const QPointF origin(nearest(r.left() * d) / d, nearest(r.top() * d) / d);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(arrow.colour);
        // A cosmetic pen ignores the scaling of the image, so its width of 1 is one device pixel
        // at any ratio.
        pen.setCosmetic(true);
        pen.setWidth(1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.translate(-origin);
        const double h = p / 2;
        // Adding half a device pixel aims the lines at pixel centres. At ratio 1 a tab from 100 to
        // 132 has its shaft from 102.5 to 130.5. The tip e is never left of s, even in a very
        // narrow tab.
        const double s = nearest(std::min(r.right() - 1, r.left() + 2)) + h;
        const double e = std::max(nearest(r.right()) - 1 - h, s);
        // A mid_y of 0 counts as not given, and the middle of the rectangle is used.
        double y = arrow.mid_y != 0.0 ? arrow.mid_y : std::floor(r.center().y());
        y += h;
        double t = std::floor(r.height() / 2);
        double x = e - t;
        // The head must not reach past the tab's left edge. It loses as much height as width, so
        // its slope stays at 45 degrees: with e at 104.5, t at 8 and left at 100, x moves from
        // 96.5 to 100 and t shrinks to 4.5.
        if (x <= r.left()) {
            t -= r.left() - x;
            x = r.left();
        }
        if (e > s)
            painter.drawLine(QPointF(s, y), QPointF(e, y));
        const QPointF head[] = { QPointF(x, y - t), QPointF(e, y), QPointF(x, y + t) };
        painter.drawPolyline(head, 3);
    }
    // A rough guess that saves regrowing the list; the number of rectangles depends on the runs
    // found below.
    list.reserve(list.size() + static_cast<std::size_t>(image.width() * image.height() / 2));
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        int column = 0;
        while (column < image.width()) {
            // Only the alpha is tested, and the rectangles get the arrow's own colour. Painted
            // pixels 2 to 5 of a row give one rectangle four device pixels wide.
            if (qAlpha(line[column]) == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < image.width() && qAlpha(line[column]) != 0)
                ++column;
            list.push_back(
                { QRectF(origin.x() + first * p, origin.y() + row * p, (column - first) * p, p), arrow.colour });
        }
    }
}

// Gives a line one device pixel thick, whatever the height of the rectangle. At ratio 2, a left of
// 10.3, right of 20.2 and top of 30.4 give x 10, width 10.5, y 30.5 and height 0.5. Without a
// window it is one logical pixel thick and at least one wide.
std::optional<Colored_rect> hairline_rect(const Underline_primitive& line, const QQuickWindow* window)
{
    const QRectF r = line.rect.normalized();
    if (!window) {
        return Colored_rect { QRectF(r.left(), r.top(), std::max(std::ceil(r.width()), 1.0), 1.0), line.colour };
    }
    const double d = device_ratio(window);
    const double x = std::floor(r.left() * d) / d;
    const double y = nearest(r.top() * d) / d;
    const double w = std::max(std::ceil(r.right() * d) / d - x, 0.0);
    const QRectF aligned(x, y, w, 1.0 / d);
    // A rectangle of no width that lies on the device grid ends up here, and the caller draws
    // nothing for it.
    if (!aligned.isValid() || aligned.isEmpty())
        return std::nullopt;
    const int n = static_cast<int>(std::ceil(w * d));
    return Colored_rect { QRectF(x, y, std::max(n, 1) / d, 1.0 / d), line.colour };
}

// Takes over old and returns the node that replaces it, as QQuickItem::updatePaintNode expects, so
// the caller must not use old afterwards. It has to run on the thread that renders the scene
// graph, whose layout cache it fills.
QSGNode* update_scene_graph(QQuickItem* item, QQuickWindow* window, QSGNode* old, const Render_state& state)
{
    if (!window) {
        delete old;
        return nullptr;
    }
    // A null old or a node of another type both give null here. Deleting null does nothing, so the
    // first call needs no case of its own.
    auto* root = dynamic_cast<Scene_graph_root_node*>(old);
    if (!root) {
        delete old;
        root = new Scene_graph_root_node();
    }
    update_root_node(item, root, window, state);
    root->markDirty(QSGNode::DirtyMatrix);
    return root;
}

} // namespace Scintilla::Internal
