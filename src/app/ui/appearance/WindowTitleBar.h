#pragma once

#include <cstdint>
#include <optional>

class QWindow;

namespace vorlane::ui {

// What the title-bar styling last applied to one window, so repeated calls cost nothing.
struct DwmAppearanceState {
    std::optional<bool> dark;
    std::optional<std::int32_t> backdrop;
};

// Whether the title bar should be drawn dark for the stored theme choices.
bool isDwmTitleBarDark();

// Colours the window's title bar after the theme; a null window does nothing.
void applyDwmTitleBarTheme(QWindow* window, DwmAppearanceState* state);

// Title bar plus the translucent backdrop; true when materials were asked for and
// the backdrop is in place (never on desktops without compositor materials).
bool applyDwmWindowAppearance(QWindow* window, bool materialsEnabled, int materialKind, DwmAppearanceState* state);

} // namespace vorlane::ui
