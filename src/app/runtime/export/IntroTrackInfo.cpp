/*
 * Derives the facts on an intro title card from one difficulty of a chart document, and lays the
 * user's card choices over them. buildIntroTrackInfo gathers the texts, the BPM and the chart
 * type; introTrackInfoWithJacket builds on it and adds the on/off state and the jacket.
 * applyIntroCardOverrides copies the choices from one info to another, and
 * introTrackInfoToVariantMap passes on the card's texts. No state is shared between calls. The
 * chart type can be the costly part, as it may need a full parse of the notes.
 */
#include "app/runtime/export/IntroTrackInfo.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/media/ChartBpmMarker.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/PropertyLookup.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"


#include <algorithm>
#include <cmath>

namespace vorlane::runtime {

namespace {

QString bpmText(double bpm)
{
    // Written as a negation so that NaN, which fails every comparison, is turned away too.
    if (!(bpm > 0) || !std::isfinite(bpm))
        return {};
    // The fixed two decimals guarantee a dot, which stops the loop before it eats zeros of the
    // whole part: 180 goes "180.00", "180.", "180", and 172.5 goes "172.50", "172.5".
    QString text = QString::number(bpm, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

bool usesDxFeature(const TimelineNoteMarker& note)
{
    const QString& kind = note.kind;
    if (kind == QLatin1String("touch") || kind == QLatin1String("touch_hold"))
        return true;
    // A plain hold proves nothing; it counts only as a break.
    if (kind == QLatin1String("hold") && note.isBreak)
        return true;
    const bool slide = kind == QLatin1String("slide") || kind == QLatin1String("wifi");
    // A slide counts when its body is a break or when it chains more than one segment shape.
    if (slide && (note.breakBody || note.slide().segmentShapeKeys().size() > 1))
        return true;
    if (note.isEx)
        return true;
    // Reached only when the note itself is not marked Ex; a slide can still carry the mark on its
    // star head.
    return slide && note.hasStarHead && note.exHead;
}

} // namespace

double chartIntroBpm(const simai::SimaiDocument& document, const QString& noteText)
{
    if (const QString* value
        = simai::findPropertyIgnoringCase(document.extraProperties, QLatin1StringView("wholebpm"))) {
        bool ok = false;
        const double whole = value->trimmed().toDouble(&ok);
        if (ok && std::isfinite(whole) && whole > 0)
            return whole;
    }
    const double marker = media::firstChartBpm(noteText);
    return marker > 0 ? marker : 120.0;
}

int chartClockCount(const simai::SimaiDocument& document)
{
    const QString* value = simai::findPropertyIgnoringCase(document.extraProperties, QLatin1StringView("clock_count"));
    if (!value)
        return 0;
    bool ok = false;
    const int count = value->trimmed().toInt(&ok, 10);
    // " 8 " gives 8, "-3" gives 0, and "4.5" or a number too large for int fails to convert and
    // gives 0.
    return ok ? std::max(count, 0) : 0;
}

QString detectChartTypeMode(const QList<TimelineNoteMarker>& notes)
{
    // The first matching note settles it, so an empty list is "Standard".
    for (const TimelineNoteMarker& note : notes) {
        if (usesDxFeature(note))
            return QStringLiteral("DX");
    }
    return QStringLiteral("Standard");
}

QString introDifficultyName(int index)
{
    static const char* const names[] = { "EASY", "BASIC", "ADVANCED", "EXPERT", "MASTER", "ReMASTER", "UTAGE" };
    // Difficulties count from 1: 1 is "EASY", 5 is "MASTER", 7 is "UTAGE". The range check also
    // keeps the array index below valid.
    if (index < 1 || index > 7)
        return QStringLiteral("MASTER");
    return QString::fromLatin1(names[index - 1]);
}

IntroTrackInfo buildIntroTrackInfo(
    const simai::SimaiDocument& document, int index, const QList<TimelineNoteMarker>* notes)
{
    IntroTrackInfo info;
    info.title = document.title;
    info.artist = document.artist;
    info.difficulty = introDifficultyName(index);
    // The document may lack this difficulty. Level and note text are then empty, the BPM comes
    // from "wholebpm" or the fallback, and the mode is "Standard".
    const simai::SimaiDifficulty* difficulty = document.difficulty(index);
    info.level = difficulty ? difficulty->level : QString();
    info.designer = document.effectiveDesigner(index);
    const QString noteText = difficulty ? difficulty->chart : QString();
    info.bpm = bpmText(chartIntroBpm(document, noteText));
    // Blank note text is decided first, so even notes handed in by the caller are not looked at.
    if (noteText.trimmed().isEmpty()) {
        info.mode = QStringLiteral("Standard");
    } else if (notes) {
        info.mode = detectChartTypeMode(*notes);
    } else {
        const SimaiParseResult parsed
            = SimaiParser::parseForTimeline(noteText, simai::timingMetadataFromDocument(document));
        info.mode = detectChartTypeMode(parsed.notes);
    }
    return info;
}

void applyIntroCardOverrides(const IntroTrackInfo& source, IntroTrackInfo* target)
{
    if (!target)
        return;
    // "auto" keeps the type found in the chart. A default-made source holds "DX", not "auto", so
    // it does replace the target's mode.
    if (!isAutoChartTypeMode(source.mode))
        target->mode = normalizeChartTypeMode(source.mode);
    target->lvRenderMode = source.lvRenderMode;
    target->backgroundMode = source.backgroundMode;
    target->backgroundCustomPath = source.backgroundCustomPath;
    target->backgroundBlur = source.backgroundBlur;
    target->cardShadow = source.cardShadow;
    target->fontDisplayPath = source.fontDisplayPath;
    target->fontBodyPath = source.fontBodyPath;
    target->pvPreview = source.pvPreview;
    target->pvPreviewStartSeconds = source.pvPreviewStartSeconds;
    target->pvPreviewBrightness = source.pvPreviewBrightness;
}

bool isAutoChartTypeMode(const QString& mode)
{
    return mode.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

QString normalizeChartTypeMode(const QString& mode)
{
    // Everything but "Standard" becomes "DX", "auto" and an empty text included, so callers must
    // test for "auto" beforehand.
    return mode.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Standard")
                                                                             : QStringLiteral("DX");
}

IntroTrackInfo introTrackInfoWithJacket(const simai::SimaiDocument& document, int index, const QString& chartFilePath,
    bool introEnabled, bool allowed, const QList<TimelineNoteMarker>* notes)
{
    IntroTrackInfo info = buildIntroTrackInfo(document, index, notes);
    info.enabled = introEnabled && allowed;
    // Without a chart path the jacket stays empty; the default image is not looked up either.
    info.jacketPath = chartFilePath.isEmpty() ? QString() : chartJacketImageOrDefault(chartFilePath);
    return info;
}

QVariantMap introTrackInfoToVariantMap(const IntroTrackInfo& info)
{
    // Paths, backdrop and preview settings are left out; introBannerStyle carries the backdrop and
    // most preview values.
    return {
        { QStringLiteral("title"), info.title },
        { QStringLiteral("artist"), info.artist },
        { QStringLiteral("designer"), info.designer },
        { QStringLiteral("level"), info.level },
        { QStringLiteral("difficulty"), info.difficulty },
        { QStringLiteral("bpm"), info.bpm },
        { QStringLiteral("mode"), info.mode },
        { QStringLiteral("lvRenderMode"), info.lvRenderMode },
    };
}

} // namespace vorlane::runtime
