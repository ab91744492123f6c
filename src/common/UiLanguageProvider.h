#pragma once

#include <QString>

namespace vorlane {

// Answers with the UI language token in force ("en_US", "zh_CN", ...).
class UiLanguageProvider {
public:
    virtual ~UiLanguageProvider() = default;
    virtual QString uiLanguage() const = 0;
};

// Publishes the process-wide provider; the slot does not own it (pass a static object).
void setUiLanguageProvider(const UiLanguageProvider* provider);

// The installed provider's answer, or an empty text before one is installed.
QString currentUiLanguage();

} // namespace vorlane
