/*
 * Draws synthetic photos of a sheet of notes lying on a desk, with the sheet's corner positions
 * known, and turns them into 24-bit rasters or JPEG files. SheetScenes lists fixed scenes.
 * HardSheetScenes builds its scenes from tables and positions each sheet with PlaceSheet, which
 * also records in pageTurn which corner is the page's own top-left. DrawSheetPhoto seeds one
 * random generator from the scene's name. It then hands that generator to every drawing step, so a
 * scene gives the same pixels on every run.
 */
#include "testsupport/SheetPhotos.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

#include "raster/Jpeg.h"

namespace lisko::test {

namespace {

using Quad = std::array<QPointF, 4>;

// The page drawn flat before it is put in perspective.
constexpr double kPageWidth = 2100;
// 2970 / 2100 is about 1.414, the square root of two, which is the same page proportion PlaceSheet
// gives its trapezoids.
constexpr double kPageHeight = 2970;

// Qt's quadToQuad and drawPolygon take polygons, so the four corners are copied into one in the
// same order.
QPolygonF Polygon(const Quad& q) {
    return QPolygonF({q[0], q[1], q[2], q[3]});
}

// A cloth's pattern is woven along its own axes, which seldom line up with the photo's.
void TurnAbout(QPainter& painter, const SheetScene& scene, double degrees) {
    // Turns the painter about the frame's centre by shifting there, rotating and shifting back;
    // callers save and restore around it so the turn ends with the pattern.
    painter.translate(scene.width / 2.0, scene.height / 2.0);
    painter.rotate(degrees);
    painter.translate(-scene.width / 2.0, -scene.height / 2.0);
}

// Red gingham: translucent red bands both ways over white, so that the cells are white, pink and
// red, with long straight edges running across the whole frame.
void DrawChecks(QPainter& painter, const SheetScene& scene) {
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), QColor(238, 236, 230));
    painter.save();
    TurnAbout(painter, scene, 8);
    constexpr double kCell = 46;
    // reach is the frame's width plus height, longer than its diagonal, so bands from -reach to
    // reach, each 3 * reach long, still cover every corner after the 8-degree turn.
    const double reach = scene.width + scene.height;
    // One vertical and one horizontal band per 92-pixel period; where two 120-alpha reds cross
    // they stack into the deeper red cells.
    for (double v = -reach; v < reach; v += 2 * kCell) {
        painter.fillRect(QRectF(v, -reach, kCell, 3 * reach), QColor(200, 30, 40, 120));
        painter.fillRect(QRectF(-reach, v, 3 * reach, kCell), QColor(200, 30, 40, 120));
    }
    painter.restore();
}

// Navy and cream stripes, slanting.
void DrawStripes(QPainter& painter, const SheetScene& scene) {
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), QColor(234, 228, 212));
    painter.save();
    TurnAbout(painter, scene, -25);
    const double reach = scene.width + scene.height;
    // Stripes repeat every 62 pixels, 28 of navy and 34 of cream, over the same oversized span as
    // the checks.
    for (double v = -reach; v < reach; v += 62)
        painter.fillRect(QRectF(v, -reach, 28, 3 * reach), QColor(40, 50, 92));
    painter.restore();
}

// A busy print: overlapping blobs of many colours, white ones among them, on beige.
void DrawPrint(QPainter& painter, const SheetScene& scene, std::mt19937& random) {
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), QColor(214, 198, 160));
    const QColor palette[] = {QColor(250, 250, 248), QColor(196, 40, 52),  QColor(40, 120, 60),
                              QColor(30, 50, 120),   QColor(236, 196, 40), QColor(120, 60, 140)};
    painter.setPen(Qt::NoPen);
    // About one blob per 1200 pixels of frame: a 1600 by 1200 photo gets 1600 ellipses, each with
    // radii of 8 to 37 pixels.
    const int blobs = scene.width * scene.height / 1200;
    for (int i = 0; i < blobs; ++i) {
        painter.setBrush(palette[random() % std::size(palette)]);
        const double rx = 8 + random() % 30;
        const double ry = 8 + random() % 30;
        painter.drawEllipse(QPointF(random() % scene.width, random() % scene.height), rx, ry);
    }
}

void DrawDesk(QPainter& painter, const SheetScene& scene, std::mt19937& random) {
    const QRectF all(0, 0, scene.width, scene.height);
    // Four desks draw and return inside the switch; Plain and Wood fall through to the code below,
    // which tells them apart.
    switch (scene.desk) {
        case Desk::Checks:
            DrawChecks(painter, scene);
            return;
        case Desk::Stripes:
            DrawStripes(painter, scene);
            return;
        case Desk::Print:
            DrawPrint(painter, scene, random);
            return;
        case Desk::White:
            // Off-white laminate with faint specks, a shade darker and greyer than the paper.
            painter.fillRect(all, QColor(222, 221, 215));
            // 4000 specks of 3 by 3 pixels, grey levels 214 to 227 with the blue 6 lower,
            // scattered at random.
            for (int i = 0; i < 4000; ++i) {
                const int shade = 214 + static_cast<int>(random() % 14);
                painter.fillRect(QRectF(random() % scene.width, random() % scene.height, 3, 3),
                                 QColor(shade, shade, shade - 6));
            }
            return;
        case Desk::Plain:
        case Desk::Wood:
            break;
    }
    if (scene.desk == Desk::Plain) {
        painter.fillRect(all, QColor(96, 100, 110));
        // Slate specks of levels 90 to 109, tinted towards blue, over the grey-blue ground.
        for (int i = 0; i < 4000; ++i) {
            const int shade = 90 + static_cast<int>(random() % 20);
            painter.fillRect(QRectF(random() % scene.width, random() % scene.height, 3, 3),
                             QColor(shade, shade + 4, shade + 14));
        }
        return;
    }
    // Wood: a brown ground with wavy grain lines of darker and lighter browns.
    painter.fillRect(all, QColor(150, 102, 62));
    for (int i = 0; i < 260; ++i) {
        // Grain rows range from 100 pixels above the frame to 99 below it, so some lines only
        // graze the top or bottom edge.
        const double y = random() % (scene.height + 200) - 100.0;
        const int tone = static_cast<int>(random() % 90);
        // Tones under 45 give browns darker than the ground and the rest lighter ones; tone 60,
        // for example, gives (180, 128, 85).
        const QColor colour = tone < 45 ? QColor(110 + tone / 2, 70 + tone / 3, 40)
                                        : QColor(150 + tone / 2, 108 + tone / 3, 70 + tone / 4);
        QPainterPath grain(QPointF(-10, y));
        const double wave = 6 + random() % 18;
        // Each 200-pixel segment bends towards a control point wave pixels above or below the row,
        // chosen afresh per segment, until the path passes the right edge.
        for (double x = 0; x <= scene.width + 200; x += 200)
            grain.quadTo(x + 100, y + ((random() % 2) ? wave : -wave), x + 200, y);
        // Pens 1 to 5 pixels wide, so the grain varies in weight.
        painter.setPen(QPen(colour, 1 + random() % 5));
        painter.drawPath(grain);
    }
}

// A ruled page with lines of handwriting, drawn on the flat page rectangle.
void DrawPage(QPainter& painter, const QRectF& page, std::mt19937& random) {
    painter.fillRect(page, QColor(246, 244, 236));
    painter.setPen(QPen(QColor(150, 180, 215), 3));
    // Ruled lines start 260 pixels below the page top and repeat every 90.
    for (double y = page.top() + 260; y < page.bottom() - 80; y += 90)
        painter.drawLine(QPointF(page.left() + 60, y), QPointF(page.right() - 60, y));
    painter.setPen(QPen(QColor(30, 40, 110), 7, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Writing rows start 10 pixels above the first rule with the same 90 spacing; stroke points
    // range from y - 59 to y + 10, so they reach down to their rule at most.
    for (double y = page.top() + 250; y < page.bottom() - 200; y += 90) {
        double x = page.left() + 160;
        // Each row ends 160 to 759 pixels short of the right edge, so line endings are ragged.
        const double end = page.right() - 160 - (random() % 600);
        while (x < end) {
            QPainterPath word(QPointF(x, y));
            // A word is a zigzag sampled every 20 pixels over 60 to 219 pixels, followed by a
            // 50-pixel gap.
            const double length = 60 + random() % 160;
            for (double s = 0; s < length; s += 20)
                word.lineTo(x + s + 10, y - 20 - (random() % 40) + ((random() % 2) ? 0 : 30));
            painter.drawPath(word);
            x += length + 50;
        }
    }
}

void DrawSheet(QPainter& painter, const SheetScene& scene, std::mt19937& random) {
    Quad q;
    // Reading corners from pageTurn on puts the page's own top-left in q[0]; for a page PlaceSheet
    // turned 180 degrees pageTurn is 2, so q[0] is sheet[2].
    for (std::size_t k = 0; k < 4; ++k)
        q[k] = (*scene.sheet)[(k + static_cast<std::size_t>(scene.pageTurn)) % 4];
    // A faint shadow under the paper's edge, as a sheet casts on a desk.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    // The shadow goes down before the pages, which cover it, so only the part shifted 6 right and
    // 8 down past the paper stays visible.
    painter.drawPolygon(Polygon(q).translated(6, 8));

    const int pages = scene.spread ? 2 : 1;
    for (int p = 0; p < pages; ++p) {
        const double from = static_cast<double>(p) / pages;
        const double to = static_cast<double>(p + 1) / pages;
        // Each page takes the slice between fractions from and to of the top and bottom edges; in
        // a spread the left page spans 0 to 0.5 and the right 0.5 to 1.
        const Quad part = {q[0] + (q[1] - q[0]) * from, q[0] + (q[1] - q[0]) * to,
                           q[3] + (q[2] - q[3]) * to, q[3] + (q[2] - q[3]) * from};
        const QRectF flat(0, 0, kPageWidth, kPageHeight);
        QTransform perspective;
        const Quad corners = {flat.topLeft(), flat.topRight(), flat.bottomRight(),
                              flat.bottomLeft()};
        // A degenerate target quad yields no transform, and that page is then left undrawn.
        if (!QTransform::quadToQuad(Polygon(corners), Polygon(part), perspective)) continue;
        painter.save();
        // setTransform replaces the whole transform, so DrawPage works in flat page coordinates;
        // restore brings back the photo's own.
        painter.setTransform(perspective);
        DrawPage(painter, flat, random);
        painter.restore();
    }
    if (scene.spread) {
        // The fold between the pages.
        const QPointF top = (q[0] + q[1]) / 2;
        const QPointF bottom = (q[3] + q[2]) / 2;
        painter.setPen(QPen(QColor(90, 90, 90, 160), 10));
        painter.drawLine(top, bottom);
    }
}

// Both effects lie over desk and sheet alike: a dark disc near the top right fading out at 0.45 of
// the width, and a veil from a faint warm tint at the top-left to dark blue at the bottom-right.
void DrawLight(QPainter& painter, const SheetScene& scene) {
    const QRectF all(0, 0, scene.width, scene.height);
    if (scene.shadow) {
        QRadialGradient shade(QPointF(scene.width * 0.85, scene.height * 0.2), scene.width * 0.45);
        shade.setColorAt(0, QColor(0, 0, 0, 120));
        shade.setColorAt(0.6, QColor(0, 0, 0, 90));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(all, shade);
    }
    if (scene.unevenLight) {
        QLinearGradient falloff(QPointF(0, 0), QPointF(scene.width, scene.height));
        falloff.setColorAt(0, QColor(255, 255, 230, 40));
        falloff.setColorAt(1, QColor(0, 0, 20, 120));
        painter.fillRect(all, falloff);
    }
}

// A hand held over the sheet: a palm over the right half of the page and an arm reaching in from
// the frame's right edge. Drawn small and enlarged smoothly, its edge is as soft as a real one.
void DrawHandShadow(QPainter& painter, const SheetScene& scene) {
    // Uses the sheet's corners in photo order, not rotated by pageTurn; width and height are the
    // means of opposite edges.
    const Quad& q = *scene.sheet;
    const QPointF centre = (q[0] + q[1] + q[2] + q[3]) / 4;
    const double width = (QLineF(q[0], q[1]).length() + QLineF(q[3], q[2]).length()) / 2;
    const double height = (QLineF(q[0], q[3]).length() + QLineF(q[1], q[2]).length()) / 2;
    constexpr int kShrink = 16;
    // The mask is a sixteenth of the frame's size plus one pixel, so integer division cannot cut
    // its last row or column off; 1600 by 1200 gives 101 by 76.
    QImage shade(scene.width / kShrink + 1, scene.height / kShrink + 1, QImage::Format_RGB32);
    shade.fill(Qt::white);
    QPainter mask(&shade);
    mask.setRenderHint(QPainter::Antialiasing);
    mask.scale(1.0 / kShrink, 1.0 / kShrink);
    mask.setPen(Qt::NoPen);
    mask.setBrush(QColor(120, 120, 128));
    // The palm sits right of the sheet's centre by 0.3 of its shorter side, with radii of 0.32 of
    // the shorter side across and 0.42 of the longer side down.
    const QPointF palm = centre + QPointF(0.3 * std::min(width, height), 0);
    mask.drawEllipse(palm, 0.32 * std::min(width, height), 0.42 * std::max(width, height));
    // The arm runs from a band across the palm's middle to 50 pixels past the right edge, between
    // the frame's top and 60 percent of its height.
    mask.drawPolygon(QPolygonF({palm + QPointF(0, -0.2 * height), QPointF(scene.width + 50, 0),
                                QPointF(scene.width + 50, scene.height * 0.6),
                                palm + QPointF(0, 0.2 * height)}));
    mask.end();
    painter.save();
    // Multiply leaves pixels under the white mask unchanged and brings those under the grey to
    // about 47 percent (120 of 255).
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(
        QRectF(0, 0, scene.width, scene.height),
        shade.scaled(scene.width, scene.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.restore();
}

// A dim room: the whole photo at about two fifths of its light, with a sensor's grain in every
// channel.
void Dim(QImage& photo, std::mt19937& random) {
    // Noise of standard deviation 6 levels, drawn afresh for each channel of each pixel.
    std::normal_distribution<double> grain(0.0, 6.0);
    for (int y = 0; y < photo.height(); ++y) {
        // The photo is made as Format_RGB32, so each scan line is an array of QRgb.
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const auto dimmed = [&](int v) {
                // A level of 200 becomes 84 plus noise, rounded and clamped to 0..255.
                return std::clamp(static_cast<int>(std::lround(0.42 * v + grain(random))), 0, 255);
            };
            row[x] = qRgb(dimmed(qRed(row[x])), dimmed(qGreen(row[x])), dimmed(qBlue(row[x])));
        }
    }
}

}  // namespace

// Each scene starts from s = {}, so no field carries over from the one before.
std::vector<SheetScene> SheetScenes() {
    std::vector<SheetScene> scenes;
    SheetScene s;

    s = {};
    s.name = QStringLiteral("plain_desk");
    s.width = 1536;
    s.height = 2048;
    s.sheet = Quad{QPointF(260, 330), QPointF(1250, 250), QPointF(1340, 1760), QPointF(180, 1830)};
    scenes.push_back(s);

    s = {};
    s.name = QStringLiteral("wood_desk_perspective");
    s.width = 2048;
    s.height = 1536;
    s.desk = Desk::Wood;
    s.sheet = Quad{QPointF(620, 180), QPointF(1480, 240), QPointF(1700, 1380), QPointF(380, 1300)};
    scenes.push_back(s);

    s = {};
    s.name = QStringLiteral("shadow_and_uneven_light");
    s.width = 1536;
    s.height = 2048;
    s.desk = Desk::Wood;
    s.sheet = Quad{QPointF(300, 200), QPointF(1300, 380), QPointF(1220, 1900), QPointF(150, 1700)};
    s.shadow = true;
    s.unevenLight = true;
    scenes.push_back(s);

    s = {};
    s.name = QStringLiteral("notebook_spread");
    s.width = 2048;
    s.height = 1536;
    s.desk = Desk::Wood;
    s.sheet = Quad{QPointF(160, 260), QPointF(1880, 180), QPointF(1930, 1330), QPointF(110, 1400)};
    s.spread = true;
    scenes.push_back(s);

    s = {};
    s.name = QStringLiteral("touching_the_frame");
    s.width = 1536;
    s.height = 2048;
    // Corners lie 1 or 2 pixels inside the frame, so the sheet touches every edge yet wholeSheet
    // stays true.
    s.sheet = Quad{QPointF(1, 420), QPointF(1200, 2), QPointF(1534, 1650), QPointF(230, 2046)};
    s.shadow = true;
    scenes.push_back(s);

    s = {};
    s.name = QStringLiteral("cut_by_the_frame");
    s.width = 2048;
    s.height = 1536;
    s.desk = Desk::Wood;
    // Two corners lie above the frame, hence wholeSheet is false.
    s.sheet =
        Quad{QPointF(500, -300), QPointF(1700, -200), QPointF(1750, 1300), QPointF(420, 1350)};
    s.wholeSheet = false;
    scenes.push_back(s);

    s = {};
    // No sheet is set, so the optional stays empty and neither sheet nor hand shadow is drawn.
    s.name = QStringLiteral("empty_desk");
    s.width = 2048;
    s.height = 1536;
    s.desk = Desk::Wood;
    s.unevenLight = true;
    s.wholeSheet = false;
    scenes.push_back(s);

    return scenes;
}

void PlaceSheet(SheetScene& scene, QPointF centre, double share, double degrees, double farEdge) {
    // A trapezoid of height h = 1.414 w with its top edge farEdge * w long covers
    // h * w * (1 + farEdge) / 2 of the frame.
    const double area = share * scene.width * scene.height;
    // Solving share * W * H = 1.414 * w * w * (1 + farEdge) / 2 for w: for 1600 by 1200, share 0.3
    // and farEdge 0.95, the area is 576000, w is about 646 and h about 914.
    const double w = std::sqrt(2 * area / (std::numbers::sqrt2 * (1 + farEdge)));
    const double h = std::numbers::sqrt2 * w;
    // Corners in the page's own order, top-left first, centred on the origin with the narrower far
    // edge at the top.
    const Quad page = {QPointF(-w * farEdge / 2, -h / 2), QPointF(w * farEdge / 2, -h / 2),
                       QPointF(w / 2, h / 2), QPointF(-w / 2, h / 2)};
    const double turn = degrees * std::numbers::pi / 180;
    const QPointF middle(centre.x() * scene.width, centre.y() * scene.height);
    Quad turned;
    for (std::size_t k = 0; k < 4; ++k) {
        const QPointF p = page[k];
        // The usual rotation matrix; as y grows downward, a positive angle turns the page
        // clockwise on screen.
        turned[k] = middle + QPointF(p.x() * std::cos(turn) - p.y() * std::sin(turn),
                                     p.x() * std::sin(turn) + p.y() * std::cos(turn));
    }
    std::size_t first = 0;
    // first is the corner with the smallest x + y, and a tie keeps the lower index; at 0 degrees
    // it is the page's top-left, at 180 degrees its bottom-right, index 2.
    for (std::size_t k = 1; k < 4; ++k) {
        if (turned[k].x() + turned[k].y() < turned[first].x() + turned[first].y()) first = k;
    }
    Quad sheet;
    for (std::size_t k = 0; k < 4; ++k)
        sheet[k] = turned[(k + first) % 4];
    scene.sheet = sheet;
    // DrawSheet reads sheet[(k + pageTurn) % 4], which is turned[(k + first + pageTurn) % 4], that
    // is turned[k], the page's own k-th corner.
    scene.pageTurn = static_cast<int>((4 - first) % 4);
}

std::vector<SheetScene> HardSheetScenes() {
    struct Kind {
        const char* name;
        Desk desk;
        double share;
        double farEdge;
        bool handShadow;
        bool dim;
    };
    const Kind kinds[] = {
        {"checks", Desk::Checks, 0.3, 0.95, false, false},
        {"stripes", Desk::Stripes, 0.3, 0.95, false, false},
        {"print", Desk::Print, 0.3, 0.95, false, false},
        {"white_desk", Desk::White, 0.3, 0.95, false, false},
        {"hand_shadow", Desk::Wood, 0.3, 0.95, true, false},
        {"dim", Desk::Plain, 0.3, 0.95, false, true},
        {"steep", Desk::Wood, 0.3, 0.7, false, false},
        {"small_on_checks", Desk::Checks, 0.12, 0.9, false, false},
        {"small_far", Desk::Wood, 0.08, 0.8, false, false},
        {"quarter_on_print", Desk::Print, 0.22, 0.9, false, false},
    };
    std::vector<SheetScene> scenes;
    int row = 0;
    for (const Kind& kind : kinds) {
        // Upright, near 45 degrees where two corners are almost as near the frame's top-left,
        // and one more angle that differs from kind to kind so that the table goes round.
        for (const double degrees : {0.0, 42.0, 100.0 + 37.0 * row}) {
            SheetScene s;
            // The third angle runs 100, 137, 174 and on; from row 8 it passes 360, and fmod turns
            // 396 into 36 and 433 into 73.
            const double turn = std::fmod(degrees, 360.0);
            // Names such as checks_42 all differ here, which matters because the drawing's seed
            // comes from the name.
            s.name = QStringLiteral("%1_%2").arg(QString::fromLatin1(kind.name)).arg(turn);
            // Rows 2, 5 and 8 (print, dim, small_far) are portrait at 1200 by 1600, the rest
            // landscape.
            s.width = row % 3 == 2 ? 1200 : 1600;
            s.height = row % 3 == 2 ? 1600 : 1200;
            s.desk = kind.desk;
            s.handShadow = kind.handShadow;
            s.dim = kind.dim;
            // Small sheets lie off the frame's middle, as a sheet far across a desk does.
            const QPointF centre = kind.share < 0.25 ? QPointF(0.36 + 0.05 * (row % 3), 0.4)
                                                     : QPointF(0.5 + 0.02 * (row % 3), 0.5);
            // Kinds under a quarter share sit at x from 0.36 to 0.46 and y 0.4, the rest at x from
            // 0.5 to 0.54 and y 0.5.
            PlaceSheet(s, centre, kind.share, turn, kind.farEdge);
            scenes.push_back(s);
        }
        ++row;
    }

    // Photos without a whole sheet: share 0 is no sheet at all.
    struct Empty {
        const char* name;
        Desk desk;
        QPointF centre;
        double share;
        double degrees;
        bool handShadow;
        bool dim;
    };
    // Share 2.5 makes the page two and a half times the frame's area, so it spills past every
    // edge.
    const Empty empties[] = {
        {"checks_alone", Desk::Checks, {}, 0, 0, false, false},
        {"stripes_alone", Desk::Stripes, {}, 0, 0, false, false},
        {"print_alone", Desk::Print, {}, 0, 0, false, false},
        {"white_desk_alone", Desk::White, {}, 0, 0, false, false},
        {"dim_empty_desk", Desk::Plain, {}, 0, 0, false, true},
        {"cut_on_checks", Desk::Checks, {0.5, 0.75}, 0.35, 12, false, false},
        {"small_cut_by_a_corner", Desk::Print, {0.06, 0.1}, 0.12, 30, false, false},
        {"page_fills_the_frame", Desk::White, {0.5, 0.5}, 2.5, 3, false, false},
        {"cut_in_a_hand_shadow", Desk::Wood, {0.5, 0.9}, 0.3, 80, true, false},
    };
    for (const Empty& empty : empties) {
        SheetScene s;
        s.name = QString::fromLatin1(empty.name);
        s.width = 1600;
        s.height = 1200;
        s.desk = empty.desk;
        s.handShadow = empty.handShadow;
        s.dim = empty.dim;
        // Set for every entry, including those that still show part of a sheet.
        s.wholeSheet = false;
        // The default farEdge of 1 makes these sheets rectangles before turning; with share 0 the
        // sheet stays empty.
        if (empty.share > 0) PlaceSheet(s, empty.centre, empty.share, empty.degrees);
        scenes.push_back(s);
    }
    return scenes;
}

QImage DrawSheetPhoto(const SheetScene& scene) {
    QImage photo(scene.width, scene.height, QImage::Format_RGB32);
    // Seeded from the name's bytes: Qt's string hash is seeded anew in every process.
    std::mt19937::result_type seed = 2166136261u;
    // Each byte of the UTF-8 name is mixed in by xor then multiply, wrapping at the type's width,
    // so equal names give equal seeds in every process.
    for (const char byte : scene.name.toUtf8())
        seed = (seed ^ static_cast<unsigned char>(byte)) * 16777619u;
    std::mt19937 random(seed);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Later layers cover earlier ones, and each takes numbers from the same generator, so
    // reordering these calls changes the pixels of every later layer.
    DrawDesk(painter, scene, random);
    if (scene.sheet) DrawSheet(painter, scene, random);
    DrawLight(painter, scene);
    // The hand is placed from the sheet's corners, so it needs a sheet.
    if (scene.handShadow && scene.sheet) DrawHandShadow(painter, scene);
    painter.end();
    // Dimming rewrites pixels directly, so it runs after the painter has ended.
    if (scene.dim) Dim(photo, random);
    return photo;
}

TFastDIB PhotoRaster(const QImage& image) {
    // BGR888 holds three bytes per pixel, so a row's pixels take width * 3 bytes, which is all the
    // copy below moves.
    const QImage photo = image.convertToFormat(QImage::Format_BGR888);
    TFastDIB raster = TFastDIB::CreateBlank(photo.width(), photo.height(), 24);
    for (int y = 0; y < photo.height(); ++y) {
        // The photo's top row lands in the raster's last row, so raster rows count from the
        // bottom.
        std::memcpy(raster.Row(photo.height() - 1 - y), photo.constScanLine(y),
                    static_cast<std::size_t>(photo.width()) * 3);
    }
    return raster;
}

void SavePhoto(const QImage& image, const QString& file) {
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoRaster(image), 90);
    QFile out(file);
    // A failed open, or a write of fewer bytes than the JPEG holds, throws runtime_error naming
    // the file.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size())) !=
            static_cast<qint64>(jpeg.size())) {
        throw std::runtime_error("cannot write " + file.toStdString());
    }
}

// Both scene helpers draw afresh on each call; as drawing is repeatable, the raster and the file
// carry the same pixels.
TFastDIB SheetPhotoRaster(const SheetScene& scene) {
    return PhotoRaster(DrawSheetPhoto(scene));
}

void SaveSheetPhoto(const SheetScene& scene, const QString& file) {
    SavePhoto(DrawSheetPhoto(scene), file);
}

}  // namespace lisko::test
