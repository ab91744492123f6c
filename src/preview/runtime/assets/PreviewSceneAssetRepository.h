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
// A repository made with FirstSkinLoad reads nothing on its own thread until the
// first load has arrived: outline options set before that go with the loads.
class PreviewSceneAssetRepository : public QObject {
    Q_OBJECT

public:
    explicit PreviewSceneAssetRepository(
        QObject* parent = nullptr, PreviewInitialAssets initial = PreviewInitialAssets::Loaded);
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
    struct OutlineOptions {
        PreviewOutlineVariant variant = PreviewOutlineVariant::Line;
        QString imagePath;
        PreviewOutlineImageMode mode = PreviewOutlineImageMode::Plain;
        bool operator==(const OutlineOptions&) const = default;
    };

    OutlineOptions outlineOptions() const { return { m_outlineVariant, m_outlineImagePath, m_outlineImageMode }; }
    // Makes a load current unless a later one was started; its outline is read
    // again when the options changed while it ran.
    void apply(PreviewSceneAssetLoadResult result, const OutlineOptions& loadedWith);

    QString m_skinDirectory;
    QString m_outlineImagePath;
    quint64 m_generation = 0;
    bool m_externalStageMediaActive = false;
    // Whether the current images came from a load (the constructor's or a skin's).
    bool m_loaded = false;
    PreviewOutlineVariant m_outlineVariant = PreviewOutlineVariant::Line;
    PreviewOutlineImageMode m_outlineImageMode = PreviewOutlineImageMode::Plain;
    PreviewSceneAssetLoadResult m_current;
    // Shared with the loads in flight; the destructor detaches it under its lock.
    struct Link;
    std::shared_ptr<Link> m_link;
};

} // namespace vorlane::preview::runtime
