/*
 * Tests the language service end to end: choosing a translation file, loading it, storing the
 * user's choice, and telling listeners and QML engines about a switch. The service is one shared
 * instance, so each test starts from English with no environment override. loadLanguage() changes
 * texts silently, setLanguage() also stores the choice and emits languageChanged, and the tests
 * rely on that difference.
 */
#include "app/ui/settings/LocaleService.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/settings/UiLanguage.h"

#include "support/TestSupport.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
namespace prefs = vorlane::app_preferences;
using vorlane::LocaleService;

namespace {

// Reads the document anew on each call, so it shows what was really saved and not what the service
// remembers. A missing key gives an empty string.
QString storedLanguage()
{
    return prefs::readPreferencesDocument().value("ui"_L1).toObject().value("language"_L1).toString();
}

class LocaleServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An override left in the environment would win over the languages the tests choose.
        qunsetenv("VORLANE_LANG");
        // Undoes whatever language the previous test left in the shared instance.
        ASSERT_TRUE(service->loadLanguage(u"en"_s));
    }
    void TearDown() override { qunsetenv("VORLANE_LANG"); }

    LocaleService* service = LocaleService::instance();
};

TEST_F(LocaleServiceTest, TranslationFileFollowsTheTokenPrefix)
{
    // The first letters decide: "zh_hans" starts with "zh" and gets the Chinese file. "system" and
    // the upper-case "ZH" match no prefix and get English, so callers must lower the case first,
    // as setLanguage() does.
    EXPECT_EQ(LocaleService::translationFileForLanguage(u"zh_hans"_s), u":/i18n/zh_CN.qm"_s);
    EXPECT_EQ(LocaleService::translationFileForLanguage(u"ja"_s), u":/i18n/ja_JP.qm"_s);
    EXPECT_EQ(LocaleService::translationFileForLanguage(u"system"_s), u":/i18n/en_US.qm"_s);
    EXPECT_EQ(LocaleService::translationFileForLanguage(u"ZH"_s), u":/i18n/en_US.qm"_s);
}

// Every id of the English file has a text (not its id) in all three translations.
TEST_F(LocaleServiceTest, EveryTranslationHoldsEveryId)
{
    // Takes the ids from the source file in the project folder, so a newly added id is checked
    // without touching this test.
    const QString english = QString::fromUtf8(
        vorlane::test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/resources/i18n/en_US.ts")));
    QStringList ids;
    const QRegularExpression idPattern(u"<message id=\"([^\"]+)\">"_s);
    for (auto it = idPattern.globalMatch(english); it.hasNext();)
        ids.append(it.next().captured(1));
    // With no ids the loops below would pass without checking anything.
    ASSERT_FALSE(ids.isEmpty());

    for (const QString& token : { u"en"_s, u"ja"_s, u"zh"_s }) {
        SCOPED_TRACE(token.toStdString());
        ASSERT_TRUE(service->loadLanguage(token));
        EXPECT_EQ(service->currentLanguage(), token);
        for (const QString& id : ids) {
            const QString text = qtTrId(id.toUtf8().constData());
            // qtTrId() returns the id itself when no translation is found, so a text equal to its
            // id counts as missing.
            EXPECT_FALSE(text.isEmpty() || text == id) << id.toStdString();
        }
    }
}

TEST_F(LocaleServiceTest, LoadingSwitchesTextsWithoutAnnouncing)
{
    QSignalSpy changed(service, &LocaleService::languageChanged);
    EXPECT_EQ(qtTrId("dialog.preferences.language.system"), u"Follow System"_s);
    ASSERT_TRUE(service->loadLanguage(u"ja_jp"_s));
    // The longer token "ja_jp" is reduced to the short name of the loaded language.
    EXPECT_EQ(service->currentLanguage(), u"ja"_s);
    EXPECT_EQ(qtTrId("dialog.preferences.language.system"), u"システムに従う"_s);
    ASSERT_TRUE(service->loadLanguage(u"zh"_s));
    EXPECT_EQ(qtTrId("dialog.render_settings.audio.intro"), u"导出片头"_s);
    // Three texts in two switches, yet no signal: loading alone leaves it to the caller to
    // announce the change.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(LocaleServiceTest, UserChoiceIsStoredAndTakesEffectAtOnce)
{
    QSignalSpy changed(service, &LocaleService::languageChanged);
    // Blanks are trimmed, letters lowered and hyphens turned into underscores, so " ZH-Hans-CN "
    // is stored as zh_hans_cn, while the signal carries the short "zh".
    service->setLanguage(u" ZH-Hans-CN "_s);
    EXPECT_EQ(storedLanguage(), u"zh_hans_cn"_s);
    EXPECT_EQ(prefs::preferredUiLanguage(), u"zh_hans_cn"_s);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), u"zh"_s);

    const QList<prefs::UiLanguageOption> options = prefs::uiLanguageOptions();
    ASSERT_EQ(options.size(), 4);
    QStringList tokens;
    for (const prefs::UiLanguageOption& option : options)
        tokens.append(option.token);
    EXPECT_EQ(tokens, QStringList({ u"system"_s, u"en"_s, u"zh"_s, u"ja"_s }));
    // The labels are translated too: the Japanese entry, at index 3, now reads in Chinese.
    EXPECT_EQ(options[3].label, u"日语"_s);

    // Blank choices change nothing.
    service->setLanguage(u"   "_s);
    // A blank string passed here is ignored, unlike the empty one given to
    // setPreferredUiLanguage() further down, which stores "system".
    EXPECT_EQ(storedLanguage(), u"zh_hans_cn"_s);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LocaleServiceTest, EnvironmentOverrideStillWinsOverTheChoice)
{
    QSignalSpy changed(service, &LocaleService::languageChanged);
    qputenv("VORLANE_LANG", "ja");
    service->setLanguage(u"en"_s);
    // The choice is saved although the override keeps it from taking effect; the signal reports
    // the language really in use, "ja".
    EXPECT_EQ(storedLanguage(), u"en"_s);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), u"ja"_s);
    EXPECT_EQ(qtTrId("dialog.preferences.language.english"), u"英語"_s);

    // "system" in the environment means the English files, whatever the choice.
    qputenv("VORLANE_LANG", "system");
    service->setLanguage(u"ja"_s);
    EXPECT_EQ(changed.count(), 2);
    // The signal passes on the token "system", whereas currentLanguage() names the loaded files,
    // "en".
    EXPECT_EQ(changed.at(1).at(0).toString(), u"system"_s);
    EXPECT_EQ(service->currentLanguage(), u"en"_s);
    EXPECT_EQ(qtTrId("dialog.preferences.language.english"), u"English"_s);
}

TEST_F(LocaleServiceTest, SettingTheLanguageKeepsOtherKeys)
{
    QJsonObject document = prefs::readPreferencesDocument();
    QJsonObject ui = document.value("ui"_L1).toObject();
    ui.insert("sidebar_width"_L1, 312);
    document.insert("ui"_L1, ui);
    document.insert("updates"_L1, QJsonObject { { "skipped_version"_L1, u"3.1"_s } });
    // Puts one foreign key beside the language inside "ui" and one in another section, so a writer
    // that replaced either object would be caught.
    ASSERT_TRUE(prefs::writePreferencesDocument(document));

    // An empty language is saved as "system".
    ASSERT_TRUE(prefs::setPreferredUiLanguage(QString()));
    const QJsonObject after = prefs::readPreferencesDocument();
    EXPECT_EQ(storedLanguage(), u"system"_s);
    EXPECT_EQ(after.value("ui"_L1).toObject().value("sidebar_width"_L1).toInt(), 312);
    EXPECT_EQ(after.value("updates"_L1).toObject().value("skipped_version"_L1).toString(), u"3.1"_s);
}

TEST_F(LocaleServiceTest, ReinstallAnnouncesAndRemoveFallsBackToIds)
{
    ASSERT_TRUE(service->loadLanguage(u"ja"_s));
    QSignalSpy changed(service, &LocaleService::languageChanged);
    service->reinstallTranslator();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), u"ja"_s);
    EXPECT_EQ(qtTrId("dialog.preferences.language.japanese"), u"日本語"_s);

    service->removeTranslator();
    // With no translator installed the id itself comes back.
    EXPECT_EQ(qtTrId("dialog.preferences.language.japanese"), u"dialog.preferences.language.japanese"_s);
    service->reinstallTranslator();
    // Once the translator is removed there is nothing to reinstall, so the second call announces
    // nothing.
    EXPECT_EQ(changed.count(), 1);
}

// Uses setLanguage() because the retranslation hangs on the signal, which loadLanguage() does not
// send.
TEST_F(LocaleServiceTest, QmlTextsFollowASwitchOncePerEngine)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The label counts its own evaluations. The counter is a plain JavaScript object whose members
    // send no change signals, so raising it does not make the binding run again.
    component.setData(R"(import QtQml
QtObject {
    property var counter: ({ evaluations: 0 })
    property string label: { counter.evaluations += 1; return qsTrId("dialog.preferences.language.chinese") }
})",
        QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // Declared after the engine and therefore destroyed before it.
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("label").toString(), u"Simplified Chinese"_s);

    // Connected twice on purpose: the second call must not add another retranslation.
    LocaleService::connectEngineRetranslate(service, &engine);
    LocaleService::connectEngineRetranslate(service, &engine);
    // A JavaScript object held in a var property reaches C++ as a QJSValue.
    const auto evaluations
        = [&item] { return qvariant_cast<QJSValue>(item->property("counter")).property(u"evaluations"_s).toInt(); };
    const int before = evaluations();

    service->setLanguage(u"ja"_s);
    EXPECT_EQ(item->property("label").toString(), u"簡体字中国語"_s);
    // Exactly one more evaluation; with two live connections it would be two.
    EXPECT_EQ(evaluations(), before + 1);
}

} // namespace
