#pragma once

// What the program's main does before the bootstrap starts, for tests that run
// the real bootstrap in their own process: the application name, the controls
// style, a finished first-run setup and the catalogue of the preferred language.

#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QQuickStyle>

namespace vorlane::test {

inline void prepareEditorStart()
{
    using namespace Qt::StringLiterals;
    QCoreApplication::setApplicationName(u"Vorlane"_s);
    QQuickStyle::setStyle(u"Basic"_s);
    app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert("setup_completed"_L1, true);
        document.insert("ui"_L1, ui);
    });
    LocaleService::instance()->applyEffectiveLanguage();
}

} // namespace vorlane::test
