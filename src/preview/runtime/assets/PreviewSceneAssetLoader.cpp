/*
 * Reads the images for a preview scene from a skin folder, the application's asset folder and
 * built-in resources, and puts them into one result. load runs the four stages in turn: outline,
 * note textures, judge texts and effects. Nearly all file access goes through readImage, which
 * answers a missing file with a null image, so the stages test isNull to choose another file, a
 * copy of a related texture or a shape drawn in code. Textures without such a replacement stay
 * null. The methods keep no state between calls; what they produce goes into the return value or
 * the set passed in.
 */
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"

#include "app/ui/assets/AssetPaths.h"
#include "common/OperationScope.h"
#include "common/SharedConstants.h"
#include "common/VisiblePixels.h"
#include "preview/quick_scene/PreviewStandardFireworkEffect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::preview::runtime {

namespace {

// This path has no trailing slash and the next one has, so the effect lambda inserts a slash while
// firework paths are joined directly.
const QString kJudgeEffects = u":/preview/judge_effects"_s;
const QString kFireworks = u":/preview/fireworks/"_s;

// Frames that can't be loaded are skipped, so the list has no gaps and a frame's index can differ
// from the number in its file name. With files 0, 1 and 3 present, file 3 ends up at index 2.
void appendIfLoaded(QList<QImage>& frames, const QString& path)
{
    QImage image = PreviewSceneAssetLoader::readImage(path);
    if (!image.isNull())
        frames.append(std::move(image));
}

PreviewBoundedImage bounded(QImage image)
{
    PreviewBoundedImage result;
    // The bounds are taken before the image is moved into the result, because the moved-from image
    // no longer holds its pixels.
    result.alphaBounds = PreviewSceneAssetLoader::alphaBounds(image);
    result.image = std::move(image);
    return result;
}

// Rounds halves up and never returns less than 1, so a scaled image can't collapse to nothing: 5
// gives 3, 4 gives 2, and 1 stays 1.
int halfRounded(int extent)
{
    return std::max(1, int(std::lround(extent / 2.0)));
}

QImage transparentCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before anything is blended onto
    // it.
    canvas.fill(Qt::transparent);
    return canvas;
}

QPen roundPen(const QColor& colour, qreal width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Strokes the same outline twice on a 192 x 192 canvas, without filling it. The first stroke has
// to be the wider one: the second is painted over its middle and leaves a paler rim on both sides.
// For the hexagon, widths of 7.3728 and 4.79232 leave a rim of about 1.3 pixels per side.
QImage strokedPolygon(const QPolygonF& polygon, qreal firstWidth, qreal secondWidth)
{
    QImage canvas = transparentCanvas(192, 192);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(roundPen(QColor(255, 248, 184, 230), firstWidth));
    painter.drawPolygon(polygon);
    painter.setPen(roundPen(QColor(255, 243, 156, 240), secondWidth));
    painter.drawPolygon(polygon);
    return canvas;
}

// The order fixes what each index of the six-image slide groups means, so changing it would give
// users of those arrays different pieces.
const char* const kSlidePieces[6] = { "str_l", "str_r", "curv_l", "curv_r", "wifi_u", "wifi_d" };

} // namespace

// Gives a null image for an empty path, a file that doesn't exist and a file Qt can't decode, so
// callers need a single isNull test. Paths starting with ":/" work too, because QFileInfo and
// QImage both read Qt resources.
QImage PreviewSceneAssetLoader::readImage(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return QImage(path);
}

// Earlier paths win. A file that exists but can't be decoded is passed over like a missing one,
// and the result is null when no path yields an image.
QImage PreviewSceneAssetLoader::loadFirstImage(const QStringList& paths)
{
    for (const QString& path : paths) {
        QImage image = readImage(path);
        if (!image.isNull())
            return image;
    }
    return {};
}

QImage PreviewSceneAssetLoader::loadHalfSizeImage(const QString& folder, const QString& name)
{
    QImage image = readImage(QDir(folder).filePath(name));
    if (image.isNull())
        return image;
    const QSize half(halfRounded(image.width()), halfRounded(image.height()));
    // This holds just for a 1 x 1 image, whose sides halfRounded leaves at 1, and saves a
    // pointless scaling pass.
    if (half == image.size())
        return image;
    // Each side has been rounded by itself, so the aspect ratio is ignored to hit exactly that
    // size: 5 x 4 becomes 3 x 2.
    return image.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRectF PreviewSceneAssetLoader::alphaBounds(const QImage& image)
{
    return QRectF(visiblePixelBox(image));
}

// Multiplies each colour channel by the matching channel of the tint, with integer division
// rounding down: a channel of 200 under a tint of 128 becomes 128 * 200 / 255 = 100. The image's
// alpha is kept and the tint's own alpha is ignored. The source image isn't changed, since the
// work is done on a converted image.
QImage PreviewSceneAssetLoader::tintImage(const QImage& image, const QColor& colour)
{
    if (image.isNull())
        return {};
    // In this format a colour channel must not exceed its pixel's alpha. Multiplying by at most
    // 255 / 255 can only lower a channel, so the rule still holds after tinting. The 32-bit layout
    // is also what allows a scan line to be read as QRgb.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) == 0)
                continue;
            row[x] = qRgba(r * qRed(p) / 255, g * qGreen(p) / 255, b * qBlue(p) / 255, qAlpha(p));
        }
    }
    return result;
}

// Darkens an image without touching its alpha. The factor is clamped to 0 to 1, so it can't
// brighten; at 0.25 a channel of 255 becomes 64 and one of 200 becomes 50.
QImage PreviewSceneAssetLoader::scaleImageRgb(const QImage& image, double factor)
{
    if (image.isNull())
        return {};
    const double f = std::clamp(factor, 0.0, 1.0);
    // Works on colours that aren't multiplied by alpha, so the rounding acts on the full colour
    // value even where a pixel is nearly transparent.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const auto scale = [f](int channel) { return std::clamp(int(std::lround(channel * f)), 0, 255); };
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(scale(qRed(p)), scale(qGreen(p)), scale(qBlue(p)), qAlpha(p));
        }
    }
    return result;
}

QColor PreviewSceneAssetLoader::circleTint()
{
    const shared::ColourF& tint = shared::effectTintA;
    return QColor::fromRgbF(tint.red, tint.green, tint.blue, tint.alpha);
}

QColor PreviewSceneAssetLoader::partTint()
{
    const shared::ColourF& tint = shared::effectTintB;
    return QColor::fromRgbF(tint.red, tint.green, tint.blue, tint.alpha);
}

// Returns the path of the variant's file if it exists, otherwise the first existing fallback. With
// none of them present the result is an empty string, which readImage turns into a null image.
QString PreviewSceneAssetLoader::outlineFileForVariant(PreviewOutlineVariant variant)
{
    QString name;
    switch (variant) {
    case PreviewOutlineVariant::Point:
        name = u"background/outline_point.png"_s;
        break;
    case PreviewOutlineVariant::Area:
        name = u"background/outline_area.png"_s;
        break;
    case PreviewOutlineVariant::AreaLabeled:
        name = u"background/outline_area_labeled.png"_s;
        break;
    // Every variant without a case of its own uses the line outline.
    default:
        name = u"background/outline_line.png"_s;
        break;
    }
    const QString path = ui::assetFilePath(name);
    if (!path.isEmpty() && QFileInfo::exists(path))
        return path;
    // The order is the preference: the line outline comes first, then the two more general file
    // names.
    for (const QString& fallback :
        { u"background/outline_line.png"_s, u"background/outline.png"_s, u"background/outline_2.png"_s }) {
        const QString candidate = ui::assetFilePath(fallback);
        if (!candidate.isEmpty() && QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

// Builds a labelled outline from four images: the base, then whatever the area outline has beyond
// the line outline, then the darkened labels. All four must load, otherwise the result is null and
// loadOutlineImage falls back to the ready-made labelled file.
QImage PreviewSceneAssetLoader::composeLabeledOutline(const QString& baseImagePath)
{
    const QImage base = readImage(baseImagePath);
    const QImage area = readImage(ui::assetFilePath(u"background/outline_area.png"_s));
    const QImage line = readImage(ui::assetFilePath(u"background/outline_line.png"_s));
    const QImage labels = readImage(ui::assetFilePath(u"background/region_labels_overlay_transparent_v3.png"_s));
    if (base.isNull() || area.isNull() || line.isNull() || labels.isNull())
        return {};
    // The area outline sets the canvas size, and the other images are stretched to it, so sources
    // of different sizes still line up.
    const QRect target(QPoint(0, 0), area.size());
    QImage canvas = transparentCanvas(area.width(), area.height());
    QImage ring = transparentCanvas(area.width(), area.height());
    {
        QPainter painter(&ring);
        painter.drawImage(target, area);
        // From here on, drawing erases: where the line image is opaque the area image disappears,
        // and where it is half transparent about half remains. What is left in ring is the part
        // found only in the area outline.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawImage(target, line);
    }
    // The block above has ended the painter on ring, so its finished pixels can be drawn here.
    // Base, ring and labels go on in this order so that the labels end up on top.
    QPainter painter(&canvas);
    painter.drawImage(target, base);
    painter.drawImage(target, ring);
    painter.drawImage(target, scaleImageRgb(labels, 0.25));
    painter.end();
    return canvas;
}

// Picks the outline image by mode and pairs it with outlineInnerRatio, which is the same whichever
// image was chosen.
std::pair<QImage, double> PreviewSceneAssetLoader::loadOutlineImage(
    PreviewOutlineVariant variant, const QString& outlineImagePath, PreviewOutlineImageMode mode)
{
    QImage image;
    if (mode == PreviewOutlineImageMode::LabeledComposite) {
        image = composeLabeledOutline(outlineImagePath);
        if (image.isNull())
            image = readImage(outlineFileForVariant(PreviewOutlineVariant::AreaLabeled));
    } else {
        const QFileInfo info(outlineImagePath);
        // A custom outline is taken only if it is an existing regular file with the suffix png in
        // upper or lower case. Anything else, such as an empty path or a folder, gives the outline
        // of the variant.
        if (!outlineImagePath.isEmpty() && info.isFile() && info.suffix().compare(u"png"_s, Qt::CaseInsensitive) == 0)
            image = readImage(QDir::cleanPath(outlineImagePath));
        else
            image = readImage(outlineFileForVariant(variant));
    }
    return { image, outlineInnerRatio };
}

// Fills the set from two places: note images come at full size from the skin folder, guide images
// at half size from the application's noteguide folder. The replacements for missing guides come
// after the loads because they copy images loaded earlier. Skin images that are missing stay null.
void PreviewSceneAssetLoader::loadNoteTextures(const QString& skinDirectory, PreviewNoteTextureSet* set)
{
    // An empty name has to be stopped here, because QDir would take it as the current directory
    // and load whatever lies there. The set is left as it was.
    if (!set || skinDirectory.isEmpty())
        return;
    const QDir dir(skinDirectory);
    const QString guides = ui::assetFilePath(u"noteguide"_s);
    set->tap = readImage(dir.filePath(u"tap.png"_s));
    set->tapEach = readImage(dir.filePath(u"tap_each.png"_s));
    set->tapBreak = readImage(dir.filePath(u"tap_break.png"_s));
    set->tapEx = readImage(dir.filePath(u"tap_ex.png"_s));
    set->hold = readImage(dir.filePath(u"hold.png"_s));
    set->holdOn = readImage(dir.filePath(u"hold_on.png"_s));
    set->holdOff = readImage(dir.filePath(u"hold_off.png"_s));
    set->holdEach = readImage(dir.filePath(u"hold_each.png"_s));
    set->holdEachOn = readImage(dir.filePath(u"hold_each_on.png"_s));
    set->holdBreak = readImage(dir.filePath(u"hold_break.png"_s));
    set->holdBreakOn = readImage(dir.filePath(u"hold_break_on.png"_s));
    set->holdEx = readImage(dir.filePath(u"hold_ex.png"_s));
    set->star = readImage(dir.filePath(u"star.png"_s));
    set->starEach = readImage(dir.filePath(u"star_each.png"_s));
    set->starBreak = readImage(dir.filePath(u"star_break.png"_s));
    set->starBreakDouble = readImage(dir.filePath(u"star_break_double.png"_s));
    set->starDouble = readImage(dir.filePath(u"star_double.png"_s));
    set->starEachDouble = readImage(dir.filePath(u"star_each_double.png"_s));
    set->starEx = readImage(dir.filePath(u"star_ex.png"_s));
    set->starExDouble = readImage(dir.filePath(u"star_ex_double.png"_s));
    set->slide = readImage(dir.filePath(u"slide.png"_s));
    set->slideEach = readImage(dir.filePath(u"slide_each.png"_s));
    set->slideBreak = readImage(dir.filePath(u"slide_break.png"_s));
    set->guideNormal = loadHalfSizeImage(guides, u"Normal.png"_s);
    set->guideBreak = loadHalfSizeImage(guides, u"Break.png"_s);
    set->guideEach = loadHalfSizeImage(guides, u"Each.png"_s);
    set->guideMine = loadHalfSizeImage(guides, u"Mine.png"_s);
    set->guideEachLine1 = loadHalfSizeImage(guides, u"EachLine1.png"_s);
    set->guideEachLine2 = loadHalfSizeImage(guides, u"EachLine2.png"_s);
    set->guideEachLine3 = loadHalfSizeImage(guides, u"EachLine3.png"_s);
    set->guideEachLine4 = loadHalfSizeImage(guides, u"EachLine4.png"_s);
    set->guideHoldEnd = loadHalfSizeImage(guides, u"Hold_End.png"_s);
    set->guideHoldEachEnd = loadHalfSizeImage(guides, u"Hold_Each_End.png"_s);
    set->guideHoldBreakEnd = loadHalfSizeImage(guides, u"Hold_Break_End.png"_s);
    set->guideHoldMineEnd = loadHalfSizeImage(guides, u"Hold_Mine_End.png"_s);
    set->guideSlide = loadHalfSizeImage(guides, u"Slide.png"_s);
    set->touch = readImage(dir.filePath(u"touch.png"_s));
    set->touchEach = readImage(dir.filePath(u"touch_each.png"_s));
    set->touchBreak = readImage(dir.filePath(u"touch_break.png"_s));
    set->touchBorder2 = readImage(dir.filePath(u"touch_border_2.png"_s));
    set->touchBorder2Each = readImage(dir.filePath(u"touch_border_2_each.png"_s));
    // Some break textures are looked up under two spellings, with "break" in the middle or at the
    // end of the name; the first one wins if both exist.
    set->touchBorder2Break = loadFirstImage({ dir.filePath(u"touch_break_border_2.png"_s), dir.filePath(u"touch_border_2_break.png"_s) });
    set->touchBorder3 = readImage(dir.filePath(u"touch_border_3.png"_s));
    set->touchBorder3Each = readImage(dir.filePath(u"touch_border_3_each.png"_s));
    set->touchBorder3Break = loadFirstImage({ dir.filePath(u"touch_break_border_3.png"_s), dir.filePath(u"touch_border_3_break.png"_s) });
    set->touchPoint = readImage(dir.filePath(u"touch_point.png"_s));
    set->touchPointEach = readImage(dir.filePath(u"touch_point_each.png"_s));
    set->touchPointBreak = loadFirstImage({ dir.filePath(u"touch_break_point.png"_s), dir.filePath(u"touch_point_break.png"_s) });
    set->touchHold0 = readImage(dir.filePath(u"touchhold_0.png"_s));
    set->touchHold1 = readImage(dir.filePath(u"touchhold_1.png"_s));
    set->touchHold2 = readImage(dir.filePath(u"touchhold_2.png"_s));
    set->touchHold3 = readImage(dir.filePath(u"touchhold_3.png"_s));
    set->touchHoldBorder = readImage(dir.filePath(u"touchhold_border.png"_s));
    set->touchHold0Break = loadFirstImage({ dir.filePath(u"touchhold_break_0.png"_s), dir.filePath(u"touchhold_0_break.png"_s) });
    set->touchHold1Break = loadFirstImage({ dir.filePath(u"touchhold_break_1.png"_s), dir.filePath(u"touchhold_1_break.png"_s) });
    set->touchHold2Break = loadFirstImage({ dir.filePath(u"touchhold_break_2.png"_s), dir.filePath(u"touchhold_2_break.png"_s) });
    set->touchHold3Break = loadFirstImage({ dir.filePath(u"touchhold_break_3.png"_s), dir.filePath(u"touchhold_3_break.png"_s) });
    set->touchHoldBorderBreak = loadFirstImage({ dir.filePath(u"touchhold_break_border.png"_s), dir.filePath(u"touchhold_border_break.png"_s) });
    set->tapMine = readImage(dir.filePath(u"tap_mine.png"_s));
    set->holdMine = readImage(dir.filePath(u"hold_mine.png"_s));
    set->starMine = readImage(dir.filePath(u"star_mine.png"_s));
    set->starMineDouble = readImage(dir.filePath(u"star_mine_double.png"_s));
    set->slideMine = readImage(dir.filePath(u"slide_mine.png"_s));
    set->touchMine = readImage(dir.filePath(u"touch_mine.png"_s));
    set->touchBorder2Mine = readImage(dir.filePath(u"touch_border_2_mine.png"_s));
    set->touchBorder3Mine = readImage(dir.filePath(u"touch_border_3_mine.png"_s));
    set->touchPointMine = readImage(dir.filePath(u"touch_point_mine.png"_s));
    set->touchHold0Mine = readImage(dir.filePath(u"touchhold_0_mine.png"_s));
    set->touchHold1Mine = readImage(dir.filePath(u"touchhold_1_mine.png"_s));
    set->touchHold2Mine = readImage(dir.filePath(u"touchhold_2_mine.png"_s));
    set->touchHold3Mine = readImage(dir.filePath(u"touchhold_3_mine.png"_s));
    set->touchHoldBorderMine = readImage(dir.filePath(u"touchhold_border_mine.png"_s));
    // Missing guides borrow the plain one of their kind: ring guides and the slide guide take
    // guideNormal, hold ends take guideHoldEnd. If that one is null too, the copy is null as well.
    // The four EachLine guides have no replacement.
    if (set->guideBreak.isNull())
        set->guideBreak = set->guideNormal.copy();
    if (set->guideEach.isNull())
        set->guideEach = set->guideNormal.copy();
    if (set->guideMine.isNull())
        set->guideMine = set->guideNormal.copy();
    if (set->guideHoldEachEnd.isNull())
        set->guideHoldEachEnd = set->guideHoldEnd.copy();
    if (set->guideHoldBreakEnd.isNull())
        set->guideHoldBreakEnd = set->guideHoldEnd.copy();
    if (set->guideHoldMineEnd.isNull())
        set->guideHoldMineEnd = set->guideHoldEnd.copy();
    if (set->guideSlide.isNull())
        set->guideSlide = set->guideNormal.copy();
    // Tries eleven numbers, 0 to 10, for each of the four kinds. Frames are appended to what the
    // lists already hold, so the set should come in with empty lists, as it does from load.
    for (int n = 0; n <= 10; ++n) {
        appendIfLoaded(set->wifiFrames, dir.filePath(u"wifi_%1.png"_s.arg(n)));
        appendIfLoaded(set->wifiEachFrames, dir.filePath(u"wifi_each_%1.png"_s.arg(n)));
        appendIfLoaded(set->wifiBreakFrames, dir.filePath(u"wifi_break_%1.png"_s.arg(n)));
        appendIfLoaded(set->wifiMineFrames, dir.filePath(u"wifi_mine_%1.png"_s.arg(n)));
    }
}

void PreviewSceneAssetLoader::loadJudgeTextTextures(const QString& skinDirectory, PreviewJudgeTextTextureSet* set)
{
    if (!set || skinDirectory.isEmpty())
        return;
    const QDir dir(skinDirectory);
    // Looks in the skin folder itself first and then in its JudgeTextSkins subfolder, and adds the
    // visible bounds to the image found.
    const auto judge = [&dir](const char* name) {
        const QString file = QString::fromLatin1(name);
        return bounded(loadFirstImage({ dir.filePath(file), dir.filePath(u"JudgeTextSkins/"_s + file) }));
    };
    set->judgeNormal = judge("judge_text_normal.png");
    set->judgeBreak = judge("judge_text_break.png");
    set->judgeGood = judge("judge_text_good.png");
    set->judgeGreat = judge("judge_text_great.png");
    set->judgePerfect = judge("judge_text_perfect.png");
    set->judgeCPerfect = judge("judge_text_cPerfect.png");
    set->judgeMiss = judge("judge_text_miss.png");
    set->fast = bounded(readImage(dir.filePath(u"fast.png"_s)));
    set->late = bounded(readImage(dir.filePath(u"late.png"_s)));

    // Builds each file name from prefix, piece and suffix: "just", index 2 and "_fast_gd" give
    // just_curv_l_fast_gd.png. The SlideOKSkins subfolder is the second place to look. The
    // reference to an array of exactly six makes the compiler reject a group of another size.
    const auto slideGroup = [&dir](QImage (&group)[6], const char* prefix, const char* suffix) {
        for (int i = 0; i < 6; ++i) {
            const QString file = u"%1_%2%3.png"_s.arg(QLatin1String(prefix), QLatin1String(kSlidePieces[i]),
                QLatin1String(suffix));
            group[i] = loadFirstImage({ dir.filePath(file), dir.filePath(u"SlideOKSkins/"_s + file) });
        }
    };
    slideGroup(set->slideJust, "just", "");
    slideGroup(set->slideJustFastGood, "just", "_fast_gd");
    slideGroup(set->slideJustFastGreat, "just", "_fast_gr");
    slideGroup(set->slideJustLateGood, "just", "_late_gd");
    slideGroup(set->slideJustLateGreat, "just", "_late_gr");
    slideGroup(set->slideMiss, "miss", "");
}

// Replaces the tap effect when its image can't be read. The corners lie 61.44 pixels from the
// centre (96, 96) at -30, 30, 90 degrees and so on, which puts one corner at the top and one at
// the bottom. The first is at about (149.2, 65.3).
QImage PreviewSceneAssetLoader::drawnHexagon()
{
    QPolygonF polygon;
    for (int i = 0; i < 6; ++i) {
        const double angle = (i * 60.0 - 30.0) * M_PI / 180.0;
        polygon.append(QPointF(96.0 + 61.44 * std::cos(angle), 96.0 + 61.44 * std::sin(angle)));
    }
    return strokedPolygon(polygon, 7.3728, 4.79232);
}

// Replaces the break effect when its image can't be read. Ten corners alternate between radius
// 65.28 and 30.0288, which makes a star with five tips. The start at -90 degrees points the first
// tip straight up, at (96, 30.72), because y grows downwards.
QImage PreviewSceneAssetLoader::drawnTenPointStar()
{
    QPolygonF polygon;
    for (int i = 0; i < 10; ++i) {
        const double angle = (i * 36.0 - 90.0) * M_PI / 180.0;
        const double radius = i % 2 == 0 ? 65.28 : 30.0288;
        polygon.append(QPointF(96.0 + radius * std::cos(angle), 96.0 + radius * std::sin(angle)));
    }
    return strokedPolygon(polygon, 10.4448, 6.2016);
}

// Replaces the colour ball when its image can't be read. The gradient and the ellipse share the
// radius 235.52, so the last colour, with alpha 0, falls exactly on the rim and the ball fades out
// without a hard edge. About 20 pixels stay empty on each side of the 512-pixel canvas.
QImage PreviewSceneAssetLoader::drawnGradientBall()
{
    QImage canvas = transparentCanvas(512, 512);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(256, 256), 235.52);
    gradient.setColorAt(0.0, QColor(255, 245, 130, 255));
    gradient.setColorAt(0.33, QColor(255, 72, 210, 235));
    gradient.setColorAt(0.62, QColor(83, 185, 255, 215));
    gradient.setColorAt(1.0, QColor(255, 238, 96, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(256, 256), 235.52, 235.52);
    return canvas;
}

// Loads the effect images from built-in resources, so the result doesn't depend on the skin. The
// DX textures fall back to copies of their ordinary counterparts, which therefore have to be
// filled first.
void PreviewSceneAssetLoader::loadEffectTextures(PreviewEffectTextureSet* set)
{
    if (!set)
        return;
    const auto effect = [](const char* name) { return readImage(u"%1/%2"_s.arg(kJudgeEffects, QLatin1String(name))); };

    QImage tap = effect("judge_effect_tap.png");
    set->tap = bounded(tap.isNull() ? drawnHexagon() : tap);
    QImage tapBreak = effect("judge_effect_tap_break.png");
    set->tapBreak = bounded(tapBreak.isNull() ? drawnTenPointStar() : tapBreak);
    QImage tapBreakDx = effect("judge_effect_tap_break_DX.png");
    // Copies the image already stored in the set, so a drawn star serves here as well when both
    // break files can't be read.
    set->tapBreakDx = bounded(tapBreakDx.isNull() ? set->tapBreak.image.copy() : tapBreakDx);

    set->holdSustainCircle = effect("judge_effect_hold_sustain_circle.png");
    set->holdSustainCircleDx = effect("judge_effect_hold_sustain_circle_DX.png");
    if (set->holdSustainCircleDx.isNull())
        set->holdSustainCircleDx = set->holdSustainCircle.copy();

    // These three are multiplied by a tint at load time. A file that can't be read stays null, as
    // tintImage passes null through.
    set->touchCircle = tintImage(effect("judge_effect_touch_circle.png"), circleTint());
    set->touchPart01 = tintImage(effect("judge_effect_touch_part_01.png"), partTint());
    set->touchPart02 = tintImage(effect("judge_effect_touch_part_02.png"), partTint());
    const QImage part02Dx = effect("judge_effect_touch_part_02_DX.png");
    // The DX image keeps its own colours and is just converted to the format the tinted images
    // have. The fallback is a copy of the tinted touchPart02, so it does carry the tint.
    set->touchPart02Dx = part02Dx.isNull() ? set->touchPart02.copy()
                                           : part02Dx.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const QImage ball = readImage(kFireworks + u"modern/color_ball.png"_s);
    set->modernColorBall = bounded(ball.isNull() ? drawnGradientBall() : ball);

    PreviewStandardFireworkAssets& firework = set->standardFirework;
    firework.star = readImage(kFireworks + u"standard/star.png"_s);
    firework.rays = readImage(kFireworks + u"standard/rays.png"_s);
    firework.ringMask = readImage(kFireworks + u"standard/ring_mask.png"_s);
    firework.ringColor = readImage(kFireworks + u"standard/ring_color.png"_s);
    QFile emitters(kFireworks + u"standard/emitters.json"_s);
    // If the emitter file can't be opened, effect keeps its previous value. armFireworkWarmup
    // tests this pointer for style 0 and doesn't arm while it is null.
    if (emitters.open(QIODevice::ReadOnly))
        firework.effect = scene::loadStandardFireworkEffect(emitters.readAll());
}

// With an empty skinDirectory the note and judge text sets stay at their defaults, while the
// outline and the effects are still loaded.
PreviewSceneAssetLoadResult PreviewSceneAssetLoader::load(const QString& skinDirectory, PreviewOutlineVariant variant,
    quint64 generation, const QString& outlineImagePath, PreviewOutlineImageMode mode)
{
    logging::OperationScope scope("PreviewSceneAssetLoader::load");
    scope.addNote(u"skin=%1 generation=%2"_s.arg(skinDirectory, QString::number(generation)));
    PreviewSceneAssetLoadResult result;
    // The generation and the folder are returned unchanged, so the receiver can tell which request
    // the result belongs to.
    result.generation = generation;
    result.skinDirectory = skinDirectory;
    std::tie(result.outlineImage, result.outlineInnerRatio) = loadOutlineImage(variant, outlineImagePath, mode);
    loadNoteTextures(skinDirectory, &result.noteTextures);
    loadJudgeTextTextures(skinDirectory, &result.judgeTextTextures);
    loadEffectTextures(&result.effectTextures);
    return result;
}

} // namespace vorlane::preview::runtime
