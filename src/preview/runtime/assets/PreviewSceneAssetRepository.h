#pragma once

#include "preview/runtime/assets/PreviewSceneAssets.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vorlane::preview::runtime {

// The preview's current skin images and the inputs they came from. A skin loads
// on the global thread pool (the editor) or on the calling thread (export); only
// the latest started load may become current. Destroying the repository does not
// wait for loads in flight: they drop their results. Use on its own thread only.
class PreviewSceneAssetRepository : public QObject {
    Q_OBJECT

public:
    explicit PreviewSceneAssetRepository(QObject* parent = nullptr);
    ~PreviewSceneAssetRepository() override;

    // Starts a background load of the folder; returns at once.
    void setSkinDirectory(const QString& directory);
    // Loads on the calling thread; true when tap, hold and star were found.
    bool loadSkinDirectorySync(const QString& directory);
    // Changes the judge-line outline without reloading the skin.
    void setOutlineOptions(PreviewOutlineVariant variant, const QString& imagePath, PreviewOutlineImageMode mode);
    bool hasCoreAssets() const;
    void setExternalStageMediaActive(bool active);
    bool externalStageMediaActive() const { return m_externalStageMediaActive; }

    const PreviewSceneAssetLoadResult& currentAssets() const { return m_current; }
    QString skinDirectory() const { return m_skinDirectory; }
    quint64 generation() const { return m_generation; }

signals:
    void assetsChanged();

private:
    void apply(PreviewSceneAssetLoadResult result);

    QString m_skinDirectory;
    QString m_outlineImagePath;
    quint64 m_generation = 0;
    bool m_externalStageMediaActive = false;
    PreviewOutlineVariant m_outlineVariant = PreviewOutlineVariant::Line;
    PreviewOutlineImageMode m_outlineImageMode = PreviewOutlineImageMode::Plain;
    PreviewSceneAssetLoadResult m_current;
    // Shared with the loads in flight; the destructor detaches it under its lock.
    struct Link;
    std::shared_ptr<Link> m_link;
};

} // namespace vorlane::preview::runtime
