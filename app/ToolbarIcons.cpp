/*
 * Paints the toolbar pictures in code onto transparent pixmaps, using a 48-unit coordinate space
 * and three shared colours. ToolbarIcon picks one drawing function by enum value. ToolbarIconSize
 * gives the pixmap size, which callers also use as the button's icon size. DrawSheet is a ruled
 * page shared by several pictures; it leaves pen and brush changed, so callers set their own
 * afterwards.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lisko {

namespace {

// These three colours, ink, paper and accent, are shared by every picture.
const QColor kInk(0x4A, 0x55, 0x60);
const QColor kPaper(0xFB, 0xFA, 0xF5);
const QColor kAccent(0x5D, 0x8A, 0x4E);

void DrawSheet(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(kInk.lighter(160), 2));
    // Rules are spaced every 6 px, starting 8 below the top and stopping short of 4 above the
    // bottom. For the add-files sheet, with top 4 and bottom 40, that gives lines at y = 12, 18,
    // 24 and 30.
    for (qreal y = r.top() + 8; y < r.bottom() - 4; y += 6) {
        p.drawLine(QPointF(r.left() + 5, y), QPointF(r.right() - 5, y));
    }
}

void DrawAddFiles(QPainter& p) {
    DrawSheet(p, QRectF(6, 4, 28, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The accent circle spans 24..46, centred on (35, 35), where the plus sign below is also
    // centred.
    p.drawEllipse(QRectF(24, 24, 22, 22));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(35, 29), QPointF(35, 41));
    p.drawLine(QPointF(29, 35), QPointF(41, 35));
}

void DrawPrint(QPainter& p) {
    DrawSheet(p, QRectF(13, 3, 22, 18));
    p.setPen(QPen(kInk, 2));
    p.setBrush(kInk.lighter(170));
    p.drawRoundedRect(QRectF(3, 18, 42, 18), 4, 4);
    p.setBrush(kPaper);
    // The output sheet is drawn after the printer body so that it lies in front of it.
    p.drawRect(QRectF(11, 30, 26, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(36, 22, 5, 5));
}

void DrawRecommend(QPainter& p) {
    // Two figures side by side, the smaller one being told about the program.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(6, 6, 14, 14));
    // Angles are given in sixteenths of a degree, so 0 to 180*16 draws the upper half of the
    // ellipse as shoulders.
    p.drawPie(QRectF(1, 20, 24, 30), 0, 180 * 16);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(29, 11, 12, 12));
    p.drawPie(QRectF(25, 24, 20, 24), 0, 180 * 16);
}

void DrawFeedback(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 12, 38, 26));
    // The flap runs from both top corners down to (22, 28).
    p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(22, 28), QPointF(41, 12)}));
    p.setPen(QPen(kAccent, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, 40), QPointF(44, 24));
}

void DrawAbout(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(4, 4, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(21, 11, 6, 6));
    p.drawRoundedRect(QRectF(21, 20, 6, 17), 2, 2);
}

// A sheet going down into a tray.
void DrawSaveJob(QPainter& p) {
    DrawSheet(p, QRectF(12, 3, 24, 28));
    p.setPen(QPen(kInk, 2));
    p.setBrush(kInk.lighter(170));
    p.drawPolygon(QPolygonF({QPointF(3, 30), QPointF(11, 30), QPointF(15, 36), QPointF(33, 36),
                             QPointF(37, 30), QPointF(45, 30), QPointF(45, 45), QPointF(3, 45)}));
    p.setPen(QPen(kAccent, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(24, 12), QPointF(24, 29));
    // The arrowhead tips downward at (24, 30), just below the shaft's end.
    p.drawPolyline(QPolygonF({QPointF(17, 23), QPointF(24, 30), QPointF(31, 23)}));
}

// A folder with a sheet coming out of it.
void DrawOpenJob(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kInk.lighter(170));
    p.drawPolygon(QPolygonF({QPointF(3, 10), QPointF(17, 10), QPointF(21, 15), QPointF(45, 15),
                             QPointF(45, 43), QPointF(3, 43)}));
    DrawSheet(p, QRectF(10, 5, 26, 28));
    p.setPen(QPen(kInk, 2));
    p.setBrush(kAccent);
    // The slanted front flap is drawn after the sheet, so the sheet appears to sit inside the
    // folder.
    p.drawPolygon(QPolygonF({QPointF(3, 43), QPointF(10, 24), QPointF(46, 24), QPointF(45, 43)}));
}

// An arrow turning back to the left; redo's is its mirror image. Drawn thick, as the buttons show
// it at a third of its size.
void DrawUndo(QPainter& p) {
    QPainterPath bend;
    bend.moveTo(14, 20);
    bend.lineTo(30, 20);
    // The curve swings right from (30, 20) and comes back at (30, 42), making the U-turn.
    bend.cubicTo(46, 20, 46, 42, 30, 42);
    bend.lineTo(18, 42);
    p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bend);
    p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kAccent);
    // The triangle's point at (3, 20) sits level with the start of the path.
    p.drawPolygon(QPolygonF({QPointF(3, 20), QPointF(17, 8), QPointF(17, 32)}));
}

void DrawRedo(QPainter& p) {
    // Translating by 48 and then scaling by -1 maps x to 48 - x. For example, undo's arrow tip at
    // x = 3 lands at x = 45.
    p.translate(48, 0);
    p.scale(-1, 1);
    DrawUndo(p);
}

}  // namespace

QSize ToolbarIconSize(ToolbarPicture picture) {
    // The recommend figures only draw the upper halves of their ellipses, which end at y = 35 and
    // y = 36, so a 41-high picture holds them.
    return picture == ToolbarPicture::Recommend ? QSize(48, 41) : QSize(48, 48);
}

QIcon ToolbarIcon(ToolbarPicture picture) {
    QPixmap pixmap(ToolbarIconSize(picture));
    // A new pixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
        case ToolbarPicture::AddFiles:
            DrawAddFiles(p);
            break;
        case ToolbarPicture::Print:
            DrawPrint(p);
            break;
        case ToolbarPicture::Recommend:
            DrawRecommend(p);
            break;
        case ToolbarPicture::Feedback:
            DrawFeedback(p);
            break;
        case ToolbarPicture::About:
            DrawAbout(p);
            break;
        case ToolbarPicture::SaveJob:
            DrawSaveJob(p);
            break;
        case ToolbarPicture::OpenJob:
            DrawOpenJob(p);
            break;
        case ToolbarPicture::Undo:
            DrawUndo(p);
            break;
        case ToolbarPicture::Redo:
            DrawRedo(p);
            break;
    }
    // Painting is finished before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pixmap);
}

}  // namespace lisko
