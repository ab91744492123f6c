/*
 * Defines only construction and destruction; the signals are emitted by other code.
 */
#include "app/services/ShellNotifications.h"

namespace vorlane {

ShellNotifications::ShellNotifications(QObject* parent)
    : QObject(parent)
{
}

ShellNotifications::~ShellNotifications() = default;

} // namespace vorlane
