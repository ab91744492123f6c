#pragma once

#include "export/cover/CoverLayer.h"

#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace vorlane::cover_export {

// The layers of one cover, addressed by unique key, in a stored order. The card
// (key "card") exists from construction and can be neither removed nor
// duplicated. Stacking order is z ascending, then key; view order (the layer
// list, top first) is z descending with equal z in stored order. Removed
// layers are deleted through the event loop. GUI thread only.
class CoverLayoutModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> layers READ layers NOTIFY layersChanged)

public:
    explicit CoverLayoutModel(QObject* parent = nullptr);

    // A cover has no use for more layers than this: a layout with more is
    // refused whole, and nothing is added or duplicated past it.
    static constexpr int kMaxLayers = 256;

    static QString cardKey();
    // The number of elements of a layout object's "layers" array; 0 without one.
    static qsizetype layoutLayerCount(const QJsonObject& layout);
    bool isFull() const { return m_layers.size() >= kMaxLayers; }

    // The stored list, for QML.
    QList<QObject*> layers() const;
    const QList<CoverLayer*>& storedLayers() const { return m_layers; }
    CoverLayer* layerByKey(const QString& key) const;
    int indexOfKey(const QString& key) const;

    // Layers sorted by z descending, equal z keeping their order in `layers`:
    // the order of the layer list and of every view row number.
    static QList<CoverLayer*> viewOrder(QList<CoverLayer*> layers);
    QList<CoverLayer*> viewOrderedLayers() const { return viewOrder(m_layers); }

    // Creates the card when no layer has its key; emits layersChanged either way.
    void ensureCardLayer();

    // Each adds a visible layer on top (z = highest + 1, no renumbering); null
    // when the model is full.
    CoverLayer* addChartFrameLayer(double seconds);
    CoverLayer* addImageLayer(const QString& path);
    CoverLayer* addTextLayer(const QString& text);
    // A copy of every setting and both images, on top of everything; null for
    // the card, an unknown key or a full model.
    CoverLayer* duplicateLayer(const QString& key);
    // False for the card and unknown keys.
    bool removeLayer(const QString& key);
    // The key to select once `key` is removed: the row below in view order,
    // else the row above, else the card. Ask before removing.
    QString keyAfterRemoval(const QString& key) const;

    // Moves view row `from` to the insertion position `to` (0..n, between rows)
    // and renumbers z along the view; the stored order stays.
    void moveViewRow(int from, int to);

    // Chart frames of any key, and the visible ones, in stored order.
    QList<CoverLayer*> chartFrameLayers() const;
    QList<CoverLayer*> visibleChartFrameLayers() const;

    // The layer's still or video frame; a new one raises its revision, even a
    // null image. Unknown keys do nothing.
    void setLayerImage(const QString& key, const QImage& image);
    void setLayerPvFrame(const QString& key, const QImage& frame);
    void clearLayerImage(const QString& key);
    void clearLayerPvFrame(const QString& key);

    // Sorts the stored list into stacking order and renumbers z 0..n-1.
    void normalizeZ();

    QJsonObject writeLayersJson() const;
    // Replaces the layers from a layout object's "layers" array, in time
    // proportional to its length, and returns true; an array of more than
    // kMaxLayers elements changes nothing and gives false.
    bool readLayersJson(const QJsonObject& layout);

    // The top of the text's outline path at the pixel size, a negative distance
    // from the baseline; 0 for an empty text.
    Q_INVOKABLE double textPathTop(const QString& text, const QFont& font, int pixelSize) const;
    // A layer with the key "chartFrame" exists and is visible.
    Q_INVOKABLE bool chartFrameEnabled() const;
    // Shows or hides the layer keyed "chartFrame", creating it to show it
    // unless the model is full.
    Q_INVOKABLE void setChartFrameEnabled(bool enabled);
    // Stacking by index into the stored list; invalid indices do nothing.
    Q_INVOKABLE void bringToFront(int index);
    Q_INVOKABLE void sendToBack(int index);
    Q_INVOKABLE void raiseLayer(int index);
    Q_INVOKABLE void lowerLayer(int index);
    // Kind defaults for every layer, announcing every placement signal.
    Q_INVOKABLE void resetLayout();

Q_SIGNALS:
    void layersChanged();

private:
    // One of a layer's two images with its revision and signal.
    struct ImageSlot {
        QImage CoverLayer::*image;
        int CoverLayer::*revision;
        void (CoverLayer::*changed)();
    };
    static ImageSlot stillSlot()
    {
        return { &CoverLayer::m_image, &CoverLayer::m_imageRevision, &CoverLayer::imageRevisionChanged };
    }
    static ImageSlot pvFrameSlot()
    {
        return { &CoverLayer::m_pvFrame, &CoverLayer::m_pvFrameRevision, &CoverLayer::pvFrameRevisionChanged };
    }
    void replaceImage(const QString& key, const QImage& image, ImageSlot slot);
    void clearImage(const QString& key, ImageSlot slot);

    CoverLayer* appendLayer(const QString& key, const QString& kind, const QString& label);
    static void applyKindDefaults(CoverLayer* layer);
    QString uniqueKey(const QString& base) const;
    void renumberZ();
    CoverLayer* createLayerFromJson(const QString& key, const QString& kind, const QJsonObject& object);
    CoverLayer* addLayer(const QString& base, const QString& kind, const QString& label);
    void finishAdding(CoverLayer* layer);
    void swapAndRenumber(int index, int step);
    int highestZ() const;

    QList<CoverLayer*> m_layers;
};

} // namespace vorlane::cover_export
