/*
 * Writes an address as text without zero padding; null gives 0x0.
 */
#include "preview/quick_scene/PreviewFormatPointer.h"

#include <cstdint>

namespace vorlane::preview {

QString formatPointer(const void* pointer)
{
    return QStringLiteral("0x") + QString::number(quint64(reinterpret_cast<std::uintptr_t>(pointer)), 16);
}

} // namespace vorlane::preview
