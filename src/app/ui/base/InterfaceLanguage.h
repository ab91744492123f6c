#pragma once

#include <QString>

// The process-wide answer to "which language does the interface use", for code
// that cannot reach the settings layer. Safe to ask from any thread.
namespace vorlane {

class InterfaceLanguageProvider {
public:
    virtual ~InterfaceLanguageProvider() = default;
    // The language token in force, such as "en", "zh" or "ja".
    virtual QString currentLanguage() const = 0;
};

// The installed provider's answer; empty while none is installed.
QString currentInterfaceLanguage();

// Installs `provider` (not owned; it must outlive every caller) and returns it.
// Null uninstalls.
InterfaceLanguageProvider* installInterfaceLanguageProvider(InterfaceLanguageProvider* provider);

} // namespace vorlane
