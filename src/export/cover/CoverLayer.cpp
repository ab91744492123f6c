/*
 * Holds a layer's state behind setters that, rotation apart, write through a few shared store
 * helpers, whose bool result decides whether the signal goes out. toJson writes the fields and
 * applyJson feeds them back through the same setters, so loaded values meet the same limits as
 * edited ones; only the label is written directly. Two groups of fields move together: the disk's
 * mode, flag and transparency, and a path with its derived URL and, for an image, its aspect.
 */
#include "export/cover/CoverLayer.h"

#include "export/cover/internal/CoverFuzzy.h"
#include "export/cover/internal/CoverJson.h"

#include <QColor>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

namespace {

using internal::fuzzyEqual;

// Clamps a finite value and stores it unless fuzzy-equal to the field; false
// when nothing was stored (a non-finite value included).
bool storeFuzzy(double& field, double value, double low, double high)
{
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would let it
    // through, and an infinity would turn into a limit.
    if (!std::isfinite(value))
        return false;
    value = std::clamp(value, low, high);
    // Compared after clamping, so a request beyond a limit the field already sits at is no change:
    // opacity 1.7 on a field of 1.0 clamps to 1.0 and returns false.
    if (fuzzyEqual(field, value))
        return false;
    field = value;
    return true;
}

// Same steps as storeFuzzy but with an exact comparison, so even the smallest change of a stroke
// or shadow number is stored and signalled.
bool storeExact(double& field, double value, double low, double high)
{
    if (!std::isfinite(value))
        return false;
    value = std::clamp(value, low, high);
    if (field == value)
        return false;
    field = value;
    return true;
}

// Both parameters deduce the same T, so passing a value of another type than the field fails to
// compile instead of converting silently.
template <typename T> bool store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// An unusable colour returns false before the field is touched, so the previous one stays. The
// main text colour is stored without this check.
bool storeColour(QString& field, const QString& value)
{
    return QColor::isValidColor(value) && store(field, value);
}

bool namesRegularFile(const QString& path)
{
    // A FIFO or a device would block the reader, so only regular files count.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// A relative path is resolved against the current directory at this moment, so a later change of
// directory does not move the URL.
QUrl localFileUrl(const QString& path)
{
    return namesRegularFile(path) ? QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()) : QUrl();
}

double numberOr(const QJsonObject& object, const QString& key, double fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

// Numbers are not accepted as flags: 1 gives the fallback, not true.
bool boolOr(const QJsonObject& object, const QString& key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

QString stringOr(const QJsonObject& object, const QString& key, const QString& fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

const QString kTransparent = u"transparent"_s;
// Serves both as a background mode and as the layer kind that toJson and applyJson compare with,
// so changing it affects both.
const QString kImage = u"image"_s;

} // namespace

// The mode has to agree with m_frameBgEnabled, which starts true. The stroke and shadow colours
// repeat the fixed defaults in applyJson, so change them together.
CoverLayer::CoverLayer(QObject* parent)
    : QObject(parent)
    , m_frameBgMode(kImage)
    , m_textColor(u"#FFFFFF"_s)
    , m_textStrokeColor(u"#000000"_s)
    , m_textShadowColor(u"#000000"_s)
{
}

// Matching is exact and case-sensitive: "clear" and "video" are aliases of "transparent" and "pv",
// while an empty or unknown string, "PV" included, becomes "image".
QString CoverLayer::normalizedFrameBgMode(const QString& mode)
{
    if (mode == kTransparent || mode == u"clear")
        return kTransparent;
    if (mode == u"pv" || mode == u"video")
        return u"pv"_s;
    if (mode == u"pvFit")
        return u"pvFit"_s;
    return kImage;
}

// The range lets the layer's centre lie up to half a canvas width outside either edge.
void CoverLayer::setNx(double value)
{
    if (storeFuzzy(m_nx, value, -0.5, 1.5))
        emit nxChanged();
}

void CoverLayer::setNy(double value)
{
    if (storeFuzzy(m_ny, value, -0.5, 1.5))
        emit nyChanged();
}

void CoverLayer::setSizeFraction(double value)
{
    if (storeFuzzy(m_sizeFraction, value, 0.05, 2.0))
        emit sizeFractionChanged();
}

void CoverLayer::setRotation(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, -270 becomes 90, and 540 gives 180, which stays.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180.0)
        wrapped -= 360.0;
    // The equality here makes -180 become 180, so a half turn has a single stored form.
    if (wrapped <= -180.0)
        wrapped += 360.0;
    if (std::abs(m_rotation - wrapped) < 1e-6)
        return;
    m_rotation = wrapped;
    emit rotationChanged();
}

void CoverLayer::setZ(int value)
{
    if (store(m_z, value))
        emit zChanged();
}

void CoverLayer::setVisible(bool value)
{
    if (store(m_visible, value))
        emit visibleChanged();
}

void CoverLayer::setLocked(bool value)
{
    if (store(m_locked, value))
        emit lockedChanged();
}

void CoverLayer::setOpacity(double value)
{
    if (storeFuzzy(m_opacity, value, 0.0, 1.0))
        emit opacityChanged();
}

// Only negative times are cut off; the layer does not know the chart's duration and sets no real
// upper limit.
void CoverLayer::setFrameSeconds(double seconds)
{
    if (storeFuzzy(m_frameSeconds, seconds, 0.0, std::numeric_limits<double>::max()))
        emit frameSecondsChanged();
}

// Keeps the flag in step with the mode. The mode's signal goes out first, so a directly connected
// slot still reads the old flag if that is about to change.
void CoverLayer::storeFrameBgMode(const QString& normalized)
{
    if (!store(m_frameBgMode, normalized))
        return;
    emit frameBgModeChanged();
    if (store(m_frameBgEnabled, normalized != kTransparent))
        emit frameBgEnabledChanged();
}

void CoverLayer::setFrameBgEnabled(bool enabled)
{
    // The flag is stored before the mode, so storeFrameBgMode finds it already right and does not
    // signal it a second time.
    if (store(m_frameBgEnabled, enabled))
        emit frameBgEnabledChanged();
    // Runs whether or not the flag moved, so "on" also turns a video mode into "image".
    if (enabled) {
        storeFrameBgMode(kImage);
    } else {
        // Only this route resets the transparency; choosing "transparent" through setFrameBgMode
        // leaves it alone, and turning the disk on does too.
        storeFrameBgMode(kTransparent);
        setFrameBgTransparency(1.0);
    }
}

void CoverLayer::setFrameBgMode(const QString& mode)
{
    storeFrameBgMode(normalizedFrameBgMode(mode));
}

void CoverLayer::setFrameBgBrightness(double value)
{
    if (storeFuzzy(m_frameBgBrightness, value, 0.0, 1.0))
        emit frameBgBrightnessChanged();
}

void CoverLayer::setFrameBgTransparency(double value)
{
    if (storeFuzzy(m_frameBgTransparency, value, 0.0, 1.0))
        emit frameBgTransparencyChanged();
}

void CoverLayer::setFrameStyle(const QString& style)
{
    if (store(m_frameStyle, style))
        emit frameStyleChanged();
}

void CoverLayer::setImagePath(const QString& path)
{
    if (store(m_imagePath, path))
        emit imagePathChanged();
    // Done even for an unchanged path, since the file may have appeared or vanished since the last
    // call.
    refreshImageSource();
    // Without a regular file the aspect stays as it was, which lets applyJson supply a stored one.
    if (!namesRegularFile(m_imagePath))
        return;
    // An unreadable image reports an invalid size and gets aspect 1.0. The cast avoids integer
    // division: 1920 by 1080 gives about 1.78, not 1.
    const QSize size = QImageReader(m_imagePath).size();
    setContentAspect(size.width() > 0 && size.height() > 0 ? double(size.width()) / size.height() : 1.0);
}

void CoverLayer::refreshImageSource()
{
    if (store(m_imageSource, localFileUrl(m_imagePath)))
        emit imageSourceChanged();
}

void CoverLayer::setText(const QString& text)
{
    if (store(m_text, text))
        emit textChanged();
}

void CoverLayer::setFontPath(const QString& path)
{
    if (store(m_fontPath, path))
        emit fontPathChanged();
    // The URL follows the path's signal, so a slot on fontPathChanged still sees the previous
    // fontSource.
    refreshFontSource();
}

void CoverLayer::refreshFontSource()
{
    if (store(m_fontSource, localFileUrl(m_fontPath)))
        emit fontSourceChanged();
}

void CoverLayer::setTextColor(const QString& color)
{
    if (store(m_textColor, color))
        emit textColorChanged();
}

void CoverLayer::setTextStrokeEnabled(bool enabled)
{
    if (store(m_textStrokeEnabled, enabled))
        emit textStrokeEnabledChanged();
}

void CoverLayer::setTextStrokeColor(const QString& color)
{
    if (storeColour(m_textStrokeColor, color))
        emit textStrokeColorChanged();
}

void CoverLayer::setTextStrokeWidth(double width)
{
    if (storeExact(m_textStrokeWidth, width, 0.0, 100.0))
        emit textStrokeWidthChanged();
}

void CoverLayer::setTextShadowEnabled(bool enabled)
{
    if (store(m_textShadowEnabled, enabled))
        emit textShadowEnabledChanged();
}

void CoverLayer::setTextShadowColor(const QString& color)
{
    if (storeColour(m_textShadowColor, color))
        emit textShadowColorChanged();
}

void CoverLayer::setTextShadowOpacity(double value)
{
    if (storeExact(m_textShadowOpacity, value, 0.0, 1.0))
        emit textShadowOpacityChanged();
}

void CoverLayer::setTextShadowBlur(double value)
{
    if (storeExact(m_textShadowBlur, value, 0.0, 100.0))
        emit textShadowBlurChanged();
}

void CoverLayer::setTextShadowOffsetX(double value)
{
    if (storeExact(m_textShadowOffsetX, value, -200.0, 200.0))
        emit textShadowOffsetXChanged();
}

void CoverLayer::setTextShadowOffsetY(double value)
{
    if (storeExact(m_textShadowOffsetY, value, -200.0, 200.0))
        emit textShadowOffsetYChanged();
}

void CoverLayer::setTextBold(bool bold)
{
    if (store(m_textBold, bold))
        emit textBoldChanged();
}

// Width over height, with limits that mirror each other (1/50 and 50): an image of 10000 by 100
// pixels has aspect 100 and is stored as 50.
void CoverLayer::setContentAspect(double aspect)
{
    if (storeFuzzy(m_contentAspect, aspect, 0.02, 50.0))
        emit contentAspectChanged();
}

// Key and kind are written here but not read by applyJson, which works on a layer that already has
// its kind.
QJsonObject CoverLayer::toJson() const
{
    QJsonObject object {
        { u"key"_s, m_key },
        { u"kind"_s, m_kind },
        { u"label"_s, m_label },
        { u"nx"_s, m_nx },
        { u"ny"_s, m_ny },
        { u"sizeFraction"_s, m_sizeFraction },
        { u"rotation"_s, m_rotation },
        { u"z"_s, m_z },
        { u"visible"_s, m_visible },
        { u"locked"_s, m_locked },
        { u"opacity"_s, m_opacity },
        { u"frameSeconds"_s, m_frameSeconds },
        { u"frameBgEnabled"_s, m_frameBgEnabled },
        { u"frameBgMode"_s, m_frameBgMode },
        { u"frameBgBrightness"_s, m_frameBgBrightness },
        { u"frameBgTransparency"_s, m_frameBgTransparency },
        { u"frameStyle"_s, m_frameStyle },
    };
    // Other kinds get the common keys only, so their contentAspect is not saved.
    if (m_kind == kImage) {
        object.insert(u"imagePath"_s, m_imagePath);
        object.insert(u"contentAspect"_s, m_contentAspect);
    } else if (m_kind == u"text") {
        object.insert(u"text"_s, m_text);
        object.insert(u"fontPath"_s, m_fontPath);
        object.insert(u"textColor"_s, m_textColor);
        object.insert(u"textStrokeEnabled"_s, m_textStrokeEnabled);
        object.insert(u"textStrokeColor"_s, m_textStrokeColor);
        object.insert(u"textStrokeWidth"_s, m_textStrokeWidth);
        object.insert(u"textShadowEnabled"_s, m_textShadowEnabled);
        object.insert(u"textShadowColor"_s, m_textShadowColor);
        object.insert(u"textShadowOpacity"_s, m_textShadowOpacity);
        object.insert(u"textShadowBlur"_s, m_textShadowBlur);
        object.insert(u"textShadowOffsetX"_s, m_textShadowOffsetX);
        object.insert(u"textShadowOffsetY"_s, m_textShadowOffsetY);
        object.insert(u"textBold"_s, m_textBold);
        object.insert(u"contentAspect"_s, m_contentAspect);
    }
    return object;
}

void CoverLayer::applyJson(const QJsonObject& object)
{
    // The order matters: the mode before the flag it sets, a stored transparency
    // after the reset that turning the disk off makes, the image's own aspect
    // over a stored one.
    if (object.contains(u"label"))
        m_label = stringOr(object, u"label"_s, m_label);
    setNx(numberOr(object, u"nx"_s, m_nx));
    setNy(numberOr(object, u"ny"_s, m_ny));
    setSizeFraction(numberOr(object, u"sizeFraction"_s, m_sizeFraction));
    // An absent rotation means 0, unlike its neighbours, which keep the current value.
    setRotation(numberOr(object, u"rotation"_s, 0.0));
    setZ(internal::wholeNumber(object.value(u"z")).value_or(m_z));
    setVisible(boolOr(object, u"visible"_s, m_visible));
    setLocked(boolOr(object, u"locked"_s, m_locked));
    setOpacity(numberOr(object, u"opacity"_s, m_opacity));
    setFrameSeconds(numberOr(object, u"frameSeconds"_s, m_frameSeconds));
    // A present mode wins and frameBgEnabled is then not read. With neither key, the current flag
    // is applied again, so a layer in "pv" mode ends in "image".
    if (object.contains(u"frameBgMode"))
        setFrameBgMode(stringOr(object, u"frameBgMode"_s, m_frameBgMode));
    else
        setFrameBgEnabled(boolOr(object, u"frameBgEnabled"_s, m_frameBgEnabled));
    setFrameBgBrightness(numberOr(object, u"frameBgBrightness"_s, m_frameBgBrightness));
    // With the disk turned off by the flag and a stored 0.3, the value goes to 1.0 and then to
    // 0.3; without the key, the fallback is read after the reset and stays 1.0.
    setFrameBgTransparency(numberOr(object, u"frameBgTransparency"_s, m_frameBgTransparency));
    setFrameStyle(stringOr(object, u"frameStyle"_s, m_frameStyle));

    if (m_kind == kImage) {
        if (object.contains(u"imagePath"))
            setImagePath(stringOr(object, u"imagePath"_s, m_imagePath));
        // Here m_imagePath is already the new one. The stored aspect thus counts only when the
        // file is not there to be measured, and keeps the layer's saved shape.
        if (object.contains(u"contentAspect") && !namesRegularFile(m_imagePath))
            setContentAspect(numberOr(object, u"contentAspect"_s, m_contentAspect));
    } else if (m_kind == u"text") {
        setText(stringOr(object, u"text"_s, m_text));
        setFontPath(stringOr(object, u"fontPath"_s, m_fontPath));
        setTextColor(stringOr(object, u"textColor"_s, m_textColor));
        // Absent stroke and shadow keys mean the fixed defaults, not the current values.
        setTextStrokeEnabled(boolOr(object, u"textStrokeEnabled"_s, false));
        // The default covers an absent or mistyped key; a string that is no valid colour is
        // refused by the setter and leaves the current colour.
        setTextStrokeColor(stringOr(object, u"textStrokeColor"_s, u"#000000"_s));
        setTextStrokeWidth(numberOr(object, u"textStrokeWidth"_s, 2.0));
        setTextShadowEnabled(boolOr(object, u"textShadowEnabled"_s, false));
        setTextShadowColor(stringOr(object, u"textShadowColor"_s, u"#000000"_s));
        setTextShadowOpacity(numberOr(object, u"textShadowOpacity"_s, 0.65));
        setTextShadowBlur(numberOr(object, u"textShadowBlur"_s, 8.0));
        setTextShadowOffsetX(numberOr(object, u"textShadowOffsetX"_s, 3.0));
        setTextShadowOffsetY(numberOr(object, u"textShadowOffsetY"_s, 3.0));
        // Unlike the stroke and shadow settings above, an absent key keeps the current weight.
        setTextBold(boolOr(object, u"textBold"_s, m_textBold));
        setContentAspect(numberOr(object, u"contentAspect"_s, m_contentAspect));
    }
}

} // namespace vorlane::cover_export
