#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::app::entry {

// Preferred UI font families for a UI language token: Simplified Chinese for
// "zh...", Japanese for "ja...", none otherwise (the platform font stays).
QStringList uiFontCandidates(const QString& language);

// The first candidate that is installed (compared without regard to case), or
// empty. The installed spelling is returned.
QString chooseUiFontFamily(const QString& language, const QStringList& installedFamilies);

// Makes the chosen family the application font (antialiased, unhinted);
// returns it, or empty when nothing changed.
QString applyUiFont(const QString& language);

} // namespace vorlane::app::entry
