/*
 * Checks which font family is picked for a language and how the open top-level windows are
 * described in one line of text. The choice works on a list handed to it, so its rows do not
 * depend on installed fonts. The other tests use the application's own font and window list, which
 * the whole process shares.
 */
#include "app/entry/TopLevelWindows.h"
#include "app/entry/UiFont.h"

#include "support/QStringPrinting.h"

#include <QFont>
#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

using namespace vorlane::app::entry;

TEST(UiFontChoice, FirstInstalledCandidateOfTheLanguage)
{
    struct Case {
        const char* language;
        QStringList installed;
        const char* expected;
    };
    // The order of the candidates decides, not that of the installed list: Meiryo comes first for
    // ja_JP, yet Meiryo UI is chosen. The language is matched with its case, so "ZH" finds
    // nothing.
    const Case cases[] = {
        { "zh_TW", { QStringLiteral("noto sans cjk sc"), QStringLiteral("PingFang SC") }, "PingFang SC" },
        { "zh_CN", { QStringLiteral("DejaVu Sans"), QStringLiteral("noto sans cjk sc") }, "noto sans cjk sc" },
        { "ja_JP", { QStringLiteral("Meiryo"), QStringLiteral("Meiryo UI") }, "Meiryo UI" },
        { "ja", { QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans CJK SC") }, "Noto Sans CJK JP" },
        { "zh_CN", { QStringLiteral("DejaVu Sans") }, "" },
        { "en_US", { QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Meiryo") }, "" },
        { "ZH", { QStringLiteral("Noto Sans CJK SC") }, "" },
        { "", { QStringLiteral("Noto Sans CJK SC") }, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseUiFontFamily(QString::fromUtf8(c.language), c.installed), QString::fromUtf8(c.expected))
            << c.language;
}

TEST(UiFontChoice, EnglishLeavesTheApplicationFont)
{
    const QFont before = QGuiApplication::font();
    EXPECT_EQ(applyUiFont(QStringLiteral("en_US")), QString());
    EXPECT_EQ(QGuiApplication::font(), before);
}

TEST(TopLevelWindowsDescription, ClassVisibilityAndTrimmedTitle)
{
    // No other window may exist at this point, or the count of two below would not hold.
    EXPECT_EQ(describeTopLevelWindows(), QString());
    QWindow shown;
    shown.setTitle(QStringLiteral("  Main  "));
    shown.show();
    QWindow hidden;
    hidden.setTitle(QStringLiteral("   "));
    const QString text = describeTopLevelWindows();
    const QStringList parts = text.split(QLatin1String("; "));
    ASSERT_EQ(parts.size(), 2) << text.toStdString();
    // Looks for each part anywhere in the list, so the test does not depend on the order of the
    // windows.
    EXPECT_TRUE(parts.contains(QStringLiteral("QWindow(vis=1 title=Main)"))) << text.toStdString();
    EXPECT_TRUE(parts.contains(QStringLiteral("QWindow(vis=0 title=(empty))"))) << text.toStdString();
}
