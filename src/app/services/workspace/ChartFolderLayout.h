#pragma once

#include <QString>
#include <QStringList>

namespace vorlane {

// Kind of a chart's background media file.
enum class ChartMediaKind : int { Image = 0, Video = 1 };

// The chart document a chart folder is opened by.
inline constexpr QStringView chartDocumentFileName = u"maidata.txt";
// Per-chart side folder; its files are addressed as ".vorlane/<name>".
inline constexpr QStringView chartSideFolderName = u".vorlane";

// Each call returns a fresh list.
// Lower-cased suffixes of chart files: "txt", "simai".
QStringList chartFileSuffixes();
// "mp3", "wav", "flac", "ogg".
QStringList trackAudioSuffixes();
// track.mp3, track.wav, track.flac, track.ogg: the runtime takes the first present.
QStringList trackFileNames();
// Background media carried by save-as, in lookup order; the two videos only with includeVideo.
QStringList mediaFileNames(bool includeVideo);
// Background media names per kind, as import and removal look for them.
QStringList chartMediaNames(ChartMediaKind kind);

} // namespace vorlane
