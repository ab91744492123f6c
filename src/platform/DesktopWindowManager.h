#pragma once

#include <cstdint>
#include <functional>

class QWindow;

namespace vorlane::platform {

// Window attributes of the desktop compositor that the title-bar styling sets.
enum class WindowAttribute : std::uint32_t {
    UseImmersiveDarkMode = 20,
    BorderColor = 34,
    SystemBackdropType = 38,
};

// Attribute values the styling uses.
inline constexpr std::uint32_t kColorNone = 0xFFFFFFFEu;
inline constexpr std::uint32_t kBackdropNone = 1;
inline constexpr std::uint32_t kBackdropMainWindow = 2;
inline constexpr std::uint32_t kBackdropTransientWindow = 3;

// True when the desktop offers compositor window attributes at all.
bool windowAttributesAvailable();

// Sets one 4-byte attribute on a window's native handle; false when the window
// has none or the compositor refused. On desktops without such attributes
// (every Linux desktop) this always answers false and changes nothing.
bool setWindowAttribute(QWindow* window, WindowAttribute attribute, std::uint32_t value);

// Replaces the compositor for tests; an empty function restores the real one.
using WindowAttributeSetter = std::function<bool(QWindow*, WindowAttribute, std::uint32_t)>;
void setWindowAttributeSetterForTesting(WindowAttributeSetter setter);

} // namespace vorlane::platform
