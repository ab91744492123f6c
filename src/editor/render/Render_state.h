#pragma once

#include "editor/render/Render_frame.h"

#include <QColor>
#include <QSizeF>

#include <cstdint>
#include <vector>

namespace Scintilla::Internal {

// What the next paint-node update draws. Written on the GUI thread in polish
// and by the request operations; read on the render thread only while the
// GUI thread is blocked in the scene graph's synchronisation.
struct Render_state {
    QSizeF size { -1.0, -1.0 };
    QColor background;
    std::vector<Gutter_band> margin_bands;
    std::uint64_t generation = 0;
    Render_frame frame;
    bool frame_dirty = true;
    bool layout_changed = true;
    bool content_changed = true;
    bool vertical_scrolled = false;
    bool full_update = true;
    bool polish_pending = false;
    int built_first_line = -1;
    int built_x_offset = -1;
    bool has_frame = false;
    // Every caret of the last preparation, so a blink can show or hide them.
    std::vector<Caret_primitive> caret_primitives;
};

} // namespace Scintilla::Internal
