/*
 * Runs TimelineModel against the timeline surface of a real editor session and checks what it
 * sends and what it reports back. The model reaches the surface through a pointer slot, so a null
 * slot stands for a missing surface. Commands are counted through the surface's own token
 * sequence: the test takes a token, lets the model act, then takes another and looks at the gap.
 * Signal spies cover the tab and label notifications.
 */
#include "app/ui/workbench/TimelineModel.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/TimelineSurface.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/LocaleService.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// The runtime the editor runs with: a real session publishing its timeline surface.
class TimelineModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(u"Vorlane"_s);
        session = runtime::makeEditorSession(services);
        session->setQuickShellActive(true);
        // The tests dereference this pointer without further checks, so a session that published
        // no surface has to stop them here.
        ASSERT_NE(services.timelineSurface, nullptr);
    }

    // How many tokens the model took since `before`: the surface issues them in sequence.
    quint64 tokensTakenSince(quint64 before)
    {
        // Measuring uses up a token itself, hence the minus one: with before = 10, one model
        // command takes 11, this call gets 12, and 12 - 10 - 1 = 1. A new baseline is needed
        // before the next measurement.
        return services.timelineSurface->issueCommandToken().sequence - before - 1;
    }

    ApplicationServices services;
    // Declared after services so that it is destroyed first, while the services it was built from
    // still exist.
    std::unique_ptr<Session> session;
};

} // namespace

TEST_F(TimelineModelTest, TabChangesAreFilteredThenNormalisedByTheSurface)
{
    TimelineModel model(&services.shell, &services.timelineSurface);
    QSignalSpy tabs(&model, &TimelineModel::tabsChanged);
    EXPECT_EQ(model.stateBridge(), services.timelineSurface->stateBridge());

    quint64 sequence = services.timelineSurface->issueCommandToken().sequence;
    model.setCurrentTabId(u" Validation "_s); // sent as it is; the surface trims and lower-cases
    // One token shows that the padded, mixed-case id was forwarded once. The tidy form read back
    // below comes from the surface.
    EXPECT_EQ(tokensTakenSince(sequence), 1u);
    EXPECT_EQ(model.currentTabId(), u"validation"_s);
    EXPECT_GE(tabs.count(), 1);

    const struct {
        const char* name;
        QString id;
    } ignored[] = { { "blank", u"   "_s }, { "empty", QString() }, { "already current", u"validation"_s } };
    // These ids must be stopped in the model: no token taken, no signal, and the current tab left
    // as it was.
    for (const auto& c : ignored) {
        sequence = services.timelineSurface->issueCommandToken().sequence;
        const int before = int(tabs.count());
        model.setCurrentTabId(c.id);
        EXPECT_EQ(tokensTakenSince(sequence), 0u) << c.name;
        EXPECT_EQ(tabs.count(), before) << c.name;
        EXPECT_EQ(model.currentTabId(), u"validation"_s) << c.name;
    }

    // Every presentation change is one tabs change, whether or not a tab moved.
    tabs.clear();
    emit services.shell.presentationChanged();
    emit services.shell.presentationChanged();
    EXPECT_EQ(tabs.count(), 2);
}

TEST_F(TimelineModelTest, EveryCommandTakesAFreshToken)
{
    TimelineModel model(&services.shell, &services.timelineSurface);
    const quint64 sequence = services.timelineSurface->issueCommandToken().sequence;
    model.surfaceReady();
    model.headerNavigate(1.5);
    model.wheelNavigate(2.0);
    model.centerNavigate(0.5);
    model.dragStarted();
    model.dragFinished(1.0);
    model.userInteractionStarted();
    model.followPreviewToggled(false);
    // Eight calls above, eight tokens: neither the notifications such as surfaceReady nor the
    // navigation calls share one.
    EXPECT_EQ(tokensTakenSince(sequence), 8u);
}

TEST_F(TimelineModelTest, WithoutASurfaceEverythingReadsDefaults)
{
    // The slot itself is valid and holds null, which is the case the model has to handle on each
    // read and command.
    TimelineSurface* empty = nullptr;
    TimelineModel model(&services.shell, &empty);
    EXPECT_EQ(model.stateBridge(), nullptr);
    EXPECT_EQ(model.currentTabId(), QString());
    EXPECT_FALSE(model.panelVisible());
    EXPECT_FALSE(model.timelineTabVisible());
    EXPECT_FALSE(model.validationTabVisible());
    EXPECT_FALSE(model.muriTabVisible());
    // The count comes from the fixture's real surface, which this model was not given, so zero
    // shows that the commands went nowhere.
    const quint64 sequence = services.timelineSurface->issueCommandToken().sequence;
    model.setCurrentTabId(u"muri"_s);
    model.headerNavigate(3.0);
    model.followPreviewToggled(true);
    EXPECT_EQ(tokensTakenSince(sequence), 0u);
    // Labels come from the language service, so they are there even without a surface.
    EXPECT_FALSE(model.timelineTabLabel().isEmpty());
}

TEST_F(TimelineModelTest, LabelsFollowTheLanguage)
{
    TimelineModel model(&services.shell, &services.timelineSurface);
    QSignalSpy labels(&model, &TimelineModel::localeLabelsChanged);
    LocaleService::instance()->setLanguage(u"en"_s);
    EXPECT_EQ(model.timelineTabLabel(), u"Timeline"_s);
    EXPECT_EQ(model.validationTabLabel(), u"Syntax"_s);
    EXPECT_EQ(model.muriTabLabel(), u"Muri"_s);
    EXPECT_EQ(model.followCodeLabel(), u"Follow Code"_s);
    LocaleService::instance()->setLanguage(u"ja"_s);
    // At least one notification for each of the two language switches. More are accepted.
    EXPECT_GE(labels.count(), 2);
    EXPECT_NE(model.timelineTabLabel(), u"Timeline"_s);
    EXPECT_FALSE(model.timelineTabLabel().isEmpty());
}
