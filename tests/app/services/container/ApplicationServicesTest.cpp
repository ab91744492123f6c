/*
 * Runs the service container as a whole: how its members start out, how a chart loaded into the
 * workspace leads to an analysis snapshot, and how a language change reaches the members that show
 * text. Analysis results arrive later than the load, so the tests spin the event loop with a
 * timeout before reading a snapshot. For a language change they first alter the source of the
 * words or of the locale and then call retranslate(), which has to update requests, progress and
 * analysis together.
 */
#include "app/services/ApplicationServices.h"

#include "../TableTranslator.h"
#include "support/ScopedEnv.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::ApplicationServices;

TEST(ApplicationServices, ReportLocaleFromLanguageToken)
{
    using L = SimaiValidationLocale;
    // Matching is exact in case: "ZH" and "Ja" fall back to English, just as the empty token and
    // "system" do.
    const QList<QPair<QString, L>> cases {
        { u"zh"_s, L::Chinese },
        { u"zh_CN"_s, L::Chinese },
        { u"ja"_s, L::Japanese },
        { u"ja_JP"_s, L::Japanese },
        { u"en"_s, L::English },
        { u"ZH"_s, L::English },
        { u"Ja"_s, L::English },
        { u""_s, L::English },
        { u"system"_s, L::English },
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ(vorlane::validationLocaleForLanguageToken(token), expected) << qPrintable(token);
}

TEST(ApplicationServices, MembersAreParentedAndSlotsStartEmpty)
{
    ApplicationServices services;
    EXPECT_EQ(services.parent(), nullptr);
    // The element type is spelled out because the members are of different classes, from which no
    // common pointer type could be deduced.
    for (QObject* member :
        std::initializer_list<QObject*> { &services.workspace, &services.analysis, &services.editorSync,
            &services.uiRequests, &services.jobProgress, &services.previewAppearance, &services.shell })
        EXPECT_EQ(member->parent(), &services);
    EXPECT_EQ(services.exportEngine, nullptr);
    EXPECT_EQ(services.previewSurface, nullptr);
    EXPECT_EQ(services.documentBridge, nullptr);
    EXPECT_EQ(services.exportSessionObject, nullptr);
    EXPECT_EQ(services.netService, nullptr);
    EXPECT_FALSE(bool(services.exportPageFactory));
    EXPECT_EQ(services.validationLocale, vorlane::validationLocaleForUiLanguage());
    // The container and its analysis each hold a locale, and the two must agree from construction
    // on.
    EXPECT_EQ(services.analysis.validationLocale(), services.validationLocale);
}

TEST(ApplicationServices, AnalysisFollowsTheWorkspace)
{
    ApplicationServices services;
    services.workspace.loadDocument(
        u"&title=T\n&inote_5=1,2,E\n"_s, QString(), 0, vorlane::ChartDocumentOrigin::LocalFile);
    // Read straight after the load, so the comparison below ties the snapshot to this document and
    // not to an earlier workspace state.
    const quint64 revision = services.workspace.state().revision;
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.analysis.snapshot().analysisReady; }, 5000));
    EXPECT_EQ(services.analysis.snapshot().revision, revision);
    services.analysis.shutdown();
}

TEST(ApplicationServices, LanguageChangeReachesRequestsProgressAndAnalysis)
{
    ApplicationServices services;
    // Title and task are given as translation keys, not finished words, so they can be looked up
    // again later. The spies are created after both calls and therefore count only what
    // retranslate() causes.
    services.uiRequests.requestConfirmation(
        vorlane::LocalizedText::translated("test.ask"), u"x"_s, u"Go"_s, [](bool) {});
    services.jobProgress.begin(vorlane::LocalizedText::translated("test.task"), u"l"_s, false);
    QSignalSpy noticeUpdated(&services.uiRequests, &vorlane::UiRequestService::noticeUpdated);
    QSignalSpy progressChanged(&services.jobProgress, &vorlane::JobProgressService::changed);

    vorlane::test::ScopedTranslations ja({ { u"test.ask"_s, u"続けますか"_s }, { u"test.task"_s, u"書き出し"_s } });
    services.retranslate();
    ASSERT_EQ(noticeUpdated.count(), 1);
    // The second signal argument is a map that carries the notice's title already translated.
    EXPECT_EQ(noticeUpdated.at(0).at(1).toMap().value(u"title"_s).toString(), u"続けますか"_s);
    EXPECT_EQ(progressChanged.count(), 1);
    EXPECT_EQ(services.jobProgress.title(), u"書き出し"_s);
    EXPECT_EQ(services.validationLocale, vorlane::validationLocaleForUiLanguage());
    EXPECT_EQ(services.analysis.validationLocale(), services.validationLocale);
}

namespace {

// The displayed texts of the container's report once its first analysis is in.
QStringList reportTexts(ApplicationServices& services)
{
    const bool ready = QTest::qWaitFor([&] { return services.analysis.snapshot().reportReady; }, 5000);
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // After a timeout the helper records the failure and still returns the issues it finds.
    EXPECT_TRUE(ready);
    QStringList texts;
    for (const SimaiValidationIssue& issue : services.analysis.snapshot().report.issues)
        texts << issue.displayText;
    return texts;
}

} // namespace

TEST(ApplicationServices, ALanguageChangeRewordsTheReportInTheNewLanguage)
{
    const QString chart = u"&title=T\n&inote_5=1,Z,9,E\n"_s;
    // Has to be set before the container is built, because the locale is checked right after
    // construction.
    vorlane::test::ScopedEnv english("VORLANE_LANG", QByteArray("en"));
    ApplicationServices services;
    ASSERT_EQ(services.validationLocale, SimaiValidationLocale::English);
    services.workspace.loadDocument(chart, QString(), 5, vorlane::ChartDocumentOrigin::LocalFile);
    const QStringList inEnglish = reportTexts(services);
    ASSERT_FALSE(inEnglish.isEmpty()) << "the chart has syntax findings";

    // Both retranslate() and the construction of the second container below depend on this new
    // value.
    qputenv("VORLANE_LANG", "ja");
    services.retranslate();
    EXPECT_EQ(services.validationLocale, SimaiValidationLocale::Japanese);
    EXPECT_EQ(services.analysis.validationLocale(), SimaiValidationLocale::Japanese);
    // Checked without waiting: the snapshot must already be in Japanese when retranslate()
    // returns.
    EXPECT_EQ(services.analysis.snapshot().validationLocale, SimaiValidationLocale::Japanese);

    // Worded as a container started in Japanese words the same chart.
    ApplicationServices japanese;
    japanese.workspace.loadDocument(chart, QString(), 5, vorlane::ChartDocumentOrigin::LocalFile);
    const QStringList inJapanese = reportTexts(japanese);
    QStringList shown;
    for (const SimaiValidationIssue& issue : services.analysis.snapshot().report.issues)
        shown << issue.displayText;
    EXPECT_EQ(shown, inJapanese);
    // Guards the comparison above, which would also hold if both languages produced the same
    // words.
    EXPECT_NE(shown, inEnglish);
    services.analysis.shutdown();
    japanese.analysis.shutdown();
}
