#pragma once

namespace vorlane::compat {

enum class ColorScheme { Unknown, Light, Dark };

// The platform's colour scheme as QStyleHints::colorScheme reports it on newer Qt;
// Unknown without a QGuiApplication or when the platform says nothing.
ColorScheme systemColorScheme();

} // namespace vorlane::compat
