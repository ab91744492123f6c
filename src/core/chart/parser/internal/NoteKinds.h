#pragma once

#include "core/chart/parser/NoteNameCode.h"

#include <QString>

#include <string_view>

namespace vorlane::simai::detail {

// Exact comparison of a note's kind with one of the kind names, in line: the
// names are a few characters long and the passes over the notes ask often.
inline bool isKind(const QString& kind, std::u16string_view name)
{
    if (size_t(kind.size()) != name.size())
        return false;
    const QChar* text = kind.constData();
    for (size_t i = 0; i < name.size(); ++i) {
        if (text[i].unicode() != name[i])
            return false;
    }
    return true;
}

inline bool isSlideKind(const QString& kind)
{
    return isKind(kind, u"slide") || isKind(kind, u"wifi");
}

// A note's own kind, by its code.
inline bool isSlideKind(NoteKindName kind)
{
    return kind == NoteKindCode::Slide || kind == NoteKindCode::Wifi;
}

} // namespace vorlane::simai::detail
