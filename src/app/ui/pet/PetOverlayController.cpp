/*
 * Keeps the pet window's settings in memory and mirrors them to the preferences document. The
 * constructor loads them once; each setter drops an unchanged value, then stores, writes and
 * notifies, in that order. Placement queries read the screens afresh on each call and leave the
 * arithmetic to pet_placement, with results packed as maps.
 */
#include "app/ui/pet/PetOverlayController.h"

#include "app/ui/pet/PetPlacement.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QCursor>
#include <QJsonObject>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

constexpr auto kVisibleKey = "pet_overlay_visible"_L1;
constexpr auto kHasPositionKey = "pet_overlay_has_position"_L1;
constexpr auto kXKey = "pet_overlay_x"_L1;
constexpr auto kYKey = "pet_overlay_y"_L1;
constexpr auto kSizeKey = "pet_overlay_size"_L1;
constexpr auto kMirroredKey = "pet_overlay_camera_mirrored"_L1;
constexpr auto kCameraAngleKey = "pet_overlay_camera_angle"_L1;

// Only JSON true or false count; anything else gives the default.
bool readBool(const QJsonObject& ui, QLatin1StringView key, bool fallback)
{
    const QJsonValue value = ui.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

QVariantMap point(QPoint p)
{
    return { { u"x"_s, p.x() }, { u"y"_s, p.y() } };
}

int clampSize(int size)
{
    return std::clamp(size, PetOverlayController::kMinimumSize, PetOverlayController::kMaximumSize);
}

} // namespace

PetOverlayController::PetOverlayController(QObject* parent)
    : QObject(parent)
{
    // A missing or non-object "ui" entry yields an empty object, so the reads below fall back to
    // their defaults.
    const QJsonObject ui = app_preferences::readPreferencesDocument().value("ui"_L1).toObject();
    m_visible = readBool(ui, kVisibleKey, false);
    m_hasPosition = readBool(ui, kHasPositionKey, false);
    m_position = QPoint(ui.value(kXKey).toInt(0), ui.value(kYKey).toInt(0));
    // The stored number may lie outside the range, so it is clamped like a set one: 1000 loads as
    // 440. The file itself is not rewritten here.
    m_size = clampSize(ui.value(kSizeKey).toInt(kDefaultSize));
    m_cameraMirrored = readBool(ui, kMirroredKey, false);
}

void PetOverlayController::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    writeSettings();
    emit visibleChanged();
}

void PetOverlayController::setSize(int size)
{
    // Clamping comes before the comparison: asking for 500 while the size is already 440 neither
    // writes nor notifies.
    size = clampSize(size);
    if (m_size == size)
        return;
    m_size = size;
    writeSettings();
    emit sizeChanged();
}

void PetOverlayController::setCameraMirrored(bool mirrored)
{
    if (m_cameraMirrored == mirrored)
        return;
    m_cameraMirrored = mirrored;
    writeSettings();
    emit cameraMirroredChanged();
}

void PetOverlayController::prepareWindow(QWindow* window) const
{
    if (!window)
        return;
    // To be called before the window is shown, since Qt looks at this property while showing it.
    // The property covers the showing, the flag later clicks.
    window->setProperty("_q_showWithoutActivating", true);
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

QVariantMap PetOverlayController::pointerPosition() const
{
    return point(QCursor::pos());
}

QVariantMap PetOverlayController::initialPosition(
    int width, int height, int anchorX, int anchorY, int anchorWidth, int anchorHeight) const
{
    // (0, 0) is a valid place, so m_hasPosition, not the coordinates, tells whether one is
    // remembered.
    const std::optional<QPoint> remembered = m_hasPosition ? std::optional<QPoint>(m_position) : std::nullopt;
    return point(pet_placement::initialPosition(PetScreenAreas::current(), QSize(width, height),
        QRect(anchorX, anchorY, anchorWidth, anchorHeight), remembered));
}

QVariantMap PetOverlayController::correctedPosition(int x, int y, int width, int height) const
{
    return point(pet_placement::correctedPosition(PetScreenAreas::current(), QPoint(x, y), QSize(width, height)));
}

void PetOverlayController::savePosition(int x, int y, int width, int height)
{
    // The corrected place is stored, not the one passed in; a caller that wants the window there
    // gets the point from correctedPosition.
    m_position = pet_placement::correctedPosition(PetScreenAreas::current(), QPoint(x, y), QSize(width, height));
    m_hasPosition = true;
    writeSettings();
}

// One locked read-modify-write, so a concurrent writer's keys survive; every
// write drops the camera angle that older versions kept.
void PetOverlayController::writeSettings() const
{
    app_preferences::updatePreferencesDocument([this](QJsonObject& document) {
        // This is a copy of the section as the document holds it now, so keys not touched below
        // are carried over.
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert(kVisibleKey, m_visible);
        ui.insert(kHasPositionKey, m_hasPosition);
        ui.insert(kSizeKey, m_size);
        ui.insert(kMirroredKey, m_cameraMirrored);
        ui.remove(kCameraAngleKey);
        // Without a remembered place the coordinate keys are left as they are; readers go by the
        // flag.
        if (m_hasPosition) {
            ui.insert(kXKey, m_position.x());
            ui.insert(kYKey, m_position.y());
        }
        // The edited copy has to be put back, or the changes above would be lost.
        document.insert("ui"_L1, ui);
    });
}

} // namespace vorlane::ui
