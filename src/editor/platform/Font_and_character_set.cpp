/*
 * Turns bytes of text into x positions and widths through Qt, and builds the fonts used for that.
 * A measuring call first tries the advance cached in the font object; failing that, it decodes the
 * text, lays it out as one line and reads each byte's position back, then lets printable ASCII
 * teach the cache. The cache starts unknown, may become fixed for one pair of DPI and pixel ratio,
 * and ends for good once it becomes proportional. Measuring therefore changes the font object,
 * which callers sharing a font must allow for.
 */
#include "editor/platform/Font_and_character_set.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Scintilla::Internal {

namespace {

// Empty text counts as printable. Tabs and other control bytes do not, so text with them takes the
// full layout path.
bool is_printable_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b <= 0x7E;
    });
}

bool has_high_bit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// QFontMetricsF(font, device).fontDpi() without building the metrics object:
// Qt takes the device's logical vertical DPI, or its default without a device.
double font_dpi(const QFont& font, const QPaintDevice* device)
{
    if (device)
        return device->logicalDpiY();
    return QFontMetricsF(font).fontDpi();
}

double device_ratio(const QPaintDevice* device)
{
    return device ? device->devicePixelRatio() : 1.0;
}

// The position rule: every byte of a character carries the x after the whole
// character; bytes left over once the code units run out repeat the last x.
void fill_positions(std::string_view bytes, const QString& decoded, const QTextLine& line, XYPOSITION* positions)
{
    const std::size_t n = bytes.size();
    const int m = decoded.size();
    std::size_t p = 0;
    int u = 0;
    XYPOSITION last = 0.0;
    while (p < n && u < m) {
        const auto lead = static_cast<unsigned char>(bytes[p]);
        // The lead byte gives the character's length; stray continuation bytes and bytes from 0xF5
        // up count as one byte each.
        std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
        // A character cut off at the end of the text must not write past the positions array.
        length = std::min(length, n - p);
        // A four-byte character is a surrogate pair in UTF-16, so it takes two units; shorter ones
        // take one. For "aé" the bytes 61 C3 A9 decode to two units, and the positions become x1,
        // x2, x2.
        const int units = std::min(length < 4 ? 1 : 2, m - u);
        u += units;
        last = line.cursorToX(u, QTextLine::Leading);
        for (std::size_t i = 0; i < length; ++i)
            positions[p + i] = last;
        p += length;
    }
    for (; p < n; ++p)
        positions[p] = last;
}

// decoded must be the decoding of these same bytes, because fill_positions walks both in step.
void layout_positions(
    const QFont& font, std::string_view text, const QString& decoded, XYPOSITION* positions, QPaintDevice* device)
{
    QTextLayout layout(decoded, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    // The line gets no width, so closing the layout lets it run on without wrapping; positions are
    // read after that.
    layout.endLayout();
    fill_positions(text, decoded, line, positions);
}

// Debian's default monospace family reports proportional pitch although its
// glyph advances agree; equal advances of narrow and wide letters count too.
bool is_fixed_pitch(const QFont& font, const QPaintDevice* device)
{
    if (QFontInfo(font).fixedPitch())
        return true;
    const QFontMetricsF metrics(font, device);
    const double i = metrics.horizontalAdvance(QLatin1Char('i'));
    const double w = metrics.horizontalAdvance(QLatin1Char('W'));
    const double m = metrics.horizontalAdvance(QLatin1Char('M'));
    // The test on i rejects a font that reports no advance at all, for which the three zeros would
    // otherwise agree.
    return i > 0.0 && std::abs(i - w) <= 0.01 && std::abs(i - m) <= 0.01;
}

} // namespace

Font_and_character_set::Font_and_character_set(const QFont& qfont)
    : font(new QFont(qfont))
{
}

Font_and_character_set::~Font_and_character_set() noexcept
{
    // QFont is merely declared in the header, so the delete has to stand where the type is
    // complete.
    delete font;
}

bool Font_and_character_set::lookup_fixed_advance(
    std::string_view text, XYPOSITION* positions, QPaintDevice* device) const
{
    if (advance_state != advance_fixed)
        return false;
    // An advance learned at one DPI and pixel ratio does not hold on another device; a mismatch
    // sends the caller back to a full layout, after which the advance is learned anew.
    if (font_dpi(*font, device) != cached_font_dpi || device_ratio(device) != cached_device_pixel_ratio)
        return false;
    const double advance = fixed_advance;
    // Multiplying rather than adding up keeps rounding errors from growing along a long line. With
    // an advance of 7.5, three bytes get 7.5, 15 and 22.5.
    for (std::size_t i = 0; i < text.size(); ++i)
        positions[i] = static_cast<double>(i + 1) * advance;
    return true;
}

// Expects positions already filled by a full layout of the same printable ASCII text, where one
// byte is one character.
void Font_and_character_set::learn_fixed_advance(
    std::string_view text, const XYPOSITION* positions, QPaintDevice* device)
{
    if (advance_state == advance_proportional || text.empty())
        return;
    const double dpi = font_dpi(*font, device);
    const double ratio = device_ratio(device);
    if (advance_state == advance_fixed && dpi == cached_font_dpi && ratio == cached_device_pixel_ratio)
        return;
    // The first position is the first character's advance, as the line starts at 0. Positions 8,
    // 16, 24 agree on 8, while 8, 16, 21 do not.
    const double expected = positions[0];
    bool agree = true;
    for (std::size_t i = 1; i < text.size() && agree; ++i)
        agree = std::abs((positions[i] - positions[i - 1]) - expected) <= 0.01;
    // Equal advances in the sample are not enough, since "iii" agrees in a proportional font too,
    // and a single character has nothing to be compared with.
    if (agree && expected > 0.0 && is_fixed_pitch(*font, device)) {
        advance_state = advance_fixed;
        fixed_advance = expected;
        cached_font_dpi = dpi;
        cached_device_pixel_ratio = ratio;
    } else {
        // This is final for the object: later calls return at the top, and its text is laid out in
        // full from then on.
        advance_state = advance_proportional;
    }
}

void Font_and_character_set::measure_widths(std::string_view text, XYPOSITION* positions, QPaintDevice* device)
{
    if (!positions)
        return;
    const bool ascii = is_printable_ascii(text);
    if (ascii && lookup_fixed_advance(text, positions, device))
        return;
    const QString decoded = decode_text(text);
    layout_positions(*font, text, decoded, positions, device);
    // Reached for ASCII when the cache could not answer, so the layout just made is what the cache
    // learns from.
    if (ascii)
        learn_fixed_advance(text, positions, device);
}

void Font_and_character_set::measure_widths_utf8(std::string_view text, XYPOSITION* positions, QPaintDevice* device)
{
    if (!positions)
        return;
    // Printable ASCII decodes alike as UTF-8 and Latin-1, so it is measured as
    // measure_widths does, with the fixed-advance cache: a UTF-8 document
    // measures only through here, and laying out a line of millions of
    // characters took seconds at every edit.
    if (is_printable_ascii(text)) {
        measure_widths(text, positions, device);
        return;
    }
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    layout_positions(*font, text, decoded, positions, device);
}

std::shared_ptr<Font> make_font_from_qfont(const QFont& qfont)
{
    return std::make_shared<Font_and_character_set>(qfont);
}

const QFont* qfont_of(const Font* font)
{
    // A null font also gives null here, since dynamic_cast passes null through.
    const auto* own = dynamic_cast<const Font_and_character_set*>(font);
    return own ? own->font : nullptr;
}

QFont qfont_from_parameters(const FontParameters& parameters)
{
    QFont qfont;
    switch (parameters.extraFontFlag) {
    case FontQuality::QualityAntialiased:
    case FontQuality::QualityLcdOptimized:
        qfont.setStyleStrategy(QFont::PreferAntialias);
        break;
    case FontQuality::QualityNonAntialiased:
        qfont.setStyleStrategy(QFont::NoAntialias);
        break;
    default:
        qfont.setStyleStrategy(QFont::PreferDefault);
        break;
    }
    qfont.setFamily(parameters.faceName ? QString::fromUtf8(parameters.faceName) : QString());
    qfont.setPointSizeF(parameters.size);
    const int weight = static_cast<int>(parameters.weight);
    // Qt's weights end at 1000; a weight of zero or below leaves the font's default in place.
    if (weight > 0)
        qfont.setWeight(static_cast<QFont::Weight>(std::min(weight, 1000)));
    qfont.setStyle(parameters.italic ? QFont::StyleItalic : QFont::StyleNormal);
    return qfont;
}

QString fixed_font_family()
{
    const QString requested = qEnvironmentVariable("SCINTILLAQUICK_FIXED_FONT_FAMILY").trimmed();
    if (!requested.isEmpty()) {
        // Qt quietly substitutes another family for one it cannot find, so the family it reports
        // back is compared with the request. The size does not matter for that.
        const QString resolved = QFontInfo(QFont(requested, 11)).family();
        if (resolved.compare(requested, Qt::CaseInsensitive) == 0)
            return resolved;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QString decode_text(std::string_view text)
{
    const auto size = static_cast<qsizetype>(text.size());
    // Latin-1 sees just bytes below 0x80 here, where it agrees with UTF-8.
    return has_high_bit(text) ? QString::fromUtf8(text.data(), size) : QString::fromLatin1(text.data(), size);
}

XYPOSITION text_width(const Font* font, std::string_view text, QPaintDevice* device, bool always_utf8)
{
    const QFont* qfont = qfont_of(font);
    // A null font, or one of another class, measures as zero width.
    if (!qfont)
        return 0.0;
    const QString decoded
        = always_utf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) : decode_text(text);
    return QFontMetricsF(*qfont, device).horizontalAdvance(decoded);
}

std::shared_ptr<Font> Font::Allocate(const FontParameters& fp)
{
    return make_font_from_qfont(qfont_from_parameters(fp));
}

const char* Platform::DefaultFont()
{
    // The static buffer keeps the returned pointer valid. It is filled once, so a later change of
    // the environment variable has no effect, and a family name is cut at 199 bytes.
    static char buffer[200] = {};
    if (buffer[0] == '\0')
        std::snprintf(buffer, sizeof buffer, "%s", fixed_font_family().toUtf8().constData());
    return buffer;
}

int Platform::DefaultFontSize()
{
    // The size comes from the system fixed font even when the environment variable chose the
    // family.
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSize();
}

} // namespace Scintilla::Internal
