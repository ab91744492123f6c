/*
 * Checks how font parameters become Qt fonts and how text is turned into one x position per byte.
 * The measuring tests share a fixture that pairs a painter on a small image with a suppressed
 * surface, and they read the cache kept inside the font to see which route a measurement took.
 * That cache starts at state 0; measuring printable ASCII moves it to 1, with a stored advance, or
 * to 2 when the steps differ. Because the state lives in the font and not in the surface, the
 * order of measurements within a test matters, and tests plant a false advance to show when it is
 * used.
 */
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/Surface_impl.h"

#include "support/ScopedEnv.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using namespace Scintilla;
using namespace Scintilla::Internal;

namespace {

const QString mono_family = QStringLiteral("DejaVu Sans Mono");
const QString sans_family = QStringLiteral("DejaVu Sans");

QFont pixel_font(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// A surface measuring on a painter over a small image, as the frame build does.
struct Measuring_surface {
    explicit Measuring_surface(qreal ratio = 1.0)
        : image(4, 4, QImage::Format_ARGB32_Premultiplied)
    {
        // The ratio is set before the painter begins, so the painter and the surface bound to it
        // work at that ratio from the start.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        painter.begin(&image);
        surface.InitPainter(1, &painter);
        surface.set_painting_suppressed(true);
    }
    std::vector<XYPOSITION> measure(const Font* font, std::string_view text)
    {
        // No real position is negative, so an entry that still holds -1.0 was not written.
        std::vector<XYPOSITION> positions(text.size(), -1.0);
        surface.MeasureWidths(font, text, positions.data());
        return positions;
    }
    // The declaration order matters: members are destroyed in reverse, so the surface goes before
    // the painter it uses, and the painter ends before its image is gone.
    QImage image;
    QPainter painter;
    Surface_impl surface;
};

// The cast is unchecked, so pass only fonts that came from Font::Allocate or make_font_from_qfont,
// never another subclass of Font.
Font_and_character_set& own(const std::shared_ptr<Font>& font)
{
    return *static_cast<Font_and_character_set*>(font.get());
}

} // namespace

TEST(FontParameters, MapToQtFontsAsTheCoreDescribesThem)
{
    struct Case {
        const char* name;
        FontParameters parameters;
        QString family;
        double points;
        int weight;
        bool italic;
        QFont::StyleStrategy strategy;
    };
    // Weight 0 must leave the font's weight alone, so the expected value is read from an untouched
    // QFont instead of being written down as a number.
    const int default_weight = QFont().weight();
    // The edge rows fix what happens to odd input: a weight of 1200 is cut to 1000, a null face
    // name becomes an empty family, and 0x13 is matched as a whole value, so it gives the default
    // strategy.
    const Case cases[] = {
        { "plain", FontParameters("DejaVu Sans Mono", 10.5), mono_family, 10.5, QFont::Normal, false,
            QFont::PreferDefault },
        { "null face name", FontParameters(nullptr, 9), QString(), 9, QFont::Normal, false, QFont::PreferDefault },
        { "weight above range", FontParameters("x", 9, static_cast<FontWeight>(1200)), QStringLiteral("x"), 9, 1000,
            false, QFont::PreferDefault },
        { "weight 0 keeps default", FontParameters("x", 9, static_cast<FontWeight>(0)), QStringLiteral("x"), 9,
            default_weight, false, QFont::PreferDefault },
        { "bold italic", FontParameters("x", 12, FontWeight::Bold, true), QStringLiteral("x"), 12, 700, true,
            QFont::PreferDefault },
        { "not antialiased", FontParameters("x", 9, FontWeight::Normal, false, FontQuality::QualityNonAntialiased),
            QStringLiteral("x"), 9, 400, false, QFont::NoAntialias },
        { "antialiased", FontParameters("x", 9, FontWeight::Normal, false, FontQuality::QualityAntialiased),
            QStringLiteral("x"), 9, 400, false, QFont::PreferAntialias },
        { "lcd", FontParameters("x", 9, FontWeight::Normal, false, FontQuality::QualityLcdOptimized),
            QStringLiteral("x"), 9, 400, false, QFont::PreferAntialias },
        { "flag bits above quality", FontParameters("x", 9, FontWeight::Normal, false, static_cast<FontQuality>(0x13)),
            QStringLiteral("x"), 9, 400, false, QFont::PreferDefault },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Font> font = Font::Allocate(c.parameters);
        const QFont* qfont = qfont_of(font.get());
        ASSERT_NE(qfont, nullptr);
        EXPECT_EQ(qfont->family(), c.family);
        EXPECT_DOUBLE_EQ(qfont->pointSizeF(), c.points);
        EXPECT_EQ(qfont->weight(), c.weight);
        EXPECT_EQ(qfont->italic(), c.italic);
        EXPECT_EQ(qfont->styleStrategy(), c.strategy);
        // Allocating a font does not measure it, so its pitch is still unclassified.
        EXPECT_EQ(own(font).advance_state, 0);
    }
}

TEST(FontParameters, FontsOfAnotherClassHaveNoQtFont)
{
    // Derives from Font directly, so qfont_of has to tell the classes apart and answer null
    // instead of reading a QFont that is not there.
    struct Other : Font { };
    Other other;
    EXPECT_EQ(qfont_of(&other), nullptr);
    EXPECT_EQ(qfont_of(nullptr), nullptr);

    Measuring_surface m;
    // With a font it cannot use, MeasureWidths leaves the caller's buffer as it was, while the
    // single-value measures answer 0.
    std::vector<XYPOSITION> positions { -1.0, -1.0 };
    m.surface.MeasureWidths(&other, "ab", positions.data());
    EXPECT_EQ(positions, (std::vector<XYPOSITION> { -1.0, -1.0 }));
    EXPECT_EQ(m.surface.WidthText(&other, "ab"), 0.0);
    EXPECT_EQ(m.surface.Ascent(&other), 0.0);
}

TEST(FixedFontFamily, HonoursTheEnvironmentOnlyForFamiliesTheSystemHas)
{
    const QString system = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // QFontInfo reports the font that was really matched. If the family were not installed, Qt
    // would substitute another one and the expectations below would mean nothing.
    ASSERT_EQ(QFontInfo(QFont(mono_family)).family(), mono_family) << "fonts-dejavu-core is needed";
    struct Case {
        const char* name;
        std::optional<QByteArray> value;
        QString expected;
    };
    // Blanks around the name and its letter case are ignored, and the answer carries the system's
    // spelling: "  dejavu SANS mono  " gives "DejaVu Sans Mono". A name the system lacks falls
    // back just as a blank or unset one does.
    const Case cases[] = {
        { "other case and spaces", QByteArray("  dejavu SANS mono  "), mono_family },
        { "exact", QByteArray("DejaVu Sans"), sans_family },
        { "unknown family", QByteArray("No Such Family Vorlane"), system },
        { "blank", QByteArray("   "), system },
        { "unset", std::nullopt, system },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable is set anew for each case and the expected family changes with it, so
        // fixed_font_family cannot keep its first answer for later calls.
        vorlane::test::ScopedEnv env("SCINTILLAQUICK_FIXED_FONT_FAMILY", c.value);
        EXPECT_EQ(fixed_font_family(), c.expected);
    }
}

TEST(FixedAdvance, MonospaceAsciiIsLearntThenServedFromTheCache)
{
    const std::shared_ptr<Font> font = make_font_from_qfont(pixel_font(mono_family, 13));
    Measuring_surface m;
    const std::vector<XYPOSITION> abc = m.measure(font.get(), "abc");
    const double advance = QFontMetricsF(pixel_font(mono_family, 13), &m.image).horizontalAdvance(QLatin1Char('a'));
    // A zero advance would let the comparisons below pass without measuring anything.
    ASSERT_GT(advance, 0.0);
    EXPECT_NEAR(abc[0], advance, 0.01);
    EXPECT_NEAR(abc[2], 3 * advance, 0.02);
    EXPECT_EQ(own(font).advance_state, 1);
    // The first position is one whole step, so for a fixed-pitch font it is the advance itself.
    EXPECT_DOUBLE_EQ(own(font).fixed_advance, abc[0]);
    EXPECT_EQ(own(font).cached_device_pixel_ratio, 1.0);

    // A planted advance shows that the next measurement takes no layout.
    own(font).fixed_advance = 10.0;
    EXPECT_EQ(m.measure(font.get(), "abcd"), (std::vector<XYPOSITION> { 10, 20, 30, 40 }));

    // Non-ASCII text is always laid out and neither uses nor changes the cache.
    const std::vector<XYPOSITION> accented = m.measure(font.get(), "\xC3\xA9z");
    // The first two bytes are one character, so entries 0 and 1 both hold its end and entry 2
    // holds the end of "z", two real advances in. Had the planted 10.0 been used, these would be
    // multiples of 10.
    EXPECT_NEAR(accented[0], advance, 0.01);
    EXPECT_EQ(accented[0], accented[1]);
    EXPECT_NEAR(accented[2], 2 * advance, 0.02);
    EXPECT_EQ(own(font).fixed_advance, 10.0);
}

TEST(FixedAdvance, ProportionalFontsStayLaidOutForGood)
{
    const std::shared_ptr<Font> font = make_font_from_qfont(pixel_font(sans_family, 13));
    Measuring_surface m;
    const std::vector<XYPOSITION> iw = m.measure(font.get(), "iW");
    // iw[1] - iw[0] is the width of "W" alone. It differs from that of "i", which is what rules
    // out a single advance.
    EXPECT_LT(iw[0], iw[1] - iw[0]);
    EXPECT_EQ(own(font).advance_state, 2);
    // Even text whose steps happen to agree does not bring it back.
    m.measure(font.get(), "aa");
    EXPECT_EQ(own(font).advance_state, 2);
}

TEST(FixedAdvance, EmptyTextAndNullPositionsChangeNothing)
{
    const std::shared_ptr<Font> font = make_font_from_qfont(pixel_font(mono_family, 13));
    Measuring_surface m;
    // Both calls return before the font is classified: the first has no text to learn from, the
    // second has nowhere to put the positions.
    m.measure(font.get(), "");
    m.surface.MeasureWidths(font.get(), "abc", nullptr);
    EXPECT_EQ(own(font).advance_state, 0);
}

TEST(FixedAdvance, AnotherDevicePixelRatioRelearns)
{
    const std::shared_ptr<Font> font = make_font_from_qfont(pixel_font(mono_family, 13));
    Measuring_surface first(1.0);
    first.measure(font.get(), "abc");
    ASSERT_EQ(own(font).advance_state, 1);
    // The planted value marks the cache, so a result of 10.0 from the second surface would show
    // that the entry for ratio 1.0 had been reused.
    own(font).fixed_advance = 10.0;

    Measuring_surface second(2.0);
    const std::vector<XYPOSITION> positions = second.measure(font.get(), "abc");
    EXPECT_NE(positions[0], 10.0);
    EXPECT_EQ(own(font).advance_state, 1);
    // The font holds one advance together with the ratio it was learnt at, so learning at 2.0
    // replaces the entry for 1.0 instead of adding a second.
    EXPECT_EQ(own(font).cached_device_pixel_ratio, 2.0);
    EXPECT_DOUBLE_EQ(own(font).fixed_advance, positions[0]);
}

TEST(MeasureWidths, MultiByteCharactersShareThePositionAfterThem)
{
    const std::shared_ptr<Font> font = make_font_from_qfont(pixel_font(mono_family, 13));
    Measuring_surface m;
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<int> groups; // index of the character each byte ends in
    };
    // The literals are split because a hex escape takes in every hex digit after it: "\xA9a" would
    // be read as one escape, not as a byte followed by "a". The groups then count characters, so a
    // two-byte character and an "a" give { 0, 0, 1 }.
    const Case cases[] = {
        { "two-byte then ASCII",
            "\xC3\xA9"
            "a",
            { 0, 0, 1 } },
        { "three-byte",
            "\xE3\x81\x82"
            "b",
            { 0, 0, 0, 1 } },
        { "outside the BMP",
            "\xF0\x9F\x8E\xB5"
            "c",
            { 0, 0, 0, 0, 1 } },
        { "stray continuation",
            "\x80"
            "d",
            { 0, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<XYPOSITION> positions = m.measure(font.get(), c.text);
        ASSERT_EQ(positions.size(), c.groups.size());
        for (std::size_t i = 1; i < positions.size(); ++i) {
            // Bytes of one character must agree exactly, since they get the same position; a new
            // character must lie further right.
            if (c.groups[i] == c.groups[i - 1])
                EXPECT_EQ(positions[i], positions[i - 1]) << "byte " << i;
            else
                EXPECT_GT(positions[i], positions[i - 1]) << "byte " << i;
        }
        // The whole run ends where the decoded text ends.
        const QString decoded = QString::fromUtf8(c.text.data(), static_cast<qsizetype>(c.text.size()));
        // The stray byte decodes to one replacement character, so the expected width includes that
        // glyph and not a gap.
        EXPECT_NEAR(positions.back(), QFontMetricsF(*own(font).font, &m.image).horizontalAdvance(decoded), 0.05);
    }
    EXPECT_EQ(own(font).advance_state, 0) << "only printable ASCII classifies the font";
}

TEST(MeasureWidths, Utf8VariantDecodesAlwaysAndLearnsOnlyFromAscii)
{
    const std::shared_ptr<Font> font = make_font_from_qfont(pixel_font(mono_family, 13));
    Measuring_surface m;
    // One entry for each byte of the single three-byte character; the same buffer then serves the
    // three letters of "abc".
    std::vector<XYPOSITION> positions(3, -1.0);
    m.surface.MeasureWidthsUTF8(font.get(), "\xE5\xA4\xA9", positions.data());
    EXPECT_GT(positions[0], 0.0);
    EXPECT_EQ(own(font).advance_state, 0) << "text beyond ASCII does not classify the font";
    m.surface.MeasureWidthsUTF8(font.get(), "abc", positions.data());
    EXPECT_GT(positions[0], 0.0);
    // Either class is accepted here, as the point is only that ASCII text leads to a decision.
    EXPECT_NE(own(font).advance_state, 0) << "printable ASCII does";
}

// Once the font is known to be fixed-pitch, the UTF-8 variant measures printable
// ASCII by the advance too: the positions a layout gives, for a line of a
// million characters without laying it out.
TEST(MeasureWidths, Utf8VariantUsesALearntFixedAdvance)
{
    const std::shared_ptr<Font> font = make_font_from_qfont(pixel_font(mono_family, 13));
    Measuring_surface m;
    // The font is new, so these positions come from a real layout. They are kept to compare with
    // the second measurement of the same text, which uses the learnt advance.
    std::vector<XYPOSITION> learnt(8, -1.0);
    m.surface.MeasureWidthsUTF8(font.get(), "abcdefgh", learnt.data());
    if (own(font).advance_state != 1)
        GTEST_SKIP() << "the monospace family is not fixed-pitch here";
    const std::string line(1'000'000, 'x');
    std::vector<XYPOSITION> positions(line.size(), -1.0);
    m.surface.MeasureWidthsUTF8(font.get(), line, positions.data());
    EXPECT_DOUBLE_EQ(positions.front(), own(font).fixed_advance);
    // The last position must match count times advance to within a few units in the last place,
    // which leaves little room for rounding errors piled up by adding a million steps.
    EXPECT_DOUBLE_EQ(positions.back(), double(line.size()) * own(font).fixed_advance);
    std::vector<XYPOSITION> short_text(8, -1.0);
    m.surface.MeasureWidthsUTF8(font.get(), "abcdefgh", short_text.data());
    for (std::size_t i = 0; i < short_text.size(); ++i)
        EXPECT_NEAR(short_text[i], learnt[i], 0.01) << "byte " << i;
    std::vector<XYPOSITION> wide(3, -1.0);
    // Text beyond ASCII goes through layout without undoing the classification, so later ASCII
    // text can still use the advance.
    m.surface.MeasureWidthsUTF8(font.get(), "\xE5\xA4\xA9", wide.data());
    EXPECT_GT(wide[0], 0.0) << "other text is still laid out";
    EXPECT_EQ(own(font).advance_state, 1);
}
