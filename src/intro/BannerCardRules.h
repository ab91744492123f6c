#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// The banner card's rules that do not depend on the template's art: texts on
// one line, the level badge, the staggered build-up, the pop, the scrolling of
// over-long texts and the jacket's pixel snapping.
namespace vorlane::video_export {

// Text with every run of line breaks and white space made one space, trimmed.
QString bannerOneLine(const QString& text);

// The most characters of a text the card lays out. No field shows as many: at
// the smallest size a still card's widest box holds a few hundred, and the
// scroll of the longest intro passes fewer at its base size.
inline constexpr qsizetype kBannerTextLimit = 1024;

// bannerOneLine cut to its first kBannerTextLimit characters (one more when a
// pair of surrogates would be split), so a text of any length costs the card's
// layout no more than what it can show.
QString bannerFieldText(const QString& text);

// "text" or "atlas": the track's or the template's mode ("atlas" when both are
// empty); any mode but "text" turns to "text" when the level holds a character
// the atlas cannot draw (anything but digits and "+").
QString bannerLevelMode(const QString& trackMode, const QString& templateMode, const QString& level);

// One cell of the level row, in card-native units, with the part of the atlas it shows.
struct BannerLevelCell {
    int cell = 0; // 0–9 digits, 10 "+", 11 "-", 12 ",", 13 "·", 14 "LV"
    QRectF target;
    QRectF source; // in atlas pixels

    friend bool operator==(const BannerLevelCell&, const BannerLevelCell&) = default;
};

// The atlas cell indexes of a level: "LV" first, then its digits and "+" signs.
QList<int> bannerLevelCells(const QString& level);
// The tight glyph bounds [left, width] of a cell within its 48-unit column.
std::pair<int, int> bannerGlyphBounds(int cell);
// The "LV" cell and the level's cells laid out in the level pill.
QList<BannerLevelCell> bannerLevelRow(const QString& level, const QRectF& pill);

// Opacity of a build-up stage ("frame", "jacket", "title", "tab", "level",
// "artist", "bars", "info") at a frame; 1 for a still card (reveal < 0) and
// for any other stage.
double bannerStageOpacity(const QString& stage, int frame, int revealStartFrame);
// The frame a stage is fully shown from, relative to the reveal.
int bannerStageEnd(const QString& stage);

struct BannerPop {
    double start = 0.95;
    double peak = 1.05;
    int growFrames = 8;
    int settleFrames = 9;
};
// The card's scale about its native centre: 1 for a still card.
double bannerPopScale(int frame, int revealStartFrame, const BannerPop& pop);

// The scroll offset of an over-long text: 0 up to `beginFrame`, then
// (frame − begin) × speed modulo the period.
double bannerMarqueeOffset(int frame, int beginFrame, double pixelsPerFrame, double period);

// A card-native edge moved so that it falls on a whole device pixel:
// (round((origin + edge × scale) × ratio) / ratio − origin) / scale.
double bannerSnappedEdge(double edge, double origin, double scale, double devicePixelRatio);

} // namespace vorlane::video_export
