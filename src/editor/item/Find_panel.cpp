// The built-in find panel: layout, input and its scene-graph drawing.
#include "editor/item/Find_panel.h"

#include "compat/TextNode.h"

#include "Scintilla.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGGeometry>
#include <QSGRectangleNode>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using Panel = ScintillaQuick_item::Find_panel;
using Field = ScintillaQuick_item::Find_panel::Find_field;

namespace {

// Index into the panel's nine colours. set_find_panel_colour switches on the same numbers, 0 for
// background up to 8 for selection_foreground, so the order here and there must stay the same.
enum Colour : int {
    background,
    foreground,
    field_background,
    field_foreground,
    border,
    button_hover,
    disabled_foreground,
    selection_background,
    selection_foreground,
};

// Packs a colour the way Scintilla expects it, red in the lowest byte, and drops alpha: red 255,
// green 128, blue 0 gives 255 + 128 * 256 = 33023.
Scintilla::sptr_t scintilla_colour(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void delete_children(QSGNode* node)
{
    while (QSGNode* child = node->firstChild()) {
        node->removeChildNode(child);
        delete child;
    }
}

} // namespace

// What a field last drew; rebuilt only when something shown changed.
class Panel::Field_node : public QSGNode {
public:
    ~Field_node() override { delete_children(this); }

    Panel::Field_view_state state;
    QFont font;
    double dpi = 0;
    std::array<QColor, 4> colours;
    // False until the first drawing and again after replace mode is left, which forces a rebuild.
    bool built = false;
    // The UTF-8 form of state.text, kept because the captured positions count bytes while the
    // layout counts UTF-16 units.
    QByteArray utf8_text;
    std::unique_ptr<QTextLayout> layout;
};

// Root of the panel's drawing. The chrome (backgrounds, borders, labels, buttons) is rebuilt on
// each paint, while the two field nodes persist and decide for themselves whether to redraw.
// Appending order is stacking order, so the fields lie over the chrome.
class Panel::Panel_node : public QSGNode {
public:
    Panel_node()
    {
        chrome = new QSGNode();
        find_field_node = new Field_node();
        replace_field_node = new Field_node();
        appendChildNode(chrome);
        appendChildNode(find_field_node);
        appendChildNode(replace_field_node);
    }
    ~Panel_node() override { delete_children(this); }

    QSGNode* chrome;
    Field_node* find_field_node;
    Field_node* replace_field_node;
    // Keeps the layouts alive for as long as the text nodes in chrome that were built from them.
    std::vector<std::unique_ptr<QTextLayout>> label_layouts;
};

using Field_node = Panel::Field_node;
using Panel_node = Panel::Panel_node;

namespace {

void add_filled_rect(QQuickWindow* window, QSGNode* parent, const QRectF& rect, const QColor& colour)
{
    if (rect.isEmpty() || colour.alpha() == 0)
        return;
    QSGRectangleNode* node = window->createRectangleNode();
    node->setRect(rect);
    node->setColor(colour);
    parent->appendChildNode(node);
}

void add_frame(QQuickWindow* window, QSGNode* parent, const QRectF& r, const QColor& colour)
{
    add_filled_rect(window, parent, QRectF(r.left(), r.top(), r.width(), 1), colour);
    add_filled_rect(window, parent, QRectF(r.left(), r.bottom() - 1, r.width(), 1), colour);
    add_filled_rect(window, parent, QRectF(r.left(), r.top(), 1, r.height()), colour);
    add_filled_rect(window, parent, QRectF(r.right() - 1, r.top(), 1, r.height()), colour);
}

// Builds a clip with both a rectangle and matching geometry. The corners run top left, top right,
// bottom left, bottom right, the order a triangle strip needs to fill a rectangle, and the node
// frees the geometry.
QSGClipNode* clip_node(const QRectF& rect)
{
    auto* clip = new QSGClipNode();
    clip->setIsRectangular(true);
    clip->setClipRect(rect);
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    v[0].set(float(rect.left()), float(rect.top()));
    v[1].set(float(rect.right()), float(rect.top()));
    v[2].set(float(rect.left()), float(rect.bottom()));
    v[3].set(float(rect.right()), float(rect.bottom()));
    clip->setGeometry(geometry);
    clip->setFlag(QSGNode::OwnsGeometry);
    return clip;
}

// UTF-16 length of the text's first `bytes` UTF-8 bytes.
int character_of(const QByteArray& utf8, qint64 bytes)
{
    // A position outside the text is pulled to its nearer end. For "éa", three bytes long,
    // position 2 gives 1 and position 9 gives 2.
    const qint64 clamped = std::clamp<qint64>(bytes, 0, utf8.size());
    return static_cast<int>(QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(clamped)).size());
}

bool has_selection(const Panel::Field_view_state& s)
{
    return s.selection_start < s.selection_end;
}

// Redraws one field only if something visible differs from what the node last drew. A caret move,
// scroll or focus change rebuilds the nodes but keeps the text layout; text, selection, font or
// resolution changes also remake the layout.
void update_field_node(
    Panel& panel, QQuickWindow* window, Field_node* node, const Panel::Field_view_state& state)
{
    const QFontMetricsF metrics(panel.font);
    const double dpi = metrics.fontDpi();
    const std::array<QColor, 4> colours { panel.colours[field_background], panel.colours[field_foreground],
        panel.colours[selection_background], panel.colours[selection_foreground] };
    const bool text_changed = !node->layout || node->state.text != state.text;
    // The selected text's colour is part of the layout's formats, so a moved selection or a new
    // selection text colour needs a new layout. The selection background is a plain rectangle and
    // does not.
    const bool selection_changed = has_selection(node->state) != has_selection(state)
        || (has_selection(state)
            && (state.selection_start != node->state.selection_start
                || state.selection_end != node->state.selection_end || node->colours[3] != colours[3]));
    const bool relayout = text_changed || selection_changed || node->font != panel.font || node->dpi != dpi;
    // A reference into the node, so the comparison has to finish before node->state is overwritten
    // below.
    const Panel::Field_view_state& old = node->state;
    if (node->built && !relayout && old.rect == state.rect && old.text == state.text && old.caret == state.caret
        && old.selection_start == state.selection_start && old.selection_end == state.selection_end
        && old.x_offset == state.x_offset && old.has_focus == state.has_focus && node->colours == colours)
        return;
    delete_children(node);
    if (text_changed)
        node->utf8_text = state.text.toUtf8();
    const int caret = character_of(node->utf8_text, state.caret);
    const int start = character_of(node->utf8_text, state.selection_start);
    const int end = character_of(node->utf8_text, state.selection_end);
    node->state = state;
    node->font = panel.font;
    node->dpi = dpi;
    node->colours = colours;
    node->built = true;
    if (relayout) {
        node->layout = std::make_unique<QTextLayout>(state.text, panel.font);
        node->layout->setCacheEnabled(true);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        node->layout->setTextOption(option);
        if (has_selection(state)) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format.setForeground(QBrush(colours[3]));
            node->layout->setFormats({ range });
        }
        node->layout->beginLayout();
        QTextLine line = node->layout->createLine();
        if (line.isValid()) {
            // Far wider than the field, so a long text keeps its full length and scrolls under the
            // clip.
            line.setLineWidth(1000000);
            line.setPosition(QPointF(0, 0));
        }
        node->layout->endLayout();
    }
    const QRectF& r = state.rect;
    add_filled_rect(window, node, r, colours[0]);
    if (r.width() <= 4 || r.height() <= 4)
        return;
    const QRectF clip_rect = r.adjusted(2, 1, -2, -1);
    QSGClipNode* clip = clip_node(clip_rect);
    node->appendChildNode(clip);
    const QTextLine line = node->layout->lineCount() > 0 ? node->layout->lineAt(0) : QTextLine();
    // Scrolling shifts the text left: with the field at 96 and an offset of 10 the text starts at
    // 89, and the clip, which begins at 98, hides its beginning.
    const double origin = r.left() + 3 - state.x_offset;
    const double caret_x = line.isValid() ? line.cursorToX(caret) : 0.0;
    if (start < end && line.isValid()) {
        const double x1 = line.cursorToX(start) + origin;
        const double x2 = line.cursorToX(end) + origin;
        // In right-to-left text the end can lie left of the start, hence the minimum and the
        // absolute width.
        add_filled_rect(window, clip, QRectF(std::min(x1, x2), r.top() + 2, std::max(std::abs(x2 - x1), 1.0),
            r.height() - 4), colours[2]);
    }
    if (QSGNode* text = vorlane::compat::createTextNode(&panel)) {
        vorlane::compat::addTextLayout(text,
            QPointF(origin, r.top() + std::max((r.height() - metrics.height()) / 2, 0.0)), node->layout.get(),
            colours[1]);
        clip->appendChildNode(text);
    }
    if (state.has_focus)
        add_filled_rect(window, clip, QRectF(caret_x + origin, r.top() + 3, 1, std::max(r.height() - 6, 1.0)),
            colours[1]);
}

} // namespace

// The position in this list identifies a button everywhere: 0 to 2 form the first row, and 3 to 5
// form the second row and change the document.
const std::array<const char*, 6> Panel::button_texts
    = { "Find Previous", "Find Next", "Select All", "Replace", "Replace & Find", "Replace All" };

// The fields have to exist and be connected before the first sync, because the textChanged handler
// is what fills each state's text when the sync sets it.
Panel::Find_panel(ScintillaQuick_item* owner_)
    : QQuickItem(owner_)
    , owner(owner_)
{
    find_field = new Find_field(this, false);
    replace_field = new Find_field(this, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setClip(true);
    setFlag(ItemHasContents, true);
    setZ(2000);
    setVisible(false);
    setObjectName(QStringLiteral("scintillaquickFindPanel"));
    connect_field(find_field);
    connect_field(replace_field);
    QObject::connect(owner, &ScintillaQuick_item::readonlyChanged, this, [this] { sync_from_owner(); });
    sync_from_owner();
}

Panel::~Find_panel() = default;

// Links a field to its captured state and the owner. The handlers hold a reference to a member of
// the panel, and the panel is also their context object, so the connections end with it.
void Panel::connect_field(Find_field* field)
{
    Field_view_state& state = field->is_replace ? replace_field_state : find_field_state;
    QObject::connect(field, &ScintillaQuick_item::textChanged, this, [this, field, &state] {
        // Stored before the owner is told. The owner's setter syncs the panel, which compares this
        // text with the owner's; after typing "ab" both are already "ab", so the field is not
        // written again while it is handling its own change.
        state.text = field->text();
        if (field->is_replace)
            owner->setReplacementText(state.text);
        else
            owner->setFindText(state.text);
        capture_field_state(field, state);
        update();
    });
    const auto capture = [this, field, &state] {
        capture_field_state(field, state);
        update();
    };
    QObject::connect(field, &QQuickItem::activeFocusChanged, this, capture);
    QObject::connect(field, &ScintillaQuick_item::cursorPositionChanged, this, capture);
    QObject::connect(field, &ScintillaQuick_item::horizontalScrolled, this, capture);
}

// Pulls mode, read-only state, font, colours and texts from the owner. It sets the panel's height
// but not its vertical position, so position_find_panel must follow when the height may have
// changed.
void Panel::sync_from_owner()
{
    replace_mode = owner->find_replace_mode;
    read_only = owner->send(SCI_GETREADONLY) != 0;
    font = owner->find_panel_font;
    colours = owner->find_panel_colours;
    if (find_field_state.text != owner->find_text)
        find_field->setText(owner->find_text);
    if (replace_field_state.text != owner->replacement_text)
        replace_field->setText(owner->replacement_text);
    style_field(find_field);
    style_field(replace_field);
    replace_field->setVisible(replace_mode);
    capture_field_state(find_field, find_field_state);
    capture_field_state(replace_field, replace_field_state);
    layout_panel();
    update();
}

// Strips an editor item down to a plain input: no wrapping, scroll bars, scroll width tracking or
// margins. It can run again on each sync, as it sets fixed values or copies the owner's.
void Panel::style_field(Find_field* field)
{
    field->setFont(owner->find_panel_font);
    field->send(SCI_SETWRAPMODE, 0);
    field->send(SCI_SETHSCROLLBAR, 0);
    field->send(SCI_SETVSCROLLBAR, 0);
    field->send(SCI_SETSCROLLWIDTHTRACKING, 0);
    for (int m = 0; m < 5; ++m)
        field->send(SCI_SETMARGINWIDTHN, static_cast<Scintilla::uptr_t>(m), 0);
    const auto& c = owner->find_panel_colours;
    // The default style has to be set first, since SCI_STYLECLEARALL copies it to the other
    // styles.
    field->send(SCI_STYLESETFORE, STYLE_DEFAULT, scintilla_colour(c[field_foreground]));
    field->send(SCI_STYLESETBACK, STYLE_DEFAULT, scintilla_colour(c[field_background]));
    field->send(SCI_STYLECLEARALL);
    field->send(SCI_SETCARETFORE, static_cast<Scintilla::uptr_t>(scintilla_colour(c[field_foreground])));
    field->send(SCI_SETSELFORE, 1, scintilla_colour(c[selection_foreground]));
    field->send(SCI_SETSELBACK, 1, scintilla_colour(c[selection_background]));
    field->send(SCI_SETADDITIONALSELFORE, static_cast<Scintilla::uptr_t>(scintilla_colour(c[selection_foreground])));
    field->send(SCI_SETADDITIONALSELBACK, static_cast<Scintilla::uptr_t>(scintilla_colour(c[selection_background])));
}

// Copies what drawing needs, so that painting reads the captured state and not the field. The text
// is absent here because the textChanged handler writes it. Caret and selection are byte
// positions.
void Panel::capture_field_state(Find_field* field, Field_view_state& state)
{
    state.rect = QRectF(field->x(), field->y(), field->width(), field->height());
    state.caret = field->send(SCI_GETCURRENTPOS);
    state.selection_start = field->send(SCI_GETSELECTIONSTART);
    state.selection_end = field->send(SCI_GETSELECTIONEND);
    state.x_offset = static_cast<int>(field->send(SCI_GETXOFFSET));
    state.has_focus = field->hasActiveFocus();
}

// Places the buttons at the right edge and the fields between them and the labels, then sets the
// panel's height from the mode. It needs the final width, and both rows are laid out even when one
// is shown.
void Panel::layout_panel()
{
    const QFontMetricsF metrics(font);
    const double r = std::max(std::ceil(metrics.height()) + 10, 28.0);
    row_height = r;
    const double label = std::max(metrics.horizontalAdvance(QStringLiteral("Replace with:")) + 12, 94.0);
    std::array<double, 6> widths {};
    for (std::size_t i = 0; i < 6; ++i)
        widths[i] = std::ceil(metrics.horizontalAdvance(QString::fromLatin1(button_texts[i]))) + 20;
    const double w1 = widths[0] + widths[1] + widths[2];
    const double w2 = widths[3] + widths[4] + widths[5];
    const double g = std::max(w1, w2);
    const double x0 = width() - g;
    for (int row = 0; row < 2; ++row) {
        // The narrower row shares out the difference: with rows of 300 and 270 its three buttons
        // each grow by 10, so both rows start at the same x.
        const double slack = (g - (row == 0 ? w1 : w2)) / 3;
        double x = x0;
        for (int b = 0; b < 3; ++b) {
            const std::size_t i = static_cast<std::size_t>(row * 3 + b);
            const double w = b == 2 ? width() - x : widths[i] + slack;
            button_rects[i] = QRectF(x, row * r, w, r);
            x += w;
        }
    }
    // With x0 at 400 and a label of 94 the field is 399 - 98 = 301 wide, from 96 to 397, which
    // leaves room for the frame. A narrow panel still gives it 21.
    const double field_width = std::max(std::max(x0 - 1, label + 25) - (label + 4), 1.0);
    const double field_height = std::max(r - 4, 1.0);
    find_field->setPosition(QPointF(label + 2, 2));
    find_field->setSize(QSizeF(field_width, field_height));
    replace_field->setPosition(QPointF(label + 2, r + 2));
    replace_field->setSize(QSizeF(field_width, field_height));
    replace_field->setVisible(replace_mode);
    capture_field_state(find_field, find_field_state);
    capture_field_state(replace_field, replace_field_state);
    setHeight(replace_mode ? 2 * r : r);
    update();
}

// Without a search text no button works; a read-only document still allows the three find buttons.
bool Panel::button_enabled(int index) const
{
    if (find_field_state.text.isEmpty())
        return false;
    return index < 3 || !read_only;
}

// The second row has rectangles in find mode too, so the loop stops at the buttons now in use.
// Returns -1 outside them.
int Panel::button_at(const QPointF& point) const
{
    for (int i = 0; i < buttons_taking_part(); ++i)
        if (button_rects[static_cast<std::size_t>(i)].contains(point))
            return i;
    return -1;
}

void Panel::activate_button(int index)
{
    switch (index) {
    case 0:
        owner->findPrevious();
        break;
    case 1:
        owner->findNext();
        break;
    case 2:
        owner->selectAllFindMatches();
        break;
    case 3:
        owner->replaceSelection();
        break;
    case 4:
        owner->replaceAndFind();
        break;
    case 5:
        owner->replaceAll();
        break;
    default:
        break;
    }
    update();
}

// A press on a disabled button or beside the buttons goes to the base class, which ignores it so
// that items below can have it.
void Panel::mousePressEvent(QMouseEvent* event)
{
    const int index = button_at(event->position());
    if (index >= 0 && button_enabled(index)) {
        activate_button(index);
        event->accept();
        return;
    }
    QQuickItem::mousePressEvent(event);
}

void Panel::hoverMoveEvent(QHoverEvent* event)
{
    const int index = button_at(event->position());
    if (index != hovered_button) {
        hovered_button = index;
        update();
    }
    event->accept();
}

void Panel::hoverLeaveEvent(QHoverEvent* event)
{
    if (hovered_button != -1) {
        hovered_button = -1;
        update();
    }
    event->accept();
}

// Rebuilds the chrome in full and lets the field nodes reuse what they have. Qt calls this while
// the GUI thread is blocked, so reading the panel's members here needs no lock.
QSGNode* Panel::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    QQuickWindow* win = window();
    if (!win || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<Panel_node*>(old);
    if (!node)
        node = new Panel_node();
    delete_children(node->chrome);
    // Cleared after the chrome, whose text nodes were built from these layouts.
    node->label_layouts.clear();
    const double r = row_height;
    QSGNode* chrome = node->chrome;
    add_filled_rect(win, chrome, boundingRect(), colours[background]);
    add_filled_rect(win, chrome, QRectF(0, 0, width(), 1), colours[border]);
    if (replace_mode)
        add_filled_rect(win, chrome, QRectF(0, r - 1, width(), 1), colours[border]);
    add_frame(win, chrome, find_field_state.rect.adjusted(-1, -1, 1, 1), colours[border]);
    update_field_node(*this, win, node->find_field_node, find_field_state);
    if (replace_mode) {
        add_frame(win, chrome, replace_field_state.rect.adjusted(-1, -1, 1, 1), colours[border]);
        update_field_node(*this, win, node->replace_field_node, replace_field_state);
    } else {
        // Leaving replace mode empties the second field; dropping built and the layout makes the
        // next use start afresh instead of matching the old state.
        delete_children(node->replace_field_node);
        node->replace_field_node->built = false;
        node->replace_field_node->layout.reset();
    }
    const QFontMetricsF metrics(font);
    const auto add_label = [&](const QString& text, const QRectF& rect, const QColor& colour, bool centred) {
        auto layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            line.setLineWidth(std::max(rect.width(), 1.0));
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        double x = rect.left();
        if (centred)
            x += std::max((rect.width() - metrics.horizontalAdvance(text)) / 2, 0.0);
        const double y = rect.top() + std::max((rect.height() - metrics.height()) / 2, 0.0);
        if (QSGNode* text_node = vorlane::compat::createTextNode(this)) {
            vorlane::compat::addTextLayout(text_node, QPointF(x, y), layout.get(), colour);
            chrome->appendChildNode(text_node);
        }
        node->label_layouts.push_back(std::move(layout));
    };
    add_label(QStringLiteral("Find:"), QRectF(4, 0, find_field_state.rect.left() - 8, r), colours[foreground], false);
    if (replace_mode)
        add_label(QStringLiteral("Replace with:"), QRectF(4, r, replace_field_state.rect.left() - 8, r),
            colours[foreground], false);
    for (int i = 0; i < buttons_taking_part(); ++i) {
        const QRectF& rect = button_rects[static_cast<std::size_t>(i)];
        const bool enabled = button_enabled(i);
        if (i == hovered_button && enabled)
            add_filled_rect(win, chrome, rect, colours[button_hover]);
        add_label(QString::fromLatin1(button_texts[static_cast<std::size_t>(i)]), rect,
            enabled ? colours[foreground] : colours[disabled_foreground], true);
    }
    // The software renderer places nodes added under a plain node with no
    // transform at all until their subtree's matrix is marked changed.
    node->markDirty(QSGNode::DirtyMatrix);
    return node;
}

Field::Find_field(Find_panel* panel_, bool is_replace_)
    : ScintillaQuick_item(panel_)
    , panel(panel_)
    , is_replace(is_replace_)
{
    setObjectName(is_replace ? QStringLiteral("scintillaquickReplaceField") : QStringLiteral("scintillaquickFindField"));
    setZ(1);
    // Opacity does not affect input, so the field still takes keys and mouse while the panel draws
    // it.
    setOpacity(0);
}

Field::~Find_field() = default;

bool Field::event(QEvent* e)
{
    // Keys the field edits with must not fire window-wide shortcuts instead.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString text = key->text();
        const bool printable = !command && !text.isEmpty() && text.at(0).isPrint();
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        const bool standard = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy)
            || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll);
        if (printable || editing || standard) {
            // Accepting the override makes Qt deliver the key as an ordinary press. F3, Escape or
            // Return are not claimed here and go on to the base class.
            e->accept();
            return true;
        }
    }
    return ScintillaQuick_item::event(e);
}

// Handles the panel's own keys and leaves the rest to the editor. A field inherits the find
// methods itself, so the calls must go through the owner to search the right document.
void Field::keyPressEvent(QKeyEvent* event)
{
    ScintillaQuick_item* owner = panel->owner;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const int key = event->key();
    if (key == Qt::Key_F3 && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (mods & Qt::ShiftModifier)
            owner->findPrevious();
        else
            owner->findNext();
    } else if (ctrl && key == Qt::Key_F) {
        owner->showFind();
    } else if (ctrl && key == Qt::Key_H) {
        owner->showFindReplace();
    } else if (key == Qt::Key_Escape) {
        if (owner->findPanelVisible())
            owner->hideFindPanel();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (is_replace)
            owner->replaceAndFind();
        else if (mods & Qt::ShiftModifier)
            owner->findPrevious();
        else
            owner->findNext();
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // With two fields, Tab and Backtab lead to the same place. In find mode the key is still
        // accepted, so no tab gets into the text.
        if (owner->findReplaceMode()) {
            Find_field* other = is_replace ? panel->find_field : panel->replace_field;
            other->forceActiveFocus(Qt::TabFocusReason);
            other->send(SCI_SELECTALL);
        }
    } else {
        ScintillaQuick_item::keyPressEvent(event);
        return;
    }
    event->accept();
}
