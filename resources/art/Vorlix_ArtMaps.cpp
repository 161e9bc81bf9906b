/*
 * Renders a fixed set of overhead map pictures as JPEG files. Each map function paints one scene
 * through a Scene, which pairs the painter with a random generator seeded from the map's position
 * in the table, so the scattered details come out the same on every run. The map functions build
 * their scenes from shared pieces: ground, water, roads, buildings, block grids, foliage and
 * tanks. writeAll then lays the common overlay of grid, vignette, compass, name plate and frame
 * over each scene and saves it into the given folder.
 */
#include "Vorlix_ArtMaps.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// Output size in pixels. Every scene and the overlay are laid out directly in these coordinates,
// with no scaling.
constexpr int kWidth = 478;
constexpr int kHeight = 270;

// One random source per map, seeded by the map's number, so every run draws the same pictures.
struct Scene
{
    // A reference to the painter that writeAll creates and keeps alive while the map and its
    // overlay draw.
    QPainter &p;
    // Every helper that scatters shapes takes values from this generator in sequence. Adding or
    // removing a single random draw therefore shifts every later shape in the same map.
    QRandomGenerator random;

    // generateDouble returns a value in [0, 1), so the result lies in [low, high). For example,
    // between(0, 7) truncated to int gives 0 to 6.
    qreal between(qreal low, qreal high) { return low + random.generateDouble() * (high - low); }
    // True with the given probability; chance(0.45) holds for about 45 calls in 100.
    bool chance(qreal probability) { return random.generateDouble() < probability; }
};

void fillGround(Scene &s, const QColor &top, const QColor &bottom)
{
    // The gradient runs diagonally from the top left corner to (143.4, 270), so the colour changes
    // mostly downward. The fill covers the whole image, and each map calls this function first.
    QLinearGradient gradient(0, 0, kWidth * 0.3, kHeight);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    s.p.fillRect(QRectF(0, 0, kWidth, kHeight), gradient);
    // Speckle gives the ground some texture.
    s.p.setPen(Qt::NoPen);
    // Each speck uses three random draws (tone, x and y), so the speckle consumes 2700 values
    // before the map's own shapes begin.
    for (int i = 0; i < 900; ++i) {
        QColor speck = s.chance(0.5) ? top.lighter(112) : bottom.darker(112);
        speck.setAlpha(70);
        s.p.setBrush(speck);
        s.p.drawEllipse(QPointF(s.between(0, kWidth), s.between(0, kHeight)), 1.2, 1.2);
    }
}

// A band of water along a smooth path.
void drawWater(Scene &s, const QPainterPath &course, qreal width, const QColor &colour)
{
    // With no brush, an open course is stroked but not filled along its closing chord. The three
    // strokes are a darker border 3 pixels wider on each side, the water itself, and a dashed
    // lighter centre line.
    s.p.setBrush(Qt::NoBrush);
    s.p.setPen(QPen(colour.darker(140), width + 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    s.p.drawPath(course);
    s.p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    s.p.drawPath(course);
    s.p.setPen(QPen(colour.lighter(125), 1.5, Qt::DashLine));
    s.p.drawPath(course);
}

void drawRoad(Scene &s, QPointF from, QPointF to, qreal width = 12)
{
    // Flat caps end the road exactly at its endpoints, so it does not overshoot a crossing or the
    // image edge.
    s.p.setPen(QPen(QColor(55, 58, 62), width, Qt::SolidLine, Qt::FlatCap));
    s.p.drawLine(from, to);
    s.p.setPen(QPen(QColor(230, 210, 120, 180), 1.2, Qt::DashLine));
    s.p.drawLine(from, to);
}

// An overhead building: a roof with a lighter edge and a shadow to the lower right.
void drawBuilding(Scene &s, const QRectF &roof, const QColor &colour)
{
    // The shadow is drawn first, offset 4 right and 4 down, so the roof covers all of it except a
    // strip to the lower right.
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(QColor(0, 0, 0, 70));
    s.p.drawRect(roof.translated(4, 4));
    QLinearGradient gradient(roof.topLeft(), roof.bottomRight());
    gradient.setColorAt(0, colour.lighter(120));
    gradient.setColorAt(1, colour.darker(115));
    s.p.setBrush(gradient);
    s.p.setPen(QPen(colour.darker(160), 1));
    s.p.drawRect(roof);
    s.p.setPen(QPen(colour.lighter(140), 1));
    // The highlight sits one pixel inside the top edge, so the darker outline stays visible above
    // it.
    s.p.drawLine(roof.topLeft() + QPointF(1, 1), roof.topRight() + QPointF(-1, 1));
}

// Blocks of buildings filling a rectangle, with streets between them.
void drawBlocks(Scene &s, const QRectF &area, qreal block, const QColor &colour, qreal gap = 10)
{
    // A row or column starts only while at least half a block still fits. For bridge's upper area
    // (8, 8, 470, 50) with block 34, only the row at y 8 is drawn, because 52 + 17 is not below
    // 58. Columns start at x 8, 52, ..., 448, which gives eleven buildings, the last clipped to 30
    // wide before the random shrink.
    for (qreal y = area.top(); y + block * 0.5 < area.bottom(); y += block + gap) {
        for (qreal x = area.left(); x + block * 0.5 < area.right(); x += block + gap) {
            // Each building fills 75 to 100 percent of its cell, so the streets vary in width.
            // Each cell uses three random draws: width, height and tone.
            const qreal w = qMin(block, area.right() - x) * s.between(0.75, 1.0);
            const qreal h = qMin(block, area.bottom() - y) * s.between(0.75, 1.0);
            QColor tone = colour;
            // A factor below 100 darkens, so tones range from somewhat darker than the base to 20
            // percent lighter.
            tone = tone.lighter(int(s.between(85, 120)));
            drawBuilding(s, QRectF(x, y, w, h), tone);
        }
    }
}

// The jungle that has taken the city: clusters of foliage.
void drawFoliage(Scene &s, const QRectF &area, int count, const QColor &colour, qreal size = 9)
{
    s.p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Each cluster uses four random draws: centre x, centre y, radius and tone. A centre can
        // lie on the area's edge, so foliage spills past the area by up to its radius.
        const QPointF centre(s.between(area.left(), area.right()), s.between(area.top(), area.bottom()));
        const qreal r = s.between(size * 0.5, size * 1.4);
        // Moving the gradient centre up and left lights each cluster from the upper left, opposite
        // the buildings' shadows.
        QRadialGradient gradient(centre - QPointF(r * 0.3, r * 0.3), r * 1.3);
        QColor leaf = colour.lighter(int(s.between(90, 130)));
        leaf.setAlpha(220);
        gradient.setColorAt(0, leaf.lighter(125));
        gradient.setColorAt(1, leaf.darker(130));
        s.p.setBrush(gradient);
        s.p.drawEllipse(centre, r, r);
    }
}

// A round tank or dome seen from above, with a 3-pixel shadow and a gradient lit from the upper
// left.
void drawTank(Scene &s, QPointF centre, qreal r, const QColor &colour)
{
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(QColor(0, 0, 0, 80));
    s.p.drawEllipse(centre + QPointF(3, 3), r, r);
    QRadialGradient gradient(centre - QPointF(r * 0.4, r * 0.4), r * 1.4);
    gradient.setColorAt(0, colour.lighter(140));
    gradient.setColorAt(1, colour.darker(130));
    s.p.setBrush(gradient);
    s.p.setPen(QPen(colour.darker(170), 1));
    s.p.drawEllipse(centre, r, r);
}

// ---- The maps ----

void airport(Scene &s)
{
    fillGround(s, QColor(150, 160, 120), QColor(105, 120, 85));
    // The runways are drawn in a frame centred at (239, 150) and turned 14 degrees anticlockwise.
    // The restore call returns to image coordinates before the terminal and the other buildings
    // are drawn.
    s.p.save();
    s.p.translate(239, 150);
    s.p.rotate(-14);
    for (qreal offset : {-40.0, 40.0}) {
        // Two parallel runways centred 40 either side of the frame's axis. They are 520 long, so
        // their ends run past the image edges.
        const QRectF runway(-260, offset - 14, 520, 28);
        s.p.setPen(QPen(QColor(40, 40, 40), 2));
        s.p.setBrush(QColor(78, 80, 84));
        s.p.drawRect(runway);
        s.p.setPen(QPen(QColor(240, 240, 240), 2, Qt::DashLine));
        s.p.drawLine(QPointF(-250, offset), QPointF(250, offset));
        s.p.setPen(Qt::NoPen);
        s.p.setBrush(QColor(240, 240, 240));
        // Five threshold stripes at each end, 5 apart, starting 11 above the runway's centre line.
        for (int i = 0; i < 5; ++i) {
            s.p.drawRect(QRectF(-240, offset - 11 + i * 5, 16, 2.5));
            s.p.drawRect(QRectF(224, offset - 11 + i * 5, 16, 2.5));
        }
    }
    // The taxiways join the runways' inner edges, which lie at -26 and 26 (offset 40 minus half of
    // the 28-unit width).
    s.p.setPen(QPen(QColor(92, 94, 98), 10));
    s.p.drawLine(QPointF(-150, -26), QPointF(-150, 26));
    s.p.drawLine(QPointF(120, -26), QPointF(120, 26));
    s.p.restore();
    drawBuilding(s, QRectF(40, 14, 200, 40), QColor(190, 195, 205));
    for (int i = 0; i < 5; ++i)
        drawBuilding(s, QRectF(60 + i * 36, 54, 10, 22), QColor(170, 175, 185));
    drawBuilding(s, QRectF(380, 200, 70, 45), QColor(140, 110, 90));
    drawFoliage(s, QRectF(0, 210, 200, 60), 50, QColor(60, 110, 50));
    drawFoliage(s, QRectF(300, 0, 178, 40), 30, QColor(70, 120, 55));
}

void bridge(Scene &s)
{
    fillGround(s, QColor(120, 112, 100), QColor(90, 85, 78));
    QPainterPath river;
    // The river starts and ends outside the image, so its round caps never show.
    river.moveTo(-20, 120);
    river.cubicTo(150, 95, 320, 165, 500, 135);
    drawWater(s, river, 90, QColor(50, 100, 140));
    drawBlocks(s, QRectF(8, 8, 470, 50), 34, QColor(150, 140, 130));
    drawBlocks(s, QRectF(8, 200, 470, 65), 34, QColor(140, 125, 115));
    // The suspension bridge and its cables.
    s.p.setPen(QPen(QColor(60, 55, 50), 2));
    s.p.setBrush(QColor(150, 120, 90));
    // The deck spans the 90-pixel river from y 40 to 230, with a cable line every 15 pixels.
    s.p.drawRect(QRectF(215, 40, 34, 190));
    s.p.setPen(QPen(QColor(230, 225, 210, 200), 1.2));
    for (int i = 0; i < 12; ++i)
        s.p.drawLine(QPointF(219, 50 + i * 15), QPointF(245, 50 + i * 15));
    // Two towers on the deck, each with a dark crossbar along its middle.
    for (qreal y : {90.0, 165.0}) {
        drawBuilding(s, QRectF(208, y, 48, 18), QColor(170, 120, 80));
        s.p.setPen(QPen(QColor(60, 40, 30), 2));
        s.p.drawLine(QPointF(216, y + 9), QPointF(248, y + 9));
    }
    drawFoliage(s, QRectF(0, 60, 478, 30), 40, QColor(70, 115, 55), 7);
    drawFoliage(s, QRectF(0, 175, 478, 25), 40, QColor(70, 115, 55), 7);
}

void canyon(Scene &s)
{
    fillGround(s, QColor(70, 72, 78), QColor(50, 52, 58));
    // North-south roads run at x 35, 115, ..., 435, one every 80 pixels. One wider east-west road
    // runs along y 135.
    for (qreal x = 0; x < kWidth; x += 80)
        drawRoad(s, QPointF(x + 35, 0), QPointF(x + 35, kHeight), 14);
    drawRoad(s, QPointF(0, 135), QPointF(kWidth, 135), 16);
    for (qreal x = 0; x < kWidth; x += 80) {
        for (qreal y : {8.0, 148.0}) {
            // Each lot is 60 wide and starts 32 left of the grid position, so it sits between two
            // roads. The two rows cover y 8 to 126 and y 148 to 266, one on each side of the cross
            // road.
            const QRectF lot(x - 32, y, 60, 118);
            drawBlocks(s, lot, 26, QColor(120 + int(x) % 40, 125, 140), 6);
        }
    }
    // The collapsed tower that made the canyon.
    QPainterPath chasm;
    // Two roughly parallel curves run from the top edge to the bottom edge and close into one
    // chasm. It is drawn over the blocks, and foliage is then scattered across the same band.
    chasm.moveTo(150, 0);
    chasm.cubicTo(200, 80, 170, 180, 250, 270);
    chasm.lineTo(300, 270);
    chasm.cubicTo(230, 170, 260, 70, 210, 0);
    chasm.closeSubpath();
    s.p.setPen(QPen(QColor(40, 30, 25), 2));
    s.p.setBrush(QColor(35, 30, 28));
    s.p.drawPath(chasm);
    drawFoliage(s, QRectF(130, 0, 190, 270), 70, QColor(60, 120, 50), 8);
}

void cave(Scene &s)
{
    fillGround(s, QColor(58, 46, 38), QColor(25, 20, 18));
    // Rock masses, darker towards the walls.
    s.p.setPen(QPen(QColor(20, 15, 12), 2));
    // Each rock is an eight-point polygon. The first point sits at radius r to the right, and the
    // other seven follow at 45-degree steps with radii between 70 and 110 percent of r.
    for (int i = 0; i < 26; ++i) {
        QPainterPath rock;
        const QPointF c(s.between(0, kWidth), s.between(0, kHeight));
        const qreal r = s.between(14, 34);
        rock.moveTo(c + QPointF(r, 0));
        for (int k = 1; k < 8; ++k) {
            const qreal angle = k * 2 * M_PI / 8;
            const qreal rr = r * s.between(0.7, 1.1);
            rock.lineTo(c + QPointF(rr * std::cos(angle), rr * std::sin(angle)));
        }
        rock.closeSubpath();
        // A darkening factor between 100 and 160 varies each rock's tone; a factor of 100 keeps
        // the base colour.
        s.p.setBrush(QColor(90, 75, 60).darker(int(s.between(100, 160))));
        s.p.drawPath(rock);
    }
    // The cavern floor and the underground pool.
    QRadialGradient light(QPointF(240, 140), 160);
    light.setColorAt(0, QColor(255, 210, 140, 110));
    light.setColorAt(1, QColor(255, 210, 140, 0));
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(light);
    // The light fades to transparent at radius 160, while the ellipse is 200 wide, so the outer
    // part of the ellipse stays clear.
    s.p.drawEllipse(QPointF(240, 140), 200, 120);
    s.p.setBrush(QColor(40, 120, 130));
    s.p.setPen(QPen(QColor(120, 220, 220), 2));
    s.p.drawEllipse(QPointF(300, 160), 70, 34);
    // Tunnel mouths.
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(QColor(8, 6, 5));
    s.p.drawEllipse(QPointF(30, 60), 30, 22);
    s.p.drawEllipse(QPointF(450, 220), 34, 24);
    s.p.drawEllipse(QPointF(120, 250), 28, 18);
    drawFoliage(s, QRectF(150, 60, 200, 50), 25, QColor(80, 130, 60), 6);
}

void conEd(Scene &s)
{
    fillGround(s, QColor(130, 125, 115), QColor(95, 92, 88));
    QPainterPath river;
    river.moveTo(420, -20);
    river.cubicTo(400, 90, 450, 180, 430, 300);
    drawWater(s, river, 110, QColor(55, 95, 120));
    drawBuilding(s, QRectF(30, 30, 150, 90), QColor(150, 85, 60));
    // Four dark vents in a row across the long building.
    for (int i = 0; i < 4; ++i) {
        s.p.setPen(Qt::NoPen);
        s.p.setBrush(QColor(60, 60, 60));
        s.p.drawEllipse(QPointF(55 + i * 34, 75), 10, 10);
    }
    // The tanks sit at (240, 60), (290, 125) and (240, 190), with i % 2 alternating the x offset.
    // The yellow pipes drawn next pass through these centres.
    for (int i = 0; i < 3; ++i)
        drawTank(s, QPointF(240 + (i % 2) * 50, 60 + i * 65), 26, QColor(200, 200, 195));
    s.p.setPen(QPen(QColor(190, 150, 40), 5));
    s.p.drawLine(QPointF(180, 75), QPointF(240, 75));
    s.p.drawLine(QPointF(240, 75), QPointF(290, 125));
    s.p.drawLine(QPointF(290, 125), QPointF(240, 190));
    drawBlocks(s, QRectF(20, 160, 170, 100), 36, QColor(125, 120, 125));
    drawFoliage(s, QRectF(180, 200, 180, 70), 35, QColor(65, 115, 50));
}

void dam(Scene &s)
{
    fillGround(s, QColor(95, 125, 70), QColor(60, 90, 50));
    // The reservoir above the wall.
    QPainterPath lake;
    // The reservoir reaches down to the same quadratic curve the wall follows, so water and wall
    // meet without a gap.
    lake.moveTo(0, 0);
    lake.lineTo(kWidth, 0);
    lake.lineTo(kWidth, 70);
    lake.quadTo(240, 130, 0, 70);
    lake.closeSubpath();
    QLinearGradient water(0, 0, 0, 120);
    water.setColorAt(0, QColor(30, 80, 130));
    water.setColorAt(1, QColor(60, 120, 160));
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(water);
    s.p.drawPath(lake);
    // The curved wall.
    QPainterPath wall;
    wall.moveTo(0, 70);
    wall.quadTo(240, 130, kWidth, 70);
    s.p.setBrush(Qt::NoBrush);
    // A 14-pixel light stroke over an 18-pixel dark one leaves a 2-pixel dark edge on each side.
    // Flat caps end the wall at the image edges.
    s.p.setPen(QPen(QColor(70, 70, 70), 18, Qt::SolidLine, Qt::FlatCap));
    s.p.drawPath(wall);
    s.p.setPen(QPen(QColor(185, 185, 178), 14, Qt::SolidLine, Qt::FlatCap));
    s.p.drawPath(wall);
    // The spillway and the river in the valley.
    QPainterPath river;
    river.moveTo(240, 104);
    river.cubicTo(230, 160, 300, 200, 270, 290);
    drawWater(s, river, 30, QColor(80, 150, 185));
    // Dotted white lines below the wall mark the spillway flow at the head of the river.
    s.p.setPen(QPen(QColor(235, 245, 250, 200), 3, Qt::DotLine));
    s.p.drawLine(QPointF(232, 104), QPointF(232, 128));
    s.p.drawLine(QPointF(248, 104), QPointF(248, 128));
    drawBuilding(s, QRectF(100, 140, 70, 40), QColor(160, 160, 150));
    drawBuilding(s, QRectF(340, 150, 60, 50), QColor(150, 140, 130));
    drawFoliage(s, QRectF(0, 150, 478, 120), 120, QColor(50, 105, 40), 10);
}

void fields(Scene &s)
{
    fillGround(s, QColor(140, 135, 95), QColor(110, 105, 75));
    // The rail yard.
    for (int i = 0; i < 7; ++i) {
        // Seven tracks, 28 apart, from y 40 to 208. Each has a bed, two rails 3 above and below
        // its centre, and a sleeper every 8 pixels.
        const qreal y = 40 + i * 28;
        s.p.setPen(QPen(QColor(90, 70, 55), 8));
        s.p.drawLine(QPointF(0, y), QPointF(kWidth, y));
        s.p.setPen(QPen(QColor(60, 60, 60), 1.5));
        s.p.drawLine(QPointF(0, y - 3), QPointF(kWidth, y - 3));
        s.p.drawLine(QPointF(0, y + 3), QPointF(kWidth, y + 3));
        for (qreal x = 0; x < kWidth; x += 8) {
            s.p.setPen(QPen(QColor(80, 60, 45), 1.5));
            s.p.drawLine(QPointF(x, y - 5), QPointF(x, y + 5));
        }
    }
    // Abandoned carriages.
    const QColor carriages[] = {QColor(150, 60, 45), QColor(60, 90, 120), QColor(170, 150, 60)};
    for (int i = 0; i < 9; ++i) {
        // Truncating a value in [0, 7) gives a track index from 0 to 6. Placing the carriage 6
        // above that track's centre lets its 12-pixel height straddle the track.
        const int track = int(s.between(0, 7));
        const qreal x = s.between(10, kWidth - 80);
        // i % 3 cycles through the three carriage colours.
        drawBuilding(s, QRectF(x, 40 + track * 28 - 6, s.between(50, 80), 12), carriages[i % 3]);
    }
    drawBuilding(s, QRectF(180, 4, 120, 24), QColor(150, 150, 145));
    drawFoliage(s, QRectF(0, 0, 478, 270), 90, QColor(90, 130, 55), 8);
}

void museum(Scene &s)
{
    fillGround(s, QColor(90, 130, 70), QColor(65, 100, 55));
    // Paths through the park.
    s.p.setPen(QPen(QColor(200, 185, 150), 10, Qt::SolidLine, Qt::RoundCap));
    s.p.drawLine(QPointF(0, 220), QPointF(478, 200));
    s.p.drawLine(QPointF(240, 270), QPointF(240, 190));
    // The museum around its courtyard, with a dome.
    drawBuilding(s, QRectF(130, 30, 220, 150), QColor(210, 200, 175));
    s.p.setPen(QPen(QColor(150, 140, 120), 1));
    s.p.setBrush(QColor(170, 190, 150));
    // The courtyard inside the building; the dome is centred in it.
    s.p.drawRect(QRectF(165, 60, 150, 90));
    drawTank(s, QPointF(240, 105), 28, QColor(120, 160, 150));
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(QColor(240, 235, 220));
    // Ten columns of radius 3, spaced 21 apart, along the building's lower edge.
    for (int i = 0; i < 10; ++i)
        s.p.drawEllipse(QPointF(145 + i * 21, 178), 3, 3);
    drawFoliage(s, QRectF(0, 0, 120, 190), 60, QColor(50, 110, 45), 11);
    drawFoliage(s, QRectF(360, 0, 118, 190), 60, QColor(50, 110, 45), 11);
    drawFoliage(s, QRectF(0, 230, 478, 40), 40, QColor(55, 115, 45), 9);
}

void river(Scene &s)
{
    fillGround(s, QColor(100, 95, 90), QColor(75, 70, 68));
    QPainterPath canal;
    canal.moveTo(-20, 40);
    canal.cubicTo(140, 70, 260, 220, 500, 240);
    drawWater(s, canal, 50, QColor(60, 110, 100));
    drawBlocks(s, QRectF(200, 10, 270, 120), 38, QColor(165, 110, 90));
    drawBlocks(s, QRectF(10, 120, 170, 140), 38, QColor(160, 115, 95));
    drawFoliage(s, QRectF(0, 0, 478, 270), 140, QColor(60, 125, 50), 9);
}

void rooftopGardens(Scene &s)
{
    fillGround(s, QColor(40, 45, 55), QColor(20, 22, 30));
    // Rooftops of different heights: the higher, the lighter.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            // A 4 by 6 grid of 78 by 64 cells. Roofs measure 56 to 70 by 46 to 58, which leaves a
            // varying gap between them.
            const QRectF roof(10 + col * 78, 10 + row * 64, s.between(56, 70), s.between(46, 58));
            drawBuilding(s, roof, QColor(90, 95, 110).lighter(int(s.between(90, 170))));
            // About 45 percent of the roofs get a garden inset 8 pixels from each edge.
            if (s.chance(0.45)) {
                s.p.setPen(QPen(QColor(40, 80, 30), 1));
                s.p.setBrush(QColor(80, 140, 60));
                s.p.drawRect(roof.adjusted(8, 8, -8, -8));
            }
        }
    }
    // The helipad.
    s.p.setPen(QPen(QColor(240, 240, 240), 3));
    s.p.setBrush(QColor(60, 62, 66));
    s.p.drawEllipse(QPointF(360, 130), 30, 30);
    QFont font(QStringLiteral("DejaVu Sans"), 22, QFont::Bold);
    s.p.setFont(font);
    // The letter uses the white pen that was set for the pad's outline.
    s.p.drawText(QRectF(330, 100, 60, 60), Qt::AlignCenter, QStringLiteral("H"));
}

void swampBoat(Scene &s)
{
    fillGround(s, QColor(60, 95, 80), QColor(40, 70, 60));
    // Flooded streets between islands.
    for (int i = 0; i < 8; ++i) {
        QPainterPath island;
        // Islands, and the roofs further down, take random positions, so they can overlap each
        // other and the boardwalks.
        const QPointF c(s.between(30, 450), s.between(30, 240));
        island.addEllipse(c, s.between(30, 60), s.between(20, 40));
        s.p.setPen(QPen(QColor(110, 100, 60), 2));
        s.p.setBrush(QColor(95, 110, 60));
        s.p.drawPath(island);
    }
    // Boardwalks.
    s.p.setPen(QPen(QColor(140, 105, 65), 6));
    s.p.drawLine(QPointF(20, 200), QPointF(220, 130));
    s.p.drawLine(QPointF(220, 130), QPointF(450, 160));
    // Red roofs with a ridge.
    for (int i = 0; i < 7; ++i) {
        const QRectF roof(s.between(20, 420), s.between(20, 220), s.between(34, 50), s.between(24, 34));
        drawBuilding(s, roof, QColor(175, 50, 40));
        s.p.setPen(QPen(QColor(240, 200, 80), 2));
        s.p.drawLine(QPointF(roof.left() + 3, roof.center().y()), QPointF(roof.right() - 3, roof.center().y()));
    }
    // A boat.
    QPainterPath boat;
    boat.moveTo(300, 230);
    boat.lineTo(350, 230);
    boat.lineTo(360, 238);
    boat.lineTo(350, 246);
    boat.lineTo(300, 246);
    boat.closeSubpath();
    s.p.setPen(QPen(QColor(30, 30, 30), 1.5));
    s.p.setBrush(QColor(200, 200, 190));
    s.p.drawPath(boat);
    drawFoliage(s, QRectF(0, 0, 478, 270), 70, QColor(70, 120, 50), 8);
}

void tanker(Scene &s)
{
    fillGround(s, QColor(45, 85, 120), QColor(25, 55, 90));
    // Waves.
    s.p.setPen(QPen(QColor(120, 170, 210, 90), 1.5));
    // Each wave is the top half of a 14 by 6 ellipse, from 0 to 180 degrees in sixteenths.
    for (int i = 0; i < 60; ++i) {
        const QPointF at(s.between(0, kWidth), s.between(0, kHeight));
        s.p.drawArc(QRectF(at, QSizeF(14, 6)), 0, 180 * 16);
    }
    // The quay with containers and cranes.
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(QColor(125, 120, 110));
    s.p.drawRect(QRectF(0, 190, kWidth, 80));
    const QColor containers[] = {QColor(190, 60, 40), QColor(40, 110, 170), QColor(210, 160, 40),
                                 QColor(60, 140, 80)};
    for (int i = 0; i < 18; ++i) {
        // The column is i % 9, so containers sit 50 apart starting at x 20. i % 4 cycles the four
        // colours across both rows.
        const int row = i / 9; // two rows of nine
        drawBuilding(s, QRectF(20 + (i % 9) * 50, 205 + row * 26, 40, 16), containers[i % 4]);
    }
    // Each crane mast rises from the quay edge at y 195 up over the ship and has a short base bar
    // at its foot.
    for (qreal x : {90.0, 260.0, 400.0}) {
        s.p.setPen(QPen(QColor(230, 170, 30), 5));
        s.p.drawLine(QPointF(x, 195), QPointF(x, 120));
        s.p.setPen(QPen(QColor(40, 40, 40), 2));
        s.p.drawLine(QPointF(x - 6, 195), QPointF(x + 6, 195));
    }
    // The tanker along the quay.
    QPainterPath hull;
    // The hull runs from x 40 to 400, and its curved bow reaches about x 427.
    hull.moveTo(40, 120);
    hull.lineTo(400, 120);
    hull.quadTo(455, 140, 400, 170);
    hull.lineTo(40, 170);
    hull.closeSubpath();
    s.p.setPen(QPen(QColor(20, 20, 20), 2));
    s.p.setBrush(QColor(140, 40, 35));
    s.p.drawPath(hull);
    s.p.setBrush(QColor(90, 95, 100));
    s.p.drawRect(QRectF(55, 127, 330, 36));
    for (int i = 0; i < 6; ++i)
        drawTank(s, QPointF(110 + i * 48, 145), 12, QColor(170, 170, 165));
    // The bridge house is drawn last, so it covers the stern end of the deck.
    drawBuilding(s, QRectF(55, 125, 40, 40), QColor(230, 230, 225));
}

// Grid, frame, vignette and the name plate that every picture shares.
void drawOverlay(Scene &s, const QString &name, const QString &id)
{
    QPainter &p = s.p;
    // Faint lines every 40 pixels: 12 vertical and 7 horizontal.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int x = 0; x < kWidth; x += 40)
        p.drawLine(x, 0, x, kHeight);
    for (int y = 0; y < kHeight; y += 40)
        p.drawLine(0, y, kWidth, y);

    // The vignette stays clear out to 60 percent of its radius, about 186 pixels from the centre.
    // It darkens to alpha 150 at about 311 pixels, so the corners get darkest.
    QRadialGradient vignette(QPointF(kWidth / 2.0, kHeight / 2.0), kWidth * 0.65);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(QRectF(0, 0, kWidth, kHeight), vignette);

    // Compass in the upper right corner.
    const QPointF compass(kWidth - 26, 26);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(compass, 16, 16);
    QPainterPath needle;
    needle.moveTo(compass + QPointF(0, -12));
    needle.lineTo(compass + QPointF(5, 4));
    needle.lineTo(compass + QPointF(-5, 4));
    needle.closeSubpath();
    p.setBrush(QColor(230, 60, 50));
    p.setPen(Qt::NoPen);
    p.drawPath(needle);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 6, QFont::Bold));
    p.drawText(QRectF(compass.x() - 8, compass.y() + 3, 16, 12), Qt::AlignCenter, QStringLiteral("N"));

    // Name plate.
    const QRectF plate(0, kHeight - 44, kWidth, 44);
    QLinearGradient shade(plate.topLeft(), plate.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 40));
    shade.setColorAt(1, QColor(0, 0, 0, 200));
    p.fillRect(plate, shade);
    p.setPen(QColor(120, 220, 120));
    p.drawLine(QPointF(14, kHeight - 36), QPointF(14, kHeight - 10));

    QFont title(QStringLiteral("DejaVu Sans"), 17, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(title);
    // The name is drawn twice: first in translucent black one pixel right and down, then in
    // near-white on top, which gives it a drop shadow.
    p.setPen(QColor(0, 0, 0, 180));
    p.drawText(QRectF(23, kHeight - 41, kWidth - 40, 30), Qt::AlignLeft | Qt::AlignVCenter, name.toUpper());
    p.setPen(QColor(245, 245, 240));
    p.drawText(QRectF(22, kHeight - 42, kWidth - 40, 30), Qt::AlignLeft | Qt::AlignVCenter, name.toUpper());
    p.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 7));
    p.setPen(QColor(200, 220, 200, 220));
    p.drawText(QRectF(22, kHeight - 16, kWidth - 40, 12), Qt::AlignLeft | Qt::AlignVCenter, id);

    // The frame is drawn last and inset by one pixel, so the 2-pixel pen stays inside the image.
    p.setPen(QPen(QColor(0, 0, 0, 160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, kWidth - 2, kHeight - 2));
}

} // namespace

bool Vorlix_ArtMaps::writeAll(const QString &folder, QTextStream &err)
{
    const struct
    {
        const char *id;
        const char *name;
        void (*draw)(Scene &);
    } maps[] = {
        {"c3mp_airport", "Airport", airport},
        {"c3mp_bridge", "Brooklyn Bridge", bridge},
        {"c3mp_canyon", "Financial District", canyon},
        {"c3mp_cave", "Central Cavern", cave},
        {"c3mp_con_ed", "East River", conEd},
        {"c3mp_dam", "Hydro dam", dam},
        {"c3mp_fields", "Penn Depot", fields},
        {"c3mp_museum", "Museum", museum},
        {"c3mp_river", "Hell's Kitchen", river},
        {"c3mp_rooftop_gardens", "Skyline", rooftopGardens},
        {"c3mp_swamp_boat", "Chinatown", swampBoat},
        {"c3mp_tanker", "Williamsburg", tanker},
    };

    bool ok = true;
    // Seeds run 1, 2, 3, ... in table order, so each map's details depend on its position;
    // reordering the entries changes them.
    quint32 seed = 1;
    for (const auto &map : maps) {
        // RGB32 has no alpha channel. The image is not cleared first because each map's ground
        // fill covers all of it.
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            Scene scene{painter, QRandomGenerator(seed++)};
            map.draw(scene);
            drawOverlay(scene, QString::fromUtf8(map.name), QString::fromLatin1(map.id));
        }
        const QString path = QDir(folder).filePath(QString::fromLatin1(map.id) + QStringLiteral(".jpg"));
        // Saves as JPEG at quality 88. A failure is reported and remembered, but the remaining
        // maps are still written.
        if (!image.save(path, "JPEG", 88)) {
            err << "cannot write " << path << "\n";
            ok = false;
        }
    }
    return ok;
}
