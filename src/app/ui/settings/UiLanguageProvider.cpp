#include "app/ui/settings/UiLanguageProvider.h"

#include "app/ui/settings/UiLanguage.h"

namespace vorlane::app_preferences {

QString EffectiveUiLanguageProvider::currentLanguage() const
{
    return effectiveUiLanguage();
}

void installEffectiveUiLanguageProvider()
{
    // Lives until the process ends, so readers on any thread never see it go.
    static EffectiveUiLanguageProvider provider;
    installInterfaceLanguageProvider(&provider);
}

} // namespace vorlane::app_preferences
