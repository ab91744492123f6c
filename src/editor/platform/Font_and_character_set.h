#pragma once

#include "editor/platform/Scintilla_platform.h"

#include <QString>

class QFont;
class QPaintDevice;

namespace Scintilla::Internal {

// The core's font on Qt, with a cache that lets a fixed-pitch font measure
// printable ASCII without laying the text out.
class Font_and_character_set : public Font {
public:
    enum Advance_state : int { advance_unknown = 0, advance_fixed = 1, advance_proportional = 2 };

    explicit Font_and_character_set(const QFont& qfont);
    ~Font_and_character_set() noexcept override;

    // Fills one position per byte: the x after the character the byte belongs to.
    // Printable ASCII uses and learns the fixed-advance cache.
    void measure_widths(std::string_view text, XYPOSITION* positions, QPaintDevice* device);
    // Same positions with the text always decoded as UTF-8; printable ASCII, which
    // decodes alike either way, goes through measure_widths and its cache.
    void measure_widths_utf8(std::string_view text, XYPOSITION* positions, QPaintDevice* device);

    QFont* font; // owned
    int advance_state = advance_unknown;
    double fixed_advance = 0.0;
    double cached_font_dpi = 0.0;
    double cached_device_pixel_ratio = 0.0;

private:
    bool lookup_fixed_advance(std::string_view text, XYPOSITION* positions, QPaintDevice* device) const;
    void learn_fixed_advance(std::string_view text, const XYPOSITION* positions, QPaintDevice* device);
};

// A new font object holding a copy of the given font, not yet classified.
std::shared_ptr<Font> make_font_from_qfont(const QFont& qfont);

// The Qt font of a core font, or null when the font is of another class.
const QFont* qfont_of(const Font* font);

// The Qt font that the core's font parameters describe.
QFont qfont_from_parameters(const FontParameters& parameters);

// The editor's fixed-pitch family: "SCINTILLAQUICK_FIXED_FONT_FAMILY" when the
// system resolves it to that family, else the system fixed font's family.
QString fixed_font_family();

// Text bytes as Qt text: UTF-8 when any byte has its top bit set, else Latin-1.
QString decode_text(std::string_view text);

// Width of text in a font on a device (null for default screen metrics).
XYPOSITION text_width(const Font* font, std::string_view text, QPaintDevice* device, bool always_utf8);

} // namespace Scintilla::Internal
