/*
 * Checks that the icon resource resolves without a setup call and that the chart pattern captures
 * the names of properties that open a line.
 */
#include "common/SharedConstants.h"

#include <QFile>
#include <QIcon>
#include <QImage>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vorlane::shared;

// Registered at load: no initialisation call is made anywhere in this test.
TEST(StaticRegistration, ApplicationIconResolvesBeforeUse)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/icons/app.png")));
    const QImage image(QStringLiteral(":/icons/app.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    EXPECT_FALSE(QIcon(QStringLiteral(":/icons/app.png")).isNull());
}

TEST(ChartPropertyLinePattern, FindsKeysAtLineStarts)
{
    // Leading spaces and a tab are allowed, so lv_5 matches. inote_1 follows other text on its
    // line and &=x has an empty key, so neither is captured.
    const QString chart = QStringLiteral("&title=Song\n  \t&lv_5=13+\r\nnote &inote_1=1,\n&=x\n&first=0.5\n");
    QStringList keys;
    auto it = chartPropertyLinePattern.globalMatch(chart);
    while (it.hasNext())
        keys.append(it.next().captured(1));
    EXPECT_EQ(keys, (QStringList { QStringLiteral("title"), QStringLiteral("lv_5"), QStringLiteral("first") }));
    EXPECT_FALSE(chartPropertyLinePattern.match(QStringLiteral("\n\n&ti\ntle=1")).hasMatch())
        << "a key never spans lines";
}
