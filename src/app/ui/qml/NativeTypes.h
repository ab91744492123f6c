#pragma once

// Native types that the module's QML creates by name. Each lives in its own
// library (which extracts its meta types); the declarations here only name them.

#include "app/ui/editor/bridge/ScintillaEditorBridge.h"
#include "app/ui/editor/input/EditorInputContext.h"
#include "app/ui/files/FileChooserFolder.h"
#include "app/ui/library/ChartLibraryModel.h"
#include "app/ui/net/NetTableLayout.h"
#include "app/ui/pet/FoxMesh.h"
#include "app/ui/pet/PetMenuWindow.h"
#include "app/ui/pet/PetMesh.h"
#include "app/ui/pet/PetModelNode.h"
#include "app/ui/pet/PetScene.h"
#include "app/ui/shell/FlatTitleRow.h"
#include "app/ui/tabs/EditorTabLayout.h"
#include "editor/item/ScintillaQuick_item.h"
#include "timeline/TimelineThemeBridge.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

struct ChartLibraryModelForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::ChartLibraryModel)
    QML_NAMED_ELEMENT(ChartLibraryModel)
};

struct EditorInputContextForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::EditorInputContext)
    QML_NAMED_ELEMENT(EditorInputContext)
};

struct EditorTabLayoutForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::EditorTabLayout)
    QML_NAMED_ELEMENT(EditorTabLayout)
};

struct FileChooserFolderForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::FileChooserFolder)
    QML_NAMED_ELEMENT(FileChooserFolder)
};

struct FlatTitleRowForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::FlatTitleRow)
    QML_NAMED_ELEMENT(FlatTitleRow)
};

struct FoxMeshForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::FoxMesh)
    QML_NAMED_ELEMENT(FoxMesh)
};

struct NetTableLayoutForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::NetTableLayout)
    QML_NAMED_ELEMENT(NetTableLayout)
};

struct PetMenuWindowForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::PetMenuWindow)
    QML_NAMED_ELEMENT(PetMenuWindow)
};

struct PetMeshForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::PetMesh)
    QML_NAMED_ELEMENT(PetMesh)
};

struct PetModelNodeForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::PetModelNode)
    QML_NAMED_ELEMENT(PetModelNode)
};

struct PetSceneForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::PetScene)
    QML_NAMED_ELEMENT(PetScene)
};

// The editor item's bases: known to the module, so that ScintillaEditor is an
// Item with the editing item's properties, but not creatable by name.
struct QuickItemForeign {
    Q_GADGET
    QML_FOREIGN(QQuickItem)
    QML_ANONYMOUS
};

struct ScintillaQuickForeign {
    Q_GADGET
    QML_FOREIGN(ScintillaQuick_item)
    QML_ANONYMOUS
};

struct ScintillaEditorForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::ScintillaEditorBridge)
    QML_NAMED_ELEMENT(ScintillaEditor)
};

struct TimelineThemeBridgeForeign {
    Q_GADGET
    QML_FOREIGN(vorlane::ui::TimelineThemeBridge)
    QML_NAMED_ELEMENT(TimelineThemeBridge)
};

} // namespace vorlane::ui
