#pragma once

#include <QImage>
#include <QQuickItem>

namespace Scintilla::Internal {

class CallTip;

// The core's call tip, painted by the core's own call tip code into an image
// and shown as one texture above the editor.
class Call_tip_item : public QQuickItem {
    Q_OBJECT

public:
    Call_tip_item(QQuickItem* parent, CallTip* call_tip);
    ~Call_tip_item() override;

    const QImage& painted_image() const noexcept { return image; }

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    CallTip* call_tip;
    QImage image;
};

} // namespace Scintilla::Internal
