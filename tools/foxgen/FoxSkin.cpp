#include "FoxSkin.h"

#include "app/ui/pet/FoxBoxes.h"

#include <QPainter>

#include <functional>

using vorlane::ui::PetBox;
using vorlane::ui::PetFaceRect;
using vorlane::ui::petBoxFace;

namespace foxgen {

namespace {

enum Face { X1, X0, Y1, Y0, Z1, Z0 };

const QColor kFur(0xd8, 0x68, 0x2a);
const QColor kFurLight(0xe4, 0x7b, 0x38);
const QColor kFurShade(0xc5, 0x5c, 0x24);
const QColor kFurDark(0xa9, 0x4b, 0x1d);
const QColor kCream(0xf4, 0xe9, 0xd8);
const QColor kCreamShade(0xe3, 0xd4, 0xbe);
const QColor kDark(0x2c, 0x22, 0x1e);
const QColor kEye(0x17, 0x12, 0x12);
const QColor kInnerEar(0xee, 0xcf, 0xbd);
const QColor kNone(0, 0, 0, 0);

// Fur with a fixed sprinkle of lighter and darker texels.
QColor fur(int column, int row, const QColor& base = kFur)
{
    const int pick = (column * 7 + row * 13) % 9;
    if (pick == 0)
        return base == kFur ? kFurLight : base.lighter(108);
    if (pick == 4)
        return base == kFur ? kFurShade : base.darker(108);
    return base;
}

// A texel of a face, given its place inside the face (i from the left, j from
// the top) and its place in the image.
using Texel = std::function<QColor(int i, int j, int column, int row)>;

void paintFace(QImage& image, const PetBox& box, Face face, const Texel& texel)
{
    const PetFaceRect r = petBoxFace(box, face);
    for (int j = 0; j < r.height; ++j) {
        for (int i = 0; i < r.width; ++i)
            image.setPixelColor(r.column + i, r.row + j, texel(i, j, r.column + i, r.row + j));
    }
}

Texel plain(const QColor& colour)
{
    return [colour](int, int, int, int) { return colour; };
}

Texel furred(const QColor& base = kFur)
{
    return [base](int, int, int column, int row) { return fur(column, row, base); };
}

void paintHead(QImage& image, const PetBox& box, bool sleeping)
{
    // Sides: a light cheek at the lower front. On x1 the front is the right
    // edge of the face rectangle, on x0 the left.
    paintFace(image, box, X1, [&](int i, int j, int c, int r) {
        return j >= box.h - 2 && i >= box.d - 3 ? kCream : fur(c, r);
    });
    paintFace(image, box, X0, [&](int i, int j, int c, int r) {
        return j >= box.h - 2 && i < 3 ? kCream : fur(c, r);
    });
    paintFace(image, box, Y1, furred());
    paintFace(image, box, Y0, plain(kCreamShade));
    paintFace(image, box, Z1, furred(kFurShade));
    // The face: eyes in the third row, cheeks and muzzle below.
    paintFace(image, box, Z0, [&](int i, int j, int c, int r) {
        const bool eyeColumn = i == 2 || i == box.w - 3;
        if (!sleeping && eyeColumn && (j == 2 || j == 3))
            return kEye;
        if (sleeping && j == 3 && (i == 1 || i == 2 || i == box.w - 2 || i == box.w - 3))
            return kEye;
        if (j >= 4 || (j == 3 && (i <= 1 || i >= box.w - 2)))
            return kCream;
        return fur(c, r);
    });
}

void paintSnout(QImage& image, const PetBox& box)
{
    const int middle = box.w / 2;
    // Top: the nose on the front edge (last row), fur behind it.
    paintFace(image, box, Y1, [&](int i, int j, int c, int r) {
        return j == box.d - 1 && i == middle ? kEye : fur(c, r);
    });
    paintFace(image, box, Y0, plain(kCream));
    paintFace(image, box, Z0, [&](int i, int j, int, int) { return j == 0 && i == middle ? kEye : kCream; });
    paintFace(image, box, Z1, furred());
    paintFace(image, box, X1, [&](int, int j, int c, int r) { return j == 0 ? fur(c, r) : kCream; });
    paintFace(image, box, X0, [&](int, int j, int c, int r) { return j == 0 ? fur(c, r) : kCream; });
}

void paintEar(QImage& image, const PetBox& box)
{
    // A stepped point: the top row keeps only its middle texel.
    const int middle = box.w / 2;
    paintFace(image, box, Z0, [&](int i, int j, int c, int r) {
        if (j == 0)
            return i == middle ? kDark : kNone;
        if (j == 1)
            return kDark;
        return i == middle ? kInnerEar : fur(c, r);
    });
    paintFace(image, box, Z1, [&](int i, int j, int c, int r) {
        if (j == 0)
            return i == middle ? kDark : kNone;
        return j == 1 ? kDark : fur(c, r);
    });
    const Texel side = [](int, int j, int c, int r) { return j == 0 ? kNone : j == 1 ? kDark : fur(c, r); };
    paintFace(image, box, X1, side);
    paintFace(image, box, X0, side);
    paintFace(image, box, Y1, [&](int i, int, int, int) { return i == middle ? kDark : kNone; });
    paintFace(image, box, Y0, furred());
}

void paintBody(QImage& image, const PetBox& box)
{
    // Stored upright: y1 is the chest, y0 the rump, z1 the back, z0 the belly.
    // On the sides the columns run from the back (x1: left, x0: right) to the belly.
    paintFace(image, box, Y1, [&](int, int j, int c, int r) { return j == 0 ? fur(c, r) : kCream; });
    paintFace(image, box, Y0, furred());
    paintFace(image, box, Z1, furred(kFurShade));
    paintFace(image, box, Z0, plain(kCream));
    paintFace(image, box, X1, [&](int i, int j, int c, int r) {
        if (i == box.d - 1 || (i == box.d - 2 && j < 3))
            return kCream;
        return i == 0 ? fur(c, r, kFurShade) : fur(c, r);
    });
    paintFace(image, box, X0, [&](int i, int j, int c, int r) {
        if (i == 0 || (i == 1 && j < 3))
            return kCream;
        return i == box.d - 1 ? fur(c, r, kFurShade) : fur(c, r);
    });
}

void paintLeg(QImage& image, const PetBox& box)
{
    // Fur at the top, dark from a third of the way down to the paw.
    const Texel side = [&](int, int j, int c, int r) { return j < box.h / 3 ? fur(c, r) : kDark; };
    for (Face face : { X1, X0, Z1, Z0 })
        paintFace(image, box, face, side);
    paintFace(image, box, Y1, furred());
    paintFace(image, box, Y0, plain(kDark));
}

void paintTail(QImage& image, const PetBox& box)
{
    // Stored hanging: rows run from the base (top) to the tip, which is white.
    const int tipRows = 3;
    const auto band = [&](const QColor& base) {
        return [&box, base, tipRows](int, int j, int c, int r) {
            if (j >= box.h - tipRows)
                return kCream;
            if (j == box.h - tipRows - 1 && (c + r) % 2 == 0)
                return kCream;
            return fur(c, r, base);
        };
    };
    paintFace(image, box, Z1, band(kFurShade));
    paintFace(image, box, Z0, band(kFurLight));
    paintFace(image, box, X1, band(kFur));
    paintFace(image, box, X0, band(kFur));
    paintFace(image, box, Y1, furred());
    paintFace(image, box, Y0, plain(kCream));
}

} // namespace

QImage paintFoxSkin()
{
    namespace fox = vorlane::ui::fox;
    QImage image(vorlane::ui::kPetTextureWidth, vorlane::ui::kPetTextureHeight, QImage::Format_RGBA8888);
    image.fill(kNone);
    paintHead(image, fox::kHead, false);
    paintHead(image, fox::kSleepingHead, true);
    paintSnout(image, fox::kSnout);
    paintEar(image, fox::kEarPlusX);
    paintBody(image, fox::kBody);
    paintLeg(image, fox::kLegPlusX);
    paintLeg(image, fox::kLegMinusX);
    paintTail(image, fox::kTail);
    return image;
}

QImage contactSheet(const QImage& skin, int factor)
{
    QImage sheet(skin.size() * factor, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const QRect cell(x * factor, y * factor, factor, factor);
            painter.fillRect(cell, (x + y) % 2 ? QColor(0x9a, 0x9a, 0x9a) : QColor(0xbb, 0xbb, 0xbb));
            painter.fillRect(cell, skin.pixelColor(x, y));
        }
    }
    return sheet;
}

} // namespace foxgen
