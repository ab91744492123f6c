/*
 * Keeps one process-wide pointer in an atomic, so code on another thread reads either the old
 * provider or the new one. The pointer is not owned: replacing it deletes nothing.
 */
#include "common/preferences/PreferenceProvider.h"

#include <atomic>

namespace vorlane::preferences {
namespace {

std::atomic<PreferenceProvider*> installedProvider { nullptr };

} // namespace

PreferenceProvider::~PreferenceProvider() = default;

void setPreferenceProvider(PreferenceProvider* provider)
{
    installedProvider.store(provider, std::memory_order_seq_cst);
}

PreferenceProvider* preferenceProvider()
{
    return installedProvider.load(std::memory_order_seq_cst);
}

QString providedUiLanguage()
{
    const PreferenceProvider* provider = preferenceProvider();
    return provider != nullptr ? provider->uiLanguage() : QString();
}

} // namespace vorlane::preferences
