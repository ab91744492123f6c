#pragma once

#include <QString>

#include <ostream>

// Readable failure messages for texts: GoogleTest finds this by argument lookup.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
