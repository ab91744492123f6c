#pragma once

#include "editor/render/Scene_graph_renderer.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

namespace vorlane::test {

// A real window (offscreen in tests) holding one item of the given type.
template <typename Item> struct Window_with {
    explicit Window_with(QSize size = QSize(320, 200))
    {
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::white);
        window->resize(size);
        item = new Item(window->contentItem());
        item->setSize(QSizeF(size));
        window->show();
        // Grabs of a window not yet exposed render into a scene graph of their own.
        if (!QTest::qWaitForWindowExposed(window.get(), 30000))
            qWarning("the test window was not exposed");
    }
    QImage grab()
    {
        item->update();
        QCoreApplication::processEvents();
        return window->grabWindow();
    }
    double ratio() const { return window->effectiveDevicePixelRatio(); }
    std::unique_ptr<QQuickWindow> window;
    Item* item = nullptr;
};

// An item whose paint-node update is the test's own function.
class Probe_item : public QQuickItem {
public:
    explicit Probe_item(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents, true);
    }
    std::function<QSGNode*(QSGNode*, QQuickWindow*)> paint;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        return paint ? paint(old, window()) : old;
    }
};

// An item that draws a hand-made render state.
class Frame_item : public QQuickItem {
public:
    explicit Frame_item(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents, true);
    }
    Scintilla::Internal::Render_state state;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        return Scintilla::Internal::update_scene_graph(this, window(), old, state);
    }
};

// The item's state made a first frame of `size` whose text area is `text_area`.
inline Scintilla::Internal::Render_state& first_frame(Frame_item& item, QSizeF size, QRectF text_area)
{
    Scintilla::Internal::Render_state& state = item.state;
    state.size = size;
    state.generation = 1;
    state.frame.text_area = text_area;
    return state;
}

// The colour of a grab at a point given in logical pixels.
inline QColor pixel_at(const QImage& image, double x, double y, double ratio)
{
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

// Pixels of a grab that satisfy the test, inside a rectangle of device pixels.
inline int count_pixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (test(image.pixelColor(x, y)))
                ++count;
    return count;
}

} // namespace vorlane::test
