#pragma once

#include <QDebug>
#include <QtGlobal>

namespace vorlane {

// What the transport shows: the values of PlaybackClockState::transportState.
enum TransportState : quint32 {
    TransportStopped = 0,
    TransportPaused = 1,
    TransportPlaying = 2,
    TransportScrubbing = 3,
};

// The identity a consumer copies out of a snapshot: this coordinator (epoch),
// this chart workspace revision and this command (sequence).
struct PlaybackBindingToken {
    quint64 epoch = 0;
    quint64 revision = 0;
    quint64 sequence = 0;

    friend bool operator==(const PlaybackBindingToken&, const PlaybackBindingToken&) = default;
};

// The transport as PlaybackStateFeed hands it out; neutral values once the
// binding is revoked.
struct PlaybackStateSnapshot {
    PlaybackBindingToken token;
    double position = 0.0;
    double duration = 0.0;
    double lowerBound = 0.0;
    double rate = 1.0;
    quint32 transportState = TransportStopped;
};

// Held by the coordinator; every command advances the sequence while valid.
struct PlaybackBinding {
    quint64 epoch = 0;
    quint64 revision = 0;
    quint64 sequence = 0;
    bool valid = false;

    PlaybackBindingToken token() const { return { epoch, revision, sequence }; }
};

QDebug operator<<(QDebug debug, const PlaybackBindingToken& token);
QDebug operator<<(QDebug debug, const PlaybackStateSnapshot& snapshot);

} // namespace vorlane
