/*
 * Splits the completion list into the visible Qt Quick item and the object the core talks to. The
 * core's object outlasts any one item: it remembers the settings, hands them to the item made in
 * Create and reaches that item through item(). Code that changes the item's public fields directly
 * must keep the selection and first row in range and call update() itself.
 */
#pragma once

#include "editor/platform/Scintilla_platform.h"

#include <QFont>
#include <QPixmap>
#include <QQuickItem>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QTextLayout;

namespace Scintilla::Internal {

// The completion list on screen: background, border and one row per visible
// entry, all scene-graph nodes; presses select, double clicks choose.
class Quick_list_box_item : public QQuickItem {
public:
    // The type is a key into images; a type without an entry there draws no image.
    struct Entry {
        QString text;
        int type = -1;
    };

    explicit Quick_list_box_item(QQuickItem* parent);
    // Defined in the source file, because QTextLayout is incomplete here and row_layouts needs it
    // whole to be destroyed.
    ~Quick_list_box_item() override;

    std::vector<Entry> entries;
    std::map<int, QPixmap> images;
    QFont font;
    // Not owned; it must stay valid as long as the item can receive clicks.
    IListBoxDelegate* delegate = nullptr;
    // Must be at least 1; List_box_impl sees to that when it sets it.
    int visible_rows = 5;
    // Index into entries, or -1 for none.
    int selection = -1;
    // Index of the entry in the top row, kept in range by clamp_first_visible.
    int first_visible = 0;
    ListOptions options;

    QFont effective_font() const;
    int widest_image() const;
    int tallest_image() const;
    int image_margin() const;
    int row_height() const;
    int desired_width() const;

    void clamp_first_visible();
    // Clamps the index, scrolls the entry into view and, if notify is set, reports a changed
    // selection.
    void select(int index, bool notify);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    // Returns -1 where no entry lies.
    int entry_at(const QPointF& position) const;

    // One layout for each drawn row, replaced at every rebuild of the nodes.
    std::vector<std::unique_ptr<QTextLayout>> row_layouts;
};

// The core's completion list. It keeps the list's settings and drives its
// item; without an item every operation answers what it answers without one.
class List_box_impl : public ListBox {
public:
    List_box_impl() noexcept = default;
    ~List_box_impl() noexcept override = default;

    void SetFont(const Font* font) override;
    void Create(Window& parent, int ctrlID, Point location, int lineHeight_, bool unicodeMode_,
        Scintilla::Technology technology_) override;
    void SetAverageCharWidth(int width) override;
    void SetVisibleRows(int rows) override;
    int GetVisibleRows() const override;
    PRectangle GetDesiredRect() override;
    int CaretFromEdge() override;
    void Clear() noexcept override;
    void Append(char* s, int type = -1) override;
    int Length() override;
    void Select(int n) override;
    int GetSelection() override;
    int Find(const char* prefix) override;
    std::string GetValue(int n) override;
    void RegisterImage(int type, const char* xpm_data) override;
    void RegisterRGBAImage(int type, int width, int height, const unsigned char* pixelsImage) override;
    void ClearRegisteredImages() override;
    void SetDelegate(IListBoxDelegate* lbDelegate) override;
    void SetList(const char* list, char separator, char typesep) override;
    void SetOptions(ListOptions options_) override;
    // Both RGBA and XPM registration end here, so an override sees them all.
    virtual void register_pixmap(int type, const QPixmap& pixmap);

    // The live item, or null.
    Quick_list_box_item* item() const;

private:
    int visible_rows = 5;
    std::map<int, QPixmap> images;
    QFont font;
    // Tells a font given by SetFont from the default-constructed one.
    bool font_set = false;
    IListBoxDelegate* delegate = nullptr;
    ListOptions options;
};

} // namespace Scintilla::Internal
