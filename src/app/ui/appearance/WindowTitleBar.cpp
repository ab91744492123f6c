/*
 * Styles a window's title bar, border and backdrop through platform window attributes, after the
 * stored theme. Both entry points share applyTitleBarStep, which takes the darkness from
 * isDwmTitleBarDark; only applyDwmWindowAppearance sets the backdrop. The optional state remembers
 * what succeeded, and without one the attributes are set again on each call.
 */
#include "app/ui/appearance/WindowTitleBar.h"

#include "app/ui/appearance/Theme.h"
#include "platform/DesktopWindowManager.h"

#include <QWindow>

namespace vorlane::ui {

namespace {

bool hasNativeHandle(QWindow* window)
{
    return window && window->handle() != nullptr;
}

void applyTitleBarStep(QWindow* window, DwmAppearanceState* state)
{
    const bool dark = isDwmTitleBarDark();
    if (state && state->dark && *state->dark == dark)
        return;
    platform::setWindowAttribute(window, platform::WindowAttribute::BorderColor, platform::kColorNone);
    // Recorded only on success, so a failed attempt is repeated at the next call.
    if (platform::setWindowAttribute(window, platform::WindowAttribute::UseImmersiveDarkMode, dark ? 1u : 0u)
        && state)
        state->dark = dark;
}

} // namespace

bool isDwmTitleBarDark()
{
    using namespace app_preferences;
    const ThemeMode mode = preferredThemeMode();
    if (mode == ThemeMode::Legacy)
        return isDarkThemeId(ThemeId::Legacy);
    if (isDarkThemeMode(mode))
        return isDarkThemeId(preferredDarkThemeId());
    return isDarkThemeId(preferredLightThemeId());
}

void applyDwmTitleBarTheme(QWindow* window, DwmAppearanceState* state)
{
    if (!hasNativeHandle(window))
        return;
    applyTitleBarStep(window, state);
}

bool applyDwmWindowAppearance(QWindow* window, bool materialsEnabled, int materialKind, DwmAppearanceState* state)
{
    if (!window)
        return false;
    // Kind 1 selects the transient-window backdrop, any other number the main-window one.
    const std::uint32_t wanted = !materialsEnabled
        ? platform::kBackdropNone
        : (materialKind == 1 ? platform::kBackdropTransientWindow : platform::kBackdropMainWindow);
    if (hasNativeHandle(window))
        applyTitleBarStep(window, state);
    if (state && state->backdrop && std::uint32_t(*state->backdrop) == wanted)
        return materialsEnabled;
    // Without a native handle nothing is applied and the state keeps its old value, so a call made
    // once the handle exists tries again.
    const bool applied = hasNativeHandle(window)
        && platform::setWindowAttribute(window, platform::WindowAttribute::SystemBackdropType, wanted);
    if (applied && state)
        state->backdrop = std::int32_t(wanted);
    return materialsEnabled && applied;
}

} // namespace vorlane::ui
