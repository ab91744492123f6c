/*
 * Gathers the host builders an editor session needs and constructs the session with them, so
 * Session receives its concrete hosts from outside.
 */
#include "app/runtime/composition/EditorSession.h"

#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/latency/SessionLatencySandbox.h"
#include "app/runtime/media/MediaJobsHost.h"
#include "app/services/ApplicationServices.h"
#include "preview/stage_media/PreviewStageMediaHost.h"

namespace vorlane::runtime {

Session::HostFactories editorSessionHostFactories(ApplicationServices& services)
{
    Session::HostFactories factories;
    factories.documentSessionHost = documentSessionHostBuilder(services);
    factories.mediaJobsHost = mediaJobsHostBuilder(services.workspace);
    factories.videoExportHost = videoExportHostBuilder();
    factories.validationHost = validationHostBuilder(services);
    factories.latencySandbox = latencySandboxBuilder(services);
    // Runs only when the factory is called, not while the table is filled. The host is attached
    // before it is returned because StageMediaBridge looks for it in the runtime context, not in a
    // return value.
    factories.stageMediaHost = [](Session& session) -> QObject* {
        auto* host = new PreviewStageMediaHost(&session);
        session.attachStageMediaHost(host);
        return host;
    };
    return factories;
}

std::unique_ptr<Session> makeEditorSession(ApplicationServices& services, QObject* parent, Session::MediaStart mediaStart)
{
    return std::make_unique<Session>(services, editorSessionHostFactories(services), parent, mediaStart);
}

} // namespace vorlane::runtime
