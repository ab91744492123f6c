#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Draws the preview's own skin pictures. Deterministic: the same style gives the
// same pixels on every run.
namespace skingen {

// The two built-in looks: SD flat rings, DX thicker rims with an inner ring.
struct SkinStyle {
    bool dx = false;
};

// The note families and their colours.
enum class Family { Normal, Each, Break, Mine, Ex, Slide };

QColor familyColour(Family family);

QImage tapImage(const SkinStyle& style, Family family);
QImage holdImage(const SkinStyle& style, Family family, int state); // 0 plain, 1 on, 2 off
QImage starImage(const SkinStyle& style, Family family, bool doubled);
QImage slideArrow(const SkinStyle& style, Family family);
QImage wifiFrame(const SkinStyle& style, Family family, int frame);
QImage touchPiece(const SkinStyle& style, Family family);
QImage touchBorder(const SkinStyle& style, Family family, int count);
QImage touchPoint(const SkinStyle& style, Family family);
QImage touchHoldPiece(const SkinStyle& style, int quarter, bool breakNote, bool mine);
QImage touchHoldBorder(const SkinStyle& style, bool breakNote, bool mine);
QImage judgeText(const SkinStyle& style, const QString& word, QColor colour);
QImage slideJudge(const SkinStyle& style, const QString& word, QColor colour, int piece);

QImage guideRing(QColor colour, int thickness);
QImage guideEachLine(int index);
QImage guideHoldEnd(QColor colour);

QImage outlineLine();
QImage outlinePoint();
QImage outlineArea();
QImage regionLabels();
QImage outlineAreaLabeled();

} // namespace skingen
