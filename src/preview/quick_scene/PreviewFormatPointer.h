#pragma once

#include <QString>

namespace vorlane::preview {

// "0x" and the pointer in lower-case hexadecimal, for diagnostic lines.
QString formatPointer(const void* pointer);

} // namespace vorlane::preview
