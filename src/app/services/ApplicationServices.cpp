/*
 * Builds the service container and maps the UI language to the analysis report locale, once at
 * construction and again on each retranslate call.
 */
#include "app/services/ApplicationServices.h"

#include "app/ui/settings/UiLanguage.h"

using namespace Qt::StringLiterals;

namespace vorlane {

SimaiValidationLocale validationLocaleForLanguageToken(const QString& token)
{
    // Only the prefix counts: zh_CN gives Chinese, while ZH or an empty token falls through to
    // English.
    if (token.startsWith(u"zh"_s))
        return SimaiValidationLocale::Chinese;
    if (token.startsWith(u"ja"_s))
        return SimaiValidationLocale::Japanese;
    return SimaiValidationLocale::English;
}

SimaiValidationLocale validationLocaleForUiLanguage()
{
    return validationLocaleForLanguageToken(app_preferences::effectiveUiLanguage());
}

// The analysis service is given workspace and validationLocale, so both must stay declared before
// it: members are built in declaration order, whatever the order of this list.
ApplicationServices::ApplicationServices(QObject* parent)
    : QObject(parent)
    , workspace(this)
    , fileService(workspace)
    , validationLocale(validationLocaleForUiLanguage())
    , analysis(workspace, validationLocale, muri::MuriAnalysisOptions {}, this, -1.0)
    , editorSync(this)
    , uiRequests(this)
    , jobProgress(this)
    , previewAppearance(this)
    , shell(this)
{
}

// Members go in reverse order (the factory first, the workspace last); nothing
// behind the slots is released here.
ApplicationServices::~ApplicationServices() = default;

void ApplicationServices::retranslate()
{
    uiRequests.retranslate();
    jobProgress.retranslate();
    validationLocale = validationLocaleForUiLanguage();
    analysis.setValidationLocale(validationLocale);
}

} // namespace vorlane
