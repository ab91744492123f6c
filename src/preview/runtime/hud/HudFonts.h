#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::preview {

// One of the five text areas of the heads-up display.
struct HudFontAreaOption {
    qint32 areaId = 0;
    const char* labelKey = nullptr; // translation id of its label
    QString sampleText;
};

// Chart info (0), timestamp (1), centre display (2), object statistics (3), debug (4).
QList<HudFontAreaOption> hudFontAreaOptions();
// The area when it is one of the five, else 0.
qint32 normalizeHudFontArea(qint32 areaId);
qint32 hudFontAreaIndex(qint32 areaId);

// The family of the font in the file, registered once per file state; empty when
// the file is missing, unreadable or holds no font (warned once per file state).
// Any thread.
QString fontFamilyForFile(const QString& path);

// The font of an area from the user's five font paths (indexed by area id), or
// the fallback when the area's file gives no family.
QFont hudFontForArea(const QStringList& paths, qint32 areaId, int pointSize, int weight);
// Kind 4: the monospace fallback; any other: the text fallback.
QFont hudFallbackFont(qint32 kind, int pointSize, int weight);

// "MM:SS:mmm" of a chart second, minutes not wrapped, "-" before negative times.
QString formatHudTimestamp(double seconds);

} // namespace vorlane::preview
