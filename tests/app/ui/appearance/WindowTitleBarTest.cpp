/*
 * Checks which window attributes are sent to the desktop compositor when a window's appearance is
 * applied, and when they are left out. A recorder takes the place of the platform setter, so calls
 * can be counted and refused. The state object passed along holds what was applied before, and a
 * repeated call sends only what differs from it. Darkness comes from the stored theme preferences,
 * so the tests set those first.
 */
#include "app/ui/appearance/Theme.h"
#include "app/ui/appearance/WindowTitleBar.h"
#include "platform/DesktopWindowManager.h"

#include <QWindow>

#include <gtest/gtest.h>

using namespace vorlane;
using vorlane::platform::WindowAttribute;

namespace {

struct RecordingCompositor {
    QList<QPair<WindowAttribute, std::uint32_t>> calls;
    // The answer given to every recorded call; false plays a compositor that refuses.
    bool accept = true;
    RecordingCompositor()
    {
        // The lambda keeps a pointer to this object, so the setter must be cleared before the
        // object dies. The destructor does that, and later tests never reach a dead recorder.
        platform::setWindowAttributeSetterForTesting([this](QWindow*, WindowAttribute a, std::uint32_t v) {
            calls.append({a, v});
            return accept;
        });
    }
    ~RecordingCompositor() { platform::setWindowAttributeSetterForTesting({}); }
};

} // namespace

TEST(WindowTitleBar, RealPlatformHasNoMaterials)
{
    // No recorder is installed here, so the platform's own answer is tested. A null window also
    // gives false.
    QWindow window;
    window.create();
    ui::DwmAppearanceState state;
    EXPECT_FALSE(platform::windowAttributesAvailable());
    EXPECT_FALSE(ui::applyDwmWindowAppearance(&window, true, 1, &state));
    EXPECT_FALSE(state.backdrop.has_value());
    EXPECT_FALSE(ui::applyDwmWindowAppearance(nullptr, true, 1, &state));
}

TEST(WindowTitleBar, RemembersWhatWasApplied)
{
    app_preferences::setPreferredThemeMode(ThemeMode::Light);
    app_preferences::setPreferredLightThemeId(ThemeId::Paper);
    app_preferences::setPreferredDarkThemeId(ThemeId::Nord);
    RecordingCompositor compositor;
    QWindow window;
    window.create();
    ui::DwmAppearanceState state;

    EXPECT_TRUE(ui::applyDwmWindowAppearance(&window, true, 1, &state));
    // A fresh state has nothing to compare with, so everything is sent, with the backdrop last.
    ASSERT_EQ(compositor.calls.size(), 3);
    EXPECT_EQ(compositor.calls.at(1), qMakePair(WindowAttribute::UseImmersiveDarkMode, 0u));
    EXPECT_EQ(compositor.calls.at(2), qMakePair(WindowAttribute::SystemBackdropType, platform::kBackdropTransientWindow));

    EXPECT_TRUE(ui::applyDwmWindowAppearance(&window, true, 1, &state));
    EXPECT_EQ(compositor.calls.size(), 3); // nothing changed, nothing called

    // A switch to a dark theme re-applies the title bar only.
    app_preferences::setPreferredThemeMode(ThemeMode::Dark);
    EXPECT_TRUE(ui::applyDwmWindowAppearance(&window, true, 1, &state));
    // Two calls are added to the earlier three. The backdrop is the same as before and is not sent
    // again.
    ASSERT_EQ(compositor.calls.size(), 5);
    EXPECT_EQ(compositor.calls.at(3).first, WindowAttribute::BorderColor);
    EXPECT_EQ(compositor.calls.at(4), qMakePair(WindowAttribute::UseImmersiveDarkMode, 1u));

    // Materials off asks for no backdrop and answers false.
    EXPECT_FALSE(ui::applyDwmWindowAppearance(&window, false, 1, &state));
    EXPECT_EQ(compositor.calls.last(), qMakePair(WindowAttribute::SystemBackdropType, platform::kBackdropNone));

    // A refused call leaves the state as it was, so the next call tries again.
    compositor.accept = false;
    // The title bar already matches, so each refused attempt makes just the one backdrop call,
    // which gives before + 2. Had the refusal been remembered as applied, the second attempt would
    // add nothing.
    const qsizetype before = compositor.calls.size();
    EXPECT_FALSE(ui::applyDwmWindowAppearance(&window, true, 2, &state));
    EXPECT_EQ(state.backdrop, std::optional<std::int32_t>(platform::kBackdropNone));
    EXPECT_FALSE(ui::applyDwmWindowAppearance(&window, true, 2, &state));
    EXPECT_EQ(compositor.calls.size(), before + 2);
}

TEST(WindowTitleBar, LegacyModeIsAlwaysDark)
{
    // Choosing the legacy mode is enough for a dark title bar; the light mode then follows its own
    // slot.
    app_preferences::setPreferredThemeMode(ThemeMode::Legacy);
    EXPECT_TRUE(ui::isDwmTitleBarDark());
    app_preferences::setPreferredThemeMode(ThemeMode::Light);
    app_preferences::setPreferredLightThemeId(ThemeId::Sky);
    EXPECT_FALSE(ui::isDwmTitleBarDark());
}
