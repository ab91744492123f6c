/*
 * Test doubles for the composer: a binder that writes down the calls it gets, and an image
 * provider that answers with flat colours. Tests compare the binder's list for exact order, and
 * tell from a pixel's colour which still was drawn.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickImageProvider>
#include <QStringList>

namespace vorlane::test {

// Stands in for the cover session as the composer's selection and chart-scene
// binder: records every call in order.
class RecordingCoverBinder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool liveChartSceneBound READ liveChartSceneBound NOTIFY liveChartSceneBoundChanged)

public:
    // The name goes before bind and unbind entries, so two binders in one test can be told apart;
    // select and commit entries carry no name.
    explicit RecordingCoverBinder(QString name = QString(), QObject* parent = nullptr)
        : QObject(parent), m_name(std::move(name)) {}

    // The guarded pointer clears itself when the item is destroyed, so a dead scene reads as
    // unbound.
    bool liveChartSceneBound() const { return !m_scene.isNull(); }
    QObject* scene() const { return m_scene; }
    QStringList calls;

    Q_INVOKABLE void selectLayerKey(const QString& key) { calls.append(QStringLiteral("select:") + key); }
    Q_INVOKABLE void commitActiveLayerGeometry() { calls.append(QStringLiteral("commit")); }
    Q_INVOKABLE void record(const QString& text) { calls.append(text); }
    Q_INVOKABLE void bindLiveChartScene(QObject* item)
    {
        calls.append(m_name + QStringLiteral(":bind:") + describe(item));
        // Stored before the signal, so that a binding which rereads the property sees the new
        // state.
        m_scene = item;
        emit liveChartSceneBoundChanged();
    }
    Q_INVOKABLE void unbindLiveChartScene(QObject* item)
    {
        calls.append(m_name + QStringLiteral(":unbind:") + describe(item));
        // Unbinding some other item is recorded but leaves the bound scene alone and sends no
        // signal.
        if (item == m_scene) {
            m_scene = nullptr;
            emit liveChartSceneBoundChanged();
        }
    }

    // Items are told apart by the order they first appear in.
    QString describe(QObject* item)
    {
        if (item == nullptr)
            return QStringLiteral("null");
        int index = m_seen.indexOf(item);
        if (index < 0) {
            m_seen.append(item);
            index = int(m_seen.size()) - 1;
        }
        return QStringLiteral("item") + QString::number(index);
    }

signals:
    void liveChartSceneBoundChanged();

private:
    QString m_name;
    QPointer<QObject> m_scene;
    // Compared by address and never dereferenced.
    QList<QObject*> m_seen;
};

// The "coverchart" images: a frame still is solid green, a video still solid
// blue, both 160 × 90.
class SolidCoverChartImages : public QQuickImageProvider {
public:
    SolidCoverChartImages() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // Ids that start with "pv/" give the video colour, others the frame colour. The requested size
    // is ignored, and the id is kept whole, query included, so tests can check the revision.
    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        QImage image(160, 90, QImage::Format_ARGB32);
        image.fill(id.startsWith(QStringLiteral("pv/")) ? QColor(0, 0, 255) : QColor(0, 255, 0));
        if (size)
            *size = image.size();
        requested.append(id);
        return image;
    }
    QStringList requested;
};

} // namespace vorlane::test
