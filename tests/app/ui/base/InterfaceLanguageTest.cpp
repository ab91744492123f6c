/*
 * Checks the hook through which code asks for the interface's language, first with a counting
 * provider, then with the one installed at start-up. The installed provider is process-wide state
 * and is asked anew at each call, so a change in the environment or the preferences shows without
 * another install. The last test follows the same path into the text of a timeline marker's
 * tooltip.
 */
#include "app/ui/base/InterfaceLanguage.h"
#include "app/ui/settings/UiLanguage.h"
#include "app/ui/settings/UiLanguageProvider.h"
#include "support/QStringPrinting.h"
#include "timeline/TimelineValidationMarkers.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>

using namespace vorlane;
using namespace Qt::StringLiterals;

namespace {

class CountingProvider final : public InterfaceLanguageProvider {
public:
    // The parity of the count picks the answer: call 1 gives "ja", call 2 "zh", call 3 "ja" again.
    // A cached answer would therefore show up as a repeated "ja".
    QString currentLanguage() const override { return ++calls % 2 ? u"ja"_s : u"zh"_s; }
    // Mutable because the query is const, atomic because the test also asks from a worker thread.
    mutable std::atomic<int> calls { 0 };
};

} // namespace

TEST(InterfaceLanguage, EmptyUntilInstalledThenAskedAtEachCall)
{
    EXPECT_EQ(currentInterfaceLanguage(), QString());
    CountingProvider provider;
    EXPECT_EQ(installInterfaceLanguageProvider(&provider), &provider);
    EXPECT_EQ(currentInterfaceLanguage(), u"ja"_s);
    EXPECT_EQ(currentInterfaceLanguage(), u"zh"_s);
    // Any thread may ask.
    EXPECT_FALSE(QtConcurrent::run([] { return currentInterfaceLanguage(); }).result().isEmpty());
    EXPECT_EQ(provider.calls.load(), 3);
    // The provider lives on this stack frame, so the hook has to let go of it before the test
    // returns.
    installInterfaceLanguageProvider(nullptr);
    EXPECT_EQ(currentInterfaceLanguage(), QString());
}

TEST(InterfaceLanguage, StartupProviderFollowsTheLanguageInForce)
{
    qputenv("VORLANE_LANG", "ja");
    app_preferences::installEffectiveUiLanguageProvider();
    EXPECT_EQ(currentInterfaceLanguage(), app_preferences::effectiveUiLanguage());
    EXPECT_TRUE(currentInterfaceLanguage().startsWith(u"ja"_s));
    qputenv("VORLANE_LANG", "zh_CN");
    EXPECT_TRUE(currentInterfaceLanguage().startsWith(u"zh"_s));
    qunsetenv("VORLANE_LANG");
    ASSERT_TRUE(app_preferences::setPreferredUiLanguage(u"en"_s));
    EXPECT_EQ(currentInterfaceLanguage(), u"en"_s);
}

// The timeline's marker tooltips ask the hook that start-up installs: with the
// interface in Japanese or Chinese, a finding's sentence is in that language.
TEST(InterfaceLanguage, TimelineMarkerTooltipsSpeakTheInterfaceLanguage)
{
    runtime::ValidationMarker marker;
    marker.kind = muri::SlideHeadTap;
    marker.textCode = muri::StartEarlyJudgesFollowingTap;
    marker.line = 3;
    marker.column = 5;
    marker.text.setPiece(muri::MuriFindingText::Subject, u"1-5");
    marker.text.setPiece(muri::MuriFindingText::Gap, u"12 ms");
    const timeline::ValidationMarkerTable table({ marker });
    const quint64 key = timeline::validationMarkerKey(3, 5);
    // Drops the tooltip's first line and keeps the rest. The table is built once, before the
    // language changes, so the sentence must be rendered at each call.
    const auto detail = [&] { return table.tooltip(key).section(u'\n', 1); };

    app_preferences::installEffectiveUiLanguageProvider();
    const struct {
        const char* language;
        QString detail;
    } cases[] = {
        { "ja", u"1-5 が始動し、後続の tap を早入力判定します（間隔 12 ms）。"_s },
        { "zh_CN", u"1-5 启动，会提前判定后续 tap，间隔 12 ms。"_s },
        { "en", u"1-5 start will early-judge a following tap, gap 12 ms."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        qputenv("VORLANE_LANG", c.language);
        EXPECT_EQ(detail(), c.detail);
    }
    qunsetenv("VORLANE_LANG");
}
