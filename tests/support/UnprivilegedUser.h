#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <sys/types.h>

namespace vorlane::test {

// Root passes every file mode check, so a case that needs a file or folder its
// user may not write runs, under root, in a copy of this test program as this
// unprivileged user.
inline constexpr uid_t kUnprivilegedUser = 65534;

// A temporary folder that kUnprivilegedUser may enter: the test's own when its
// parents let others in (a clone in a private home does not), else a system
// one; empty when there is none.
QString reachableTemporaryBase();

struct UnprivilegedRun {
    bool unavailable = false; // setpriv is missing or may not change the user here; `output` says why
    int exitCode = -1; // -1 when the run failed before its end
    QByteArray output; // standard output and error together
};

// Copies this test program into `folder` (which the user must be able to
// enter) and runs its cases matching `gtestFilter` there as kUnprivilegedUser
// (setpriv), with `environment`; the child's home and private folders are made
// below `folder`, owned by the user. Waits up to a minute.
UnprivilegedRun runAsUnprivilegedUser(const QString& folder, const QString& gtestFilter,
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

} // namespace vorlane::test
