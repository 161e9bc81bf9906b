/*
 * Renders the program's application and toolbar icons as antialiased PNG files built from vector
 * shapes. Each draw function paints one picture in the 64-unit design space, using the shared
 * outline pen and vertical gradient helpers. writeIcon gives that function a transparent square
 * image, scales the painter from design units to the requested pixel size, and saves the result.
 * writeAll walks a fixed table of names, sizes and draw functions, writes each file into the given
 * folder, and reports each failure to the error stream without stopping.
 */
#include "Vorlix_ArtIcons.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <functional>

namespace {

// Every icon is designed on a 64 x 64 canvas and scaled to its output size.
constexpr qreal kDesign = 64;

// One dark tone shared by outline pens, the chart axis and the pencil lead, so every icon has the
// same edge colour.
const QColor kOutline(30, 38, 48);

// Round caps and joins keep stroked corners soft whether the icon is drawn at 64 or at 256 pixels.
QPen outline(qreal width = 2.5)
{
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The gradient runs top to bottom in design units. The default 4 to 60 spans nearly the whole
// canvas; callers pass a shape's own top and bottom so its full colour range falls inside that
// shape.
QLinearGradient vertical(const QColor &top, const QColor &bottom, qreal y0 = 4, qreal y1 = 60)
{
    QLinearGradient gradient(0, y0, 0, y1);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The program: a "V" on a shield.
void drawProgram(QPainter &p)
{
    // Straight top edges run to the shoulders at y 12, then two mirrored cubic curves meet at the
    // point at (32, 61).
    QPainterPath shield;
    shield.moveTo(32, 3);
    shield.lineTo(58, 12);
    shield.cubicTo(58, 38, 48, 52, 32, 61);
    shield.cubicTo(16, 52, 6, 38, 6, 12);
    shield.closeSubpath();
    p.setPen(outline(2.5));
    p.setBrush(vertical(QColor(46, 120, 170), QColor(14, 40, 70), 3, 61));
    p.drawPath(shield);

    // Repeats the shield about five units further in and strokes it only, with a half-transparent
    // pen, so it reads as a highlight rim.
    QPainterPath inner;
    inner.moveTo(32, 8);
    inner.lineTo(53, 15);
    inner.cubicTo(53, 36, 45, 48, 32, 56);
    inner.cubicTo(19, 48, 11, 36, 11, 15);
    inner.closeSubpath();
    p.setPen(QPen(QColor(140, 220, 255, 160), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);

    // The V is one closed polygon: its arms start at x 17 and x 47 on y 18 and come down to a flat
    // base from x 28.5 to 35.5 on y 48.
    QPainterPath v;
    v.moveTo(17, 18);
    v.lineTo(25, 18);
    v.lineTo(32, 38);
    v.lineTo(39, 18);
    v.lineTo(47, 18);
    v.lineTo(35.5, 48);
    v.lineTo(28.5, 48);
    v.closeSubpath();
    p.setPen(QPen(QColor(10, 30, 50), 1.5));
    p.setBrush(vertical(QColor(200, 255, 170), QColor(90, 200, 90), 18, 48));
    p.drawPath(v);
}

// Connection: a server with signal waves.
void drawConnection(QPainter &p)
{
    p.setPen(outline());
    // Three rack units at y 30, 40 and 50; each is 9 tall, which leaves a one-unit gap between
    // them.
    for (int i = 0; i < 3; ++i) {
        const QRectF unit(8, 30 + i * 10, 32, 9);
        p.setBrush(vertical(QColor(120, 130, 145), QColor(70, 78, 90), unit.top(), unit.bottom()));
        p.drawRoundedRect(unit, 2, 2);
        // The top light is green and the others amber. The pen is cleared for the light and then
        // restored, so the next unit's box is outlined again.
        p.setBrush(i == 0 ? QColor(90, 230, 90) : QColor(250, 190, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(34, unit.center().y()), 2, 2);
        p.setPen(outline());
    }
    p.setBrush(Qt::NoBrush);
    const QColor wave(40, 140, 220);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(wave, 4, Qt::SolidLine, Qt::RoundCap));
        // Radii 8, 16 and 24 around the dot at (44, 24). Angles are in sixteenths of a degree, so
        // 0 to 90*16 draws the quarter arc from the right round to the top.
        const qreal r = 8 + i * 8;
        p.drawArc(QRectF(44 - r, 24 - r, 2 * r, 2 * r), 0 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(wave);
    p.drawEllipse(QPointF(44, 24), 3.5, 3.5);
}

// Save: a floppy disk.
void drawSave(QPainter &p)
{
    // One diagonal from (48, 8) to (56, 16) cuts off the disk's upper right corner.
    QPainterPath disk;
    disk.moveTo(8, 8);
    disk.lineTo(48, 8);
    disk.lineTo(56, 16);
    disk.lineTo(56, 56);
    disk.lineTo(8, 56);
    disk.closeSubpath();
    p.setPen(outline());
    p.setBrush(vertical(QColor(60, 110, 200), QColor(30, 60, 140)));
    p.drawPath(disk);
    // The shutter shares the disk's top edge. Its slot is drawn without a pen so it reads as a
    // hole.
    p.setBrush(QColor(220, 225, 232));
    p.drawRect(QRectF(17, 8, 28, 17));
    p.setBrush(QColor(60, 70, 85));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(35, 11, 6, 11));
    p.setPen(outline(2));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(14, 34, 36, 22), 2, 2);
    p.setPen(QPen(QColor(150, 160, 175), 2));
    p.drawLine(QPointF(19, 41), QPointF(45, 41));
    p.drawLine(QPointF(19, 48), QPointF(45, 48));
}

// Delete: a red cross in a circle.
void drawDelete(QPainter &p)
{
    p.setPen(outline());
    QRadialGradient gradient(QPointF(26, 24), 34);
    gradient.setColorAt(0, QColor(250, 110, 100));
    gradient.setColorAt(1, QColor(170, 20, 20));
    p.setBrush(gradient);
    p.drawEllipse(QPointF(32, 32), 26, 26);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 22), QPointF(42, 42));
    p.drawLine(QPointF(42, 22), QPointF(22, 42));
}

// Modify: a pencil over a sheet.
void drawModify(QPainter &p)
{
    p.setPen(outline(2));
    p.setBrush(QColor(245, 245, 240));
    p.drawRoundedRect(QRectF(8, 6, 36, 48), 2, 2);
    p.setPen(QPen(QColor(160, 170, 185), 2));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(14, 16 + i * 8), QPointF(38, 16 + i * 8));

    // The pencil is drawn lying along the x axis around the origin; translate and rotate then
    // place it at (40, 38), tilted 45 degrees. The restore call removes that transform again but
    // keeps the scale set by the caller.
    p.save();
    p.translate(40, 38);
    p.rotate(45);
    p.setPen(outline(2));
    p.setBrush(vertical(QColor(255, 210, 70), QColor(230, 150, 20), -6, 6));
    // Along the x axis: eraser from -28 to -22, body to 12, wooden tip to 24, and the dark lead
    // over the tip's last four units.
    p.drawRect(QRectF(-22, -6, 34, 12));
    p.setBrush(QColor(240, 150, 160));
    p.drawRect(QRectF(-28, -6, 6, 12));
    QPainterPath tip;
    tip.moveTo(12, -6);
    tip.lineTo(24, 0);
    tip.lineTo(12, 6);
    tip.closeSubpath();
    p.setBrush(QColor(240, 215, 170));
    p.drawPath(tip);
    p.setBrush(kOutline);
    p.setPen(Qt::NoPen);
    QPainterPath lead;
    lead.moveTo(20, -2);
    lead.lineTo(24, 0);
    lead.lineTo(20, 2);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();
}

// Load: an open folder with an arrow.
void drawLoad(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(215, 160, 40));
    // The back panel has a tab from x 6 to 22 that steps down to the panel top at y 21. The
    // slanted front panel is drawn afterwards so it covers the lower part of the back.
    QPainterPath back;
    back.moveTo(6, 16);
    back.lineTo(22, 16);
    back.lineTo(27, 21);
    back.lineTo(54, 21);
    back.lineTo(54, 54);
    back.lineTo(6, 54);
    back.closeSubpath();
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(6, 54);
    front.lineTo(14, 30);
    front.lineTo(60, 30);
    front.lineTo(54, 54);
    front.closeSubpath();
    p.setBrush(vertical(QColor(255, 215, 100), QColor(235, 175, 50), 30, 54));
    p.drawPath(front);

    // An upward arrow with its tip at (34, 4) and its head 24 wide at y 16; its shaft stops at y
    // 26, above the folder front.
    QPainterPath arrow;
    arrow.moveTo(34, 4);
    arrow.lineTo(46, 16);
    arrow.lineTo(39, 16);
    arrow.lineTo(39, 26);
    arrow.lineTo(29, 26);
    arrow.lineTo(29, 16);
    arrow.lineTo(22, 16);
    arrow.closeSubpath();
    p.setPen(outline(2));
    p.setBrush(QColor(60, 180, 80));
    p.drawPath(arrow);
}

// Profile: a person.
void drawProfile(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(vertical(QColor(90, 150, 220), QColor(40, 80, 160), 36, 60));
    // Two cubic curves run from (8, 58) over the shoulders at y 34 to (56, 58) and close along the
    // bottom. The head is drawn afterwards so it covers the neck.
    QPainterPath body;
    body.moveTo(8, 58);
    body.cubicTo(8, 40, 20, 34, 32, 34);
    body.cubicTo(44, 34, 56, 40, 56, 58);
    body.closeSubpath();
    p.drawPath(body);
    QRadialGradient face(QPointF(28, 16), 16);
    face.setColorAt(0, QColor(255, 225, 195));
    face.setColorAt(1, QColor(225, 170, 130));
    p.setBrush(face);
    p.drawEllipse(QPointF(32, 20), 12, 13);
}

// Exit: a door with an arrow leaving.
void drawExit(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(120, 80, 50));
    // The dark rectangle is the frame. The lighter quadrilateral over it is the open door, whose
    // lower edge reaches y 62, below the frame.
    p.drawRect(QRectF(8, 6, 30, 52));
    p.setBrush(vertical(QColor(190, 130, 80), QColor(140, 90, 55)));
    QPainterPath door;
    door.moveTo(8, 6);
    door.lineTo(28, 12);
    door.lineTo(28, 62);
    door.lineTo(8, 58);
    door.closeSubpath();
    p.drawPath(door);
    p.setBrush(QColor(250, 210, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(23, 36), 2, 2);

    // Points right out of the door, with its tip at (60, 32) and a shaft from x 34 to 48 between y
    // 27 and 37.
    QPainterPath arrow;
    arrow.moveTo(60, 32);
    arrow.lineTo(48, 20);
    arrow.lineTo(48, 27);
    arrow.lineTo(34, 27);
    arrow.lineTo(34, 37);
    arrow.lineTo(48, 37);
    arrow.lineTo(48, 44);
    arrow.closeSubpath();
    p.setPen(outline(2));
    p.setBrush(QColor(220, 50, 40));
    p.drawPath(arrow);
}

// Info: an "i" in a blue circle.
void drawInfo(QPainter &p)
{
    p.setPen(outline());
    QRadialGradient gradient(QPointF(26, 22), 36);
    gradient.setColorAt(0, QColor(110, 180, 255));
    gradient.setColorAt(1, QColor(20, 80, 170));
    p.setBrush(gradient);
    p.drawEllipse(QPointF(32, 32), 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 19), 4.5, 4.5);
    p.drawRoundedRect(QRectF(27.5, 27, 9, 24), 2, 2);
}

// Chart: three bars on axes.
void drawChart(QPainter &p)
{
    p.setPen(outline(2));
    p.setBrush(QColor(248, 248, 250));
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 4, 4);
    // Each bar stands on the baseline at y 52 and is 11 wide. The middle bar's top of 20 gives a
    // height of 52 - 20 = 32.
    const struct
    {
        qreal x;
        qreal top;
        QColor colour;
    } bars[] = {
        {12, 36, QColor(60, 170, 90)},
        {26, 20, QColor(40, 120, 210)},
        {40, 28, QColor(235, 150, 40)},
    };
    for (const auto &bar : bars) {
        // Shades each bar from a tone 30 percent lighter at its top to its own colour at the
        // baseline.
        p.setBrush(vertical(bar.colour.lighter(130), bar.colour, bar.top, 52));
        p.drawRect(QRectF(bar.x, bar.top, 11, 52 - bar.top));
    }
    // The axis is drawn after the bars so it covers their bottom edges.
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 52), QPointF(55, 52));
}

// Back: an arrow pointing left.
void drawBack(QPainter &p)
{
    // Tip at (4, 32), head from y 8 to 56 at x 28, and a shaft between y 22 and 42 that runs to x
    // 58.
    QPainterPath arrow;
    arrow.moveTo(4, 32);
    arrow.lineTo(28, 8);
    arrow.lineTo(28, 22);
    arrow.lineTo(58, 22);
    arrow.lineTo(58, 42);
    arrow.lineTo(28, 42);
    arrow.lineTo(28, 56);
    arrow.closeSubpath();
    p.setPen(outline());
    p.setBrush(vertical(QColor(120, 200, 120), QColor(30, 130, 60), 8, 56));
    p.drawPath(arrow);
}

bool writeIcon(const QString &folder, const QString &name, int size,
               const std::function<void(QPainter &)> &draw, QTextStream &err)
{
    // Premultiplied ARGB with a transparent fill leaves everything outside the shapes see-through
    // in the PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 64-unit design onto the output: a 256-pixel icon uses a factor of 4 and a
        // 64-pixel icon a factor of 1.
        painter.scale(size / kDesign, size / kDesign);
        draw(painter);
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
        err << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

bool Vorlix_ArtIcons::writeAll(const QString &folder, QTextStream &err)
{
    // Each entry gives the file name, the pixel size and the draw function. The program image is
    // 256 pixels and the rest are 64.
    const struct
    {
        const char *name;
        int size;
        void (*draw)(QPainter &);
    } icons[] = {
        {"icon", 256, drawProgram},
        {"connection", 64, drawConnection},
        {"save", 64, drawSave},
        {"delete", 64, drawDelete},
        {"modify", 64, drawModify},
        {"load", 64, drawLoad},
        {"profile", 64, drawProfile},
        {"exit", 64, drawExit},
        {"info", 64, drawInfo},
        {"chart", 64, drawChart},
        {"back", 64, drawBack},
    };
    bool ok = true;
    // writeIcon is evaluated before ok, so one failure does not short-circuit the icons after it.
    // Once any write fails, ok stays false.
    for (const auto &icon : icons)
        ok = writeIcon(folder, QString::fromLatin1(icon.name), icon.size, icon.draw, err) && ok;
    return ok;
}
