#include "core/chart/analysis/internal/TextAppend.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <random>

namespace internal = vorlane::muri::internal;

namespace {

QString viaArg(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', 6);
}

QString viaAppend(double value)
{
    QString out;
    internal::appendSeconds(out, value);
    return out;
}

} // namespace

// Keys write times as QString::arg does with 'f' and six decimals, which rounds
// an exact half away from zero: every k/128 with k odd is such a tie.
TEST(TextAppend, SecondsMatchArgIncludingExactTies)
{
    QList<double> values;
    for (int k = -2048; k <= 2048; ++k) {
        values.append(k / 128.0);
        values.append(k / 256.0);
        values.append(90000.0 + k / 128.0);
    }
    for (double big : { 1e6 + 1.0 / 128, 123456789.0078125, -9999999.9921875, 4.5e12 + 0.5078125 })
        values.append(big);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-500.0, 500.0);
    for (int i = 0; i < 2000; ++i)
        values.append(spread(random));
    for (double value : values)
        ASSERT_EQ(viaAppend(value), viaArg(value)) << "value " << value;
    EXPECT_EQ(viaAppend(0.3515625), QStringLiteral("0.351563"));
    EXPECT_EQ(viaAppend(3.1640625), QStringLiteral("3.164063"));
    EXPECT_EQ(viaAppend(-0.3515625), QStringLiteral("-0.351563"));
    EXPECT_EQ(viaAppend(9.9999995), viaArg(9.9999995));
}
