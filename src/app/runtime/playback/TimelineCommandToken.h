#pragma once

#include <QDebug>
#include <QtGlobal>

namespace vorlane {

// Identity of one timeline command: the session binding, the workspace
// revision and a sequence number handed out by the command gate.
struct TimelineCommandToken {
    quint64 epoch = 0;
    quint64 revision = 0;
    quint64 sequence = 0;

    friend bool operator==(const TimelineCommandToken&, const TimelineCommandToken&) = default;
};

QDebug operator<<(QDebug debug, const TimelineCommandToken& token);

} // namespace vorlane
