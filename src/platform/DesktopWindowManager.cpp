/*
 * Answers that compositor window attributes are unavailable and refuses to set them, unless a test
 * has installed its own setter to receive the calls.
 */
#include "platform/DesktopWindowManager.h"

#include <QWindow>

namespace vorlane::platform {

bool windowAttributesAvailable()
{
    return false;
}

namespace {
WindowAttributeSetter& testSetter()
{
    // Created on first use; while it is empty, no test override is active.
    static WindowAttributeSetter setter;
    return setter;
}
} // namespace

bool setWindowAttribute(QWindow* window, WindowAttribute attribute, std::uint32_t value)
{
    if (testSetter())
        return testSetter()(window, attribute, value);
    // No compositor here takes per-window title-bar or backdrop attributes.
    Q_UNUSED(window);
    return false;
}

void setWindowAttributeSetterForTesting(WindowAttributeSetter setter)
{
    testSetter() = std::move(setter);
}

} // namespace vorlane::platform
