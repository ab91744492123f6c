/*
 * Checks the QML Theme object, its colour catalogue and the controls that draw from it. Two tables
 * hold the expected themes and colour groups, and the catalogue tests walk them against
 * Theme.themeCatalog. The other tests bind small QML objects as settings, wallpaper or window
 * chrome, change their properties, and read back what Theme computes from them. Since Theme reacts
 * to those property changes, the order of setProperty calls and expectations within a test
 * matters. Expected numbers are mostly written out as the arithmetic that leads to them.
 */
#include "QmlHarness.h"

#include "app/ui/appearance/Theme.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using vorlane::test::QmlTest;
using vorlane::test::toColor;
using vorlane::test::childProperty;

namespace {

// One row per theme. The order of the rows in the table is checked too, because the catalogue test
// compares it with the key order of Theme.themeCatalog, so a new theme must be entered at the same
// position in both. The colours are compared as text, which makes upper-case hex digits part of
// the expectation.
struct TellingColours {
    const char* id;
    // Checked against the catalogue's own flag and against the C++ isDarkThemeId; the progress bar
    // test also feeds it to the settings as darkTheme.
    bool dark;
    const char* surface;
    const char* panel;
    const char* activityBar;
    // Compared with text.active, which in the dark theme is also the colour the chrome highlight
    // is blended towards.
    const char* textActive;
    const char* accent;
    const char* keyword;
};

// The colours by which each theme is recognised.
const TellingColours kTelling[] = {
    { "dark", true, "#121314", "#191A1B", "#0C0D0E", "#E8E8E8", "#297AA0", "#F5AE9C" },
    { "light", false, "#F4F6F8", "#EBEFF3", "#D9E7F8", "#2F3B4A", "#526F98", "#4B69C6" },
    { "legacy", true, "#151A20", "#1B2129", "#101419", "#E6EEF8", "#4F8FEC", "#F29A83" },
    { "legacy_light", false, "#F8FAFD", "#F5F7FA", "#F7F9FC", "#203040", "#2E77D0", "#4B69C6" },
    { "midnight", true, "#141C2E", "#1B263B", "#0F1523", "#E4ECFA", "#406CB2", "#EEB695" },
    { "forest", false, "#F2F7F1", "#E0EEE3", "#D8E9DC", "#22382A", "#31785E", "#B24714" },
    { "paper", false, "#FBF5E9", "#F1E8D8", "#F1E3CF", "#392F24", "#94642E", "#006D9F" },
    { "lavender", false, "#F7F3FC", "#EEE7F6", "#E8DEF4", "#352840", "#77549B", "#007845" },
    { "catppuccin_mocha", true, "#1E1E2E", "#181825", "#11111B", "#CDD6F4", "#89B4FA", "#CBA6F7" },
    { "catppuccin_latte", false, "#EFF1F5", "#E6E9EF", "#DCE0E8", "#4C4F69", "#1E66F5", "#9039DF" },
    { "nord", true, "#2E3440", "#272C36", "#20242C", "#ECEFF4", "#88C0D0", "#C5A0BD" },
    { "noah", true, "#202532", "#171B25", "#10131A", "#EEEFF8", "#FA4171", "#FA4171" },
    { "yuzu", false, "#FFF9E7", "#F6EDCC", "#F0E3B7", "#3C3521", "#9C7115", "#006FA8" },
    { "sky", false, "#F1F9FD", "#DFEFF7", "#D4EAF5", "#233A49", "#28749A", "#B04410" },
    { "dracula", true, "#282A36", "#21222C", "#191A22", "#F8F8F2", "#BD93F9", "#FF79C6" },
    { "tokyo_night", true, "#1A1B26", "#161722", "#101119", "#C0CAF5", "#7AA2F7", "#BB9AF7" },
};

// Every group and its required members; `accent.bookmark`, `syntax.beat`
// and `syntax.note` are optional.
const std::pair<const char*, const char*> kGroups[] = {
    { "background", "surface panel editorTabStrip elevated control controlDisabled titleBar activityBar statusBar" },
    { "border", "normal control status" },
    { "text", "active section primary secondary disabled editor lineNumber heading onAccent onDanger status chrome" },
    { "previewHud", "text shadow" },
    { "accent", "primary badge soft focus muted" },
    { "scroll", "handle handleHover" },
    { "toggle", "track knob border knobBorder checkedKnob" },
    { "slider", "rail fill handle" },
    { "state",
        "hover pressed selected menuSelection textSelection followHighlight lineHighlight focusLine "
        "selectionHighlight" },
    { "listState", "hover pressed selected" },
    { "activityState", "hover pressed selected" },
    { "activityIcon", "active hover idle" },
    { "popupState", "hover pressed selected" },
    { "buttonState", "hover pressed selected" },
    { "accentState", "hover pressed selected" },
    { "danger", "primary" },
    { "dangerState", "hover pressed selected" },
    { "syntax", "keyword comment duration error warning" },
    { "timeline",
        "window header sidebar base border axis gridMajor gridSubdivision gridMinor laneEven laneOdd label "
        "textSecondary waveStroke" },
};

// Accepts upper-case #RRGGBB, or #AARRGGBB with the alpha byte first as Qt reads it. A missing
// member arrives as an invalid QVariant, turns into an empty string and is rejected, so this check
// also proves that the member exists.
bool isColourString(const QVariant& v)
{
    const QString s = v.toString();
    // Static, so the pattern is built once and not again for each of the many members tested.
    static const QRegularExpression pattern(QStringLiteral("^#([0-9A-F]{6}|[0-9A-F]{8})$"));
    return pattern.match(s).hasMatch();
}

// Takes fractions from 0 to 1, not bytes; callers divide by 255 themselves, which keeps fractional
// results such as 43.4 / 255 exact enough to compare.
QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The default tolerance of 0.002 is about half of one 8-bit step (1 / 255 = 0.0039). Rounding to a
// byte passes, while a channel that is off by a whole step fails. Each message prints the full
// actual colour with alpha, whichever channel differs.
void expectColorNear(const QColor& actual, const QColor& expected, double tolerance = 0.002)
{
    EXPECT_NEAR(actual.redF(), expected.redF(), tolerance) << actual.name(QColor::HexArgb).toStdString();
    EXPECT_NEAR(actual.greenF(), expected.greenF(), tolerance) << actual.name(QColor::HexArgb).toStdString();
    EXPECT_NEAR(actual.blueF(), expected.blueF(), tolerance) << actual.name(QColor::HexArgb).toStdString();
    EXPECT_NEAR(actual.alphaF(), expected.alphaF(), tolerance) << actual.name(QColor::HexArgb).toStdString();
}

// Fixture that gives each test short ways to read colours and to attach settings or a wallpaper.
// Nothing is bound until a test calls a helper, which is why a test that calls neither sees the
// theme's built-in defaults.
class ThemeTest : public QmlTest {
protected:
    // Evaluates the expression anew on each call, so it shows the theme's state after the latest
    // property change.
    QColor color(const char* expression) { return toColor(qml.evaluate(expression)); }

    // Stand-ins for the workbench settings and the wallpaper model, with the
    // members the theme reads.
    QObject* bindPreferences(const QByteArray& members)
    {
        // The starting values match what the theme shows with no settings bound: dark, size 13,
        // 100 percent, blur on. Binding alone therefore changes none of these, and a test only
        // sets what it is about. The members argument is QML source spliced in before the closing
        // brace, for properties that only some tests need.
        QObject* prefs = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                          "property bool darkTheme: true\nproperty string activeThemeToken: \"dark\"\n"
                                          "property int fontSize: 13\nproperty int uiScalePercent: 100\n"
            + members + " }");
        qml.theme()->setProperty("preferences", QVariant::fromValue(prefs));
        // Returned so that tests can change settings later; these are declared QML properties, so
        // setting them notifies the theme's bindings.
        return prefs;
    }
    QObject* bindWallpaper(int panelAlpha)
    {
        // Enabled and readable from the start, so binding it makes the wallpaper count at once.
        // panelAlpha is a byte value: 128 becomes an opacity of 128 / 255 = 0.50196.
        QObject* wallpaper = qml.createObject("QtObject { property bool enabled: true\n"
                                              "property bool imageReadable: true\nproperty int panelAlpha: "
            + QByteArray::number(panelAlpha) + " }");
        qml.theme()->setProperty("appBackground", QVariant::fromValue(wallpaper));
        return wallpaper;
    }
};

TEST_F(ThemeTest, CatalogueHoldsEveryThemeCompleteInOrderWithItsTellingColours)
{
    // JavaScript keeps string keys in the order they were inserted, so this yields the order in
    // which the catalogue declares its themes.
    const QStringList order = qml.evaluate("Object.keys(Theme.themeCatalog)").toStringList();
    QStringList expectedOrder;
    for (const auto& t : kTelling)
        expectedOrder << QString::fromLatin1(t.id);
    EXPECT_EQ(order, expectedOrder);

    // From here on themes are looked up by id. An unknown id gives an empty map, which makes the
    // checks below fail without a crash.
    const QVariantMap catalog = qml.evaluate("Theme.themeCatalog").toMap();
    for (const auto& t : kTelling) {
        SCOPED_TRACE(t.id);
        const QVariantMap theme = catalog.value(QString::fromLatin1(t.id)).toMap();
        EXPECT_EQ(theme.value(QStringLiteral("id")).toString(), QString::fromLatin1(t.id));
        EXPECT_EQ(theme.value(QStringLiteral("dark")).toBool(), t.dark);
        // The C++ side classifies themes by itself, so a theme added or switched in the catalogue
        // alone shows up here.
        EXPECT_EQ(t.dark, vorlane::isDarkThemeId(vorlane::themeIdFromToken(QString::fromLatin1(t.id))));
        const QVariantMap colors = theme.value(QStringLiteral("colors")).toMap();
        // This is the number of rows in kGroups. As the loop below needs members in each listed
        // group, the matching count also rules out a group that the table does not know.
        EXPECT_EQ(colors.size(), 19);
        for (const auto& [group, members] : kGroups) {
            const QVariantMap g = colors.value(QString::fromLatin1(group)).toMap();
            const QStringList names = QString::fromLatin1(members).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& member : names)
                EXPECT_TRUE(isColourString(g.value(member)))
                    << group << "." << member.toStdString() << " = " << g.value(member).toString().toStdString();
            // The reverse direction: after every required member was found, no member may be left
            // over that is neither listed nor one of the three optional ones.
            for (auto it = g.cbegin(); it != g.cend(); ++it) {
                const bool optional = (QLatin1String(group) == QLatin1String("accent") && it.key() == u"bookmark")
                    || (QLatin1String(group) == QLatin1String("syntax")
                        && (it.key() == u"beat" || it.key() == u"note"));
                EXPECT_TRUE(names.contains(it.key()) || optional) << group << "." << it.key().toStdString();
            }
        }
        // Returns an empty string for an absent group or member; the checks for optional members
        // below depend on that.
        const auto member = [&](const char* group, const char* name) {
            return colors.value(QString::fromLatin1(group)).toMap().value(QString::fromLatin1(name)).toString();
        };
        EXPECT_EQ(member("background", "surface"), QLatin1String(t.surface));
        EXPECT_EQ(member("background", "panel"), QLatin1String(t.panel));
        EXPECT_EQ(member("background", "activityBar"), QLatin1String(t.activityBar));
        EXPECT_EQ(member("text", "active"), QLatin1String(t.textActive));
        EXPECT_EQ(member("accent", "primary"), QLatin1String(t.accent));
        EXPECT_EQ(member("syntax", "keyword"), QLatin1String(t.keyword));
        EXPECT_EQ(theme.value(QStringLiteral("native")).toMap().size(), 32);
        // Both sides are booleans: the member must be absent in every theme except noah, and
        // present there. The next line holds beat to the same rule.
        EXPECT_EQ(member("accent", "bookmark").isEmpty(), QLatin1String(t.id) != QLatin1String("noah"));
        EXPECT_EQ(member("syntax", "beat").isEmpty(), QLatin1String(t.id) != QLatin1String("noah"));
        // Allowed as an optional member above, yet no theme in the table sets it.
        EXPECT_TRUE(member("syntax", "note").isEmpty());
    }
    const QVariantMap noah = catalog.value(QStringLiteral("noah")).toMap().value(QStringLiteral("colors")).toMap();
    EXPECT_EQ(noah.value(QStringLiteral("accent")).toMap().value(QStringLiteral("bookmark")).toString(), u"#CAEC47");
    EXPECT_EQ(noah.value(QStringLiteral("syntax")).toMap().value(QStringLiteral("beat")).toString(), u"#7ED8E8");
}

// The preview's HUD texts stand beside the play circle, where the pane's stage
// is transparent over the panel: in every theme they keep a text contrast of at
// least 4.5 : 1 against the panel and against their own shadow. The default
// themes' colours are fixed: white on a dark shadow, slate on a light one.
TEST_F(ThemeTest, PreviewTextsKeepTheirContrastOverThePanelInEveryTheme)
{
    // Relative luminance as used by WCAG: each channel is made linear, then weighted, giving 0 for
    // black and 1 for white. Only red, green and blue enter, so a shadow of #BE000000 is measured
    // as plain black.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // Symmetric, because the lighter colour always goes on top of the fraction. The added 0.05
    // keeps the divisor above zero and limits the range: equal colours give 1, white on black
    // gives 1.05 / 0.05 = 21.
    const auto contrast = [&](const QColor& x, const QColor& y) {
        const double a = luminance(x), b = luminance(y);
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    const QVariantMap catalog = qml.evaluate("Theme.themeCatalog").toMap();
    for (const auto& t : kTelling) {
        SCOPED_TRACE(t.id);
        const QVariantMap colors
            = catalog.value(QString::fromLatin1(t.id)).toMap().value(QStringLiteral("colors")).toMap();
        const auto member = [&](const char* group, const char* name) {
            return colors.value(QString::fromLatin1(group)).toMap().value(QString::fromLatin1(name)).toString();
        };
        const QColor panel(member("background", "panel"));
        const QColor text(member("previewHud", "text"));
        const QColor shadow(member("previewHud", "shadow"));
        // An invalid QColor reads as black and could still reach a passing ratio, so the test
        // stops here before any contrast is worked out.
        ASSERT_TRUE(panel.isValid() && text.isValid() && shadow.isValid());
        EXPECT_GE(contrast(text, panel), 4.5) << text.name().toStdString() << " over " << panel.name().toStdString();
        EXPECT_GE(contrast(text, shadow), 4.5)
            << text.name().toStdString() << " on its shadow " << shadow.name().toStdString();
    }
    const QVariantMap dark = catalog.value(QStringLiteral("dark")).toMap().value(QStringLiteral("colors")).toMap();
    const QVariantMap light = catalog.value(QStringLiteral("light")).toMap().value(QStringLiteral("colors")).toMap();
    // Comparing whole maps also rules out a third member. The parentheses around QVariantMap are
    // needed, as the commas inside the braces would otherwise split the macro's arguments.
    EXPECT_EQ(dark.value(QStringLiteral("previewHud")).toMap(),
        (QVariantMap { { QStringLiteral("text"), QStringLiteral("#FFFFFF") },
            { QStringLiteral("shadow"), QStringLiteral("#BE000000") } }));
    EXPECT_EQ(light.value(QStringLiteral("previewHud")).toMap(),
        (QVariantMap { { QStringLiteral("text"), QStringLiteral("#2F3B4A") },
            { QStringLiteral("shadow"), QStringLiteral("#D2FFFFFF") } }));
}

// A progress bar's fill stands at least 3 : 1 against its track and against
// the surface it lies on, for the surfaces the bars use, in every theme; so
// does the muted fill of a paused transfer.
TEST_F(ThemeTest, ProgressBarsKeepTheirContrastInEveryTheme)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](const QColor& a, const QColor& b) {
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    // No wallpaper is bound in this test, so Theme.colors holds the catalogue's own values, not
    // compensated ones.
    QObject* prefs = bindPreferences("");
    QQuickItem* bar = qml.create("AppProgressBar { width: 200; value: 0.5 }");
    ASSERT_NE(bar, nullptr);
    for (const auto& t : kTelling) {
        // The token picks the palette and darkTheme picks the rules for dark or light; the theme
        // reads them separately, so both must change together to show a real theme.
        prefs->setProperty("activeThemeToken", QString::fromLatin1(t.id));
        prefs->setProperty("darkTheme", t.dark);
        for (const char* surfaceName : { "elevated", "panel", "surface" }) {
            SCOPED_TRACE(std::string(t.id) + " on " + surfaceName);
            const QColor surface = color(QByteArray("Theme.colors.background.") + surfaceName);
            // Must be set before the colours are read, since the measured fill and track belong to
            // the surface the bar is told it lies on.
            bar->setProperty("surfaceColor", surface);
            for (const bool muted : { false, true }) {
                bar->setProperty("muted", muted);
                const QColor fill = toColor(bar->property("fillColor"));
                const QColor track = toColor(bar->property("trackColor"));
                // Ties the bar's properties to the items it really draws. Without this and the
                // next line, the ratios below could hold for colours that never reach the screen.
                ASSERT_EQ(toColor(childProperty(bar, "progressFill", "color")), fill);
                ASSERT_EQ(toColor(childProperty(bar, "progressTrack", "color")), track);
                EXPECT_GE(contrast(fill, track), 3.0)
                    << (muted ? "muted " : "") << fill.name().toStdString() << " on " << track.name().toStdString();
                EXPECT_GE(contrast(fill, surface), 3.0)
                    << (muted ? "muted " : "") << fill.name().toStdString() << " on " << surface.name().toStdString();
            }
        }
    }
}

TEST_F(ThemeTest, EmbeddedJsonIsTheSameCatalogueAsTheScriptLibrary)
{
    QFile file(QStringLiteral(":/themes/palettes.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_FALSE(document.value(QStringLiteral("sourceNote")).toString().isEmpty());
    // QJsonObject does not keep declaration order, so this compares contents only; the order is
    // covered by the catalogue test. The source note lies outside the themes object and takes no
    // part.
    EXPECT_EQ(QJsonObject::fromVariantMap(qml.evaluate("Theme.themeCatalog").toMap()),
        document.value(QStringLiteral("themes")).toObject());
}

// Binds nothing, so each value here is the theme's own fallback when preferences, wallpaper and
// window chrome are absent.
TEST_F(ThemeTest, DefaultsHoldWithoutSettings)
{
    QObject* theme = qml.theme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->property("activeThemeToken").toString(), u"dark");
    EXPECT_TRUE(theme->property("darkTheme").toBool());
    EXPECT_TRUE(theme->property("blurMaterialsEnabled").toBool());
    EXPECT_FALSE(theme->property("backgroundActive").toBool());
    EXPECT_FALSE(theme->property("nativeMaterialActive").toBool());
    EXPECT_EQ(theme->property("uiFontSize").toInt(), 13);
    EXPECT_EQ(theme->property("headingFontSize").toInt(), 15);
    EXPECT_EQ(theme->property("captionFontSize").toInt(), 10);
    EXPECT_DOUBLE_EQ(theme->property("uiScale").toDouble(), 1.0);
    EXPECT_EQ(theme->property("uiFont").toString(), QString());
    EXPECT_EQ(theme->property("codeBlockSpacing").toInt(), 0);
    EXPECT_DOUBLE_EQ(theme->property("surfaceOpacity").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(theme->property("nativeMaterialTintOpacity").toDouble(), 0.65);
    EXPECT_DOUBLE_EQ(theme->property("workspaceHeaderContentCenterY").toDouble(), 19);
    EXPECT_DOUBLE_EQ(theme->property("workspaceSectionTopMargin").toDouble(), 13);
    EXPECT_EQ(theme->property("activityIconTop").toInt(), 13);
    // Identity, not equality: with no wallpaper the theme hands out the catalogue's object itself
    // and makes no copy.
    EXPECT_EQ(qml.evaluate("Theme.colors === Theme.themeCatalog.dark.colors").toBool(), true);
    EXPECT_EQ(color("Theme.colors.text.active"), QColor(QStringLiteral("#E8E8E8")));
    // An alpha byte of the catalogue reaches the colour.
    expectColorNear(color("Theme.colors.timeline.laneEven"), rgba(1, 1, 1, 11.0 / 255));
    EXPECT_EQ(qml.evaluate("Theme.iconSourceSize(14, 14)").toSizeF(), QSizeF(14, 14));
}

TEST_F(ThemeTest, SettingsDriveTokenPaletteFontsAndScale)
{
    QObject* prefs = bindPreferences("property string uiFontFamily: \"Noto Sans\"\nproperty int editorBlockSpacing: 3");
    QObject* theme = qml.theme();
    prefs->setProperty("activeThemeToken", QStringLiteral("nord"));
    EXPECT_EQ(color("Theme.colors.background.surface"), QColor(QStringLiteral("#2E3440")));
    prefs->setProperty("fontSize", 16);
    prefs->setProperty("uiScalePercent", 125);
    // The font sizes follow fontSize alone: 16 gives 15 here although the scale is already 125
    // percent.
    EXPECT_EQ(theme->property("secondaryFontSize").toInt(), 15);
    EXPECT_EQ(theme->property("toastFontSize").toInt(), 15);
    EXPECT_EQ(theme->property("uiFont").toString(), u"Noto Sans");
    EXPECT_EQ(theme->property("codeBlockSpacing").toInt(), 3);
    EXPECT_DOUBLE_EQ(theme->property("uiScale").toDouble(), 1.25);

    // A token that names no theme shows the dark palette but keeps the token.
    prefs->setProperty("activeThemeToken", QStringLiteral("removed_theme"));
    prefs->setProperty("darkTheme", false);
    EXPECT_EQ(theme->property("activeThemeToken").toString(), u"removed_theme");
    EXPECT_EQ(color("Theme.colors.background.surface"), QColor(QStringLiteral("#121314")));
    // The opacity and the material colour below go by darkTheme, not by the palette shown: with
    // darkTheme off they take their light values even though the fallback palette is dark.
    EXPECT_DOUBLE_EQ(theme->property("followHighlightOpacity").toDouble(), 0.65);
    expectColorNear(color("Theme.nativeMaterialColor(\"#336699\")"), rgba(0.2, 0.4, 0.6, 0.5));
    prefs->setProperty("activeThemeToken", QStringLiteral("dark"));
    prefs->setProperty("darkTheme", true);
    // In dark mode the argument is not used: the result is the dark activity bar #0C0D0E (12, 13,
    // 14) at 0.65. In light mode above, #336699 kept its channels and got 0.5.
    expectColorNear(color("Theme.nativeMaterialColor(\"#336699\")"), rgba(12 / 255.0, 13 / 255.0, 14 / 255.0, 0.65));
    EXPECT_DOUBLE_EQ(theme->property("followHighlightOpacity").toDouble(), 0.5);
    prefs->setProperty("activeThemeToken", QStringLiteral("noah"));
    // noah is dark as well but has its own opacity, so darkTheme alone does not decide this value.
    EXPECT_DOUBLE_EQ(theme->property("followHighlightOpacity").toDouble(), 0.26);
}

// Above 100 percent the size is multiplied and fractions go up: 14 * 1.25 = 17.5 becomes 18. At 75
// percent the size stays 14 and does not shrink to 10.5.
TEST_F(ThemeTest, IconSourceSizeGrowsAboveFullScaleOnly)
{
    QObject* prefs = bindPreferences("");
    const struct {
        int percent;
        QSizeF expected;
    } cases[]
        = { { 100, { 14, 14 } }, { 125, { 18, 18 } }, { 75, { 14, 14 } }, { 200, { 28, 28 } }, { 150, { 21, 21 } } };
    for (const auto& c : cases) {
        prefs->setProperty("uiScalePercent", c.percent);
        EXPECT_EQ(qml.evaluate("Theme.iconSourceSize(14, 14)").toSizeF(), c.expected) << c.percent;
    }
    prefs->setProperty("uiScalePercent", 125);
    // Width and height are handled separately: 15 * 1.25 = 18.75 gives 19 and 7 * 1.25 = 8.75
    // gives 9, so cutting off the fraction would fail.
    EXPECT_EQ(qml.evaluate("Theme.iconSourceSize(15, 7)").toSizeF(), QSizeF(19, 9));
}

TEST_F(ThemeTest, SurfaceAndOverlayColoursOverWallpaperFollowTheWorkedExample)
{
    bindPreferences("");
    QObject* wallpaper = bindWallpaper(128);
    QObject* theme = qml.theme();
    EXPECT_TRUE(theme->property("backgroundActive").toBool());
    EXPECT_NEAR(theme->property("surfaceOpacity").toDouble(), 0.50196, 1e-5);

    // Darker than the panel: the wallpaper is shaded too.
    const QColor surface = color("Theme.surfaceColor(\"#121314\")");
    // The panel is (25, 26, 27) and the surface (18, 19, 20), a ratio of 57 / 78 = 0.7308. The
    // wallpaper's share 1 - 0.50196 shrinks by that ratio to 0.36395, which leaves alpha 0.63605.
    // The channels are divided by the new alpha to keep their weight: 18 * 0.50196 / 0.63605 =
    // 14.21.
    EXPECT_NEAR(surface.redF() * 255, 14.21, 0.01);
    EXPECT_NEAR(surface.greenF() * 255, 14.99, 0.01);
    EXPECT_NEAR(surface.blueF() * 255, 15.78, 0.01);
    EXPECT_NEAR(surface.alphaF(), 0.63605, 1e-4);
    // Lighter than the panel: channels kept, alpha scaled.
    expectColorNear(color("Theme.surfaceColor(\"#202122\")"), rgba(32 / 255.0, 33 / 255.0, 34 / 255.0, 0.50196));
    // The colour's alpha byte 0x80 and the panel alpha are both 128 here, and the result keeps
    // that value; multiplying the two would give about 0.25 and fail.
    expectColorNear(color("Theme.overlayColor(\"#80FF0000\")"), rgba(1, 0, 0, 128 / 255.0));
    expectColorNear(color("Theme.overlayColor(\"#FF0000\", 0.2)"), rgba(1, 0, 0, 0.2));
    expectColorNear(color("Theme.contentOverlayColor(\"#FF0000\")"), rgba(1, 0, 0, 0.12));

    // Panel alpha 255: own colours, yet the palette is the compensated copy.
    wallpaper->setProperty("panelAlpha", 255);
    expectColorNear(color("Theme.surfaceColor(\"#121314\")"), QColor(QStringLiteral("#121314")));
    expectColorNear(color("Theme.overlayColor(\"#121314\")"), QColor(QStringLiteral("#121314")));
    // The copy is made whenever a wallpaper is active, even at full panel opacity, so code must
    // not take object identity as a sign that the colours differ.
    EXPECT_FALSE(qml.evaluate("Theme.colors === Theme.activeTheme.colors").toBool());

    // Panel alpha 0: surfaces and fills vanish, content decoration still draws.
    wallpaper->setProperty("panelAlpha", 0);
    EXPECT_EQ(color("Theme.surfaceColor(\"#121314\")").alphaF(), 0.0f);
    EXPECT_EQ(color("Theme.overlayColor(\"#121314\")").alphaF(), 0.0f);
    EXPECT_NEAR(color("Theme.contentOverlayColor(\"#FFFFFF\")").alphaF(), 0.12, 1e-3);

    // Light themes scale alpha only.
    qml.theme()->property("preferences").value<QObject*>()->setProperty("darkTheme", false);
    wallpaper->setProperty("panelAlpha", 128);
    // Same colour and panel alpha as the first case, but the channels stay 18, 19, 20 and alpha is
    // plain 128 / 255, with no shading of the wallpaper.
    expectColorNear(color("Theme.surfaceColor(\"#121314\")"), rgba(18 / 255.0, 19 / 255.0, 20 / 255.0, 0.50196));

    // Without a readable image nothing changes.
    wallpaper->setProperty("imageReadable", false);
    EXPECT_FALSE(theme->property("backgroundActive").toBool());
    EXPECT_EQ(color("Theme.surfaceColor(\"#121314\")"), QColor(QStringLiteral("#121314")));
    EXPECT_TRUE(qml.evaluate("Theme.colors === Theme.activeTheme.colors").toBool());
}

TEST_F(ThemeTest, CompensationKeepsHueAndNeverFallsBelowTheChromeHighlight)
{
    bindPreferences("");
    bindWallpaper(200);
    // Base of the chrome highlight: the dark activity bar raised by 14, 15, 16.
    EXPECT_EQ(color("Theme.chromeHighlightBaseColor"), QColor(26, 28, 30));
    const QColor target = color("Theme.chromeHighlightColor(0.12)");
    // Blends 12 percent of the way from the base to the active text colour #E8E8E8 (232). Red: 26
    // + 206 * 0.12 = 50.72.
    expectColorNear(target,
        rgba((26 + (232 - 26) * 0.12) / 255, (28 + (232 - 28) * 0.12) / 255, (30 + (232 - 30) * 0.12) / 255, 1));

    // A grey keeps saturation 0; its lightness rises to the target's on dark themes.
    const QColor grey = color("Theme.compensatedHighlightColor(\"#1E2021\", 0.12)");
    EXPECT_NEAR(grey.hslSaturationF(), QColor(QStringLiteral("#1E2021")).hslSaturationF(), 0.01);
    // #1E2021 has a lightness of about 0.124 and is lifted to the target's 0.206. Its slight
    // saturation survives, and its alpha becomes the panel's 200 / 255.
    EXPECT_NEAR(grey.lightnessF(), target.lightnessF(), 0.005);
    EXPECT_NEAR(grey.alphaF(), 200 / 255.0, 0.005);
    const QColor pureGrey = color("Theme.compensatedHighlightColor(\"#202020\", 0.12)");
    EXPECT_EQ(pureGrey.hslSaturationF(), 0.0f);
    // A colour lighter than the target keeps its lightness and hue.
    const QColor blue = color("Theme.compensatedHighlightColor(\"#3060C0\", 0.12)");
    // #3060C0 has a lightness of 0.47, well above the target's 0.206, so the lift does not apply.
    EXPECT_NEAR(blue.hslHueF(), QColor(QStringLiteral("#3060C0")).hslHueF(), 0.005);
    EXPECT_NEAR(blue.lightnessF(), QColor(QStringLiteral("#3060C0")).lightnessF(), 0.005);

    // The palette in force carries compensated state groups; the catalogue does not change.
    const QColor hover = color("Theme.colors.state.hover");
    expectColorNear(hover, color("Theme.compensatedHighlightColor(\"#1E2021\", 0.12)"));
    // Each state has its own blend strength: 0.12 for hover, 0.22 for text selection and, on
    // chrome below, 0.2 for pressed.
    expectColorNear(
        color("Theme.colors.state.textSelection"), color("Theme.compensatedHighlightColor(\"#DD276782\", 0.22)"));
    EXPECT_EQ(qml.evaluate("Theme.themeCatalog.dark.colors.state.hover").toString(), u"#1E2021");
    EXPECT_EQ(qml.evaluate("Theme.colors.text").toMap(), qml.evaluate("Theme.themeCatalog.dark.colors.text").toMap());
    // Not every member of a compensated group is changed: this one stays the plain catalogue
    // string.
    EXPECT_EQ(qml.evaluate("Theme.colors.state.followHighlight").toString(), u"#52B0D8");
    // Buttons on chrome use the compensated activity group while a wallpaper shows.
    expectColorNear(
        color("Theme.chromeStateColors.pressed"), color("Theme.compensatedHighlightColor(\"#282A2B\", 0.2)"));
}

TEST_F(ThemeTest, FixedColoursFollowTheThemeKind)
{
    QObject* prefs = bindPreferences("");
    // Dark separators mix 8 percent white into the panel #191A1B: 25 * 0.92 + 255 * 0.08 = 43.4.
    expectColorNear(color("Theme.separatorColor"),
        rgba((25 * 0.92 + 255 * 0.08) / 255, (26 * 0.92 + 255 * 0.08) / 255, (27 * 0.92 + 255 * 0.08) / 255, 1));
    expectColorNear(color("Theme.floatingBorderColor"), rgba(1, 1, 1, 0.06));
    expectColorNear(color("Theme.popupTintColor"), rgba(32 / 255.0, 33 / 255.0, 34 / 255.0, 0.85));
    EXPECT_DOUBLE_EQ(qml.theme()->property("popupShadowOpacity").toDouble(), 0.28);
    prefs->setProperty("activeThemeToken", QStringLiteral("light"));
    prefs->setProperty("darkTheme", false);
    // Light separators mix 16 percent black into the panel #EBEFF3 instead: 235 * 0.84 = 197.4.
    expectColorNear(color("Theme.separatorColor"), rgba(235 * 0.84 / 255, 239 * 0.84 / 255, 243 * 0.84 / 255, 1));
    // On light themes the highlight base is the activity bar unchanged; only dark themes raise it.
    EXPECT_EQ(color("Theme.chromeHighlightBaseColor"), QColor(QStringLiteral("#D9E7F8")));
    expectColorNear(color("Theme.floatingBorderColor"), rgba(0, 0, 0, 0.08));
    EXPECT_DOUBLE_EQ(qml.theme()->property("popupShadowOpacity").toDouble(), 0.14);
    EXPECT_DOUBLE_EQ(qml.theme()->property("nativeMaterialTintOpacity").toDouble(), 0.5);
    // Without material or wallpaper, chrome buttons use the palette's own group.
    EXPECT_TRUE(qml.evaluate("Theme.chromeStateColors === Theme.colors.activityState").toBool());
}

// Starts with all conditions met, then removes them one at a time. Blur is switched back on before
// the wallpaper is bound, so that the wallpaper alone turns the material off.
TEST_F(ThemeTest, NativeMaterialNeedsChromeBlurAndNoWallpaper)
{
    QObject* prefs = bindPreferences("");
    QObject* chrome = qml.createObject("QtObject { property bool nativeMaterialAvailable: true }");
    QObject* theme = qml.theme();
    theme->setProperty("windowChrome", QVariant::fromValue(chrome));
    EXPECT_TRUE(theme->property("nativeMaterialActive").toBool());
    expectColorNear(color("Theme.chromeSurfaceColor(\"#336699\")"), rgba(12 / 255.0, 13 / 255.0, 14 / 255.0, 0.65));
    // The second argument opts a caller out of the material: its own colour comes back opaque even
    // while the material is active.
    EXPECT_EQ(color("Theme.chromeSurfaceColor(\"#336699\", false)"), QColor(QStringLiteral("#336699")));
    prefs->setProperty("blurMaterialsEnabled", false);
    EXPECT_FALSE(theme->property("nativeMaterialActive").toBool());
    prefs->setProperty("blurMaterialsEnabled", true);
    bindWallpaper(128);
    EXPECT_FALSE(theme->property("nativeMaterialActive").toBool());
    chrome->setProperty("nativeMaterialAvailable", false);
    EXPECT_FALSE(theme->property("nativeMaterialActive").toBool());
}

TEST_F(ThemeTest, DifficultyColoursAndFallback)
{
    // The ids are pasted into the expression as JavaScript source, so undefined is the real value
    // and not a string. Only the whole numbers 1 to 7 have a colour; 2.5 is not rounded to a
    // neighbour but gets the same grey as 0, 8 and -1.
    const struct {
        const char* id;
        const char* expected;
    } cases[] = { { "1", "#69A6FF" }, { "2", "#78C85A" }, { "3", "#DCC548" }, { "4", "#E35C50" }, { "5", "#7A4FD1" },
        { "6", "#D548B6" }, { "7", "#E29A46" }, { "0", "#8A8F98" }, { "8", "#8A8F98" }, { "-1", "#8A8F98" },
        { "2.5", "#8A8F98" }, { "undefined", "#8A8F98" } };
    for (const auto& c : cases)
        EXPECT_EQ(color(QByteArray("Theme.difficultyColor(") + c.id + ")"), QColor(QLatin1String(c.expected))) << c.id;
}

TEST_F(ThemeTest, BrandTextPlainUnlessDoubled)
{
    QObject* prefs = bindPreferences("");
    QObject* theme = qml.theme();
    EXPECT_EQ(theme->property("brandName").toString(), u"Vorlane");
    EXPECT_EQ(theme->property("brandDisplayText").toString(), u"Vorlane");
    theme->setProperty("vorVorlane", true);
    EXPECT_EQ(theme->property("brandName").toString(), u"VorVorlane");
    const QString dark = theme->property("brandDisplayText").toString();
    EXPECT_TRUE(dark.startsWith(u"<font color='#FF7187'>V</font><font color='#FF9A63'>o</font>")) << dark.toStdString();
    EXPECT_TRUE(dark.endsWith(u"<font color='#F28FD0'>e</font>")) << dark.toStdString();
    // One font tag for each of the ten letters of VorVorlane.
    EXPECT_EQ(dark.count(u"<font"), 10);
    // The letter colours are a separate set for light themes, so the markup must be rebuilt when
    // darkTheme changes, not only when the name does.
    prefs->setProperty("darkTheme", false);
    const QString light = theme->property("brandDisplayText").toString();
    EXPECT_TRUE(light.startsWith(u"<font color='#BD2643'>V</font>")) << light.toStdString();
    EXPECT_TRUE(light.endsWith(u"<font color='#A72F79'>e</font>")) << light.toStdString();
}

} // namespace
