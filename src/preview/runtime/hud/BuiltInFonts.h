#pragma once

#include <QFont>
#include <QString>

namespace vorlane::preview {

// The faces drawn with when no font file is chosen: the difficulty card's
// heavy title and bold body (also a cover text layer's default), the
// monospace face of the HUD and the source editor, and the HUD's text face.
enum class BuiltInFace { DisplayHeavy, DisplayBold, Monospace, Text };

struct BuiltInFont {
    QString family;
    QFont::Weight weight = QFont::Normal;
};

// The family and weight of a face, the one place every caller asks. The faces
// the program was drawn for are not shipped; each takes the nearest installed
// Debian face: Noto Sans CJK SC Black and Bold for the display faces, Noto Sans
// Mono CJK SC, and Noto Sans CJK SC. The heavy face is registered from
// "fonts/NotoSansCJK-Black.ttc" in the asset folder when the system has none;
// without either it is drawn in the nearest weight there is. A family that is
// not installed gives way to "sans-serif" or "monospace". Safe from any thread.
BuiltInFont builtInFont(BuiltInFace face);

} // namespace vorlane::preview
