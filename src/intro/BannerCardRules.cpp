/*
 * Computes the card's texts, level badge layout and animation values as plain functions of their
 * arguments, without drawing anything. Level text goes through bannerLevelCells to atlas cell
 * indexes, and bannerLevelRow turns these into paired target and source rectangles. The opacity
 * and pop functions count frames from the reveal start, and a negative start stands for a still
 * card.
 */
#include "intro/BannerCardRules.h"

#include "intro/IntroEasing.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorlane::video_export {

namespace {

using namespace Qt::StringLiterals;

constexpr int kCellWidth = 48;
constexpr int kCellHeight = 60;
constexpr int kGridColumns = 4;
constexpr int kLevelCell = 14;

constexpr std::array<std::pair<int, int>, 15> kGlyphBounds { {
    { 4, 38 },
    { 8, 27 },
    { 5, 38 },
    { 3, 38 },
    { 3, 38 },
    { 4, 37 },
    { 3, 40 },
    { 5, 38 },
    { 4, 38 },
    { 4, 38 },
    { 9, 26 },
    { 0, 48 },
    { 0, 48 },
    { 0, 48 },
    { 5, 39 },
} };

// Delay and length are in frames, the delay counted from the reveal start. The length must not be
// 0, because bannerStageOpacity divides by it.
struct Stage {
    const char16_t* name;
    int delay;
    int length;
};
constexpr std::array<Stage, 8> kStages { {
    { u"frame", 0, 11 },
    { u"jacket", 0, 12 },
    { u"title", 1, 11 },
    { u"tab", 0, 11 },
    { u"level", 4, 11 },
    { u"artist", 4, 11 },
    { u"bars", 6, 12 },
    { u"info", 7, 12 },
} };

const Stage* findStage(const QString& name)
{
    for (const Stage& stage : kStages) {
        if (name == QStringView(stage.name))
            return &stage;
    }
    return nullptr;
}

} // namespace

QString bannerOneLine(const QString& text)
{
    static const QRegularExpression breaks(u"[\\r\\n]+"_s);
    static const QRegularExpression spaces(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    QString line = text;
    line.replace(breaks, u" "_s);
    line.replace(spaces, u" "_s);
    return line.trimmed();
}

QString bannerFieldText(const QString& text)
{
    QString line = bannerOneLine(text);
    // The size check guarantees that a character exists at index kBannerTextLimit, the first one
    // to be dropped.
    if (line.size() > kBannerTextLimit)
        line.truncate(line.at(kBannerTextLimit).isLowSurrogate() ? kBannerTextLimit + 1 : kBannerTextLimit);
    return line;
}

QString bannerLevelMode(const QString& trackMode, const QString& templateMode, const QString& level)
{
    QString mode = trackMode;
    if (mode.isEmpty())
        mode = templateMode.isEmpty() ? u"atlas"_s : templateMode;
    if (mode == u"text"_s)
        return mode;
    // "13+" stays with the atlas and "12.7" turns to text; an empty level has nothing to reject
    // and gives "atlas".
    for (const QChar c : bannerOneLine(level)) {
        if (!(c >= u'0' && c <= u'9') && c != u'+')
            return u"text"_s;
    }
    return u"atlas"_s;
}

QList<int> bannerLevelCells(const QString& level)
{
    QList<int> cells { kLevelCell };
    for (const QChar c : level) {
        if (c >= u'0' && c <= u'9')
            cells.append(c.unicode() - u'0');
        else if (c == u'+')
            cells.append(10);
    }
    return cells;
}

std::pair<int, int> bannerGlyphBounds(int cell)
{
    if (cell < 0 || cell >= int(kGlyphBounds.size()))
        return { 0, kCellWidth };
    return kGlyphBounds[std::size_t(cell)];
}

// For "13+" the cells are 14, 1, 3 and 10, with widths 39 + 27 + 38 + 26 = 130, less 1 + 2 + 2 for
// the gaps, so 125. In a pill at x 223 that is 180 wide, the row starts at 223 + 27.5 + 22 =
// 272.5.
QList<BannerLevelCell> bannerLevelRow(const QString& level, const QRectF& pill)
{
    const QList<int> cells = bannerLevelCells(level);
    // "LV", 1 unit closer to the first digit, then the digits 2 units apart.
    double rowWidth = 0.0;
    for (int i = 0; i < cells.size(); ++i) {
        rowWidth += bannerGlyphBounds(cells.at(i)).second;
        if (i > 0)
            rowWidth += i == 1 ? -1.0 : -2.0;
    }
    double x = pill.x() + (pill.width() - rowWidth) / 2.0 + 22.0;
    const double y = pill.y() + (pill.height() - kCellHeight) / 2.0 + 21.0;
    QList<BannerLevelCell> row;
    row.reserve(cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        const int cell = cells.at(i);
        const auto [left, width] = bannerGlyphBounds(cell);
        // The offsets are negative, so neighbouring cells overlap. They must match those in the
        // width sum above, or the row shifts off its place.
        if (i > 0)
            x += i == 1 ? -1.0 : -2.0;
        const double sourceX = (cell % kGridColumns) * kCellWidth + left;
        const double sourceY = (cell / kGridColumns) * kCellHeight;
        row.append({ cell, QRectF(x, y, width, kCellHeight), QRectF(sourceX, sourceY, width, kCellHeight) });
        x += width;
    }
    return row;
}

double bannerStageOpacity(const QString& stage, int frame, int revealStartFrame)
{
    const Stage* found = findStage(stage);
    if (revealStartFrame < 0 || found == nullptr)
        return 1.0;
    // Progress is passed on without limits, negative before the delay and above 1 after the end.
    // "title" with a reveal at 10 is at 5/11 on frame 16.
    return easing::smooth(double(frame - revealStartFrame - found->delay) / found->length);
}

int bannerStageEnd(const QString& stage)
{
    const Stage* found = findStage(stage);
    return found ? found->delay + found->length : 0;
}

double bannerPopScale(int frame, int revealStartFrame, const BannerPop& pop)
{
    if (revealStartFrame < 0)
        return 1.0;
    const int f = frame - revealStartFrame;
    if (f <= 0)
        return pop.start;
    if (f < pop.growFrames)
        return pop.start + (pop.peak - pop.start) * easing::smooth(double(f) / pop.growFrames);
    // With the default pop, f = 8 is the peak and f = 17 the first frame back at 1. Zero or
    // negative growFrames skip the growth and start settling at once, without a division by zero.
    const int g = f - std::max(0, pop.growFrames);
    if (g < pop.settleFrames)
        return pop.peak + (1.0 - pop.peak) * easing::smooth(double(g) / pop.settleFrames);
    return 1.0;
}

double bannerMarqueeOffset(int frame, int beginFrame, double pixelsPerFrame, double period)
{
    if (frame <= beginFrame || !(period > 0.0))
        return 0.0;
    const double offset = std::fmod(double(frame - beginFrame) * pixelsPerFrame, period);
    // fmod keeps the sign, so a negative speed needs one period added to stay in range.
    return offset < 0.0 ? offset + period : offset;
}

double bannerSnappedEdge(double edge, double origin, double scale, double devicePixelRatio)
{
    // Written as negated comparisons so that NaN is turned away too, along with zero and negative
    // divisors.
    if (!(scale > 0.0) || !(devicePixelRatio > 0.0))
        return edge;
    return (std::round((origin + edge * scale) * devicePixelRatio) / devicePixelRatio - origin) / scale;
}

} // namespace vorlane::video_export
