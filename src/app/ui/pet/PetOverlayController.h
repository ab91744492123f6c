#pragma once

#include <QObject>
#include <QPoint>
#include <QVariantMap>

class QWindow;

namespace vorlane::ui {

// The desktop pet's lasting state (shown, size, mirrored camera, remembered
// place) kept under "ui" in the global preferences, and the placement of its
// window. Reads the preferences once when constructed and writes them on every
// change; a setter stores the value before it notifies. GUI thread only.
class PetOverlayController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool cameraMirrored READ cameraMirrored WRITE setCameraMirrored NOTIFY cameraMirroredChanged)

public:
    static constexpr int kMinimumSize = 140;
    static constexpr int kMaximumSize = 440;
    static constexpr int kDefaultSize = 220;

    explicit PetOverlayController(QObject* parent = nullptr);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    int size() const { return m_size; }
    // Clamped to 140 … 440 first.
    void setSize(int size);
    bool cameraMirrored() const { return m_cameraMirrored; }
    void setCameraMirrored(bool mirrored);

    bool hasPosition() const { return m_hasPosition; }
    QPoint rememberedPosition() const { return m_position; }

    // Shows `window` without activating it and keeps it from taking the focus.
    Q_INVOKABLE void prepareWindow(QWindow* window) const;
    // Results are maps with the int entries "x" and "y".
    Q_INVOKABLE QVariantMap pointerPosition() const;
    Q_INVOKABLE QVariantMap initialPosition(
        int width, int height, int anchorX, int anchorY, int anchorWidth, int anchorHeight) const;
    Q_INVOKABLE QVariantMap correctedPosition(int x, int y, int width, int height) const;
    // Remembers the corrected position; emits nothing, moves no window.
    Q_INVOKABLE void savePosition(int x, int y, int width, int height);

signals:
    void visibleChanged();
    void sizeChanged();
    void cameraMirroredChanged();

private:
    void writeSettings() const;

    bool m_visible = false;
    int m_size = kDefaultSize;
    bool m_cameraMirrored = false;
    bool m_hasPosition = false;
    QPoint m_position;
};

} // namespace vorlane::ui
