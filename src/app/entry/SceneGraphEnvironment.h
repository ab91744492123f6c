#pragma once

#include <QString>

namespace vorlane::app::entry {

struct SceneGraphSwitches {
    bool qsgFullDisable = false; // VORLANE_PREVIEW_QSG_FULL_DISABLE
    bool forceBasicRenderLoop = false; // the above or VORLANE_PREVIEW_FORCE_BASIC_RENDER_LOOP
};

// Reads the scene-graph switches and prepares the framework's environment
// before the application object exists: the basic render loop when forced
// (a QSG_RENDER_LOOP the user set is never replaced), and render timing output
// when VORLANE_PREVIEW_QSG_RENDER_TIMING is truthy.
SceneGraphSwitches applySceneGraphEnvironment();

// "qsg_full_disable=.. force_basic_render_loop=.. qsg_render_loop=.." for the log.
QString sceneGraphConfigMessage(const SceneGraphSwitches& switches);

} // namespace vorlane::app::entry
