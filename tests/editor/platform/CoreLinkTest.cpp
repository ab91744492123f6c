/*
 * Refreshes a ViewStyle against a Surface_impl on a one-pixel image, then compares the font and
 * line metrics it arrives at with those Qt gives for the same font on the same image.
 */
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/Surface_impl.h"

#include <array>
#include <map>
#include <set>

#include "Indicator.h"
#include "LineMarker.h"
#include "Position.h"
#include "Style.h"
#include "UniqueString.h"
#include "ViewStyle.h"
#include "XPM.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Scintilla::Internal;

// The core's view style realises its fonts and metrics through this layer.
TEST(CoreThroughPlatform, ViewStyleRealisesFontsAndMetrics)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Surface_impl surface;
    surface.InitPainter(1, &painter);
    surface.set_painting_suppressed(true);

    ViewStyle vs;
    vs.Refresh(surface, 8);

    const QFont* qfont = qfont_of(vs.styles[StyleDefault].font.get());
    ASSERT_NE(qfont, nullptr);
    EXPECT_EQ(qfont->family(), fixed_font_family());
    EXPECT_DOUBLE_EQ(qfont->pointSizeF(), Platform::DefaultFontSize());

    const QFontMetricsF metrics(*qfont, &image);
    EXPECT_EQ(vs.maxAscent, std::floor(metrics.ascent()));
    // The extra 1 comes from the surface's descent and is added before rounding down: a Qt descent
    // of 3.2 gives floor(4.2) = 4, which lineHeight then includes.
    EXPECT_EQ(vs.maxDescent, std::floor(metrics.descent() + 1));
    EXPECT_EQ(vs.lineHeight, static_cast<int>(vs.maxAscent + vs.maxDescent));
    EXPECT_DOUBLE_EQ(vs.spaceWidth, metrics.horizontalAdvance(QLatin1Char(' ')));
}
