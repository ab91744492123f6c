#pragma once

#include "app/ui/settings/PreferencesDocument.h"

#include <QJsonObject>

// The "ui" object of the real preferences document, which the pet's tests read
// and seed (each test process has its own configuration folder).
namespace vorlane::test {

inline QJsonObject storedUi()
{
    return app_preferences::readPreferencesDocument().value(QLatin1StringView("ui")).toObject();
}

// Replaces the "ui" object, keeping the rest of the document.
inline void storeUi(const QJsonObject& ui)
{
    app_preferences::updatePreferencesDocument(
        [&](QJsonObject& document) { document.insert(QLatin1StringView("ui"), ui); });
}

} // namespace vorlane::test
