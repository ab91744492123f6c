/*
 * Registers the frame type and the player's enums with Qt's meta-type system when a player is
 * constructed, so that queued signals can carry them between threads.
 */
#include "platform/mediakit/QAVAbstractPlayer.h"

namespace {

void registerKitMetaTypes()
{
    // A static initialiser runs once, even when players are constructed concurrently.
    static const bool registered = [] {
        qRegisterMetaType<QAVVideoFrame>("QAVVideoFrame");
        qRegisterMetaType<QAVAbstractPlayer::MediaStatus>("QAVPlayer::MediaStatus");
        qRegisterMetaType<QAVAbstractPlayer::Error>("QAVPlayer::Error");
        qRegisterMetaType<QAVAbstractPlayer::State>("QAVPlayer::State");
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

QAVAbstractPlayer::QAVAbstractPlayer(QObject* parent) : QObject(parent) { registerKitMetaTypes(); }
