#pragma once

#include <QDebug>
#include <QtGlobal>

namespace vorlane {

// Identity of one timeline command: the session binding epoch, the workspace
// revision the host served and a sequence number handed out by the command
// gate. The all-zero token is the null token, which no gate accepts.
struct TimelineCommandToken {
    quint64 epoch = 0;
    quint64 revision = 0;
    quint64 sequence = 0;

    bool isNull() const { return epoch == 0 && revision == 0 && sequence == 0; }

    friend bool operator==(const TimelineCommandToken&, const TimelineCommandToken&) = default;
};

QDebug operator<<(QDebug debug, const TimelineCommandToken& token);

} // namespace vorlane
