#pragma once

#include "app/ui/pet/PetModelNode.h"
#include "compat/QuickRhiItem.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// Draws one pet model tree through QRhi with a fixed perspective camera and
// the fox skin, into a transparent picture with premultiplied alpha. The model
// is held weakly: a destroyed model draws an empty frame.
class PetScene : public compat::QuickRhiItem {
    Q_OBJECT
    Q_PROPERTY(vorlane::ui::PetModelNode* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool cameraMirrored READ cameraMirrored WRITE setCameraMirrored NOTIFY cameraMirroredChanged)

public:
    // What the renderer drew in its last frame, as seen at the next synchronisation.
    struct FrameFacts {
        int vertexCount = 0;
        quint32 vertexBufferBytes = 0;
        int frames = 0;
    };

    static QString defaultSkinSource();

    explicit PetScene(QQuickItem* parent = nullptr);

    PetModelNode* model() const { return m_model; }
    void setModel(PetModelNode* model);
    bool cameraMirrored() const { return m_cameraMirrored; }
    void setCameraMirrored(bool mirrored);

    // Requests a new frame.
    Q_INVOKABLE void advanceFrame();

    // The skin's resource path; read when the renderer is made, so set it first.
    QString skinSource() const { return m_skinSource; }
    void setSkinSource(const QString& path) { m_skinSource = path; }

    FrameFacts lastFrame() const { return m_lastFrame; }

signals:
    void modelChanged();
    void cameraMirroredChanged();

protected:
    compat::QuickRhiItemRenderer* createRenderer() override;

private:
    friend class PetSceneRenderer;
    QPointer<PetModelNode> m_model;
    bool m_cameraMirrored = false;
    QString m_skinSource;
    FrameFacts m_lastFrame;
};

} // namespace vorlane::ui
