// Frame preparation: caret-only, overlay and full rebuilds of the render state.
#include "editor/item/ScintillaQuick_item.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/render/Render_frame_builder.h"

#include "Scintilla.h"

#include <QVariantMap>

using Scintilla::Internal::Gutter_band;
using Scintilla::Internal::Render_frame;
using Scintilla::Internal::Render_state;

namespace {

// Alpha is carried over too, so the colour comparisons in prepare_frame also tell apart two
// colours that differ only in opacity.
QColor qcolour(Scintilla::Internal::ColourRGBA colour)
{
    return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha());
}

} // namespace

// Without a core, or with a margin index outside the style's list, the band has only its rectangle
// set. Stripe and phase are filled in for folding margins alone.
Gutter_band ScintillaQuick_item::make_gutter_band(int margin, const QRectF& area, int phase) const
{
    Gutter_band band;
    band.rect = area;
    if (!core || margin < 0 || margin >= static_cast<int>(core->vs.ms.size()))
        return band;
    const auto& vs = core->vs;
    const auto& style = vs.ms[static_cast<std::size_t>(margin)];
    // Any one folder bit in the mask is enough, but a number margin never counts as folding,
    // whatever its mask holds.
    const bool folding = style.style != Scintilla::MarginType::Number && (style.mask & SC_MASK_FOLDERS) != 0;
    if (folding) {
        const Scintilla::Internal::ColourRGBA white(0xff, 0xff, 0xff, 0xff);
        // An explicit fold margin colour wins. Otherwise selbarlight is used, unless it is opaque
        // white, in which case selbar replaces it.
        if (vs.foldmarginColour)
            band.fill = qcolour(*vs.foldmarginColour);
        else
            band.fill = qcolour(vs.selbarlight == white ? vs.selbar : vs.selbarlight);
        band.stripe = qcolour(vs.foldmarginHighlightColour ? *vs.foldmarginHighlightColour : vs.selbarlight);
        band.phase = phase;
        return band;
    }
    switch (style.style) {
    case Scintilla::MarginType::Back:
        band.fill = qcolour(vs.styles[STYLE_DEFAULT].back);
        break;
    case Scintilla::MarginType::Fore:
        band.fill = qcolour(vs.styles[STYLE_DEFAULT].fore);
        break;
    case Scintilla::MarginType::Colour:
        band.fill = qcolour(style.back);
        break;
    default:
        band.fill = qcolour(vs.styles[STYLE_LINENUMBER].back);
        break;
    }
    return band;
}

// Takes the cheapest of three routes: swap the carets only, rebuild the overlay and keep the
// static parts of the old frame, or rebuild everything. Only a layout change or a moved scroll
// position leads to the last.
void ScintillaQuick_item::prepare_frame()
{
    if (!render_state)
        return;
    Render_state& state = *render_state;
    const auto caret_shown = [this] {
        return hasActiveFocus() && core && core->caret.active && core->caret.on && send(SCI_GETCARETWIDTH) > 0;
    };

    // A caret blink needs no build. The carets saved by the last build are put back or cleared,
    // and the rest of the frame stays as it is.
    if (!state.layout_changed && !state.full_update && state.has_frame) {
        if (caret_shown())
            state.frame.carets = state.caret_primitives;
        else
            state.frame.carets.clear();
        state.frame_dirty = false;
        if (core)
            core->NotifyPainted();
        return;
    }
    if (!core)
        return;

    // These values are read before the build. The scroll width is compared again at the end, to
    // notice a change made meanwhile.
    const int first_line = static_cast<int>(send(SCI_GETFIRSTVISIBLELINE));
    const int x_offset = static_cast<int>(send(SCI_GETXOFFSET));
    const int scroll_width = static_cast<int>(send(SCI_GETSCROLLWIDTH));
    // A negative built position forces a full rebuild, just as a real scroll does.
    const bool scrolled = state.built_first_line < 0 || state.built_x_offset < 0 || first_line != state.built_first_line
        || x_offset != state.built_x_offset;
    const bool full = scrolled || state.layout_changed;

    QSizeF size = state.size;
    QColor background = state.background;
    std::vector<Gutter_band> bands = state.margin_bands;
    std::uint64_t generation = state.generation;
    // The generation rises only here, so an overlay rebuild keeps the old number along with the
    // old size, background and bands.
    if (full) {
        ++generation;
        size = QSizeF(width(), height());
        background = qcolour(core->vs.styles[STYLE_DEFAULT].back);
        bands.clear();
        // The phase is the low bit of the vertical origin: 36 gives 0 and 37 gives 1.
        const int phase = static_cast<int>(core->GetVisibleOriginInMain().y) & 1;
        double x = 0.0;
        for (int i = 0; i < 5; ++i) {
            const int w = static_cast<int>(send(SCI_GETMARGINWIDTHN, static_cast<Scintilla::uptr_t>(i)));
            // Hidden margins take no space. Widths 40, 0 and 16 give bands at x 0 and 40, for
            // margins 0 and 2.
            if (w <= 0)
                continue;
            bands.push_back(make_gutter_band(i, QRectF(x, 0, w, height()), phase));
            x += w;
        }
    }

    Render_frame frame;
    Scintilla::Internal::build_render_frame(
        *core, frame, full, full && state.content_changed, full && state.vertical_scrolled);
    // The old frame can be emptied by these moves because state.frame is replaced below. Fills and
    // carets are not in the list, so they come from the new build.
    if (!full) {
        Render_frame& old = state.frame;
        frame.text_area = old.text_area;
        frame.margin_area = old.margin_area;
        frame.lines = std::move(old.lines);
        frame.markers = std::move(old.markers);
        frame.margin_texts = std::move(old.margin_texts);
        frame.fold_texts = std::move(old.fold_texts);
        frame.eol_annotations = std::move(old.eol_annotations);
        frame.annotations = std::move(old.annotations);
        frame.whitespace_marks = std::move(old.whitespace_marks);
        frame.underlines = std::move(old.underlines);
        frame.indent_guides = std::move(old.indent_guides);
    }

    const QVariant scene = property("sceneBackgroundColor");
    if (scene.isValid()) {
        const QColor c = scene.value<QColor>();
        const QColor d = qcolour(core->vs.styles[STYLE_DEFAULT].back);
        background = c;
        // Only colours equal to the default style's background are swapped, so a margin or fill
        // with its own colour keeps it.
        for (Gutter_band& band : bands) {
            if (band.fill == d)
                band.fill = c;
            if (band.stripe == d)
                band.stripe = c;
        }
        for (auto& fill : frame.fills) {
            if (fill.kind == 0 && fill.colour == d)
                fill.colour = c;
        }
    }
    // Only a subclass that declares the colours has its line numbers recoloured.
    const QVariant editor_colours = property("editorColors");
    if (editor_colours.isValid()) {
        const QVariantMap colours = editor_colours.toMap();
        const int caret_line
            = static_cast<int>(send(SCI_LINEFROMPOSITION, static_cast<Scintilla::uptr_t>(send(SCI_GETCURRENTPOS))));
        // This runs on overlay rebuilds as well, so when the caret changes line, the number it
        // left goes back to the ordinary colour without a full rebuild.
        for (auto& text : frame.margin_texts) {
            if (text.style != STYLE_LINENUMBER)
                continue;
            const QString key = text.line == caret_line ? QStringLiteral("text") : QStringLiteral("lineNumber");
            text.colour = colours.value(key).value<QColor>();
        }
    }

    // The carets must be saved before they may be cleared, or a blink that turns them on again
    // would have nothing to restore.
    state.caret_primitives = frame.carets;
    state.has_frame = true;
    if (!caret_shown())
        frame.carets.clear();

    state.size = size;
    state.background = background;
    state.margin_bands = std::move(bands);
    state.generation = generation;
    state.frame = std::move(frame);
    state.frame_dirty = false;
    state.layout_changed = false;
    state.content_changed = false;
    state.vertical_scrolled = false;
    state.full_update = false;
    state.built_first_line = first_line;
    state.built_x_offset = core->xOffset;

    if (send(SCI_GETSCROLLWIDTH) != scroll_width)
        refresh_metrics();
    core->NotifyPainted();
}
