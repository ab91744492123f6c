#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Scintilla::Internal {

// A segment of text in one style, or a character shown through a replacement.
struct Text_run {
    QString text;
    double x = 0.0;
    double baseline = 0.0;
    double width = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    QRectF box_rect; // blob only: where the replacement text sits
    QRectF segment_rect; // blob only: the whole segment
    QRectF inner_box_rect; // blob only: the filled box
    QColor fore;
    QColor back;
    QColor box;
    QFont font;
    int style = 0;
    int direction = 0; // text direction class: 0 left to right, 1 right to left, 2 mixed
    bool replaced = false;
    bool boxed = false;
};

struct Render_line {
    int line = 0;
    int sub_line = 0;
    int display_line = 0;
    double left = 0.0;
    double top = 0.0;
    double baseline = 0.0;
    QRectF rect;
    std::vector<Text_run> runs;
};

struct Fill_primitive {
    std::uint8_t kind = 0; // 0 background fill, 1 underline marker bar
    QRectF rect;
    QColor colour;
    int layer = 0;
};

struct Selection_primitive {
    QRectF rect;
    QColor colour;
    bool is_main = false;
    int layer = 0;
};

struct Caret_primitive {
    QRectF rect;
    QColor colour;
    bool is_main = false;
};

struct Band_primitive {
    QRectF rect;
    QColor colour;
    bool outline = false;
    int layer = 0;
};

struct Underline_primitive {
    QRectF rect;
    QColor colour;
    int kind = 0; // 1 style underline, 0 active hotspot
};

struct Indicator_primitive {
    QRectF rect;
    QRectF line_rect;
    QRectF character_rect;
    QColor colour;
    double stroke_width = 1.0;
    int fill_alpha = 30;
    int outline_alpha = 50;
    int indicator = 0;
    int style = 0;
    bool under = false;
    bool hover = false;
};

struct Marker_primitive {
    QRectF rect;
    int marker = 0;
    int symbol = 0;
    QColor fore;
    QColor back;
    QColor back_selected;
    int line = 0;
    int fold_part = 0;
    double stroke_width = 1.0;
    int margin_type = 0;
    QFont font;
};

struct Margin_text_primitive {
    QString text;
    double x = 0.0;
    double top = 0.0;
    double baseline = 0.0;
    QColor colour;
    QFont font;
    QRectF rect;
    int line = 0;
    int sub_key = 0;
    int style = 0;
};

struct Fold_text_primitive {
    QString text;
    double x = 0.0;
    double top = 0.0;
    double baseline = 0.0;
    QRectF rect;
    QColor fore;
    QColor back;
    QFont font;
    int line = 0;
    int style = 0;
    std::uint8_t display_style = 0;
};

struct Eol_annotation_primitive {
    QString text;
    double x = 0.0;
    double top = 0.0;
    double baseline = 0.0;
    QRectF rect;
    QColor fore;
    QColor back;
    QFont font;
    int line = 0;
    int style = 0;
    int visible_mode = 0;
};

// One annotation line under a text line, in the style of its first byte.
struct Annotation_primitive {
    QString text;
    double x = 0.0;
    double top = 0.0;
    double baseline = 0.0;
    QRectF rect;
    QColor fore;
    QColor back;
    QFont font;
    int line = 0;
    int annotation_line = 0;
    int style = 0;
    std::uint8_t boxed = 0;
};

struct Whitespace_primitive {
    QRectF rect;
    double mid_y = 0.0;
    QColor colour;
    int kind = 0; // 1 tab arrow, 0 space dot
};

struct Indent_guide_primitive {
    double x = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    QColor colour;
    bool highlight = false;
};

// One collected paint of the text area and the margin, in item pixels.
struct Render_frame {
    QRectF text_area;
    QRectF margin_area;
    std::vector<Render_line> lines;
    std::vector<Fill_primitive> fills;
    std::vector<Selection_primitive> selection_fills;
    std::vector<Caret_primitive> carets;
    std::vector<Indicator_primitive> indicators;
    std::vector<Band_primitive> bands;
    std::vector<Marker_primitive> markers;
    std::vector<Margin_text_primitive> margin_texts;
    std::vector<Fold_text_primitive> fold_texts;
    std::vector<Eol_annotation_primitive> eol_annotations;
    std::vector<Annotation_primitive> annotations;
    std::vector<Whitespace_primitive> whitespace_marks;
    std::vector<Underline_primitive> underlines;
    std::vector<Indent_guide_primitive> indent_guides;
};

// One margin column of the gutter over the item's height.
struct Gutter_band {
    QRectF rect;
    QColor fill;
    QColor stripe; // second checkerboard colour of a folding margin; invalid otherwise
    int phase = 0;
};

} // namespace Scintilla::Internal
