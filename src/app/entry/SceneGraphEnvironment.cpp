/*
 * Turns the program's own switches into the variables Qt's scene graph reads, and formats the
 * result for the log. sceneGraphConfigMessage() reads QSG_RENDER_LOOP back from the environment,
 * so it belongs after applySceneGraphEnvironment().
 */
#include "app/entry/SceneGraphEnvironment.h"

#include "common/FlagText.h"

namespace vorlane::app::entry {

SceneGraphSwitches applySceneGraphEnvironment()
{
    SceneGraphSwitches switches;
    switches.qsgFullDisable = envFlagEnabled("VORLANE_PREVIEW_QSG_FULL_DISABLE");
    switches.forceBasicRenderLoop
        = switches.qsgFullDisable || envFlagEnabled("VORLANE_PREVIEW_FORCE_BASIC_RENDER_LOOP");

    if (switches.forceBasicRenderLoop && qEnvironmentVariable("QSG_RENDER_LOOP").trimmed().isEmpty())
        qputenv("QSG_RENDER_LOOP", "basic");

    if (envFlagEnabled("VORLANE_PREVIEW_QSG_RENDER_TIMING")) {
        qputenv("QSG_RENDER_TIMING", "1");
        QByteArray rules = qgetenv("QT_LOGGING_RULES");
        // Rules are separated by semicolons and a later match wins, so appending keeps the user's
        // rules: "a.debug=false" becomes "a.debug=false;qt.scenegraph.time.*=true".
        if (!rules.isEmpty() && !rules.endsWith(';'))
            rules += ';';
        rules += "qt.scenegraph.time.*=true";
        qputenv("QT_LOGGING_RULES", rules);
    }
    return switches;
}

QString sceneGraphConfigMessage(const SceneGraphSwitches& switches)
{
    const QString loop = qEnvironmentVariable("QSG_RENDER_LOOP").trimmed();
    return QStringLiteral("qsg_full_disable=%1 force_basic_render_loop=%2 qsg_render_loop=%3")
        .arg(switches.qsgFullDisable ? 1 : 0)
        .arg(switches.forceBasicRenderLoop ? 1 : 0)
        .arg(loop.isEmpty() ? QStringLiteral("(default)") : loop);
}

} // namespace vorlane::app::entry
