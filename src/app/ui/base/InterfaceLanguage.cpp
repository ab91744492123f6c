/*
 * Answers the language question through one atomically swapped provider pointer, without a lock.
 */
#include "app/ui/base/InterfaceLanguage.h"

#include <atomic>

namespace vorlane {

namespace {

std::atomic<InterfaceLanguageProvider*> g_provider { nullptr };

} // namespace

QString currentInterfaceLanguage()
{
    // Loaded once, so an uninstall after the null test cannot turn the pointer used for the call
    // into null.
    const InterfaceLanguageProvider* provider = g_provider.load(std::memory_order_seq_cst);
    return provider ? provider->currentLanguage() : QString();
}

InterfaceLanguageProvider* installInterfaceLanguageProvider(InterfaceLanguageProvider* provider)
{
    g_provider.store(provider, std::memory_order_seq_cst);
    return provider;
}

} // namespace vorlane
