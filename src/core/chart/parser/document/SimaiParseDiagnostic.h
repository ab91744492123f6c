#pragma once

#include <QDebug>
#include <QString>
#include <QtGlobal>

// One error or warning found in chart text. Lines and columns are 1-based,
// columns counted in UTF-16 units; endColumn is the last marked column and is
// never less than column. The message is the English catalogue text.
struct SimaiParseDiagnostic {
    qint32 line = 1;
    qint32 column = 1;
    qint32 endColumn = 1;
    QString message;
};

inline QDebug operator<<(QDebug debug, const SimaiParseDiagnostic& d)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "SimaiParseDiagnostic(" << d.line << ':' << d.column << '-' << d.endColumn << ' ' << d.message
                    << ')';
    return debug;
}
