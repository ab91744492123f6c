#pragma once

#include "app/ui/settings/PreferencesDocumentStore.h"
#include "task/LocalizedText.h"

namespace vorlane {

class ShortcutRegistry;
class UiRequestService;

namespace ui {

// The notice's text: where the settings cannot be saved, and why.
LocalizedText preferencesSaveNoticeText(const app_preferences::PreferencesSaveProblem& problem);

// Tells the user, once per run, in a notice of `requests`, that the settings
// cannot be saved, as soon as the preferences store meets the first problem
// (at once when it met one already). GUI thread; the notice comes on the
// requests' thread whichever thread met the problem.
void tellPreferencesSaveProblems(app_preferences::PreferencesDocumentStore& store, UiRequestService& requests);

// Tells the user in a notice of `requests` that the settings file could not be
// read, where it was set aside and that the defaults are in use, when the store
// reset it at start-up; the store answers that once, so it is told once.
void tellPreferencesReset(app_preferences::PreferencesDocumentStore& store, UiRequestService& requests);

// The same for the shortcuts file that the registry reset when it loaded.
void tellShortcutsReset(ShortcutRegistry& shortcuts, UiRequestService& requests);

} // namespace ui
} // namespace vorlane
