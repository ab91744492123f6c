/*
 * Keeps the layers of one cover and lets callers add, copy, remove, restack, reset, save and load
 * them. Two orders live side by side: z decides stacking, while m_layers has a stored order that
 * normalizeZ brings into line with z. An added layer goes through appendLayer, takes its kind's
 * defaults, then its own content, and ends above the highest z. Loading matches array elements to
 * layers by key, reuses the objects it finds and drops the others except the card. normalizeZ
 * sends no layersChanged of its own.
 */
#include "export/cover/CoverLayoutModel.h"

#include <QHash>
#include <QJsonArray>
#include <QPainterPath>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

namespace {

const QString kCard = u"card"_s;
const QString kChartFrame = u"chartFrame"_s;
const QString kImage = u"image"_s;
const QString kText = u"text"_s;

// Keys break ties in z, so unique keys give one definite order. With z 2 for both "image" and
// "text", "image" stacks below.
bool stacksBelow(const CoverLayer* a, const CoverLayer* b)
{
    if (a->z() != b->z())
        return a->z() < b->z();
    return a->key() < b->key();
}

} // namespace

CoverLayoutModel::CoverLayoutModel(QObject* parent)
    : QObject(parent)
{
    ensureCardLayer();
}

QString CoverLayoutModel::cardKey()
{
    return kCard;
}

qsizetype CoverLayoutModel::layoutLayerCount(const QJsonObject& layout)
{
    return layout.value(u"layers").toArray().size();
}

QList<QObject*> CoverLayoutModel::layers() const
{
    QList<QObject*> objects;
    objects.reserve(m_layers.size());
    for (CoverLayer* layer : m_layers)
        objects.append(layer);
    return objects;
}

CoverLayer* CoverLayoutModel::layerByKey(const QString& key) const
{
    const int index = indexOfKey(key);
    return index < 0 ? nullptr : m_layers.at(index);
}

int CoverLayoutModel::indexOfKey(const QString& key) const
{
    for (int i = 0; i < m_layers.size(); ++i) {
        if (m_layers.at(i)->key() == key)
            return i;
    }
    return -1;
}

QList<CoverLayer*> CoverLayoutModel::viewOrder(QList<CoverLayer*> layers)
{
    std::stable_sort(
        layers.begin(), layers.end(), [](const CoverLayer* a, const CoverLayer* b) { return a->z() > b->z(); });
    return layers;
}

// The model becomes the QObject parent and so owns the layer. Only key, kind and label are set and
// no signal is sent; the caller sees to a free key, the other values and the announcement.
CoverLayer* CoverLayoutModel::appendLayer(const QString& key, const QString& kind, const QString& label)
{
    auto* layer = new CoverLayer(this);
    layer->m_key = key;
    layer->m_kind = kind;
    layer->m_label = label;
    m_layers.append(layer);
    return layer;
}

// Writes the fields directly, so no change signals go out; resetLayout sends them itself. A layer
// of an unknown kind only has its rotation set to 0 and keeps everything else.
void CoverLayoutModel::applyKindDefaults(CoverLayer* layer)
{
    layer->m_rotation = 0.0;
    const QString& kind = layer->m_kind;
    double size = 0.0;
    int z = 0;
    bool visible = true;
    if (kind == kCard) {
        size = 0.85;
        z = 1;
    } else if (kind == kChartFrame) {
        size = 0.82;
        z = 0;
        visible = false;
        layer->m_frameBgEnabled = true;
        layer->m_frameBgMode = kImage;
        layer->m_frameBgBrightness = 0.3;
        layer->m_frameBgTransparency = 0.5;
    } else if (kind == kImage) {
        size = 0.5;
        z = 2;
    } else if (kind == kText) {
        size = 0.12;
        z = 2;
    } else {
        return;
    }
    layer->m_nx = 0.5;
    layer->m_ny = 0.5;
    layer->m_sizeFraction = size;
    layer->m_z = z;
    layer->m_visible = visible;
    layer->m_locked = false;
    layer->m_opacity = 1.0;
}

// Tries the bare base, then base2, base3 and so on, and takes the first gap: with "image" and
// "image3" present the result is "image2". The set turns each try into a lookup instead of a scan.
QString CoverLayoutModel::uniqueKey(const QString& base) const
{
    if (indexOfKey(base) < 0)
        return base;
    QSet<QString> taken;
    for (const CoverLayer* layer : m_layers)
        taken.insert(layer->key());
    for (int n = 2; n <= 99999; ++n) {
        QString key = base + QString::number(n);
        if (!taken.contains(key))
            return key;
    }
    return base + QString::number(m_layers.size() + 1);
}

void CoverLayoutModel::ensureCardLayer()
{
    if (indexOfKey(kCard) < 0)
        applyKindDefaults(appendLayer(kCard, kCard, u"Difficulty card"_s));
    emit layersChanged();
}

// The first layer seeds the maximum, so negative values count: z -5 and -2 give -2, not 0. An
// empty list gives 0.
int CoverLayoutModel::highestZ() const
{
    int highest = 0;
    for (int i = 0; i < m_layers.size(); ++i)
        highest = i == 0 ? m_layers.at(i)->z() : std::max(highest, m_layers.at(i)->z());
    return highest;
}

CoverLayer* CoverLayoutModel::addLayer(const QString& base, const QString& kind, const QString& label)
{
    if (isFull())
        return nullptr;
    CoverLayer* layer = appendLayer(uniqueKey(base), kind, label);
    applyKindDefaults(layer);
    return layer;
}

// With the card alone at z 1, a new image has default z 2 and lands on 3; a new chart frame has
// default 0 and lands on 2. Chart frames are hidden by default, hence setVisible.
void CoverLayoutModel::finishAdding(CoverLayer* layer)
{
    layer->setVisible(true);
    // The new layer counts with its kind default; no renumbering follows.
    layer->setZ(highestZ() + 1);
    emit layersChanged();
}

CoverLayer* CoverLayoutModel::addChartFrameLayer(double seconds)
{
    CoverLayer* layer = addLayer(kChartFrame, kChartFrame, u"Chart frame"_s);
    if (!layer)
        return nullptr;
    layer->setFrameSeconds(seconds);
    finishAdding(layer);
    return layer;
}

CoverLayer* CoverLayoutModel::addImageLayer(const QString& path)
{
    CoverLayer* layer = addLayer(kImage, kImage, u"Image"_s);
    if (!layer)
        return nullptr;
    layer->setImagePath(path);
    finishAdding(layer);
    return layer;
}

CoverLayer* CoverLayoutModel::addTextLayer(const QString& text)
{
    CoverLayer* layer = addLayer(kText, kText, u"Text"_s);
    if (!layer)
        return nullptr;
    layer->setText(text);
    // Estimates the aspect from the text length: 10 characters give 5.5, while a single one gives
    // 0.55 and is raised to 1.0.
    layer->setContentAspect(std::max(1.0, 0.55 * text.size()));
    finishAdding(layer);
    return layer;
}

CoverLayer* CoverLayoutModel::duplicateLayer(const QString& key)
{
    const CoverLayer* source = layerByKey(key);
    if (!source || source->kind() == kCard || isFull())
        return nullptr;
    // Taken before the append, so the copy's own initial z does not count.
    const int top = highestZ();
    // The key grows from the kind, not from the source key: a copy of "image3" gets the first free
    // key of "image", "image2" and so on. `source` survives the append because the list holds
    // pointers.
    CoverLayer* copy = appendLayer(uniqueKey(source->kind()), source->kind(), source->label());
    // Plain member copies skip the setters and their signals. A setting added to CoverLayer must
    // be added here too, or copies keep its initial value.
    copy->m_nx = source->m_nx;
    copy->m_ny = source->m_ny;
    copy->m_sizeFraction = source->m_sizeFraction;
    copy->m_rotation = source->m_rotation;
    copy->m_visible = source->m_visible;
    copy->m_locked = source->m_locked;
    copy->m_opacity = source->m_opacity;
    copy->m_image = source->m_image;
    copy->m_imageRevision = source->m_imageRevision;
    copy->m_pvFrame = source->m_pvFrame;
    copy->m_pvFrameRevision = source->m_pvFrameRevision;
    copy->m_frameSeconds = source->m_frameSeconds;
    copy->m_frameBgEnabled = source->m_frameBgEnabled;
    copy->m_frameBgMode = source->m_frameBgMode;
    copy->m_frameBgBrightness = source->m_frameBgBrightness;
    copy->m_frameBgTransparency = source->m_frameBgTransparency;
    copy->m_frameStyle = source->m_frameStyle;
    copy->m_imagePath = source->m_imagePath;
    copy->m_imageSource = source->m_imageSource;
    copy->m_text = source->m_text;
    copy->m_fontPath = source->m_fontPath;
    copy->m_fontSource = source->m_fontSource;
    copy->m_textColor = source->m_textColor;
    copy->m_textStrokeEnabled = source->m_textStrokeEnabled;
    copy->m_textStrokeColor = source->m_textStrokeColor;
    copy->m_textStrokeWidth = source->m_textStrokeWidth;
    copy->m_textShadowEnabled = source->m_textShadowEnabled;
    copy->m_textShadowColor = source->m_textShadowColor;
    copy->m_textShadowOpacity = source->m_textShadowOpacity;
    copy->m_textShadowBlur = source->m_textShadowBlur;
    copy->m_textShadowOffsetX = source->m_textShadowOffsetX;
    copy->m_textShadowOffsetY = source->m_textShadowOffsetY;
    copy->m_textBold = source->m_textBold;
    copy->m_contentAspect = source->m_contentAspect;
    // At least 1, even when every z is negative: a top of -3 gives 1, a top of 4 gives 5.
    copy->m_z = std::max(top, 0) + 1;
    emit layersChanged();
    return copy;
}

bool CoverLayoutModel::removeLayer(const QString& key)
{
    if (key == kCard)
        return false;
    const int index = indexOfKey(key);
    if (index < 0)
        return false;
    // The pointer leaves the list at once, but the object lives on until the event loop deletes
    // it, so code further up the call chain can still hold it.
    m_layers.takeAt(index)->deleteLater();
    normalizeZ();
    emit layersChanged();
    return true;
}

QString CoverLayoutModel::keyAfterRemoval(const QString& key) const
{
    const QList<CoverLayer*> view = viewOrderedLayers();
    for (int row = 0; row < view.size(); ++row) {
        if (view.at(row)->key() != key)
            continue;
        if (row + 1 < view.size())
            return view.at(row + 1)->key();
        if (row > 0)
            return view.at(row - 1)->key();
        break;
    }
    // Reached for an unknown key and when the layer is the only row.
    return kCard;
}

void CoverLayoutModel::normalizeZ()
{
    // Afterwards index and z agree for every layer, which swapAndRenumber relies on. Gaps and
    // negative values vanish: z -1, 4, 9 become 0, 1, 2.
    std::stable_sort(m_layers.begin(), m_layers.end(), stacksBelow);
    renumberZ();
}

void CoverLayoutModel::renumberZ()
{
    for (int i = 0; i < m_layers.size(); ++i)
        m_layers.at(i)->setZ(i);
}

void CoverLayoutModel::bringToFront(int index)
{
    if (index < 0 || index >= m_layers.size())
        return;
    // Going past the maximum moves this layer and keeps the others in order: z 0, 1, 2 with the
    // first raised to 3 sorts as 1, 2, 3 and becomes 0, 1, 2. An index kept from before may then
    // name another layer.
    m_layers.at(index)->setZ(highestZ() + 1);
    normalizeZ();
    emit layersChanged();
}

void CoverLayoutModel::sendToBack(int index)
{
    if (index < 0 || index >= m_layers.size())
        return;
    int lowest = m_layers.first()->z();
    for (const CoverLayer* layer : std::as_const(m_layers))
        lowest = std::min(lowest, layer->z());
    m_layers.at(index)->setZ(lowest - 1);
    normalizeZ();
    emit layersChanged();
}

void CoverLayoutModel::swapAndRenumber(int index, int step)
{
    if (index < 0 || index >= m_layers.size())
        return;
    // normalizeZ can move the layer, after which `index` may name another one, so the pointer is
    // kept and its position looked up again.
    CoverLayer* layer = m_layers.at(index);
    normalizeZ();
    const int position = m_layers.indexOf(layer);
    const int other = position + step;
    if (other < 0 || other >= m_layers.size())
        return;
    m_layers.swapItemsAt(position, other);
    // Only renumbers: normalizeZ would sort by the old z values and undo the swap.
    renumberZ();
    emit layersChanged();
}

void CoverLayoutModel::raiseLayer(int index)
{
    swapAndRenumber(index, 1);
}

void CoverLayoutModel::lowerLayer(int index)
{
    swapAndRenumber(index, -1);
}

void CoverLayoutModel::moveViewRow(int from, int to)
{
    QList<CoverLayer*> view = viewOrderedLayers();
    const int n = view.size();
    if (from < 0 || from >= n)
        return;
    // `to` counts gaps, while the list's move wants a final row, so a downward move loses one.
    // With 4 rows, row 0 to gap 3 ends at row 2, and row 0 to gap 1 changes nothing.
    to = std::clamp(to, 0, n);
    if (to > from)
        --to; // the gap the moved row leaves
    to = std::clamp(to, 0, n - 1);
    if (to == from)
        return;
    view.move(from, to);
    for (int row = 0; row < n; ++row)
        view.at(row)->setZ(n - 1 - row);
    emit layersChanged();
}

// The defaults are written without signals, so each is announced here, changed or not. z is not
// renumbered: two text layers both return to 2. Image, text and frame time are left alone.
void CoverLayoutModel::resetLayout()
{
    for (CoverLayer* layer : std::as_const(m_layers)) {
        applyKindDefaults(layer);
        emit layer->nxChanged();
        emit layer->nyChanged();
        emit layer->sizeFractionChanged();
        emit layer->rotationChanged();
        emit layer->zChanged();
        emit layer->visibleChanged();
        emit layer->lockedChanged();
        emit layer->opacityChanged();
        emit layer->frameBgEnabledChanged();
        emit layer->frameBgModeChanged();
        emit layer->frameBgBrightnessChanged();
        emit layer->frameBgTransparencyChanged();
    }
    emit layersChanged();
}

bool CoverLayoutModel::chartFrameEnabled() const
{
    const CoverLayer* layer = layerByKey(kChartFrame);
    return layer && layer->visible();
}

void CoverLayoutModel::setChartFrameEnabled(bool enabled)
{
    // Looks for the exact key, so a frame keyed "chartFrame2" does not count. If none is found the
    // key is free, and uniqueKey hands it out unchanged.
    CoverLayer* layer = layerByKey(kChartFrame);
    if (!layer) {
        if (!enabled)
            return;
        layer = addChartFrameLayer(0.0);
        if (!layer)
            return;
    }
    layer->setVisible(enabled);
}

QList<CoverLayer*> CoverLayoutModel::chartFrameLayers() const
{
    QList<CoverLayer*> frames;
    for (CoverLayer* layer : m_layers) {
        if (layer->kind() == kChartFrame)
            frames.append(layer);
    }
    return frames;
}

QList<CoverLayer*> CoverLayoutModel::visibleChartFrameLayers() const
{
    QList<CoverLayer*> frames = chartFrameLayers();
    frames.removeIf([](const CoverLayer* layer) { return !layer->visible(); });
    return frames;
}

// The slot's member pointers choose image, counter and signal, so stills and video frames share
// this code. The counter rises before the signal, so a listener reads the new number.
void CoverLayoutModel::replaceImage(const QString& key, const QImage& image, ImageSlot slot)
{
    if (CoverLayer* layer = layerByKey(key)) {
        layer->*slot.image = image;
        ++(layer->*slot.revision);
        emit(layer->*slot.changed)();
    }
}

void CoverLayoutModel::clearImage(const QString& key, ImageSlot slot)
{
    CoverLayer* layer = layerByKey(key);
    // Clearing twice sends one signal. A null image set through replaceImage may have a revision
    // of 0 or more and is still cleared; the next image after a clear gets revision 0.
    if (!layer || ((layer->*slot.image).isNull() && layer->*slot.revision < 0))
        return;
    layer->*slot.image = QImage();
    layer->*slot.revision = -1;
    emit(layer->*slot.changed)();
}

void CoverLayoutModel::setLayerImage(const QString& key, const QImage& image)
{
    replaceImage(key, image, stillSlot());
}

void CoverLayoutModel::setLayerPvFrame(const QString& key, const QImage& frame)
{
    replaceImage(key, frame, pvFrameSlot());
}

void CoverLayoutModel::clearLayerImage(const QString& key)
{
    clearImage(key, stillSlot());
}

void CoverLayoutModel::clearLayerPvFrame(const QString& key)
{
    clearImage(key, pvFrameSlot());
}

double CoverLayoutModel::textPathTop(const QString& text, const QFont& font, int pixelSize) const
{
    if (text.isEmpty())
        return 0.0;
    QFont sized(font);
    // Qt does not accept a pixel size of 0 or less.
    sized.setPixelSize(std::max(1, pixelSize));
    QPainterPath path;
    path.addText(QPointF(0.0, 0.0), sized, text);
    return path.boundingRect().top();
}

QJsonObject CoverLayoutModel::writeLayersJson() const
{
    QJsonArray array;
    for (const CoverLayer* layer : m_layers)
        array.append(layer->toJson());
    return QJsonObject { { u"layers"_s, array } };
}

CoverLayer* CoverLayoutModel::createLayerFromJson(const QString& key, const QString& kind, const QJsonObject& object)
{
    QString label = object.value(u"label").toString();
    if (label.isEmpty())
        label = kind == kChartFrame ? u"Chart frame"_s : kind;
    CoverLayer* layer = appendLayer(key, kind, label);
    // Defaults go in first; readLayersJson then applies the element's own values on top.
    applyKindDefaults(layer);
    return layer;
}

bool CoverLayoutModel::readLayersJson(const QJsonObject& layout)
{
    const QJsonArray elements = layout.value(u"layers").toArray();
    if (elements.size() > kMaxLayers)
        return false;
    // Keys are unique, so a hash finds what layerByKey would, without a scan per element.
    QHash<QString, CoverLayer*> byKey;
    byKey.reserve(m_layers.size() + elements.size());
    for (CoverLayer* layer : std::as_const(m_layers))
        byKey.insert(layer->key(), layer);
    QSet<QString> seen;
    for (const QJsonValue& element : elements) {
        const QJsonObject object = element.toObject();
        const QString key = object.value(u"key").toString();
        QString kind = object.value(u"kind").toString();
        // Only these two keys imply their kind. Any other new key without a kind is skipped below.
        if (kind.isEmpty() && (key == kChartFrame || key == kCard))
            kind = key;
        CoverLayer* layer = byKey.value(key);
        // New layers go into the hash as well, so an element that repeats a key updates the same
        // layer instead of making a second one.
        if (!layer) {
            if (key.isEmpty() || kind.isEmpty())
                continue;
            layer = createLayerFromJson(key, kind, object);
            byKey.insert(key, layer);
        }
        seen.insert(key);
        layer->applyJson(object);
    }
    // Unlike remove_if, a partition keeps the unwanted pointers intact at the tail, so they can
    // still be deleted. The card stays even when the array leaves it out.
    const auto dropped = std::stable_partition(m_layers.begin(), m_layers.end(),
        [&seen](const CoverLayer* layer) { return layer->key() == kCard || seen.contains(layer->key()); });
    for (auto it = dropped; it != m_layers.end(); ++it)
        (*it)->deleteLater();
    m_layers.erase(dropped, m_layers.end());
    normalizeZ();
    emit layersChanged();
    return true;
}

} // namespace vorlane::cover_export
