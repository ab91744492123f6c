#pragma once

#include "editor/item/ScintillaQuick_item.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <array>

// The item's own find and replace panel along its bottom edge: one row, or two
// in replace mode. Its fields are full editor items made transparent; the panel
// draws them from their captured view state.
class ScintillaQuick_item::Find_panel : public QQuickItem {
public:
    class Find_field;
    // The panel's scene-graph nodes: the whole panel, and one field's cached drawing.
    class Panel_node;
    class Field_node;

    struct Field_view_state {
        QRectF rect;
        QString text;
        qint64 caret = 0;
        qint64 selection_start = 0;
        qint64 selection_end = 0;
        int x_offset = 0;
        bool has_focus = false;
    };

    explicit Find_panel(ScintillaQuick_item* owner);
    ~Find_panel() override;

    void sync_from_owner();
    void layout_panel();
    void capture_field_state(Find_field* field, Field_view_state& state);
    void style_field(Find_field* field);
    void activate_button(int index);
    bool button_enabled(int index) const;
    int buttons_taking_part() const { return replace_mode ? 6 : 3; }

    static const std::array<const char*, 6> button_texts;

    ScintillaQuick_item* owner;
    Find_field* find_field = nullptr;
    Find_field* replace_field = nullptr;
    Field_view_state find_field_state;
    Field_view_state replace_field_state;
    bool replace_mode = false;
    bool read_only = false;
    QFont font;
    std::array<QColor, 9> colours;
    double row_height = 28;
    std::array<QRectF, 6> button_rects {};
    int hovered_button = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    int button_at(const QPointF& point) const;
    void connect_field(Find_field* field);
};

// One input field of the panel: a whole editor item of its own.
class ScintillaQuick_item::Find_panel::Find_field : public ScintillaQuick_item {
public:
    Find_field(Find_panel* panel, bool is_replace);
    ~Find_field() override;

    Find_panel* panel;
    bool is_replace;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
