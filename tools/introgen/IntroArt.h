#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Draws the intro's own pictures: the banner card's frames, tabs, level pills,
// plates and level atlases per difficulty, the nine wipe pictures and the
// application picture. Deterministic: the same input gives the same pixels.
namespace introgen {

// One difficulty of the card: its file-name parts and colours.
struct Difficulty {
    QString key; // "EASY" … "UTAGE"
    QString fileTag; // "EASY", "BSC", "ADV", "EXP", "MST", "MST_Re", "UTAGE"
    QString atlasTag; // "EASY", "01" … "05", "UTAGE"
    QString label; // the name on the level pill
    QColor main; // the level outline colour
    QColor dark; // the level shadow colour
};

QList<Difficulty> difficulties();

// Card pictures, at twice the card-native size.
inline constexpr int kArtScale = 2;
QImage cardFrame(const Difficulty& difficulty); // 420 × 636 native
QImage cardTab(const Difficulty& difficulty); // 420 × 96 native
QImage levelPill(const Difficulty& difficulty); // 180 × 112 native
QImage modePlate(bool deluxe); // 200 × 64 native

// 192 × 240: 4 × 4 cells of 48 × 60 (0–9, "+", "-", ",", "·", "LV"), each
// glyph inside its tight bounds.
QImage levelAtlas(const Difficulty& difficulty);

// The wipe's pictures, 1920 × 1080 with transparent regions: "base_TL",
// "base_BR", "hold", "slide", "purple_TL", "purple_BR", "white_TL",
// "white_BR", "chip".
QStringList wipeNames();
QImage wipePicture(const QString& name);

// The program's own picture, 512 × 512: the fallback jacket.
QImage applicationPicture();

} // namespace introgen
