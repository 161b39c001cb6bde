/*
 * Supplies the small pictures of the user interface, most of them painted with QPainter on a
 * transparent pixmap. The three IL_Main functions each build their list on the first call and hand
 * out that same list afterwards, so a glyph is looked up or drawn once per index. For the 16 x 16
 * list an index goes to the icon theme first and falls back to a drawn shape; the 32 x 16 list is
 * drawn throughout and puts a greyed copy beside each glyph. The message and splash pictures
 * belong to no list and are painted anew at every call.
 */
#include "core/widgets/TvoImageList.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <array>
#include <initializer_list>

QPixmap TvoImageList::image(int index) const
{
    // The range is tested while index is still signed: cast to size_t first, -1 would become a
    // huge number.
    if (index < 0 || index >= Count())
        return {};
    return m_images[static_cast<size_t>(index)];
}

namespace {

// makeMainGlyphs() asks for the indexes 0 to 60, so a themeGlyphs entry above 60 would not be
// reached until this count grows with it.
constexpr int GlyphCount = 61;

const QColor red(0xC6, 0x28, 0x28);
const QColor green(0x2E, 0x7D, 0x32);
const QColor blue(0x15, 0x65, 0xC0);
const QColor amber(0xF9, 0xA8, 0x25);
const QColor grey(0x54, 0x6E, 0x7A);

QPixmap blank(int width, int height)
{
    // A new pixmap of a given size has undefined contents; the fill gives it an alpha channel and
    // a clear background for the glyph to stand on.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The glyphs use half and fractional coordinates, which need antialiasing to count. A line one
// unit wide centred on x = 1.5 covers exactly the pixel column from 1 to 2.
void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
}

QPixmap crossGlyph(const QColor &colour, bool boxed)
{
    QPixmap pixmap = blank(16, 16);
    // The painter is declared after the pixmap, so it is destroyed first; a paint device must
    // outlive the painter working on it. The other drawing functions keep the same order.
    QPainter painter(&pixmap);
    prepare(painter);
    // The frame is drawn before the cross and spans 1.5 to 14.5, while the cross runs from 4.5 to
    // 11.5 and so stays inside it with or without the frame.
    if (boxed) {
        painter.setPen(QPen(grey, 1));
        painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    }
    painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    return pixmap;
}

QPixmap tickGlyph(const QColor &colour)
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
    return pixmap;
}

QPixmap arrowGlyph(const QColor &colour)
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The points run round a shaft 4 units high (y from 6 to 10) and a head 12 units high that
    // narrows to the tip at (14.5, 8), all symmetric about y = 8.
    painter.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(8, 6), QPointF(8, 2), QPointF(14.5, 8), QPointF(8, 14),
                                   QPointF(8, 10), QPointF(2, 10)}));
    return pixmap;
}

QPixmap noEntryGlyph(const QColor &colour)
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(colour, 2));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    // The stroke's ends lie about 4.95 from the centre (8, 8), and the ring's inner edge lies at 5
    // (radius 6 less half the pen of 2), so the stroke meets the ring without crossing it.
    painter.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
    return pixmap;
}

QPixmap retryGlyph(const QColor &colour)
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at 60 degrees and runs 280 to 340, which leaves a gap of 80 degrees on the right;
    // the arrowhead below covers the start at 60.
    painter.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(14, 3), QPointF(9.5, 6.5)}));
    return pixmap;
}

// The glyphs whose meaning the main window gives them later: a shape and a
// colour each, so that no two look alike.
QPixmap plainGlyph(int index)
{
    // The remainder of index by 6 picks the colour and the quotient, modulo 4, the shape. Index 20
    // gives 20 % 6 = 2, red, and 20 / 6 = 3, the triangle; index 26 gives red again and 26 / 6 =
    // 4, which wraps to the circle. The index must not be negative.
    static const std::array<QColor, 6> colours{blue, green, red, amber, grey, QColor(0x6A, 0x1B, 0x9A)};
    const QColor colour = colours[static_cast<size_t>(index) % colours.size()];
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    switch ((index / static_cast<int>(colours.size())) % 4) {
    case 0:
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        break;
    case 1:
        painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        break;
    case 2:
        painter.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5), QPointF(1.5, 8)}));
        break;
    default:
        painter.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14.5, 14), QPointF(1.5, 14)}));
        break;
    }
    // A mark in the middle tells the eleven-plus rounds apart.
    if (index >= 24) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(6, 7, 4, 4));
    }
    return pixmap;
}

// The commands' glyphs come from the desktop's icon theme by their
// freedesktop names, the first name the theme has winning; Tango (a public
// domain theme that Debian packages, full-colour at 16 and 32 pixels) stands
// behind any theme that lacks them.  An index without a name, or a name no
// installed theme has, keeps its drawn glyph.  (A theme that lacks a name
// gives the icon of its shorter form, "document-open" for
// "document-open-recent": the names are chosen so that no two commands meet.)
struct ThemeGlyph {
    int index;
    // The list is only a view of an array laid down for the entry. It stays valid because
    // themeGlyphs has static storage; names held by a temporary would be gone after the statement
    // that made them.
    std::initializer_list<const char *> names;
};
// The row order does not matter, the order of names within a row does. The message box's indexes
// (10, 12, 13, 27, 28, 44, 55) have no row, so these buttons look the same under every theme.
const ThemeGlyph themeGlyphs[] = {
    {1, {"help-about", "start-here"}},                                 // About
    {9, {"go-down"}},                                                  // Move Down
    {11, {"edit-delete"}},                                             // Delete
    {14, {"edit-copy"}},                                               // Copy
    {15, {"edit-cut"}},                                                // Cut
    {18, {"view-filter", "edit-find"}},                                // Data Source Filter
    {19, {"x-office-spreadsheet"}},                                    // Data Source Map
    {21, {"application-exit", "system-log-out"}},                      // Exit
    {22, {"go-home"}},                                                 // Home
    {26, {"document-new"}},                                            // New
    {29, {"document-open"}},                                           // Open
    {30, {"preferences-system", "preferences-desktop"}},               // Options
    {31, {"edit-paste"}},                                              // Paste
    {35, {"edit-clear"}},                                              // Purge the recent files
    {37, {"system-run", "media-playback-start"}},                      // Process
    {39, {"document-print-preview"}},                                  // Preview
    {42, {"user-trash"}},                                              // Reset the recent files
    {45, {"x-office-document-template"}},                              // Open Sample Data File
    {46, {"document-save"}},                                           // Save
    {47, {"folder"}},                                                  // S Curve Files
    {48, {"document-properties"}},                                     // S Curve Options
    {50, {"dialog-information"}},                                      // Show Hints
    {51, {"edit-undo"}},                                               // Undo
    {52, {"go-up"}},                                                   // Move Up
    {53, {"help-browser"}},                                            // Tutorial
    {54, {"x-office-document"}},                                       // White Paper
    {56, {"x-office-spreadsheet-template"}},                           // Create Template File
    {57, {"help-contents", "accessories-text-editor"}},                // User Manual; Project Summary page
    {58, {"view-list-details", "text-x-generic"}},                     // Task Summary page
    {59, {"x-office-calendar"}},                                       // Baseline Summary page
    {60, {"x-office-presentation"}},                                   // Target Summary page
};

// Returns a null pixmap when index has no row or none of its names gives a picture, which glyph()
// takes as the sign to draw. As a side effect it sets QIcon's search paths, theme and fallback
// theme, and these hold for the whole process.
QPixmap themeGlyph(int index)
{
    // Icons are drawn by the GUI application; a program without one keeps the drawn glyphs.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    // The system's icon folders, which a platform without a desktop theme
    // (the offscreen one) leaves out of the search.
    QStringList searchPaths = QIcon::themeSearchPaths();
    // Only folders that exist are returned. They are appended, so the paths already in the list
    // keep their precedence.
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
        if (!searchPaths.contains(folder))
            searchPaths << folder;
    }
    // This function runs once for each glyph of the list. After the first run the folders are
    // already in the paths, so the comparison spares QIcon from being set up again.
    if (searchPaths != QIcon::themeSearchPaths())
        QIcon::setThemeSearchPaths(searchPaths);
    // A desktop's own theme comes first; without one (a bare X server, the
    // offscreen platform) Tango is the theme.
    const QString tango = QStringLiteral("Tango");
    // "hicolor" is the base theme that applications install their own icons into, not a full set
    // of standard ones, so it is treated like having no theme.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(tango);
    // The fallback theme is asked when the current one lacks a name. One that is already
    // configured is kept, unless it is "hicolor" too.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(tango);
    for (const ThemeGlyph &entry : themeGlyphs) {
        if (entry.index != index)
            continue;
        for (const char *name : entry.names) {
            const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
            // The pixmap at the screen's scale: 32 pixels for 16 at scale 2.
            const QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(QSize(16, 16));
            // An icon can exist and still give no pixmap, for instance when its file cannot be
            // loaded; the next name is then tried.
            if (!pixmap.isNull())
                return pixmap;
        }
    }
    return {};
}

// Yields a picture for every index: the theme's icon, else the shape of a dialog command, else a
// plain glyph. Without a theme icon, index 57 becomes an amber rounded square with a white dot (57
// % 6 = 3, 57 / 6 = 9, 9 % 4 = 1).
QPixmap glyph(int index)
{
    if (QPixmap themed = themeGlyph(index); !themed.isNull())
        return themed;
    switch (index) {
    case 10:
        return crossGlyph(red, false); // Cancel
    case 12:
        return crossGlyph(red, true); // Close
    case 13:
        return arrowGlyph(green); // Continue
    case 27:
        return noEntryGlyph(red); // No
    case 28:
    case 55:
        return tickGlyph(green); // OK, Yes
    case 44:
        return retryGlyph(blue); // Retry
    default:
        return plainGlyph(index);
    }
}

TvoImageList makeMainGlyphs()
{
    TvoImageList list(QSize(16, 16));
    // add() appends, so a picture's position is its index. Each pass must add exactly one picture;
    // leaving one out would shift every later glyph to the wrong command.
    for (int index = 0; index < GlyphCount; ++index)
        list.add(glyph(index));
    return list;
}

QPixmap kindPicture(const QColor &colour, bool triangle, const QString &mark)
{
    QPixmap pixmap = blank(32, 32);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(colour.darker(130), 1.5));
    painter.setBrush(colour);
    if (triangle)
        painter.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30.5, 29), QPointF(1.5, 29)}));
    else
        painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is set in pixels, not points, so the mark keeps its proportion to the 32-pixel
    // picture whatever the screen's resolution.
    font.setPixelSize(triangle ? 18 : 20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(triangle ? Qt::black : Qt::white);
    // The text box is 28 high and starts lower for the triangle, whose wide part is at the bottom:
    // the mark is centred at y = 7 + 14 = 21 there and at 1 + 14 = 15 in the disc.
    painter.drawText(QRectF(0, triangle ? 7 : 1, 32, 28), Qt::AlignCenter, mark);
    return pixmap;
}

} // namespace

const TvoImageList &IL_Main_16()
{
    // Built on the first call, so the icon theme in force at that moment decides the pictures; a
    // later change of theme does not reach this list.
    static const TvoImageList list = makeMainGlyphs();
    return list;
}

// Kinds 3 and 4 share the blue disc and differ only in their mark.
QPixmap messageKindPicture(int kind)
{
    switch (kind) {
    case 1:
        return kindPicture(red, false, QStringLiteral("\u00D7"));
    case 2:
        return kindPicture(amber, true, QStringLiteral("!"));
    case 3:
        return kindPicture(blue, false, QStringLiteral("i"));
    case 4:
        return kindPicture(blue, false, QStringLiteral("?"));
    default:
        return {};
    }
}

QPixmap applicationPicture()
{
    QPixmap pixmap(290, 44);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    prepare(painter);
    // An S curve over a few histogram bars: what the program makes.
    painter.setPen(Qt::NoPen);
    // Bar heights in pixels. Bar i starts at x = 4 + 7i, is 5 wide and stands on y = 40: the
    // fourth, 30 high, covers x from 25 to 30 and y from 10 to 40.
    const std::array<int, 6> bars{8, 16, 26, 30, 20, 10};
    for (size_t i = 0; i < bars.size(); ++i)
        painter.fillRect(QRect(4 + static_cast<int>(i) * 7, 40 - bars[i], 5, bars[i]), QColor(0x90, 0xCA, 0xF9));
    QPainterPath curve(QPointF(3, 40));
    // Each control point is level with its own end of the curve (y = 40 at the start, y = 4 at the
    // end), so the line leaves and arrives flat, which gives the S.
    curve.cubicTo(QPointF(26, 40), QPointF(22, 4), QPointF(46, 4));
    painter.setPen(QPen(blue, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    // The gradient spans the text area exactly, 54 to 54 + 232 = 286, so a name that is shorter
    // than the area shows only the first part of the change in colour.
    QLinearGradient gradient(54, 0, 286, 0);
    gradient.setColorAt(0, blue.darker(120));
    gradient.setColorAt(1, QColor(0x00, 0x83, 0x8F));
    // The largest type in which the product name fits beside the curve.
    const QRect textArea(54, 0, 232, 44);
    const QString name = QStringLiteral("Telvane ZAV Orvex");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Tries 26 pixels down to 9 and stops at the first size that fits. If none does, the font is
    // left at 9 and the name is drawn at that size.
    for (int pixels = 26; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(name) <= textArea.width())
            break;
    }
    painter.setFont(font);
    // Text takes its colour from the pen, not the brush, so the gradient has to be wrapped in a
    // pen.
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, name);
    return pixmap;
}

QPixmap makerLogoPicture()
{
    QPixmap pixmap(145, 37);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    prepare(painter);
    // A quill: a leaf shape with its shaft.
    QPainterPath quill(QPointF(6, 33));
    // One curve runs out to the tip at (32, 3) and the next returns to the start at (6, 33), which
    // closes the outline for filling.
    quill.cubicTo(QPointF(10, 18), QPointF(20, 6), QPointF(32, 3));
    quill.cubicTo(QPointF(28, 14), QPointF(20, 26), QPointF(6, 33));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x00, 0x83, 0x8F));
    painter.drawPath(quill);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(grey);
    // The text starts at x = 38, clear of the quill's tip at 32, and its box reaches the right
    // edge (38 + 107 = 145).
    painter.drawText(QRect(38, 0, 107, 37), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Quillfen"));
    return pixmap;
}

namespace {

// A round mark of the field status: a white cross on red, a white tick on green.
QPixmap statusMark(bool ok)
{
    // The size must match the one IL_Main_2221() declares, as add() does not compare them.
    QPixmap pixmap = blank(22, 21);
    QPainter painter(&pixmap);
    prepare(painter);
    const QColor colour = ok ? green : red;
    painter.setPen(QPen(colour.darker(130), 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2.5, 2, 17, 17));
    painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (ok) {
        painter.drawPolyline(QPolygonF({QPointF(6.5, 10.5), QPointF(9.5, 13.5), QPointF(15.5, 7)}));
    } else {
        painter.drawLine(QPointF(7.5, 6.5), QPointF(14.5, 13.5));
        painter.drawLine(QPointF(14.5, 6.5), QPointF(7.5, 13.5));
    }
    return pixmap;
}

QPixmap plusGlyph()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(green.darker(120), 1));
    painter.setBrush(green);
    painter.drawRoundedRect(QRectF(6, 1.5, 4, 13), 1, 1);
    // Painted over the upright bar, so this bar's dark outline runs across the middle of the plus.
    painter.drawRoundedRect(QRectF(1.5, 6, 13, 4), 1, 1);
    return pixmap;
}

// A sheet of paper, optionally with a second one behind it (Copy).
void drawSheet(QPainter &painter, const QRectF &rect)
{
    painter.setPen(QPen(grey, 1));
    // The white filling matters in copyGlyph(), where the front sheet has to hide the lines of the
    // one behind it.
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    painter.setPen(QPen(QColor(0x90, 0xA4, 0xAE), 1));
    // Rules start 3 below the top and stop short of the bottom edge: a sheet from 1.5 to 11.5 gets
    // them at 4.5, 7 and 9.5.
    for (qreal y = rect.top() + 3; y < rect.bottom() - 1; y += 2.5)
        painter.drawLine(QPointF(rect.left() + 2, y), QPointF(rect.right() - 2, y));
}

QPixmap copyGlyph()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    // The back sheet must be drawn first, since the second covers part of it. Antialiasing stays
    // off here, unlike in the other glyphs.
    drawSheet(painter, QRectF(1.5, 1.5, 8, 10));
    drawSheet(painter, QRectF(6.5, 4.5, 8, 10));
    return pixmap;
}

QPixmap renameGlyph()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    // A text cursor over a line of text.
    painter.setPen(QPen(blue, 1.6));
    painter.drawLine(QPointF(11, 2), QPointF(11, 14));
    painter.drawLine(QPointF(9, 2), QPointF(13, 2));
    painter.drawLine(QPointF(9, 14), QPointF(13, 14));
    painter.setPen(QPen(grey, 2));
    painter.drawLine(QPointF(2, 8), QPointF(8, 8));
    return pixmap;
}

QPixmap browseGlyph()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey);
    // The dots start at x = 2, 6.5 and 11, each 3 wide with a gap of 1.5, and form an ellipsis.
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(2 + i * 4.5, 10, 3, 3));
    return pixmap;
}

QPixmap folderGlyph(bool open)
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(amber.darker(150), 1));
    painter.setBrush(amber);
    painter.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                                   QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    // The open folder is the closed one with a lighter, slanted front flap painted over it.
    if (open) {
        painter.setBrush(amber.lighter(130));
        painter.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
    }
    return pixmap;
}

QPixmap createGlyph()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    // A workbook grid with a star: a new file.
    painter.setPen(QPen(green.darker(120), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 3.5, 10, 11));
    painter.drawLine(QPointF(1.5, 7.5), QPointF(11.5, 7.5));
    painter.drawLine(QPointF(1.5, 11), QPointF(11.5, 11));
    painter.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 14.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(amber);
    // Painted last, so that the amber disc covers the grid's upper right corner.
    painter.drawEllipse(QRectF(10, 0.5, 5.5, 5.5));
    return pixmap;
}

QPixmap resetGlyph()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(blue, 2, Qt::SolidLine, Qt::RoundCap));
    // The arc starts at 100 degrees and runs 280 to 380, that is 20, leaving the gap at the upper
    // right; the arrowhead sits on its start.
    painter.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 280 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawPolygon(QPolygonF({QPointF(5, 0.5), QPointF(9.5, 3), QPointF(5, 6)}));
    return pixmap;
}

QPixmap linkGlyph()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setPen(QPen(blue, 1.8));
    painter.setBrush(Qt::NoBrush);
    // The two outlines overlap between x = 6.5 and 9.5. With no brush both stay visible there,
    // like links of a chain.
    painter.drawRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
    painter.drawRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
    return pixmap;
}

// These indexes are numbered apart from those of IL_Main_16(): 19 is Create here but the data
// source map there. The icon theme is not asked, and an index without a name gets a plain glyph,
// so no entry is empty.
QPixmap glyph3216Left(int index)
{
    switch (index) {
    case Glyph3216::Add: return plusGlyph();
    case Glyph3216::Browse: return browseGlyph();
    case Glyph3216::Open: return folderGlyph(true);
    case Glyph3216::Cancel: return crossGlyph(red, false);
    case Glyph3216::Close: return crossGlyph(red, true);
    case Glyph3216::Copy: return copyGlyph();
    case Glyph3216::Create: return createGlyph();
    case Glyph3216::Reset: return resetGlyph();
    case Glyph3216::Rename: return renameGlyph();
    case Glyph3216::Reassociate: return linkGlyph();
    case Glyph3216::Folder: return folderGlyph(false);
    default: return plainGlyph(index);
    }
}

// The glyph beside its greyed form, as a disabled button shows it.
QPixmap twoStateGlyph(int index)
{
    const QPixmap left = glyph3216Left(index);
    // This format keeps colour and alpha apart, so a faint edge pixel can be recoloured without
    // the loss premultiplied values would bring. The variable hides the palette's grey inside this
    // function.
    QImage grey = left.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QColor c = grey.pixelColor(x, y);
            // Squeezes the brightness from 0..255 into 128..213, pale and low in contrast. The
            // palette's red has a grey value of 94 and becomes 128 + 31 = 159. Alpha is carried
            // over, so the edges stay smooth.
            const int level = 128 + qGray(c.rgb()) / 3;
            grey.setPixelColor(x, y, QColor(level, level, level, c.alpha()));
        }
    }
    QPixmap pixmap = blank(32, 16);
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, left);
    painter.drawImage(16, 0, grey);
    return pixmap;
}

// Must stay above the highest constant in Glyph3216, now 52; buttonGlyph() returns a null pixmap
// for an index past the end.
constexpr int Glyph3216Count = 64;

} // namespace

const TvoImageList &IL_Main_2221()
{
    static const TvoImageList list = [] {
        TvoImageList marks(QSize(22, 21));
        // The order is the contract: the error mark becomes 0 and the OK mark 1, the indexes
        // TvoStatusImage asks for.
        marks.add(statusMark(false));
        marks.add(statusMark(true));
        return marks;
    }();
    return list;
}

const TvoImageList &IL_Main_3216()
{
    static const TvoImageList list = [] {
        TvoImageList glyphs(QSize(32, 16));
        for (int index = 0; index < Glyph3216Count; ++index)
            glyphs.add(twoStateGlyph(index));
        return glyphs;
    }();
    return list;
}

QPixmap buttonGlyph(int index)
{
    const QPixmap both = IL_Main_3216().image(index);
    // Cuts off the greyed right half. An index outside the list, such as 64, gives a null pixmap.
    return both.isNull() ? QPixmap() : both.copy(0, 0, 16, 16);
}
