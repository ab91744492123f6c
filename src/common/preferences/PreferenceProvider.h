#pragma once

#include <QString>

namespace vorlane::preferences {

// What code without a session may ask of the preferences.
class PreferenceProvider {
public:
    virtual ~PreferenceProvider();
    virtual QString uiLanguage() const = 0;
};

// Stores the process-wide provider (null removes it).
void setPreferenceProvider(PreferenceProvider* provider);
PreferenceProvider* preferenceProvider();
// The provider's UI language; empty while none is installed.
QString providedUiLanguage();

} // namespace vorlane::preferences
