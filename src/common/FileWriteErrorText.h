#pragma once

#include "task/LocalizedText.h"

#include <QString>

namespace vorlane {

// One plain sentence naming the file: disk full, in use by another app, access
// denied, a read-only drive, name too long, or unknown. A known system error
// number (errno) of the failed step decides first (ENOSPC and EDQUOT, EBUSY and
// ETXTBSY, EACCES and EPERM, EROFS, ENAMETOOLONG); otherwise the operation's
// QFileDevice::FileError and its error string (English, Chinese or Japanese
// system wording) do. The text renders in the UI language current when it is shown.
LocalizedText fileWriteErrorText(const QString& fileName, int fileError, const QString& errorText, int systemError = 0);

// True when the error string says the disk is full.
bool isDiskFullErrorText(const QString& errorText);

// True when fileWriteErrorText has a sentence of its own for the system error number.
bool isNamedFileWriteError(int systemError);

} // namespace vorlane
