#pragma once

#include "app/runtime/Session.h"

#include <memory>

class QObject;

namespace vorlane {
class ApplicationServices;
}

namespace vorlane::runtime {

// The host builders of the editor's session: the document session host, the
// media jobs host, the video export host, the validation host, the latency
// sandbox and the stage media host.
Session::HostFactories editorSessionHostFactories(ApplicationServices& services);

// The one place the user interface start-up builds its session. The session
// reopens the last session's chart during construction; an offer of a backup
// after an abnormal end follows on the event loop.
std::unique_ptr<Session> makeEditorSession(ApplicationServices& services, QObject* parent = nullptr,
    Session::MediaStart mediaStart = Session::MediaStart::WithConstruction);

} // namespace vorlane::runtime
