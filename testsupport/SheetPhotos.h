#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "raster/FastDIB.h"

namespace lisko::test {

// What the sheet lies on: a grey desk, wood, a red gingham tablecloth, a striped cloth, a busy
// print of coloured blobs on beige, and an off-white desk a shade darker than paper.
enum class Desk { Plain, Wood, Checks, Stripes, Print, White };

// A photo of a desk with, perhaps, a sheet of notes lying on it in perspective.
struct SheetScene {
    QString name;
    int width = 0;
    int height = 0;
    Desk desk = Desk::Plain;
    // Where the sheet's corners really are (top-left, top-right, bottom-right, bottom-left, in
    // pixels of the photo; any may lie outside it), or no sheet at all.
    std::optional<std::array<QPointF, 4>> sheet;
    bool spread = false;       // an open notebook: two ruled pages side by side
    bool shadow = false;       // a soft shadow across part of the sheet and the desk
    bool unevenLight = false;  // light falling off from one side of the photo to the other
    bool wholeSheet = true;    // whether the whole sheet lies inside the photo
    bool handShadow = false;   // a hand's soft shadow over about half the sheet
    bool dim = false;          // a dim room: a dark exposure with the sensor's noise
    // Which of `sheet`'s corners is the page's own top-left, where its writing starts: a sheet
    // turned on the desk keeps its writing turned with it.
    int pageTurn = 0;
};

// A page of A4 proportions centred at `centre` (in shares of the frame's width and height),
// covering `share` of the frame's area, turned clockwise by `degrees` and with its far edge (the
// page's top) `farEdge` times as long as its near one. Its corners go round clockwise from the one
// nearest the frame's top-left corner (the smallest x + y), which is how a found sheet's corners
// are ordered; `pageTurn` says where the page's own top-left went.
void PlaceSheet(SheetScene& scene, QPointF centre, double share, double degrees,
                double farEdge = 1.0);

// The scenes the sheet detection is measured on: plain and wooden desks, shadows and uneven
// light, a spread, a sheet touching the frame, one cut by it, and an empty desk.
std::vector<SheetScene> SheetScenes();

// The harder scenes: sheets on patterned cloths and on a white desk, half in a hand's shadow, in a
// dim room, in steep perspective and far away, each turned by several angles; and photos with no
// whole sheet in them: cloths alone, a sheet cut by the frame, a page filling the frame.
std::vector<SheetScene> HardSheetScenes();

// Draws a scene; the same scene gives the same pixels every time.
QImage DrawSheetPhoto(const SheetScene& scene);

// Any drawn photo as a 24-bit raster, and as a JPEG file (quality 90, as a phone would save it).
TFastDIB PhotoRaster(const QImage& image);
void SavePhoto(const QImage& image, const QString& file);

// The scene as a 24-bit raster and as a JPEG file (quality 90, as a phone would save it).
TFastDIB SheetPhotoRaster(const SheetScene& scene);
void SaveSheetPhoto(const SheetScene& scene, const QString& file);

}  // namespace lisko::test
