#pragma once

#include <QDebug>
#include <QString>

namespace vorlane {

// Names one job for the code that runs it. A token is current while its job's
// generation equals `generation`; resuming a blocked job makes older tokens stale.
struct JobToken {
    QString jobId; // empty in a refused token
    quint64 generation = 0; // 0 in a refused token

    bool isEmpty() const { return jobId.isEmpty(); }
};

inline QDebug operator<<(QDebug debug, const JobToken& token)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "JobToken(" << token.jobId << ", " << token.generation << ')';
    return debug;
}

} // namespace vorlane
