/*
 * Supplies a factory that creates a sound-effect runtime under the given parent and passes its
 * command completions to the caller's callback.
 */
#include "app/ui/tools/PreviewAuditionRuntime.h"

#include "audio/bass/QtPreviewSfxRuntime.h"

namespace vorlane::ui {

AuditionRuntimeFactory previewAuditionRuntimeFactory()
{
    return [](QObject* parent, std::function<void(const preview_audio::PreviewAudioCompletion&)> onCompletion)
               -> runtime::AudioRuntimePort* {
        auto* runtime = new QtPreviewSfxRuntime(parent);
        // The runtime is also the context, so the connection ends with it.
        QObject::connect(runtime, &QtPreviewSfxRuntime::commandCompleted, runtime, std::move(onCompletion));
        return runtime;
    };
}

} // namespace vorlane::ui
