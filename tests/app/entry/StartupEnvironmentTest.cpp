/*
 * Runs applyDebugOutputSwitches and applySceneGraphEnvironment over tables of environment settings
 * and compares the log switches, framework variables and message that result. A row puts its
 * variables in place through ScopedEnvironment, calls the function and is checked while that scope
 * is alive; the destructor then restores the environment before the next row. The log switches are
 * static members and outlive a row, so the first test resets them itself at its end.
 */
#include "app/entry/DebugOutputSwitches.h"
#include "app/entry/SceneGraphEnvironment.h"

#include "common/Logging.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vorlane::app::entry;
using vorlane::logging::LogSwitches;

namespace {

using EnvList = QList<std::pair<const char*, std::optional<QByteArray>>>;

// Sets the listed variables for one scope and restores them afterwards.
class ScopedEnvironment {
public:
    // Only the pointer to a name is kept, so the names must outlive this object; string literals
    // do.
    explicit ScopedEnvironment(const EnvList& values)
    {
        for (const auto& [name, value] : values) {
            // The optional keeps "unset" apart from "set but empty", so the destructor can bring
            // back exactly the state found here. The old value has to be read before set()
            // replaces it.
            saved_.append(
                { name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt });
            set(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        // Goes backwards because a name may be listed twice. With QSG_RENDER_LOOP listed first as
        // unset and then as "threaded", the first saved value is the original and the second is
        // "unset". Backwards, the original is written last and stays; forwards, the variable would
        // end up unset.
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it)
            set(it->first, it->second);
    }

private:
    static void set(const char* name, const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    EnvList saved_;
};

// The tables and currentSwitches() fill this by position, so a change in the order of the members
// has to be made in them too.
struct Switches {
    bool startupTiming, runtime, audio, exportOutput, previewProfile;
    bool operator==(const Switches&) const = default;
};

// Lets the test library print a failed comparison as five digits: with only audio off the text is
// 11011.
std::ostream& operator<<(std::ostream& out, const Switches& s)
{
    return out << s.startupTiming << s.runtime << s.audio << s.exportOutput << s.previewProfile;
}

Switches currentSwitches()
{
    // Takes a copy of the static switches as they are now, so it has to be called after
    // applyDebugOutputSwitches().
    return { LogSwitches::startupTiming, LogSwitches::runtimeDebugOutput, LogSwitches::audioDebugOutput,
        LogSwitches::exportDebugOutput, LogSwitches::previewProfileOutput };
}

} // namespace

TEST(DebugOutputSwitches, DebugModeAndDisablingVariables)
{
    struct Case {
        const char* name;
        bool debug;
        EnvList env;
        Switches expected;
    };
    // Disabling values are trimmed and compared without regard to case, so "  Yes  " turns audio
    // off, while "2" and an empty value leave their switches on. In the rows without debug mode
    // all five stay off.
    const Case cases[] = {
        { "off without debug", false, {}, { false, false, false, false, false } },
        { "a falsy disabling variable changes nothing without debug", false,
            { { "VORLANE_DISABLE_RUNTIME_DEBUG_OUTPUT", QByteArray("0") } }, { false, false, false, false, false } },
        { "all on with debug", true, {}, { true, true, true, true, true } },
        { "only audio off", true, { { "VORLANE_DISABLE_AUDIO_DEBUG_OUTPUT", QByteArray("  Yes  ") } },
            { true, true, false, true, true } },
        { "each variable its own switch", true,
            { { "VORLANE_DISABLE_STARTUP_TIMING", QByteArray("on") },
                { "VORLANE_DISABLE_EXPORT_DEBUG_OUTPUT", QByteArray("1") },
                { "VORLANE_DISABLE_PREVIEW_PROFILE_OUTPUT", QByteArray("true") } },
            { false, true, true, false, false } },
        { "non-truthy values do not disable", true,
            { { "VORLANE_DISABLE_RUNTIME_DEBUG_OUTPUT", QByteArray("2") },
                { "VORLANE_DISABLE_AUDIO_DEBUG_OUTPUT", QByteArray("") } },
            { true, true, true, true, true } },
    };
    for (const Case& c : cases) {
        // This needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // and the variables would be gone before the switches are worked out.
        const ScopedEnvironment env(c.env);
        // The switches are derived from debugMode and the environment, so both must be in place
        // before the call below.
        LogSwitches::debugMode = c.debug;
        applyDebugOutputSwitches();
        EXPECT_EQ(currentSwitches(), c.expected) << c.name;
    }
    // The scope of the last row has ended by now. Working the switches out again without debug
    // mode turns them off for tests that run later in this process.
    LogSwitches::debugMode = false;
    applyDebugOutputSwitches();
}

TEST(SceneGraphEnvironment, SwitchesAndFrameworkVariables)
{
    struct Case {
        const char* name;
        EnvList env;
        bool fullDisable;
        bool basicLoop;
        // For this field and the next, nullopt means that the call must leave the variable unset,
        // not merely empty.
        std::optional<QByteArray> renderLoop;
        std::optional<QByteArray> loggingRules;
        const char* message;
    };
    // forceBasicRenderLoop tells what was asked for, not which loop is used: with full disable and
    // QSG_RENDER_LOOP=threaded it is true, yet the variable and the message keep "threaded".
    const Case cases[] = {
        { "nothing set", {}, false, false, std::nullopt, std::nullopt,
            "qsg_full_disable=0 force_basic_render_loop=0 qsg_render_loop=(default)" },
        { "full disable forces basic", { { "VORLANE_PREVIEW_QSG_FULL_DISABLE", QByteArray("1") } }, true, true,
            QByteArray("basic"), std::nullopt, "qsg_full_disable=1 force_basic_render_loop=1 qsg_render_loop=basic" },
        { "user render loop stays",
            { { "VORLANE_PREVIEW_QSG_FULL_DISABLE", QByteArray("yes") },
                { "QSG_RENDER_LOOP", QByteArray("threaded") } },
            true, true, QByteArray("threaded"), std::nullopt,
            "qsg_full_disable=1 force_basic_render_loop=1 qsg_render_loop=threaded" },
        { "blank render loop counts as unset",
            { { "VORLANE_PREVIEW_FORCE_BASIC_RENDER_LOOP", QByteArray("on") },
                { "QSG_RENDER_LOOP", QByteArray("  ") } },
            false, true, QByteArray("basic"), std::nullopt,
            "qsg_full_disable=0 force_basic_render_loop=1 qsg_render_loop=basic" },
        { "render timing appends to rules",
            { { "VORLANE_PREVIEW_QSG_RENDER_TIMING", QByteArray("true") },
                { "QT_LOGGING_RULES", QByteArray("a.b=true") } },
            false, false, std::nullopt, QByteArray("a.b=true;qt.scenegraph.time.*=true"),
            "qsg_full_disable=0 force_basic_render_loop=0 qsg_render_loop=(default)" },
        { "render timing with rules ending in ;",
            { { "VORLANE_PREVIEW_QSG_RENDER_TIMING", QByteArray("1") },
                { "QT_LOGGING_RULES", QByteArray("a.b=true;") } },
            false, false, std::nullopt, QByteArray("a.b=true;qt.scenegraph.time.*=true"),
            "qsg_full_disable=0 force_basic_render_loop=0 qsg_render_loop=(default)" },
        { "render timing alone", { { "VORLANE_PREVIEW_QSG_RENDER_TIMING", QByteArray("1") } }, false, false,
            std::nullopt, QByteArray("qt.scenegraph.time.*=true"),
            "qsg_full_disable=0 force_basic_render_loop=0 qsg_render_loop=(default)" },
    };
    for (const Case& c : cases) {
        // Starts with all six variables unset, so settings of the machine cannot reach a row. The
        // list also names the variables that the tested call writes itself, so the scope undoes
        // those writes as well.
        EnvList env = { { "VORLANE_PREVIEW_QSG_FULL_DISABLE", std::nullopt },
            { "VORLANE_PREVIEW_FORCE_BASIC_RENDER_LOOP", std::nullopt },
            { "VORLANE_PREVIEW_QSG_RENDER_TIMING", std::nullopt }, { "QSG_RENDER_LOOP", std::nullopt },
            { "QSG_RENDER_TIMING", std::nullopt }, { "QT_LOGGING_RULES", std::nullopt } };
        // Entries are applied in order, so the values of the row, added last, win over the unset
        // ones above.
        env += c.env;
        const ScopedEnvironment scoped(env);
        const SceneGraphSwitches switches = applySceneGraphEnvironment();
        EXPECT_EQ(switches.qsgFullDisable, c.fullDisable) << c.name;
        EXPECT_EQ(switches.forceBasicRenderLoop, c.basicLoop) << c.name;
        if (c.renderLoop) {
            EXPECT_EQ(qgetenv("QSG_RENDER_LOOP"), *c.renderLoop) << c.name;
        } else {
            EXPECT_FALSE(qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) << c.name;
        }
        if (c.loggingRules) {
            // The timing rule is added after exactly one ";": both "a.b=true" and "a.b=true;" give
            // the same joined text, so no empty rule arises between them.
            EXPECT_EQ(qgetenv("QT_LOGGING_RULES"), *c.loggingRules) << c.name;
            // Render timing takes two settings together, the logging rule and this variable; rows
            // without the rule expect the variable to be unset.
            EXPECT_EQ(qgetenv("QSG_RENDER_TIMING"), QByteArray("1")) << c.name;
        } else {
            EXPECT_FALSE(qEnvironmentVariableIsSet("QSG_RENDER_TIMING")) << c.name;
        }
        EXPECT_EQ(sceneGraphConfigMessage(switches), QString::fromUtf8(c.message)) << c.name;
    }
}
