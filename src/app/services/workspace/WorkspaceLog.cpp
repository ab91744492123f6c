#include "app/services/workspace/WorkspaceLog.h"

#include <QDebug>

namespace vorlane {

void logWorkspaceError(const QString& tag, const QString& message)
{
    qWarning().noquote() << tag << message;
}

} // namespace vorlane
