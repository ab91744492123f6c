/*
 * Computes the active tab's edges, radii and height first, then writes one contour from them as
 * SVG path text. Fill, separator and band are all built from that same string, which keeps their
 * edges identical. While the tab isn't visible the contour is still written, but the fill is empty
 * and the separator is a straight line.
 */
#include "app/ui/tabs/TabContour.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::editor_tabs {
namespace {

// Control point distance of a cubic quarter circle, as a share of the radius.
constexpr double kappa = 0.55228475;

// Joins commands and numbers with single blanks.
class PathText {
public:
    PathText& command(char16_t letter)
    {
        m_parts.append(QString(QChar(letter)));
        return *this;
    }
    PathText& numbers(std::initializer_list<double> values)
    {
        for (double value : values)
            m_parts.append(svgNumber(value));
        return *this;
    }
    QString text() const { return m_parts.join(u' '); }

private:
    QStringList m_parts;
};

} // namespace

// Infinite and NaN values become "0", since SVG path data has no form for them; negative zero also
// loses its sign here.
QString svgNumber(double value)
{
    if (!std::isfinite(value) || value == 0)
        return u"0"_s;
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

TabContourShape tabContourShape(const TabContourInput& in)
{
    TabContourShape shape;
    const double half = in.outlineWidth / 2;
    shape.separatorY = in.barHeight - half;
    // Slides from the separator line at presence 0 to half an outline above the strip at presence
    // 1. With outline 1 and bar height 34 the separator is at 33.5, and presence 0.5 gives -0.5 +
    // 0.5 * 34 = 16.5.
    shape.topY = -half + (1 - in.presence) * (shape.separatorY + half);
    shape.availableHeight = std::max(0.0, shape.separatorY - shape.topY);
    shape.leftEdge = in.atLeftEdge ? in.activeLeft - in.outlineWidth : in.activeLeft;
    shape.rightEdge = in.atRightEdge ? in.activeRight + in.outlineWidth : in.activeRight;
    const double halfWidth = std::max(0.0, (shape.rightEdge - shape.leftEdge) * 0.5);
    // Each side has two arcs of this radius, one at the foot and one at the top, so half the
    // height is the limit; beyond it the vertical line would run backwards. The half width does
    // the same for the top line.
    shape.leftCurve = std::min({ in.leftCurve, shape.availableHeight * 0.5, halfWidth });
    shape.rightCurve = std::min({ in.rightCurve, shape.availableHeight * 0.5, halfWidth });
    shape.visible = in.presence > 0.005 && shape.rightEdge > shape.leftEdge;

    const double l = shape.leftEdge;
    const double r = shape.rightEdge;
    const double a = shape.leftCurve;
    const double c = shape.rightCurve;
    const double t = shape.topY;
    const double b = shape.separatorY;
    // Distance of a control point from the corner, not from the arc's end: a radius of 10 gives
    // about 4.48.
    const double ka = a * (1 - kappa);
    const double kc = c * (1 - kappa);
    shape.contour = PathText()
                        .command(u'M').numbers({ l - a, b })
                        .command(u'C').numbers({ l - ka, b, l, b - ka, l, b - a })
                        .command(u'V').numbers({ t + a })
                        .command(u'C').numbers({ l, t + ka, l + ka, t, l + a, t })
                        .command(u'H').numbers({ r - c })
                        .command(u'C').numbers({ r - kc, t, r, t + kc, r, t + c })
                        .command(u'V').numbers({ b - c })
                        .command(u'C').numbers({ r, b - kc, r + kc, b, r + c, b })
                        .text();

    const QString width = svgNumber(in.stripWidth);
    const QString separatorY = svgNumber(b);
    if (shape.visible) {
        // The contour ends at the right foot, so the path goes down to the bottom, back to the
        // left foot at `l - a` and closes.
        shape.fill = shape.contour + u" V "_s + svgNumber(in.barHeight) + u" H "_s + svgNumber(l - a) + u" Z"_s;
        // `mid(1)` drops the contour's leading M and an L takes its place: a second M would start
        // a new subpath and break the line.
        shape.separator = u"M 0 "_s + separatorY + u" H "_s + svgNumber(l - a) + u" L"_s + shape.contour.mid(1)
            + u" H "_s + width;
    } else {
        shape.separator = u"M 0 "_s + separatorY + u" H "_s + width;
    }
    shape.band = u"M 0 0 H "_s + width + u" V "_s + svgNumber(in.barHeight) + u" H 0 Z "_s + shape.fill;
    return shape;
}

} // namespace vorlane::editor_tabs
