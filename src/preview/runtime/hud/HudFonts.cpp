/*
 * Chooses the font of each HUD text area and formats the HUD's time text. hudFontForArea turns an
 * area id into one of the user's paths, asks fontFamilyForFile for its family and turns to
 * hudFallbackFont when that is empty. Families are cached by absolute path behind one process-wide
 * mutex, and an entry is replaced once the file's state differs. Point sizes below 1 are raised to
 * 1, since QFont rejects them.
 */
#include "preview/runtime/hud/HudFonts.h"

#include "common/Logging.h"
#include "preview/runtime/hud/BuiltInFonts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vorlane::preview {

namespace {

constexpr qint32 kDebugArea = 4;

// The file state seen at the last load and what came of it. An unreadable file is held as modified
// 0 and size -1, so it stops matching once it becomes readable. fontId -1 means there is no
// registration to remove.
struct FontCacheEntry {
    qint64 modified = 0;
    qint64 size = -1;
    bool readable = false;
    int fontId = -1;
    QString family;
};

std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, FontCacheEntry>& fontCache()
{
    static QHash<QString, FontCacheEntry> cache;
    return cache;
}

// Registers an embedded fallback once; `fallbackName` when it reports no family.
QString registerEmbedded(const QString& resource, const QString& fallbackName)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? fallbackName : families.constFirst();
}

void applyMonospaceHints(QFont& font)
{
    font.setStyleHint(QFont::Monospace, QFont::PreferDevice);
    font.setFixedPitch(true);
}

// The family is resolved on the first call and kept for the life of the process; only size and
// weight vary between calls.
QFont monospaceFallback(int pointSize, int weight)
{
    // The embedded font is not shipped; the name then gives way to the
    // built-in monospace face.
    static const QString family
        = registerEmbedded(u":/fonts/maple_mono_cn.ttf"_s, builtInFont(BuiltInFace::Monospace).family);
    QFont font(family);
    font.setPointSize(std::max(1, pointSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    applyMonospaceHints(font);
    return font;
}

} // namespace

QList<HudFontAreaOption> hudFontAreaOptions()
{
    return {
        { 0, "dialog.video_export.option.hud_font_area.chart_info", u"Title / Artist / MASTER 13+ / Designer"_s },
        { 1, "dialog.video_export.option.hud_font_area.timestamp", u"12:34:567"_s },
        { 2, "dialog.video_export.option.hud_font_area.center_display", u"ACHIEVEMENT DX  100.0000%"_s },
        { 3, "dialog.video_export.option.hud_font_area.object_stats", u"DELUXE Rate: 101.0000%  TAP: 128/128"_s },
        { 4, "dialog.video_export.option.hud_font_area.debug", u"Present: 60.0 FPS  max=17ms"_s },
    };
}

// 4 stays 4, while 5 and -1 both become 0.
qint32 normalizeHudFontArea(qint32 areaId)
{
    return areaId >= 0 && areaId <= kDebugArea ? areaId : 0;
}

qint32 hudFontAreaIndex(qint32 areaId)
{
    return normalizeHudFontArea(areaId);
}

QString fontFamilyForFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // Held through the registration as well, so two threads asking for the same new file cannot
    // both register it.
    const std::lock_guard lock(cacheMutex());
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    const bool readable = info.isFile() && info.isReadable();
    const qint64 modified = readable ? info.lastModified().toMSecsSinceEpoch() : 0;
    const qint64 size = readable ? info.size() : -1;

    QHash<QString, FontCacheEntry>& cache = fontCache();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        // A failed file matches too: it returns the empty family with no new attempt and no second
        // warning until its state changes.
        if (found->modified == modified && found->size == size && found->readable == readable)
            return found->family;
        // The old registration is dropped before the file is loaded again, otherwise each rewrite
        // of the file would leave one behind.
        if (found->fontId >= 0)
            QFontDatabase::removeApplicationFont(found->fontId);
    }

    FontCacheEntry entry { modified, size, readable, -1, QString() };
    if (readable) {
        entry.fontId = QFontDatabase::addApplicationFont(key);
        if (entry.fontId >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(entry.fontId);
            if (!families.isEmpty())
                entry.family = families.constFirst();
        }
    }
    // Reached with a valid id when the file registers but reports no family. That id is released
    // and reset to -1 so that a later reload does not remove it a second time.
    if (entry.family.isEmpty()) {
        if (entry.fontId >= 0)
            QFontDatabase::removeApplicationFont(entry.fontId);
        entry.fontId = -1;
        logging::writeLogLine(logging::LogChannel::Runtime, u"hud_font_unavailable"_s,
            u"path=%1 reason=%2"_s.arg(key,
                readable ? u"font-registration-failed"_s : u"file-unreadable-or-missing"_s),
            logging::LogFlag::Force, logging::LogLevel::Warn);
    }
    cache.insert(key, entry);
    return entry.family;
}

QFont hudFallbackFont(qint32 kind, int pointSize, int weight)
{
    if (kind == kDebugArea)
        return monospaceFallback(pointSize, weight);
    // Without the embedded text font, the built-in text face stands in for it.
    static const QString textFamily = registerEmbedded(u":/fonts/xiaolai_mono.ttf"_s, QString());
    const QString requested = textFamily.isEmpty() ? builtInFont(BuiltInFace::Text).family : textFamily;
    QFont font;
    font.setFamily(requested);
    // QFontInfo gives the family Qt really resolved. A different name means a substitute was
    // picked, and the monospace fallback is used instead; this also happens when a generic name
    // such as "sans-serif" resolves to a concrete family.
    if (font.family().isEmpty() || QFontInfo(font).family().compare(requested, Qt::CaseInsensitive) != 0)
        return monospaceFallback(pointSize, weight);
    font.setPointSize(std::max(1, pointSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    applyMonospaceHints(font);
    return font;
}

QFont hudFontForArea(const QStringList& paths, qint32 areaId, int pointSize, int weight)
{
    const qint32 area = normalizeHudFontArea(areaId);
    // A list shorter than the area id gives an empty path, hence an empty family and the fallback.
    // The index cannot be negative after normalizing.
    const QString family = fontFamilyForFile(area < paths.size() ? paths.at(area) : QString());
    if (family.isEmpty())
        return hudFallbackFont(area == kDebugArea ? kDebugArea : 0, pointSize, weight);
    QFont font(family);
    font.setPointSize(std::max(1, pointSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QString formatHudTimestamp(double seconds)
{
    // Rounded to whole milliseconds before splitting, so carries reach the minutes: 59.9996
    // becomes 60000 and prints "01:00:000". NaN and infinity print as zero.
    const qint64 t = std::isfinite(seconds) ? qint64(std::llround(seconds * 1000.0)) : 0;
    const qint64 m = t < 0 ? -t : t;
    const qint64 minutes = m / 60000;
    const qint64 secs = m / 1000 - 60 * minutes;
    // The sign comes from the rounded value, so -0.0002 prints without "-". Two digits are a
    // minimum for minutes: 6000 seconds gives "100:00:000".
    return u"%1%2:%3:%4"_s.arg(t < 0 ? u"-"_s : QString())
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(m % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace vorlane::preview
