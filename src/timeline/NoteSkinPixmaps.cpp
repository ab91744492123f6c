#include "timeline/NoteSkinPixmaps.h"

#include "app/services/workspace/ChartFileLookup.h"
#include "app/ui/assets/AssetPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

QString skinFolder(const QString& skinDirectory)
{
    return skinDirectory.trimmed().isEmpty() ? ui::assetFilePath(u"skin/skinSD"_s) : QDir::cleanPath(skinDirectory);
}

// Loads each file of the folder at most once, names matched ignoring case.
class SkinFileReader {
public:
    explicit SkinFileReader(QString folder)
        : m_folder(std::move(folder))
    {
    }

    QPixmap load(const QString& fileName)
    {
        const auto cached = m_cache.constFind(fileName);
        if (cached != m_cache.cend())
            return *cached;
        QPixmap pixmap;
        const QString path = findFolderEntryIgnoringCase(m_folder, fileName);
        if (!path.isEmpty())
            pixmap.load(path);
        m_cache.insert(fileName, pixmap);
        return pixmap;
    }

    QPixmap first(std::initializer_list<const char16_t*> candidates)
    {
        for (const char16_t* candidate : candidates) {
            QPixmap pixmap = load(QString::fromUtf16(candidate));
            if (!pixmap.isNull())
                return pixmap;
        }
        return QPixmap();
    }

private:
    QString m_folder;
    QHash<QString, QPixmap> m_cache;
};

QPixmap composeCentered(std::initializer_list<QPixmap> pixmaps)
{
    int w = 0;
    int h = 0;
    for (const QPixmap& p : pixmaps) {
        if (p.isNull())
            continue;
        w = std::max(w, p.width());
        h = std::max(h, p.height());
    }
    if (w <= 0 || h <= 0)
        return QPixmap();
    QPixmap canvas(w, h);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const QPixmap& p : pixmaps)
        if (!p.isNull())
            painter.drawPixmap((w - p.width()) / 2, (h - p.height()) / 2, p);
    return canvas;
}

QPixmap composeFourfold(const QPixmap& image)
{
    if (image.isNull())
        return QPixmap();
    const int w = image.width();
    const int h = image.height();
    const int s = std::max(1, int(std::lround(2.0 * std::max(h / 2.0 + 30.0, w / 2.0))));
    QPixmap canvas(s, s);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const struct {
        double dx, dy, angle;
    } arms[] = { { 0, -30, 180 }, { 30, 0, -90 }, { 0, 30, 0 }, { -30, 0, 90 } };
    for (const auto& arm : arms) {
        painter.save();
        painter.translate(s / 2.0 + arm.dx, s / 2.0 + arm.dy);
        painter.rotate(arm.angle);
        painter.drawPixmap(QPointF(-w / 2.0, -h / 2.0), image);
        painter.restore();
    }
    return canvas;
}

QPixmap composeTouchHold(const QPixmap& border, const QPixmap& fill, const QPixmap& point)
{
    if (border.isNull() || fill.isNull())
        return QPixmap();
    return composeCentered({ border, fill, point });
}

// Enters every name of the skin, in table order, through `enter`.
void loadSkin(const QString& folder, const std::function<void(const QString&, const QPixmap&, int)>& enter)
{
    if (folder.isEmpty() || findFolderEntryIgnoringCase(folder, u"tap.png"_s).isEmpty())
        return;
    SkinFileReader files(folder);
    const auto put = [&](const char16_t* name, const QPixmap& image, int base) {
        if (!image.isNull())
            enter(QString::fromUtf16(name), image, base);
    };
    put(u"tap", files.first({ u"tap.png" }), 14);
    put(u"tap_break", files.first({ u"tap_break.png", u"tap.png" }), 14);
    put(u"tap_each", files.first({ u"tap_each.png", u"each.png", u"tap.png" }), 14);
    put(u"hold", files.first({ u"hold.png" }), 14);
    put(u"hold_break", files.first({ u"hold_break.png", u"hold.png" }), 14);
    put(u"hold_each", files.first({ u"hold_each.png", u"hold.png" }), 14);
    put(u"slide", files.first({ u"star.png" }), 17);
    put(u"wifi", files.first({ u"star.png" }), 17);
    put(u"star_break", files.first({ u"star_break.png", u"star.png" }), 17);
    put(u"star_break_double", files.first({ u"star_break_double.png", u"star_break.png", u"star.png" }), 17);
    put(u"star_each", files.first({ u"star_each.png", u"star.png" }), 17);
    put(u"star_double", files.first({ u"star_double.png", u"star.png" }), 17);
    put(u"star_each_double",
        files.first({ u"star_each_double.png", u"star_double.png", u"star_each.png", u"star.png" }), 17);
    put(u"slide_track", files.first({ u"slide.png" }), 11);
    put(u"slide_track_each", files.first({ u"slide_each.png", u"slide.png" }), 11);
    put(u"slide_track_break", files.first({ u"slide_break.png", u"slide.png" }), 11);
    put(u"wifi_track", files.first({ u"wifi_0.png", u"slide.png" }), 11);
    put(u"wifi_track_each", files.first({ u"wifi_each_0.png", u"wifi_0.png", u"slide_each.png", u"slide.png" }), 11);
    put(u"wifi_track_break",
        files.first({ u"wifi_break_0.png", u"wifi_0.png", u"slide_break.png", u"slide.png" }), 11);
    put(u"tap_mine", files.first({ u"tap_mine.png", u"tap.png" }), 14);
    put(u"hold_mine", files.first({ u"hold_mine.png", u"hold.png" }), 14);
    put(u"star_mine", files.first({ u"star_mine.png", u"star.png" }), 17);
    put(u"slide_track_mine", files.first({ u"slide_mine.png", u"slide.png" }), 11);

    const auto ex = [&](const char16_t* name, const QPixmap& base, const QPixmap& overlay, int size) {
        if (!base.isNull())
            put(name, composeCentered({ base, overlay }), size);
    };
    const QPixmap tapEx = files.first({ u"tap_ex.png" });
    ex(u"tap_ex", files.first({ u"tap.png" }), tapEx, 14);
    ex(u"tap_break_ex", files.first({ u"tap_break.png", u"tap.png" }), tapEx, 14);
    ex(u"tap_each_ex", files.first({ u"tap_each.png", u"each.png", u"tap.png" }), tapEx, 14);
    const QPixmap holdEx = files.first({ u"hold_ex.png" });
    ex(u"hold_ex", files.first({ u"hold.png" }), holdEx, 14);
    ex(u"hold_break_ex", files.first({ u"hold_break.png", u"hold.png" }), holdEx, 14);
    ex(u"hold_each_ex", files.first({ u"hold_each.png", u"hold.png" }), holdEx, 14);
    const QPixmap starEx = files.first({ u"star_ex.png" });
    ex(u"star_ex", files.first({ u"star.png" }), starEx, 17);
    ex(u"star_break_ex", files.first({ u"star_break.png", u"star.png" }), starEx, 17);
    ex(u"star_each_ex", files.first({ u"star_each.png", u"star.png" }), starEx, 17);
    const QPixmap starExDouble = files.first({ u"star_ex_double.png", u"star_ex.png" });
    ex(u"star_ex_double", files.first({ u"star_double.png", u"star.png" }), starExDouble, 17);
    ex(u"star_break_ex_double", files.first({ u"star_break_double.png", u"star_break.png", u"star.png" }),
        starExDouble, 17);
    ex(u"star_each_ex_double",
        files.first({ u"star_each_double.png", u"star_double.png", u"star_each.png", u"star.png" }), starExDouble,
        17);

    const QPixmap touch = composeFourfold(files.first({ u"touch.png", u"touch_each.png", u"each.png", u"tap.png" }));
    put(u"touch", touch, 17);
    put(u"touch_each", composeFourfold(files.first({ u"touch_each.png", u"touch.png", u"each.png", u"tap.png" })), 17);
    put(u"touch_break",
        composeFourfold(files.first({ u"touch_break.png", u"touch.png", u"touch_each.png", u"each.png", u"tap.png" })),
        17);
    const QPixmap border = files.first({ u"touchhold_border.png", u"touch_border_2.png", u"touch.png", u"tap.png" });
    const QPixmap fill = files.first({ u"touchhold_1.png", u"tap.png" });
    const QPixmap touchHold = composeTouchHold(border, fill, files.first({ u"touch_point.png", u"tap.png" }));
    put(u"touch_hold", touchHold, 17);
    put(u"touch_hold_border_only", border, 17);
    put(u"touch_hold_border_only_each", border, 17);
    const auto orElse = [](const QPixmap& image, const QPixmap& fallback) { return image.isNull() ? fallback : image; };
    put(u"touch_hold_each",
        orElse(composeTouchHold(border, fill, files.first({ u"touch_point_each.png", u"touch_point.png", u"tap.png" })),
            touchHold),
        17);
    const QPixmap breakBorder = files.first({ u"touchhold_break_border.png", u"touchhold_border_break.png",
        u"touchhold_border.png", u"touch_break.png", u"touch_border_2.png", u"touch.png", u"tap.png" });
    put(u"touch_hold_break",
        orElse(composeTouchHold(breakBorder,
                   files.first({ u"touchhold_break_1.png", u"touchhold_1_break.png", u"touchhold_1.png", u"tap.png" }),
                   files.first({ u"touch_break_point.png", u"touch_point_break.png", u"touch_point.png", u"tap.png" })),
            touchHold),
        17);
    put(u"touch_hold_border_only_break", orElse(breakBorder, border), 17);
    put(u"touch_mine", orElse(composeFourfold(files.first({ u"touch_mine.png", u"touch.png", u"tap.png" })), touch),
        17);
    put(u"touch_hold_mine",
        orElse(composeTouchHold(
                   files.first({ u"touchhold_border_mine.png", u"touchhold_border.png", u"touch.png", u"tap.png" }),
                   files.first({ u"touchhold_1_mine.png", u"touchhold_1.png", u"tap.png" }),
                   files.first({ u"touch_point_mine.png", u"touch_point.png", u"tap.png" })),
            touchHold),
        17);
}

QSize fitted(const QSize& image, int baseSize, double scale)
{
    if (image.isEmpty())
        return QSize();
    const double s = scale > 0.0 ? scale : 1.0;
    const int side = std::max(1, int(std::lround(s * baseSize)));
    QSize size = image.scaled(side, side, Qt::KeepAspectRatio);
    return QSize(std::max(1, size.width()), std::max(1, size.height()));
}

} // namespace

QHash<QString, QPixmap> loadNoteSkinPixmaps(const QString& skinDirectory)
{
    const QString folder = skinFolder(skinDirectory);
    QHash<QString, QPixmap> pixmaps;
    if (folder.isEmpty())
        return pixmaps;
    const QDir dir(folder);
    const QString tapFile = dir.filePath(u"tap.png"_s);
    if (!QFileInfo(tapFile).isFile())
        return pixmaps;
    const auto load = [&](const QString& key, const QString& file) {
        QPixmap pixmap;
        if (pixmap.load(file) && !pixmap.isNull())
            pixmaps.insert(key, pixmap);
    };
    for (const QString& key : { u"tap"_s, u"hold"_s, u"slide"_s, u"touch"_s })
        load(key, dir.filePath(key + u".png"_s));
    const QString breakFile = dir.filePath(u"tap_break.png"_s);
    load(u"tap_break"_s, QFileInfo(breakFile).isFile() ? breakFile : tapFile);
    return pixmaps;
}

QSize NoteSkinSizeHint::scaledSize(double scale) const
{
    return fitted(size, baseSize, scale);
}

NoteSkinPixmapSet::NoteSkinPixmapSet(const QString& skinDirectory)
{
    loadSkin(skinFolder(skinDirectory), [this](const QString& name, const QPixmap& image, int base) {
        images.insert(name, image);
        baseSizes.insert(name, base);
    });
}

NotePixmapMetricsTable probeNoteSkinSizes(const QString& skinDirectory)
{
    NotePixmapMetricsTable table;
    loadSkin(skinFolder(skinDirectory), [&table](const QString& name, const QPixmap& image, int base) {
        table.insert(name, NoteSkinSizeHint { image.size(), base });
    });
    return table;
}

const QPixmap& NoteSkinPixmapSet::pixmap(const QString& name) const
{
    static const QPixmap none;
    if (auto it = images.constFind(name); it != images.cend())
        return *it;
    const QString lower = name.toLower();
    if (lower != name)
        if (auto it = images.constFind(lower); it != images.cend())
            return *it;
    if (auto it = images.constFind(u"tap"_s); it != images.cend())
        return *it;
    return none;
}

int NoteSkinPixmapSet::baseSizeFor(const QString& name, int defaultBaseSize) const
{
    if (auto it = baseSizes.constFind(name); it != baseSizes.cend())
        return *it;
    if (auto it = baseSizes.constFind(name.toLower()); it != baseSizes.cend())
        return *it;
    if (auto it = baseSizes.constFind(u"tap"_s); it != baseSizes.cend())
        return *it;
    return std::max(1, defaultBaseSize);
}

QSize NoteSkinPixmapSet::displaySize(const QString& name, int defaultBaseSize, double scale) const
{
    const QPixmap& p = pixmap(name);
    if (p.isNull())
        return QSize();
    return fitted(p.size(), baseSizeFor(name, defaultBaseSize), scale);
}

int rotationTenths(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    const long long tenths = std::llround(degrees * 10.0) % 3600;
    return int(tenths < 0 ? tenths + 3600 : tenths);
}

QPixmap NoteSkinPixmapSet::render(const QString& name, const QSize& size, quint8 variant, double degrees) const
{
    QPixmap p = pixmap(name);
    if (p.isNull())
        return p;
    if (size.isValid())
        p = p.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (variant & 1)
        p = p.transformed(QTransform::fromScale(-1, 1), Qt::SmoothTransformation);
    if (rotationTenths(degrees) != 0)
        p = p.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    return p;
}

QString NoteSkinPixmapSet::renderKey(const QString& name, const QSize& size, quint8 variant, double degrees)
{
    return u"%1|%2|%3|%4|%5"_s.arg(name)
        .arg(std::max(size.width(), 1))
        .arg(std::max(size.height(), 1))
        .arg(rotationTenths(degrees))
        .arg(variant);
}

QString NoteSkinPixmapSet::sizeKey(const QString& name, double scale)
{
    return u"%1|%2"_s.arg(name).arg(std::max(1LL, std::llround(scale * 1000.0)));
}

double NoteSkinPixmapSet::holdThicknessScale(const QString& name, int defaultBaseSize, double scale) const
{
    const double s = scale > 0.0 ? scale : 1.0;
    const QPixmap tap = render(u"tap"_s, displaySize(u"tap"_s, defaultBaseSize, s), 0, 0.0);
    const QPixmap hold = render(name, displaySize(name, defaultBaseSize, s), 0, 90.0);
    if (tap.isNull() || hold.isNull() || hold.height() <= 0)
        return s;
    return tap.height() * 60.0 / 61.0 / hold.height() * s;
}

HoldPixmapSlices NoteSkinPixmapSet::holdSlices(const QString& name, const QSize& size) const
{
    HoldPixmapSlices slices;
    if (!size.isValid())
        return slices;
    const QPixmap turned = render(name, size, 0, 90.0);
    if (turned.isNull())
        return slices;
    const QImage image = turned.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = turned.width();
    const int h = turned.height();
    const int middle = std::min(w - 1, w / 2);
    const int cap = std::max(1, std::min(std::max(1, w / 2), int(std::lround(w * 71.0 / 200.0))));
    slices.bodyColumn = image.copy(std::max(middle, 0), 0, 1, h);
    slices.headCap = turned.copy(0, 0, cap, h);
    slices.tailCap = turned.copy(std::max(w - cap, 0), 0, cap, h);
    return slices;
}

} // namespace vorlane::timeline
