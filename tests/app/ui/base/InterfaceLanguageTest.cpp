#include "app/ui/base/InterfaceLanguage.h"
#include "app/ui/settings/UiLanguage.h"
#include "app/ui/settings/UiLanguageProvider.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>

using namespace vorlane;
using namespace Qt::StringLiterals;

namespace {

class CountingProvider final : public InterfaceLanguageProvider {
public:
    QString currentLanguage() const override { return ++calls % 2 ? u"ja"_s : u"zh"_s; }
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
