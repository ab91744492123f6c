/*
 * Runs the handshake that decides a window close, with m_asking marking the one question that may
 * be open. While it is open, further requests only repeat closeConfirmationRequested. With no
 * router there is nothing to ask, so the close is approved at once.
 */
#include "app/ui/workbench/ShellLifecycle.h"

#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "common/Logging.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

void logLifecycle(const QString& event, const QString& detail)
{
    logging::writeLogLine(logging::LogChannel::Runtime, u"ui/shell_lifecycle"_s,
        detail.isEmpty() ? event : u"%1 %2"_s.arg(event, detail), logging::LogFlag::Force);
}

} // namespace

ShellLifecycle::ShellLifecycle(EditorPageRouter* const* routerSlot, QObject* parent)
    : QObject(parent)
    , m_routerSlot(routerSlot)
{
}

void ShellLifecycle::requestClose()
{
    if (m_asking) {
        logLifecycle(u"confirm_close"_s, u"result=already_asking"_s);
        emit closeConfirmationRequested();
        return;
    }
    EditorPageRouter* router = m_routerSlot ? *m_routerSlot : nullptr;
    if (!router) {
        logLifecycle(u"confirm_close"_s, u"result=no_backend"_s);
        emit closeDecided(true);
        return;
    }
    // Set before the call because the router may answer inside it; set afterwards, the flag would
    // stay true and block later closes.
    m_asking = true;
    const QPointer<ShellLifecycle> self(this);
    router->requestShellClose([self](bool accepted) {
        if (!self)
            return;
        // Cleared before the signal, so a slot may request a close again.
        self->m_asking = false;
        logLifecycle(u"confirm_close"_s, accepted ? u"result=accepted"_s : u"result=cancelled"_s);
        emit self->closeDecided(accepted);
    });
    // An immediate answer has already cleared the flag, and a slot reacting to it may have
    // destroyed this object.
    if (self && m_asking)
        emit closeConfirmationRequested();
}

void ShellLifecycle::notifyRootCloseAccepted(const QString& source)
{
    const QString trimmed = source.trimmed();
    const QString name = trimmed.isEmpty() ? u"qml_root_close"_s : trimmed;
    logLifecycle(u"root_close_accepted"_s, u"source=%1"_s.arg(name));
    emit rootCloseAccepted(name);
}

} // namespace vorlane::ui
