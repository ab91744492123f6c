#include "app/runtime/composition/EditorSession.h"

#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/runtime/latency/SessionLatencySandbox.h"

namespace vorlane::runtime {

Session::HostFactories editorSessionHostFactories(ApplicationServices& services)
{
    Session::HostFactories factories;
    factories.documentSessionHost = documentSessionHostBuilder(services);
    factories.validationHost = validationHostBuilder(services);
    factories.latencySandbox = latencySandboxBuilder(services);
    return factories;
}

std::unique_ptr<Session> makeEditorSession(ApplicationServices& services, QObject* parent)
{
    return std::make_unique<Session>(services, editorSessionHostFactories(services), parent);
}

} // namespace vorlane::runtime
