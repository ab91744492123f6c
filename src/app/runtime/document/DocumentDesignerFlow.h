#pragma once

#include "app/runtime/document/DocumentSessionState.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

namespace vorlane {
class ChartWorkspace;
}

namespace vorlane::runtime {

// Designer names per difficulty and the unified-designer mode, kept in the
// chart's preference "unified_designer_enabled" so that reopening restores it
// while the chart's designers still agree. GUI thread only.
class DocumentDesignerFlow {
public:
    DocumentDesignerFlow(DocumentSessionState* state, ChartWorkspace* workspace,
        std::function<void()> refreshDirtyState = {}, std::function<void()> updateWindowTitle = {});

    // True when a designer changed or the unified flag now differs.
    bool applyDocumentDesignerSlots(
        const QList<QPair<int, QString>>& designerSlots, bool unified, const QString& canonicalName);
    // Mode 1 after the source was replaced, any other mode after an open.
    void syncUnifiedDesignerPreference(int mode);
    // Kept pending while the chart has no file path.
    void storeUnifiedDesignerPreference(bool enabled);
    void flushPendingUnifiedDesignerPreference();

private:
    DocumentSessionState* m_state;
    QPointer<ChartWorkspace> m_workspace;
    std::function<void()> m_refreshDirtyState;
    std::function<void()> m_updateWindowTitle;
};

} // namespace vorlane::runtime
