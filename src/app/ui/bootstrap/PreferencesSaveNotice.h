#pragma once

#include "app/ui/settings/PreferencesDocumentStore.h"
#include "task/LocalizedText.h"

namespace vorlane {

class UiRequestService;

namespace ui {

// The notice's text: where the settings cannot be saved, and why.
LocalizedText preferencesSaveNoticeText(const app_preferences::PreferencesSaveProblem& problem);

// Tells the user, once per run, in a notice of `requests`, that the settings
// cannot be saved, as soon as the preferences store meets the first problem
// (at once when it met one already). GUI thread; the notice comes on the
// requests' thread whichever thread met the problem.
void tellPreferencesSaveProblems(app_preferences::PreferencesDocumentStore& store, UiRequestService& requests);

} // namespace ui
} // namespace vorlane
