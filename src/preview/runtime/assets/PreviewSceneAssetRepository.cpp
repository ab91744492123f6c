/*
 * Holds the current skin images and swaps in a new set when a load finishes. A load started in the
 * background runs on the global thread pool and hands its result back through a queued call, while
 * the synchronous one loads and applies in place. Both raise the generation first and end in
 * apply, which drops a result whose generation has been overtaken. Pool runs reach the repository
 * only through the shared Link and its mutex, and the rest of the state belongs to the
 * repository's own thread.
 */
#include "preview/runtime/assets/PreviewSceneAssetRepository.h"

#include "common/OperationScope.h"
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vorlane::preview::runtime {

// What a pool run holds of the repository: posting to it happens under the lock,
// so the repository cannot go away in between; Qt drops a queued call whose
// receiver was destroyed. A run that has begun to load is counted: the repository
// waits for it when it goes, so no image is decoded once its owner (and, at exit,
// the application whose image plugins the loader uses) is gone.
struct PreviewSceneAssetRepository::Link {
    std::mutex mutex;
    std::condition_variable idle;
    int loading = 0;
    PreviewSceneAssetRepository* repository = nullptr;
};

PreviewSceneAssetRepository::PreviewSceneAssetRepository(QObject* parent, PreviewInitialAssets initial)
    : QObject(parent)
    , m_link(std::make_shared<Link>())
{
    m_link->repository = this;
    if (initial == PreviewInitialAssets::Loaded) {
        // Generation 0 matches the counter's initial value; the first skin load gets 1.
        m_current = PreviewSceneAssetLoader::load(
            QString(), m_outlineVariant, 0, m_outlineImagePath, m_outlineImageMode);
        m_loaded = true;
    }
}

PreviewSceneAssetRepository::~PreviewSceneAssetRepository()
{
    std::unique_lock lock(m_link->mutex);
    // Cleared before the wait, so a run that has not begun loading returns at its first check. The
    // wait releases the mutex, which lets runs already counted lock it and finish.
    m_link->repository = nullptr;
    m_link->idle.wait(lock, [this] { return m_link->loading == 0; });
}

void PreviewSceneAssetRepository::setSkinDirectory(const QString& directory)
{
    logging::OperationScope scope("PreviewSceneAssetRepository::setSkinDirectory");
    scope.addNote(u"skin=%1"_s.arg(directory));
    m_skinDirectory = directory;
    const quint64 generation = ++m_generation;
    const std::shared_ptr<Link> link = m_link;
    // The options are copied here because the pool run must not read the members, which may change
    // while it loads.
    const OutlineOptions outline = outlineOptions();
    QThreadPool::globalInstance()->start(
        [link, directory, outline, generation] {
            {
                const std::lock_guard lock(link->mutex);
                if (!link->repository)
                    return;
                ++link->loading;
            }
            PreviewSceneAssetLoadResult result = PreviewSceneAssetLoader::load(
                directory, outline.variant, generation, outline.imagePath, outline.mode);
            // The lock stays held through invokeMethod, so the destructor cannot finish between
            // the null check and the posting. The captured shared_ptr keeps the mutex alive until
            // the run ends.
            const std::lock_guard lock(link->mutex);
            --link->loading;
            link->idle.notify_all();
            PreviewSceneAssetRepository* repository = link->repository;
            if (!repository)
                return;
            QMetaObject::invokeMethod(
                repository,
                [repository, outline, result = std::move(result)]() mutable {
                    repository->apply(std::move(result), outline);
                },
                Qt::QueuedConnection);
        },
        0);
}

bool PreviewSceneAssetRepository::loadSkinDirectorySync(const QString& directory)
{
    logging::OperationScope scope("PreviewSceneAssetRepository::loadSkinDirectorySync");
    scope.addNote(u"skin=%1"_s.arg(directory));
    m_skinDirectory = directory;
    const quint64 generation = ++m_generation;
    // The options cannot change during this call, so apply reads no second outline, and
    // assetsChanged is emitted before the return. The result stays current even when the check
    // below fails.
    apply(PreviewSceneAssetLoader::load(directory, m_outlineVariant, generation, m_outlineImagePath, m_outlineImageMode),
        outlineOptions());
    if (!hasCoreAssets()) {
        scope.fail(u"core skin assets missing after load"_s);
        return false;
    }
    return true;
}

void PreviewSceneAssetRepository::apply(PreviewSceneAssetLoadResult result, const OutlineOptions& loadedWith)
{
    // With loads 1 and 2 started, result 1 is dropped whether it arrives before or after result 2.
    // A synchronous load outdates background ones the same way.
    if (result.generation != m_generation)
        return;
    if (loadedWith != outlineOptions())
        std::tie(result.outlineImage, result.outlineInnerRatio)
            = PreviewSceneAssetLoader::loadOutlineImage(m_outlineVariant, m_outlineImagePath, m_outlineImageMode);
    m_current = std::move(result);
    m_loaded = true;
    emit assetsChanged();
}

void PreviewSceneAssetRepository::setOutlineOptions(
    PreviewOutlineVariant variant, const QString& imagePath, PreviewOutlineImageMode mode)
{
    // Trimmed before comparing, so a path that differs only in surrounding spaces causes no reload
    // and no signal.
    const QString path = imagePath.trimmed();
    if (variant == m_outlineVariant && path == m_outlineImagePath && mode == m_outlineImageMode)
        return;
    m_outlineVariant = variant;
    m_outlineImagePath = path;
    m_outlineImageMode = mode;
    // Nothing is shown yet: the first load reads the outline with these options.
    if (!m_loaded)
        return;
    std::tie(m_current.outlineImage, m_current.outlineInnerRatio)
        = PreviewSceneAssetLoader::loadOutlineImage(variant, path, mode);
    emit assetsChanged();
}

bool PreviewSceneAssetRepository::hasCoreAssets() const
{
    const PreviewNoteTextureSet& notes = m_current.noteTextures;
    return !notes.tap.isNull() && !notes.hold.isNull() && !notes.star.isNull();
}

void PreviewSceneAssetRepository::setExternalStageMediaActive(bool active)
{
    // Only stores the flag; assetsChanged is not emitted.
    if (m_externalStageMediaActive != active)
        m_externalStageMediaActive = active;
}

} // namespace vorlane::preview::runtime
