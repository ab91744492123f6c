#pragma once

#include <QString>

#include <ostream>

// Readable failure messages for texts: GoogleTest finds this by argument lookup.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

template <typename Names> class NoteNameCode;

// A note's kind or touch area prints as its text.
template <typename Names> void PrintTo(const NoteNameCode<Names>& name, std::ostream* out)
{
    PrintTo(name.text(), out);
}
