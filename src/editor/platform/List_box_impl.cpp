/*
 * Shows a list of text entries with optional images as a Qt Quick item and drives it through the
 * core's list box interface. The list box keeps font, images, options, delegate and row count
 * itself, so these can be set before the item exists; Create copies them into the item and later
 * setters update both. Entries, selection and scroll position live in the item alone, and calls on
 * them do nothing or answer empty until Create has run. Mouse input goes through entry_at to
 * select, which tells the delegate, and painting rebuilds the scene graph from the item's current
 * fields.
 */
#include "editor/platform/List_box_impl.h"

#include "compat/TextNode.h"
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/Window_registry.h"

#include "XPM.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Scintilla::Internal {

namespace {

QColor colour_of(const ColourRGBA& c)
{
    return QColor(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
}

QColor option_or(const std::optional<ColourRGBA>& option, QPalette::ColorRole role)
{
    if (option)
        return colour_of(*option);
    return QGuiApplication::palette().color(QPalette::Current, role);
}

// The caller must append the node to a parent, which then owns it.
QSGRectangleNode* rectangle(QQuickWindow* window, const QRectF& rect, const QColor& colour)
{
    QSGRectangleNode* node = window->createRectangleNode();
    node->setRect(rect);
    node->setColor(colour);
    return node;
}

} // namespace

Quick_list_box_item::Quick_list_box_item(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Other buttons are not taken, so they go to whatever lies beneath the list.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(false);
    // Rows are laid out without wrapping, and clipping cuts long text at the right edge.
    setClip(true);
    // Without this flag Qt never calls updatePaintNode.
    setFlag(ItemHasContents, true);
    setVisible(false);
    // Keeps the list above sibling items with a lower z.
    setZ(1000);
}

Quick_list_box_item::~Quick_list_box_item() = default;

QFont Quick_list_box_item::effective_font() const
{
    return font.family().isEmpty() ? QFont(fixed_font_family()) : font;
}

// Looks at the registered images, used by an entry or not, so the width does not shift as entries
// change.
int Quick_list_box_item::widest_image() const
{
    int widest = 0;
    for (const auto& [type, pixmap] : images)
        widest = std::max(widest, pixmap.width());
    return widest;
}

int Quick_list_box_item::tallest_image() const
{
    int tallest = 0;
    for (const auto& [type, pixmap] : images)
        tallest = std::max(tallest, pixmap.height());
    return tallest;
}

int Quick_list_box_item::image_margin() const
{
    // The two margins differ by 4, the gap that updatePaintNode leaves between an image and its
    // text.
    return widest_image() <= 0 ? 14 : 18;
}

// Painting, hit testing and the desired height share this value; if one of them used another,
// clicks would land on the wrong row. A font height of 17 with a tallest image of 24 gives 28.
int Quick_list_box_item::row_height() const
{
    return std::max(QFontMetrics(effective_font()).height(), tallest_image()) + 4;
}

int Quick_list_box_item::desired_width() const
{
    const QFontMetrics metrics(effective_font());
    const int widest = widest_image();
    // The start value covers an empty list. With a widest image of 16, a text 100 wide needs 16 +
    // 100 + 18 = 134.
    int width = widest + image_margin();
    for (const Entry& entry : entries)
        width = std::max(width, widest + metrics.horizontalAdvance(entry.text) + image_margin());
    return width;
}

// Keeps the last page full where there are enough entries: 12 entries with 5 visible rows allow a
// first row of 0 to 7, and 3 entries allow just 0.
void Quick_list_box_item::clamp_first_visible()
{
    const int count = static_cast<int>(entries.size());
    const int last = std::max(count - visible_rows, 0);
    first_visible = std::clamp(first_visible, 0, last);
}

void Quick_list_box_item::select(int index, bool notify)
{
    // An empty list drops the selection without telling the delegate.
    if (entries.empty()) {
        first_visible = 0;
        selection = -1;
        update();
        return;
    }
    // An index beyond either end picks the nearest entry.
    index = std::clamp(index, 0, static_cast<int>(entries.size()) - 1);
    const int old = selection;
    selection = index;
    // Scrolls no further than needed to show the entry. With 5 visible rows starting at 0,
    // selecting entry 9 makes entry 5 the first.
    if (index < first_visible)
        first_visible = index;
    else if (index >= first_visible + visible_rows)
        first_visible = index - visible_rows + 1;
    clamp_first_visible();
    update();
    // Selection and scrolling are settled before the delegate hears of them, so it reads the new
    // state if it asks. Choosing the selected entry again sends nothing.
    if (selection != old && notify && delegate) {
        ListBoxEvent event(ListBoxEvent::EventType::selectionChange);
        delegate->ListNotify(&event);
    }
}

int Quick_list_box_item::entry_at(const QPointF& position) const
{
    // The 1 is the top border. With rows 20 high and entry 3 shown first, y = 45 gives 44 / 20,
    // row 2, and so entry 5.
    const int row = static_cast<int>((position.y() - 1) / row_height());
    if (row < 0)
        return -1;
    const int entry = first_visible + row;
    return entry < static_cast<int>(entries.size()) ? entry : -1;
}

void Quick_list_box_item::mousePressEvent(QMouseEvent* event)
{
    const int entry = entry_at(event->position());
    if (entry < 0) {
        // The base handler ignores the event, which lets it travel on to items beneath.
        QQuickItem::mousePressEvent(event);
        return;
    }
    select(entry, true);
    event->accept();
}

void Quick_list_box_item::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int entry = entry_at(event->position());
    if (entry < 0) {
        QQuickItem::mouseDoubleClickEvent(event);
        return;
    }
    // If the row was not yet selected, selectionChange goes out before doubleClick, so the
    // delegate finds the chosen entry selected.
    select(entry, true);
    if (delegate) {
        ListBoxEvent chosen(ListBoxEvent::EventType::doubleClick);
        delegate->ListNotify(&chosen);
    }
    event->accept();
}

void Quick_list_box_item::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    // When the list fits or the wheel moves sideways, the event is left for an item further out.
    if (static_cast<int>(entries.size()) <= visible_rows || dy == 0) {
        event->ignore();
        return;
    }
    // One event moves one row, however large its delta, and the selection stays where it is.
    first_visible += dy > 0 ? -1 : 1;
    clamp_first_visible();
    update();
    event->accept();
}

// Qt calls this on the render thread while the GUI thread is held, which is why the item's fields
// can be read here. Nothing of the old tree is reused.
QSGNode* Quick_list_box_item::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // Deleting the root deletes its child nodes too, and this comes before the layouts those text
    // nodes were built from are dropped.
    delete old;
    row_layouts.clear();
    QQuickWindow* win = window();
    if (!win || width() <= 0 || height() <= 0)
        return nullptr;
    auto* root = new QSGNode();
    const QColor back = option_or(options.back, QPalette::Base);
    const QColor fore = option_or(options.fore, QPalette::Text);
    const QColor selected_back = option_or(options.backSelected, QPalette::Highlight);
    const QColor selected_fore = option_or(options.foreSelected, QPalette::HighlightedText);
    const QColor border = QGuiApplication::palette().color(QPalette::Current, QPalette::Mid);
    const QRectF bounds = boundingRect();
    // Nodes paint in the order they are appended: background, the four border edges, then the
    // rows.
    root->appendChildNode(rectangle(win, bounds, back));
    root->appendChildNode(rectangle(win, QRectF(bounds.left(), bounds.top(), bounds.width(), 1), border));
    root->appendChildNode(rectangle(win, QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1), border));
    root->appendChildNode(rectangle(win, QRectF(bounds.left(), bounds.top(), 1, bounds.height()), border));
    root->appendChildNode(rectangle(win, QRectF(bounds.right() - 1, bounds.top(), 1, bounds.height()), border));

    const QFont row_font = effective_font();
    const double text_height = QFontMetricsF(row_font).height();
    const int row = row_height();
    // With 10 entries and entry 7 first, 3 rows are drawn even if 5 would fit; an empty list gives
    // 0.
    const int shown = std::min(static_cast<int>(entries.size()) - first_visible, visible_rows);
    for (int i = 0; i < shown; ++i) {
        const int e = first_visible + i;
        const bool selected = e == selection;
        // Rows start below the 1-pixel top border, the same offset that entry_at subtracts: with
        // rows 20 high, row 2 begins at 41.
        const QRectF row_rect(1, i * row + 1, width() - 2, row);
        root->appendChildNode(rectangle(win, row_rect, selected ? selected_back : back));
        double x = row_rect.left() + 6;
        const auto image = images.find(entries[static_cast<std::size_t>(e)].type);
        // An entry whose type has no image starts its text where the image would have been.
        if (image != images.end() && !image->second.isNull()) {
            const QPixmap& pixmap = image->second;
            QSGImageNode* node = win->createImageNode();
            node->setTexture(win->createTextureFromImage(pixmap.toImage()));
            // The texture is made anew at every rebuild, so the node must own it or each repaint
            // would leak one.
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
            node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
            // Centres the image in the row; the max keeps it from starting above the row.
            node->setRect(QRectF(x, row_rect.top() + std::max((row - pixmap.height()) / 2.0, 0.0), pixmap.width(),
                pixmap.height()));
            root->appendChildNode(node);
            x += pixmap.width() + 4;
        }
        auto layout = std::make_unique<QTextLayout>(entries[static_cast<std::size_t>(e)].text, row_font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            // Wide enough that no realistic entry reaches it; the item's clip does the cutting.
            line.setLineWidth(1000000);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        if (QSGNode* text = vorlane::compat::createTextNode(this)) {
            vorlane::compat::addTextLayout(text, QPointF(x, row_rect.top() + (row - text_height) / 2), layout.get(),
                selected ? selected_fore : fore);
            root->appendChildNode(text);
        }
        // Held until the next rebuild, so the layout outlives the text node made from it.
        row_layouts.push_back(std::move(layout));
    }
    return root;
}

// Looked up on each call instead of kept as a pointer. A window item of another class also gives
// null.
Quick_list_box_item* List_box_impl::item() const
{
    return dynamic_cast<Quick_list_box_item*>(window_item(*this));
}

void List_box_impl::SetFont(const Font* font_)
{
    // A null font or one of another class is ignored, and the earlier font stays.
    if (const QFont* qfont = qfont_of(font_)) {
        font = *qfont;
        font_set = true;
    }
    // The font_set test keeps a default font from replacing the item's own before one was given.
    if (Quick_list_box_item* list = item(); list && font_set) {
        list->font = font;
        list->update();
    }
}

void List_box_impl::Create(Window& parent, int, Point location, int, bool, Technology)
{
    auto* parent_item = qobject_cast<QQuickItem*>(window_item(parent));
    // The list goes under the window's content item, so that the editor item's bounds do not
    // confine it. A parent that is not yet in a window stays the parent itself.
    if (parent_item && parent_item->window())
        parent_item = parent_item->window()->contentItem();
    auto* list = new Quick_list_box_item(parent_item);
    list->setPosition(QPointF(location.x, location.y));
    list->visible_rows = std::max(visible_rows, 1);
    list->clamp_first_visible();
    list->update();
    if (font_set)
        list->font = font;
    if (delegate)
        list->delegate = delegate;
    list->images = images;
    list->options = options;
    // From here on item() finds the list. It is bound last, when the settings are already in
    // place.
    bind_window_item(*this, list, 1);
}

// The width is ignored, since desired_width measures the entries themselves.
void List_box_impl::SetAverageCharWidth(int)
{
}

void List_box_impl::SetVisibleRows(int rows)
{
    // The value is kept as given, and GetVisibleRows answers it; the item gets at least 1, which
    // its scrolling arithmetic needs.
    visible_rows = rows;
    if (Quick_list_box_item* list = item()) {
        list->visible_rows = std::max(rows, 1);
        list->clamp_first_visible();
        const int count = static_cast<int>(list->entries.size());
        // Keeps the selection inside the list; with no entries it becomes -1.
        if (list->selection >= count)
            list->selection = count - 1;
        list->update();
    }
}

int List_box_impl::GetVisibleRows() const
{
    return visible_rows;
}

PRectangle List_box_impl::GetDesiredRect()
{
    Quick_list_box_item* list = item();
    if (!list)
        return PRectangle(0, 0, 0, 0);
    // An empty list still asks for one row. With rows 20 high and 5 visible, 3 entries give a
    // height of 62 and 12 entries give 102, where the last 2 are the borders.
    const int rows = std::max(std::min(list->visible_rows, static_cast<int>(list->entries.size())), 1);
    return PRectangle(0, 0, list->desired_width(), list->row_height() * rows + 2);
}

int List_box_impl::CaretFromEdge()
{
    Quick_list_box_item* list = item();
    // The same image and margin sum as in desired_width, without the text.
    return list ? list->widest_image() + list->image_margin() : 0;
}

void List_box_impl::Clear() noexcept
{
    if (Quick_list_box_item* list = item()) {
        list->entries.clear();
        list->selection = -1;
        list->first_visible = 0;
        list->update();
    }
}

void List_box_impl::Append(char* s, int type)
{
    if (Quick_list_box_item* list = item()) {
        // A null string becomes an empty entry. The selection does not move.
        list->entries.push_back({ s ? QString::fromUtf8(s) : QString(), type });
        list->update();
    }
}

int List_box_impl::Length()
{
    Quick_list_box_item* list = item();
    return list ? static_cast<int>(list->entries.size()) : 0;
}

void List_box_impl::Select(int n)
{
    if (Quick_list_box_item* list = item())
        list->select(n, true);
}

int List_box_impl::GetSelection()
{
    Quick_list_box_item* list = item();
    return list ? list->selection : -1;
}

int List_box_impl::Find(const char* prefix)
{
    Quick_list_box_item* list = item();
    if (!list)
        return -1;
    const QString start = prefix ? QString::fromUtf8(prefix) : QString();
    // The first match wins. A null or empty prefix matches the first entry, and -1 means no match.
    for (std::size_t i = 0; i < list->entries.size(); ++i)
        if (list->entries[i].text.startsWith(start, Qt::CaseSensitive))
            return static_cast<int>(i);
    return -1;
}

std::string List_box_impl::GetValue(int n)
{
    Quick_list_box_item* list = item();
    if (!list || n < 0 || n >= static_cast<int>(list->entries.size()))
        return {};
    return list->entries[static_cast<std::size_t>(n)].text.toStdString();
}

void List_box_impl::RegisterImage(int type, const char* xpm_data)
{
    if (!xpm_data)
        return;
    const XPM xpm(xpm_data);
    const RGBAImage image(xpm);
    // XPM images are converted to RGBA first, so both kinds share one set of checks and one path.
    RegisterRGBAImage(type, image.GetWidth(), image.GetHeight(), image.Pixels());
}

void List_box_impl::RegisterRGBAImage(int type, int width, int height, const unsigned char* pixels)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    // Divides instead of multiplying, so that the check on width x height x 4 cannot itself
    // overflow.
    if (static_cast<std::size_t>(width) > std::numeric_limits<std::size_t>::max() / 4 / static_cast<std::size_t>(height))
        return;
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return;
    // The core's bytes are R, G, B, A; ARGB32 in memory is B, G, R, A.
    for (int y = 0; y < height; ++y) {
        // Source rows are packed at width x 4 bytes, while scanLine finds the target row whatever
        // its stride. An opaque red pixel FF 00 00 FF is stored as 00 00 FF FF.
        const unsigned char* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        unsigned char* target = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            target[4 * x] = source[4 * x + 2];
            target[4 * x + 1] = source[4 * x + 1];
            target[4 * x + 2] = source[4 * x];
            target[4 * x + 3] = source[4 * x + 3];
        }
    }
    register_pixmap(type, QPixmap::fromImage(image));
}

void List_box_impl::ClearRegisteredImages()
{
    // Both copies are emptied; an image left here would come back with the next Create.
    images.clear();
    if (Quick_list_box_item* list = item()) {
        list->images.clear();
        list->update();
    }
}

void List_box_impl::SetDelegate(IListBoxDelegate* lbDelegate)
{
    delegate = lbDelegate;
    if (Quick_list_box_item* list = item())
        list->delegate = lbDelegate;
}

void List_box_impl::SetList(const char* list, char separator, char typesep)
{
    // Clearing comes before the null check, so a null list empties the box.
    Clear();
    if (!list)
        return;
    std::string copy(list);
    std::size_t start = 0;
    const auto append = [this, typesep](std::string entry) {
        int type = -1;
        if (typesep) {
            // The last type separator counts, so the text may contain the same character. With '?'
            // as separator, "a?b?3" becomes the text "a?b" with type 3; without a separator the
            // type stays -1.
            const std::size_t cut = entry.rfind(typesep);
            if (cut != std::string::npos) {
                type = std::atoi(entry.c_str() + cut + 1);
                entry.resize(cut);
            }
        }
        Append(entry.data(), type);
    };
    for (std::size_t i = 0; i < copy.size(); ++i) {
        // Two separators in a row produce an empty entry between them.
        if (copy[i] == separator) {
            append(copy.substr(start, i - start));
            start = i + 1;
        }
    }
    // The remainder is appended even when empty, so an empty string gives one empty entry and a
    // trailing separator adds one.
    append(copy.substr(start));
}

void List_box_impl::SetOptions(ListOptions options_)
{
    options = options_;
    if (Quick_list_box_item* list = item()) {
        list->options = options;
        list->update();
    }
}

void List_box_impl::register_pixmap(int type, const QPixmap& pixmap)
{
    // Registering a type again replaces its image. QPixmap shares its data, so the two copies cost
    // little.
    images[type] = pixmap;
    if (Quick_list_box_item* list = item()) {
        list->images[type] = pixmap;
        list->update();
    }
}

ListBox::ListBox() noexcept = default;

ListBox::~ListBox() noexcept = default;

std::unique_ptr<ListBox> ListBox::Allocate()
{
    return std::make_unique<List_box_impl>();
}

} // namespace Scintilla::Internal
