#pragma once

// Native types that the module's QML creates by name. Each lives in its own
// library (which extracts its meta types); the declarations here only name them.

#include "app/ui/editor/input/EditorInputContext.h"

#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

struct EditorInputContextForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::EditorInputContext)
    QML_NAMED_ELEMENT(EditorInputContext)
};

} // namespace vorlane::ui
