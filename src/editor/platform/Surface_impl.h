/*
 * Declares a QPainter-backed surface that the editing core drives through the abstract Surface
 * interface. An initialising call gives it something to work on; drawing operations then get their
 * painter through the private helpers, while font and width queries need only a device to measure
 * on. All of them share the device and painter pointers and the suppression flag. Two further
 * flags record, separately for each pointer, whether the surface owns what it points to.
 */
#pragma once

#include "editor/platform/Scintilla_platform.h"

// Forward declarations are enough because the class only holds and passes pointers to these types,
// so this header needs no Qt painting include of its own.
class QPaintDevice;
class QPainter;

namespace Scintilla::Internal {

// The core's drawing and measuring surface over QPainter. With painting
// suppressed every drawing operation returns at once while measuring works.
class Surface_impl : public Surface {
public:
    Surface_impl() noexcept = default;
    ~Surface_impl() noexcept override;

    void Init(WindowID wid) override;
    void Init(SurfaceID sid, WindowID wid) override;
    void InitPainter(int tag, QPainter* painter) override;
    // The caller owns the returned surface and must keep it alive for as long as it is used as a
    // source for Copy or as a fill pattern.
    std::unique_ptr<Surface> AllocatePixMap(int width, int height) override;

    void SetMode(SurfaceMode mode) override;

    void Release() noexcept override;
    int SupportsFeature(Scintilla::Supports feature) noexcept override;
    bool Initialised() override;
    int LogPixelsY() override;
    int PixelDivisions() override;
    int DeviceHeightFont(int points) override;
    void LineDraw(Point start, Point end, Stroke stroke) override;
    void PolyLine(const Point* pts, size_t npts, Stroke stroke) override;
    void Polygon(const Point* pts, size_t npts, FillStroke fillStroke) override;
    void RectangleDraw(PRectangle rc, FillStroke fillStroke) override;
    void RectangleFrame(PRectangle rc, Stroke stroke) override;
    void FillRectangle(PRectangle rc, Fill fill) override;
    void FillRectangleAligned(PRectangle rc, Fill fill) override;
    void FillRectangle(PRectangle rc, Surface& surfacePattern) override;
    void RoundedRectangle(PRectangle rc, FillStroke fillStroke) override;
    void AlphaRectangle(PRectangle rc, XYPOSITION cornerSize, FillStroke fillStroke) override;
    void GradientRectangle(PRectangle rc, const std::vector<ColourStop>& stops, GradientOptions options) override;
    // The pixels are four bytes each, so the caller must supply width * height * 4 bytes; a 16 by
    // 16 image takes 1024.
    void DrawRGBAImage(PRectangle rc, int width, int height, const unsigned char* pixelsImage) override;
    void Ellipse(PRectangle rc, FillStroke fillStroke) override;
    void Stadium(PRectangle rc, FillStroke fillStroke, Ends ends) override;
    void Copy(PRectangle rc, Point from, Surface& surfaceSource) override;

    std::unique_ptr<IScreenLineLayout> Layout(const IScreenLine* screenLine) override;

    void DrawTextNoClip(PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore,
        ColourRGBA back) override;
    void DrawTextClipped(PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore,
        ColourRGBA back) override;
    void DrawTextTransparent(
        PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore) override;
    // Fills one entry per byte of text, not per character, so positions needs room for text.size()
    // values. Each is the distance from the start of the text to the end of the character holding
    // that byte.
    void MeasureWidths(const Font* font_, std::string_view text, XYPOSITION* positions) override;
    XYPOSITION WidthText(const Font* font_, std::string_view text) override;

    void DrawTextNoClipUTF8(PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore,
        ColourRGBA back) override;
    void DrawTextClippedUTF8(PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore,
        ColourRGBA back) override;
    void DrawTextTransparentUTF8(
        PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore) override;
    void MeasureWidthsUTF8(const Font* font_, std::string_view text, XYPOSITION* positions) override;
    XYPOSITION WidthTextUTF8(const Font* font_, std::string_view text) override;

    XYPOSITION Ascent(const Font* font_) override;
    XYPOSITION Descent(const Font* font_) override;
    XYPOSITION InternalLeading(const Font* font_) override;
    XYPOSITION Height(const Font* font_) override;
    XYPOSITION AverageCharWidth(const Font* font_) override;

    // Clips nest: each SetClip needs a matching PopClip, or later drawing stays confined to the
    // old rectangle.
    void SetClip(PRectangle rc) override;
    void PopClip() override;
    void FlushCachedState() override;
    void FlushDrawing() override;

    // Switches drawing off (or on again); measuring is unaffected.
    void set_painting_suppressed(bool suppressed) noexcept { painting_suppressed = suppressed; }
    // The setter overwrites the flag and keeps no count, so a caller that suppresses painting for
    // a while should read this first and put the old value back.
    bool is_painting_suppressed() const noexcept { return painting_suppressed; }

    // The device measured on: its own, else the painter's, else none.
    QPaintDevice* measuring_device() const;
    // Gives the stored pointer alone, without the fallback to the painter's device, so it can be
    // null while measuring is still possible.
    QPaintDevice* paint_device() const noexcept { return device; }

private:
    // The painter for a drawing operation, or null when there is none to be had.
    QPainter* acquire_painter();
    QPainter* drawing_painter();

    QPaintDevice* device = nullptr;
    QPainter* painter = nullptr;
    // Ownership starts as false for both pointers, so a surface that was never initialised has
    // nothing to free. Whoever changes a pointer must keep its flag in step.
    bool owns_device = false;
    bool owns_painter = false;
    bool painting_suppressed = false;
};

} // namespace Scintilla::Internal
