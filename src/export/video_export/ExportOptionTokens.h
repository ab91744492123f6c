#pragma once

#include <QString>

// Text tokens of the export's enumerated options. Readers compare ignoring case
// without trimming and fall back; writers give the canonical token. Stateless.
namespace vorlane::video_export {

enum class RateControl : int {
    Cq = 0,
    Abr = 1,
    Capped = 2,
};

// 0 "quality", 1 "file_size", 2 "bitrate"; any other value gives "quality".
QString rateModeToken(int rateMode);
int rateModeFromToken(const QString& token, int fallback);

// 0 "high", 1 "standard", 2 "small"; any other value gives "standard".
QString qualityLevelToken(int qualityLevel);
int qualityLevelFromToken(const QString& token, int fallback);

// "cq", "abr", "capped"; any other value gives "cq".
QString rateControlToken(RateControl control);

// 0 "mp4", 1 "wav", 2 "mp4_and_wav", 3 "gif"; any other value gives "mp4".
QString outputModeToken(int mode);
// "gif", "wav", "mp4_and_wav", "mp4" ignoring case; anything else gives the fallback.
int outputModeFromToken(const QString& token, int fallback);

} // namespace vorlane::video_export
