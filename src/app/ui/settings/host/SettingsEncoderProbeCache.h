#pragma once

#include "common/preferences/PreferenceProvider.h"
#include "export/video_export/probe/EncoderProbeCache.h"

namespace vorlane::runtime {

// The export probe's chosen hardware encoder in the user's settings
// ("Vorlane"/"VideoExportRuntime", INI); each call reads the file afresh, so
// export worker threads and other processes may call it, and a write replaces
// the file whole or leaves it as it was.
class SettingsEncoderProbeCache final : public video_export::EncoderProbeCache {
public:
    // Trimmed; empty when absent or unreadable (an unreadable store is logged).
    QString preferredHardwareEncoder() override;
    // A store that fails to write is logged.
    void setPreferredHardwareEncoder(const QString& encoder) override;
};

// Answers the UI language for code without a session.
class PreferenceDocumentProvider final : public preferences::PreferenceProvider {
public:
    QString uiLanguage() const override;
};

// Installs a new settings-backed encoder probe cache (replacing an earlier
// one) and the process's preference provider. Called once by every process
// kind that can export.
void installEncoderProbeCache();

} // namespace vorlane::runtime
