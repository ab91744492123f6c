/*
 * Answers the core's questions about default colours and double-click time from Qt, and sends its
 * debug output and failed assertions to Qt's message log.
 */
#include "editor/platform/Scintilla_platform.h"

#include <QColor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

#include <cstdarg>
#include <cstdio>

namespace Scintilla::Internal {

namespace {

// Any transparency in the colour is dropped.
ColourRGBA opaque(const QColor& colour)
{
    return ColourRGBA(colour.red(), colour.green(), colour.blue(), 255);
}

bool assertion_pop_ups = true;

} // namespace

ColourRGBA Platform::Chrome()
{
    return opaque(QColor(Qt::gray));
}

ColourRGBA Platform::ChromeHighlight()
{
    return opaque(QColor(Qt::lightGray));
}

unsigned int Platform::DoubleClickTime()
{
    return static_cast<unsigned int>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void Platform::DebugDisplay(const char* s) noexcept
{
    qWarning("Scintilla: %s", s ? s : "");
}

void Platform::DebugPrintf(const char* format, ...) noexcept
{
    char buffer[2000];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to fit the buffer, terminator included.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    buffer[sizeof buffer - 1] = '\0';
    // The finished text is passed as an argument, so a percent sign in it is not read as a format.
    qWarning("Scintilla: %s", buffer);
}

bool Platform::ShowAssertionPopUps(bool assertionPopUps_) noexcept
{
    const bool previous = assertion_pop_ups;
    assertion_pop_ups = assertionPopUps_;
    return previous;
}

void Platform::Assert(const char* c, const char* file, int line) noexcept
{
    // qFatal ends the program, so a failed assertion does not return to the core.
    qFatal("Scintilla: assertion [%s] failed at %s %d", c, file, line);
}

} // namespace Scintilla::Internal
