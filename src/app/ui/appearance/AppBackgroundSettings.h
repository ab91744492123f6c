/*
 * Describes the image drawn behind the workbench: a plain value struct with nested surface
 * opacities, two enums for sizing and placement, and free functions that carry them to and from
 * JSON and text tokens. No function changes its argument; each returns a new value, so normalizing
 * or clamping has no effect unless the caller uses the result. The default member values describe
 * a background that is switched off and has no image path.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace vorlane::app_preferences {

// Opacity (0..255) of each surface drawn over the application background.
struct AppBackgroundOverlayAlpha {
    // At 200 of 255 a surface hides about 78 percent of what lies behind it, so roughly a fifth
    // shows through.
    int toolbarDark = 200;
    int toolbarLight = 210;
    int statusDark = 210;
    int statusLight = 220;
    int panel = 200;
    int cardDark = 255; // always 255: cards stay opaque
    int cardLight = 255;
    int editorHeaderDark = 190;
    int editorHeaderLight = 200;
    int inputDark = 200;
    int inputLight = 200;
    int codeEditorDark = 200;
    int codeEditorLight = 200;

    // Compares every member, including ones added later. AppBackgroundSettings declares no such
    // operator and cannot be compared with == as a whole.
    friend bool operator==(const AppBackgroundOverlayAlpha&, const AppBackgroundOverlayAlpha&) = default;
};

enum class AppBackgroundSizeMode : int { Cover = 0, Contain = 1, Stretch = 2, Center = 3, Repeat = 4 };

enum class AppBackgroundPosition : int {
    Center = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    LeftTop = 5,
    RightTop = 6,
    LeftBottom = 7,
    RightBottom = 8,
};

// The image behind the workbench, stored as "ui"."app_background".
struct AppBackgroundSettings {
    bool enabled = false;
    QString imagePath;
    double opacity = 0.2;
    int blur = 0;
    AppBackgroundOverlayAlpha overlayAlpha;
    AppBackgroundSizeMode sizeMode = AppBackgroundSizeMode::Cover;
    AppBackgroundPosition position = AppBackgroundPosition::Center;
};

AppBackgroundSettings appBackgroundSettingsFromJson(const QJsonObject& object);
QJsonObject appBackgroundSettingsToJson(const AppBackgroundSettings& settings);
AppBackgroundSettings normalizeAppBackgroundSettings(const AppBackgroundSettings& settings);

AppBackgroundOverlayAlpha overlayAlphaFromJson(const QJsonObject& object);
QJsonObject overlayAlphaToJson(const AppBackgroundOverlayAlpha& alpha);
AppBackgroundOverlayAlpha clampOverlayAlpha(const AppBackgroundOverlayAlpha& alpha);

// Tokens are trimmed, lower-cased and "-" read as "_"; unknown ones give cover / center.
AppBackgroundSizeMode backgroundSizeModeFromToken(const QString& token);
QString backgroundSizeModeToken(AppBackgroundSizeMode mode);
AppBackgroundPosition backgroundPositionFromToken(const QString& token);
QString backgroundPositionToken(AppBackgroundPosition position);

} // namespace vorlane::app_preferences
