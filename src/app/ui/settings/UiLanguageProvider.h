#pragma once

#include "app/ui/base/InterfaceLanguage.h"

namespace vorlane::app_preferences {

// Answers the interface language in force (effectiveUiLanguage) at each call.
class EffectiveUiLanguageProvider final : public InterfaceLanguageProvider {
public:
    QString currentLanguage() const override;
};

// Installs one process-lifetime provider into the interface language hook; later
// calls keep the first.
void installEffectiveUiLanguageProvider();

} // namespace vorlane::app_preferences
