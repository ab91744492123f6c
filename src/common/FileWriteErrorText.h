#pragma once

#include "task/LocalizedText.h"

#include <QString>

namespace vorlane {

// One of four plain sentences naming the file, chosen from the failed operation's
// QFileDevice::FileError and its error string (English, Chinese or Japanese
// system wording): disk full, in use by another app, access denied, or unknown.
// The text renders in the UI language current when it is shown.
LocalizedText fileWriteErrorText(const QString& fileName, int fileError, const QString& errorText);

// True when the error string says the disk is full.
bool isDiskFullErrorText(const QString& errorText);

} // namespace vorlane
