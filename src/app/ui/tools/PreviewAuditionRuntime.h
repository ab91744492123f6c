#pragma once

#include "app/ui/tools/AudioSettingsModel.h"

namespace vorlane::ui {

// The audio settings' audition runtime of the running program: a private preview
// sound-effect runtime over the registered audio backend.
AuditionRuntimeFactory previewAuditionRuntimeFactory();

} // namespace vorlane::ui
