#pragma once

#include "app/runtime/document/ChartFolderFiles.h"

#include <QString>
#include <QVariantMap>

#include <QList>

struct TimelineNoteMarker;

namespace vorlane::simai {
class SimaiDocument;
}

namespace vorlane::runtime {

// What the intro title card of an exported video shows.
struct IntroTrackInfo {
    bool enabled = false;
    QString title;
    QString artist;
    QString designer;
    QString level;
    QString difficulty = QStringLiteral("MASTER");
    QString bpm;
    QString mode = QStringLiteral("DX");
    QString lvRenderMode = QStringLiteral("atlas");
    QString jacketPath;
    QString backgroundMode = QStringLiteral("jacket");
    QString backgroundCustomPath;
    bool backgroundBlur = true;
    bool cardShadow = false;
    QString fontDisplayPath;
    QString fontBodyPath;
    bool pvPreview = false;
    double pvPreviewStartSeconds = 0.0;
    double pvPreviewBrightness = 1.0;

    friend bool operator==(const IntroTrackInfo&, const IntroTrackInfo&) = default;
};

// The chart's BPM for the card: a positive finite "wholebpm" (key in any letter
// case), else the note text's first BPM marker, else 120.
double chartIntroBpm(const vorlane::simai::SimaiDocument& document, const QString& noteText);

// The first "clock_count" field (key in any letter case) read as a base-10
// integer; negative, unreadable or missing gives 0.
int chartClockCount(const vorlane::simai::SimaiDocument& document);

// The card facts of one difficulty (title, artist, designer, level, name, BPM,
// chart type). The chart type comes from `notes`, the difficulty's parsed notes,
// when the caller has them; else its note text is parsed once more.
IntroTrackInfo buildIntroTrackInfo(const vorlane::simai::SimaiDocument& document, int difficultyIndex,
    const QList<TimelineNoteMarker>* notes = nullptr);

// "DX" when any note uses a feature of the DX game, else "Standard".
QString detectChartTypeMode(const QList<TimelineNoteMarker>& notes);

QString introDifficultyName(int difficultyIndex);

// Lays the user's card choices over chart-derived facts; the chart facts stay.
void applyIntroCardOverrides(const IntroTrackInfo& source, IntroTrackInfo* target);

bool isAutoChartTypeMode(const QString& mode);
QString normalizeChartTypeMode(const QString& mode);

// buildIntroTrackInfo with the jacket image; enabled when both inputs are.
IntroTrackInfo introTrackInfoWithJacket(const vorlane::simai::SimaiDocument& document, int difficultyIndex,
    const QString& chartFilePath, bool introEnabled, bool allowed, const QList<TimelineNoteMarker>* notes = nullptr);

// The card facts of a difficulty for the UI.
inline IntroTrackInfo introTrackInfoForDifficulty(const vorlane::simai::SimaiDocument& document, int difficultyIndex)
{
    return buildIntroTrackInfo(document, difficultyIndex);
}

// Keys "title", "artist", "designer", "level", "difficulty", "bpm", "mode", "lvRenderMode".
QVariantMap introTrackInfoToVariantMap(const IntroTrackInfo& info);

} // namespace vorlane::runtime
