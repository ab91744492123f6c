/*
 * Defines a one-way channel from the painters to whoever records what they paint. The painters
 * fill small value records and pass each by const reference to an abstract collector, with
 * begin_line and end_line bracketing the reports of a line. The records hold coordinates, colours
 * and text views but no owned resources, so building one allocates nothing. A separate helper
 * classifies the direction of UTF-8 text with the same three codes that a text run carries.
 */
#pragma once

// What the editing core's text-area and margin painters report while they
// paint. Included by the patched core, so it depends on core headers only.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Geometry.h"

namespace Scintilla::Internal {

// Left, top, right, bottom in the core's client coordinates.
struct Report_rect {
    // These are edges, not sizes: the width is right - left and the height is bottom - top.
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Every record is valid only during the call it is passed to.
struct Line_report {
    // The plain number fields have defaults here, as in the other records, so a painter that
    // leaves one unset still passes a defined value.
    int line = 0;
    int sub_line = 0;
    int visible_line = 0;
    Report_rect rect;
    float baseline = 0.0f;
};

struct Text_run_report {
    // The view does not own its characters, so a collector that needs the text after the call must
    // copy it. The same holds for the other records with a text view.
    std::string_view text;
    int style = 0;
    ColourRGBA fore;
    ColourRGBA blob_back;
    ColourRGBA blob_fore;
    float x = 0.0f;
    // A run gives its horizontal extent as a start and a width, so its right edge is x + width,
    // unlike the rectangles, which store both edges.
    float width = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    Report_rect blob_text_rect;
    Report_rect blob_segment_rect;
    Report_rect blob_box_rect;
    float baseline = 0.0f;
    int direction = 0; // 0 left to right only, 1 right to left only, 2 mixed
    std::uint8_t substituted = 0;
    std::uint8_t blob = 0;
};

struct Background_report {
    std::uint8_t kind = 0; // 0 background fill, 1 underline marker bar
    Report_rect rect;
    ColourRGBA colour;
    int layer = 0;
};

struct Selection_report {
    int layer = 0;
    Report_rect rect;
    ColourRGBA colour;
    std::uint8_t main = 0;
};

struct Caret_report {
    Report_rect rect;
    ColourRGBA colour;
    std::uint8_t main = 0;
};

struct Indicator_report {
    Report_rect rect;
    float line_top = 0.0f;
    float line_bottom = 0.0f;
    Report_rect character_rect;
    float stroke_width = 1.0f;
    // Alpha runs from 0 to 255, so the default fill of 30 is about 12 percent opaque and the
    // default outline of 50 about 20 percent.
    int fill_alpha = 30;
    int outline_alpha = 50;
    ColourRGBA colour;
    int indicator = 0;
    int style = 0;
    std::uint8_t under = 0;
    std::uint8_t spare = 0;
};

struct Caret_line_report {
    Report_rect rect;
    ColourRGBA colour;
    std::uint8_t framed = 0;
    int layer = 0;
};

struct Margin_marker_report {
    Report_rect rect;
    int marker = 0;
    int symbol = 0;
    ColourRGBA fore;
    ColourRGBA back;
    ColourRGBA back_selected;
    int line = 0;
    int fold_part = 0;
    float stroke_width = 1.0f;
    int margin_type = 0;
};

struct Margin_text_report {
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    Report_rect rect;
    float baseline = 0.0f;
    int line = 0;
    int sub_key = 0;
    std::string_view text;
    int style = 0;
};

struct Fold_display_text_report {
    std::string_view text;
    Report_rect rect;
    float baseline = 0.0f;
    int style = 0;
    ColourRGBA fore;
    ColourRGBA back;
    int line = 0;
    std::uint8_t boxed = 0;
};

struct Eol_annotation_report {
    std::string_view text;
    Report_rect rect;
    // The start of the text is reported apart from the rectangle, so a collector should place
    // glyphs from here and not assume rect.left.
    float text_x = 0.0f;
    float baseline = 0.0f;
    int style = 0;
    ColourRGBA fore;
    ColourRGBA back;
    int line = 0;
    int visibility = 0;
};

struct Annotation_line_report {
    std::string_view text;
    Report_rect rect;
    float text_x = 0.0f;
    float baseline = 0.0f;
    int style = 0;
    ColourRGBA fore;
    ColourRGBA back;
    int line = 0;
    int annotation_line = 0;
    std::uint8_t boxed = 0;
};

struct Whitespace_mark_report {
    Report_rect rect;
    float arrow_y = 0.0f;
    ColourRGBA colour;
    int kind = 0; // 0 space dot, 1 tab arrow
};

struct Underline_report {
    Report_rect rect;
    ColourRGBA colour;
    int kind = 0; // 0 hotspot, 1 style underline
};

struct Indent_guide_report {
    // A guide is a vertical line with one x and no width, so its thickness is left to the
    // collector.
    float x = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    ColourRGBA colour;
    std::uint8_t highlight = 0;
};

// Receives every primitive the painters paint. Text-bearing reports are made
// only while collects_content() answers true; areas and shapes always.
class Render_collector {
public:
    // The virtual destructor allows an implementation to be deleted through a pointer to this
    // interface.
    virtual ~Render_collector() = default;
    virtual bool collects_content() const = 0;
    // Every report is pure virtual, so a new kind added here must be implemented by each concrete
    // collector before it can be created.
    virtual void begin_line(const Line_report& report) = 0;
    virtual void add_text_run(const Text_run_report& report) = 0;
    virtual void add_fill(const Background_report& report) = 0;
    virtual void add_selection_fill(const Selection_report& report) = 0;
    virtual void add_caret(const Caret_report& report) = 0;
    virtual void add_indicator(const Indicator_report& report) = 0;
    virtual void add_band(const Caret_line_report& report) = 0;
    virtual void add_marker(const Margin_marker_report& report) = 0;
    virtual void add_margin_text(const Margin_text_report& report) = 0;
    virtual void add_fold_text(const Fold_display_text_report& report) = 0;
    virtual void add_eol_annotation(const Eol_annotation_report& report) = 0;
    virtual void add_annotation(const Annotation_line_report& report) = 0;
    virtual void add_whitespace_mark(const Whitespace_mark_report& report) = 0;
    virtual void add_underline(const Underline_report& report) = 0;
    virtual void add_indent_guide(const Indent_guide_report& report) = 0;
    virtual void end_line() = 0;
};

// 0 no right-to-left character, 1 right-to-left without left-to-right letters,
// 2 both. One pass over UTF-8 bytes, no allocation; stray lead bytes are skipped
// and a sequence running past the end stops the scan.
inline int classify_text_direction(const char* text, std::size_t length) noexcept
{
    bool ltr = false;
    bool rtl = false;
    std::size_t i = 0;
    // Null text counts as empty and gives 0.
    while (text && i < length) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t count = 0;
        std::uint32_t cp = 0;
        // The lead byte gives the sequence length and the top bits of the code point. For the
        // bytes D7 90 the count is 2 and D7 & 1F leaves 17 hex; the loop below shifts that by six
        // bits and adds 10 hex, giving U+05D0, a Hebrew letter.
        if (lead < 0x80) {
            count = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            count = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            count = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            count = 4;
            cp = lead & 0x07;
        } else {
            // Continuation bytes and values from F8 up cannot start a sequence. Moving on by one
            // byte lets the scan pick up again at the next valid lead.
            ++i;
            continue;
        }
        // Checked before the continuation bytes are read, so a view cut in the middle of a
        // character is not read past its end. What was found up to there still decides the result.
        if (i + count > length)
            break;
        for (std::size_t k = 1; k < count; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // Digits, spaces and ASCII punctuation are in neither set, so they do not affect the
        // result. Scripts outside these ranges, such as Chinese, are neutral here too and give 0
        // on their own.
        const bool is_ltr = (cp >= 0x41 && cp <= 0x5A) || (cp >= 0x61 && cp <= 0x7A) || (cp >= 0xC0 && cp <= 0x2AF)
            || (cp >= 0x370 && cp <= 0x4FF) || (cp >= 0x1E00 && cp <= 0x1EFF);
        const bool is_rtl = (cp >= 0x590 && cp <= 0x77F) || (cp >= 0x860 && cp <= 0x86F) || (cp >= 0x8A0 && cp <= 0x8FF)
            || (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
        // Tested against the flags from earlier characters, so the scan ends at the first one of
        // the opposite direction: a Latin letter followed by a Hebrew one returns 2 at the second.
        // The two sets of ranges do not overlap, so one character cannot cause this alone.
        if ((is_ltr && rtl) || (is_rtl && ltr))
            return 2;
        ltr = ltr || is_ltr;
        rtl = rtl || is_rtl;
        i += count;
    }
    // Mixed text has already returned, so only one direction or none is left. Hebrew with digits
    // gives 1, while Latin, neutral and empty text all give 0.
    return rtl ? 1 : 0;
}

} // namespace Scintilla::Internal
