/*
 * Checks the state of a progress display that shows one task at a time, and the signals it sends.
 * begin() replaces whatever is shown and returns a token; finish() counts only with the token of
 * the task still showing. The tests use signal counts to tell a real change from a call that
 * leaves the display as it was.
 */
#include "app/services/progress/JobProgressService.h"

#include "../TableTranslator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::JobProgressService;
using vorlane::LocalizedText;

TEST(JobProgressService, ProgressClampsAndSkipsUnchangedRenderings)
{
    JobProgressService progress;
    QSignalSpy changed(&progress, &JobProgressService::changed);
    // Without a begin() there is no task to update, so the call is dropped without a signal.
    progress.setProgress(50, u"ignored"_s); // nothing shown
    EXPECT_EQ(changed.count(), 0);

    const qulonglong token
        = progress.begin(u"Export"_s, u"Starting"_s, true, JobProgressService::ChartExport, JobProgressService::Toast);
    EXPECT_EQ(token, 1u);
    EXPECT_TRUE(progress.active());
    EXPECT_TRUE(progress.chartExport());
    EXPECT_TRUE(progress.toastPresentation());
    EXPECT_EQ(progress.percent(), 0);
    EXPECT_EQ(changed.count(), 1);

    struct Step {
        int percent;
        QString label;
        int expectedPercent;
        bool emits;
    };
    // Each step starts from the state the one before it left, so their order matters. 150 is cut
    // to 100 and -3 is raised to 0; the third step then changes nothing and stays silent, while a
    // new label alone is enough for a signal.
    const QList<Step> steps {
        { 150, u"Frames"_s, 100, true },
        { -3, u"Frames"_s, 0, true },
        { 0, u"Frames"_s, 0, false },
        { 0, u"Audio"_s, 0, true },
        { 40, u"Audio"_s, 40, true },
    };
    for (const Step& step : steps) {
        const int before = int(changed.count());
        progress.setProgress(step.percent, step.label);
        EXPECT_EQ(progress.percent(), step.expectedPercent) << step.percent;
        EXPECT_EQ(changed.count() - before, step.emits ? 1 : 0) << step.percent;
    }

    // Same percent and label while indeterminate switches back to determinate.
    progress.setIndeterminate(u"Audio"_s);
    EXPECT_TRUE(progress.indeterminate());
    // Switching to indeterminate keeps the last percentage, 40, for the way back.
    EXPECT_EQ(progress.percent(), 40);
    const int before = int(changed.count());
    // The text is joined from "Au" and "dio" but reads "Audio" like the one shown. What is
    // compared is the rendered text, not how it was put together.
    progress.setIndeterminate(LocalizedText(u"Au"_s) + u"dio"_s); // same rendering
    EXPECT_EQ(changed.count(), before);
    progress.setProgress(40, u"Audio"_s);
    EXPECT_FALSE(progress.indeterminate());
    // Percent and label are as before, but leaving the indeterminate mode is a change in itself
    // and must be signalled.
    EXPECT_EQ(changed.count(), before + 1);
}

TEST(JobProgressService, CancelOncePerRunAndOnlyWhenCancellable)
{
    JobProgressService progress;
    QSignalSpy cancels(&progress, &JobProgressService::cancellationRequested);
    // Neither this call, made while idle, nor the next, made during a task that cannot be
    // cancelled, may leave a request behind.
    progress.requestCancel();
    progress.begin(u"t"_s, u"l"_s, false);
    progress.requestCancel();
    EXPECT_EQ(cancels.count(), 0);
    EXPECT_FALSE(progress.cancelRequested());

    const qulonglong token = progress.begin(u"t"_s, u"l"_s, true);
    progress.requestCancel();
    progress.requestCancel();
    ASSERT_EQ(cancels.count(), 1);
    // The signal carries the token, so a listener can tell which run is to be cancelled.
    EXPECT_EQ(cancels.at(0).at(0).toULongLong(), token);
    EXPECT_TRUE(progress.cancelRequested());
    // A new run starts with no cancel request.
    progress.begin(u"t"_s, u"l"_s, true);
    EXPECT_FALSE(progress.cancelRequested());
}

TEST(JobProgressService, FinishEndsOnlyTheLiveTask)
{
    JobProgressService progress;
    QSignalSpy finished(&progress, &JobProgressService::finished);
    bool idleWhenFinished = false;
    // Reads the state from inside the signal: the display must already be idle and its title
    // cleared when listeners hear of the end.
    QObject::connect(&progress, &JobProgressService::finished, &progress,
        [&] { idleWhenFinished = !progress.active() && progress.title().isEmpty(); });

    const qulonglong first = progress.begin(u"First"_s, u"a"_s, true);
    const qulonglong second = progress.begin(u"Second"_s, u"b"_s, true, JobProgressService::ChartExport);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(finished.count(), 0); // replaced without finished

    // The replaced task finishing late must not hide the live one.
    progress.finish(first, u"done"_s);
    EXPECT_TRUE(progress.active());
    EXPECT_EQ(progress.title(), u"Second"_s);
    EXPECT_EQ(finished.count(), 0);

    progress.finish(second);
    ASSERT_EQ(finished.count(), 1);
    // Finishing without a text reports an empty string, next to the token of the finished task.
    EXPECT_EQ(finished.at(0), (QVariantList { QVariant::fromValue(second), u""_s }));
    EXPECT_TRUE(idleWhenFinished);
    EXPECT_FALSE(progress.chartExport());
    EXPECT_EQ(progress.token(), second); // the token keeps its value
    // The token still matches, but the task has ended, so a matching token alone does not bring a
    // second signal.
    progress.finish(second, u"again"_s);
    EXPECT_EQ(finished.count(), 1);
}

TEST(JobProgressService, TextsFollowTheLanguage)
{
    JobProgressService progress;
    QSignalSpy changed(&progress, &JobProgressService::changed);
    progress.retranslate(); // idle: nothing to re-read
    EXPECT_EQ(changed.count(), 0);
    const qulonglong token = progress.begin(
        LocalizedText::translated("test.export"), LocalizedText::translated("test.frame").arg(3), false);
    // No translation is installed yet, so the key itself is shown.
    EXPECT_EQ(progress.title(), u"test.export"_s);
    vorlane::test::ScopedTranslations zh({ { u"test.export"_s, u"导出"_s }, { u"test.frame"_s, u"第%1帧"_s } });
    progress.retranslate();
    // One signal from begin() and one from retranslate(); installing the translations sends none.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(progress.title(), u"导出"_s);
    // The argument 3 was kept with the key, so it is filled into the new pattern "第%1帧" as well.
    EXPECT_EQ(progress.label(), u"第3帧"_s);
    QSignalSpy finished(&progress, &JobProgressService::finished);
    progress.finish(token, LocalizedText::translated("test.export"));
    EXPECT_EQ(finished.at(0).at(1).toString(), u"导出"_s);
}
