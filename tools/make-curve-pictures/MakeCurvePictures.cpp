// Draws the example pictures of the S Curve Options tab: an S curve preview
// (280 x 130) and a histogram preview (280 x 110) for every set of curves
// the options can ask for, each with and without a quantity, plus the empty
// and the disabled preview, and the coloured and grey legend lines under
// the previews.  The pictures are JPEG files (the program reads them through
// Qt's JPEG plugin); they are committed, so this tool only runs when the
// artwork changes.
//
//   make-curve-pictures <folder>
//   make-curve-pictures <folder> --sheet <file.png>
//       also reads the JPEG files back and lays them out, twice their size,
//       on one sheet to look at.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int PictureWidth = 280;
constexpr int CurveHeight = 130;
constexpr int HistogramHeight = 110;
constexpr int LegendWidth = 48;
constexpr int LegendHeight = 7;
constexpr int Quality = 92;

// The tab's face, behind the legend lines.
const QColor faceColour(0xEF, 0xEF, 0xEF);
const QColor disabledFace(0xE4, 0xE4, 0xE4);
const QColor disabledInk(0xA0, 0xA0, 0xA0);

struct Kind {
    char letter;
    const char *legend;
    QColor colour;
    // The stretch of time the curve's work spreads over (0 start, 1 end of
    // the preview's time axis).
    double start, finish;
};

// Baseline: the plan.  Target: the re-forecast, later than the plan.
// Actual: the progress so far, between the two, up to the cut-off date.
const Kind kinds[] = {
    {'B', "BL", QColor(0x1F, 0x4E, 0x9A), 0.03, 0.78},
    {'A', "ACT", QColor(0x2E, 0x9D, 0x3A), 0.03, 0.88},
    {'T', "TGT", QColor(0xC6, 0x28, 0x28), 0.03, 0.96},
};
const QColor cutOffColour(0x55, 0x55, 0x55);
constexpr double CutOff = 0.52;

// The share of the work done by x (0..1) of a task's span: slow start, a
// steep middle and a long tail, as most project curves run.
double cumulative(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (6.0 - 8.0 * x + 3.0 * x * x);
}

double progress(const Kind &kind, double t)
{
    return cumulative((t - kind.start) / (kind.finish - kind.start));
}

QColor pale(const QColor &colour, double strength)
{
    return QColor::fromRgbF(static_cast<float>(1.0 - (1.0 - colour.redF()) * strength),
                            static_cast<float>(1.0 - (1.0 - colour.greenF()) * strength),
                            static_cast<float>(1.0 - (1.0 - colour.blueF()) * strength));
}

QColor darker(const QColor &colour) { return colour.darker(135); }

// The white plotting area with its grid and its two axes; a disabled one is
// grey and bare.
QRectF drawFrame(QPainter &painter, const QSize &size, bool disabled, bool grid)
{
    painter.fillRect(QRect(QPoint(0, 0), size), disabled ? disabledFace : QColor(Qt::white));
    const QRectF plot(12.5, 8.5, size.width() - 22.0, size.height() - 18.0);
    if (!disabled && grid) {
        painter.setPen(QPen(QColor(0xE2, 0xE2, 0xE2), 1));
        for (int i = 1; i <= 4; ++i) {
            const double y = plot.bottom() - plot.height() * 0.23 * i;
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        for (int i = 1; i <= 7; ++i) {
            const double x = plot.left() + plot.width() * i / 8.0;
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    const QColor axis = disabled ? disabledInk : QColor(0x40, 0x40, 0x40);
    painter.setPen(QPen(axis, 1));
    painter.drawLine(QPointF(plot.left(), plot.top() - 2), QPointF(plot.left(), plot.bottom()));
    painter.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right() + 2, plot.bottom()));
    // Ticks under the time axis.
    for (int i = 1; i <= 8; ++i) {
        const double x = plot.left() + plot.width() * i / 8.0;
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
    }
    for (int i = 1; i <= 4; ++i) {
        const double y = plot.bottom() - plot.height() * 0.23 * i;
        painter.drawLine(QPointF(plot.left() - 3, y), QPointF(plot.left(), y));
    }
    return plot;
}

void drawCutOff(QPainter &painter, const QRectF &plot, bool quantity)
{
    const double x = plot.left() + plot.width() * CutOff;
    QPen pen(quantity ? cutOffColour : pale(cutOffColour, 0.5), 1.5, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.drawLine(QPointF(x, plot.top() - 2), QPointF(x, plot.bottom()));
}

bool shows(const QString &set, char letter) { return set.contains(QLatin1Char(letter)); }

// An S curve preview: each curve of the set climbs to the full quantity;
// the Actual curve stops at the cut-off date.  Without a quantity the
// curves are pale: they show which curves a run draws, not what.
QImage curvePicture(const QString &set, bool quantity)
{
    QImage image(PictureWidth, CurveHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = drawFrame(painter, image.size(), false, true);
    const double top = plot.height() * 0.92;
    auto point = [&](double t, double share) {
        return QPointF(plot.left() + plot.width() * t, plot.bottom() - top * share);
    };
    if (shows(set, 'A'))
        drawCutOff(painter, plot, quantity);
    // Drawn Target first, then Baseline, then Actual, so that the progress
    // line stays on top where they cross.
    for (const char letter : {'T', 'B', 'A'}) {
        if (!shows(set, letter))
            continue;
        const Kind &kind = *std::find_if(std::begin(kinds), std::end(kinds), [letter](const Kind &k) { return k.letter == letter; });
        const double end = letter == 'A' ? CutOff : 1.0;
        QPainterPath path(point(0, 0));
        for (double t = 0.0; t <= end + 1e-9; t += 0.005) {
            // The recorded progress wavers a little around its trend.
            const double waver = letter == 'A' ? 0.012 * std::sin(t * 47.0) * cumulative(t / CutOff) : 0.0;
            path.lineTo(point(t, progress(kind, t) + waver));
        }
        const QColor colour = quantity ? kind.colour : pale(kind.colour, 0.45);
        painter.setPen(QPen(colour, quantity ? 2.2 : 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        if (letter == 'A') {
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(path.currentPosition(), 2.6, 2.6);
        }
    }
    return image;
}

// A histogram preview: the work of each period, the curves of the set side
// by side; Actual bars up to the cut-off date.
QImage histogramPicture(const QString &set, bool quantity)
{
    QImage image(PictureWidth, HistogramHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    const QRectF plot = drawFrame(painter, image.size(), false, true);
    constexpr int periods = 13;
    std::vector<const Kind *> shown;
    for (const char letter : {'B', 'A', 'T'})
        if (shows(set, letter))
            shown.push_back(std::find_if(std::begin(kinds), std::end(kinds), [letter](const Kind &k) { return k.letter == letter; }));
    double highest = 0;
    for (const Kind *kind : shown)
        for (int p = 0; p < periods; ++p)
            highest = std::max(highest, progress(*kind, (p + 1.0) / periods) - progress(*kind, double(p) / periods));
    const double slot = plot.width() / periods;
    const double barWidth = std::floor((slot - 4.0) / std::max<size_t>(1, shown.size()));
    for (int p = 0; p < periods; ++p) {
        const double from = double(p) / periods, to = (p + 1.0) / periods;
        for (size_t k = 0; k < shown.size(); ++k) {
            const Kind &kind = *shown[k];
            if (kind.letter == 'A' && from >= CutOff - 1e-9)
                continue;
            const double work = progress(kind, to) - progress(kind, from);
            const double height = std::round(plot.height() * 0.92 * work / highest);
            if (height < 1)
                continue;
            const QRectF bar(std::round(plot.left() + slot * p + 2.0 + barWidth * k) + 0.5, plot.bottom() - height,
                             barWidth - 1.0, height);
            if (quantity) {
                painter.setPen(QPen(darker(kind.colour), 1));
                painter.setBrush(kind.colour);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(pale(kind.colour, 0.35));
            }
            painter.drawRect(bar);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (shows(set, 'A'))
        drawCutOff(painter, plot, quantity);
    return image;
}

QImage emptyPicture(int height, bool disabled)
{
    QImage image(PictureWidth, height, QImage::Format_RGB32);
    QPainter painter(&image);
    drawFrame(painter, image.size(), disabled, true);
    return image;
}

// A legend line: the curve's line under its caption; for the histogram a
// bar's face.  The cut-off date is a dashed line in both.
QImage legendPicture(const Kind *kind, bool histogram, bool disabled)
{
    QImage image(LegendWidth, LegendHeight, QImage::Format_RGB32);
    image.fill(faceColour);
    QPainter painter(&image);
    if (!kind) {
        QPen pen(disabled ? disabledInk : cutOffColour, 2, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({3, 2});
        painter.setPen(pen);
        painter.drawLine(QPointF(0, LegendHeight / 2.0), QPointF(LegendWidth, LegendHeight / 2.0));
        return image;
    }
    const QColor colour = disabled ? disabledInk : kind->colour;
    if (histogram) {
        painter.fillRect(QRect(0, 0, LegendWidth, LegendHeight), disabled ? disabledInk : darker(colour));
        painter.fillRect(QRect(1, 1, LegendWidth - 2, LegendHeight - 2), colour);
    } else {
        painter.fillRect(QRect(0, 2, LegendWidth, 3), colour);
    }
    return image;
}

bool save(const QImage &image, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name + QStringLiteral(".jpg"));
    if (image.save(path, "JPG", Quality))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// Every picture of the folder read back through the JPEG plugin, twice its
// size, in the order the tab's stacks name them.
bool writeSheet(const QDir &folder, const QString &sheetPath)
{
    QStringList names;
    for (const char *preview : {"SCP", "HGP"})
        for (const char *set : {"Disabled", "Blank", "B_D", "A_D", "T_D", "BA_D", "BT_D", "AT_D", "BAT_D", "B", "A", "T",
                                "BA", "BT", "AT", "BAT"})
            names << QStringLiteral("%1_%2").arg(QLatin1String(preview), QLatin1String(set));
    for (const char *suffix : {"SC", "HG"})
        for (const char *legend : {"BL", "ACT", "TGT", "COD"}) {
            names << QStringLiteral("Legend_%1_%2").arg(QLatin1String(legend), QLatin1String(suffix));
            names << QStringLiteral("Legend_%1_Disabled_%2").arg(QLatin1String(legend), QLatin1String(suffix));
        }
    constexpr int columns = 4, cellWidth = 2 * PictureWidth + 16, cellHeight = 2 * CurveHeight + 16;
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        const QImage picture(folder.filePath(names[i] + QStringLiteral(".jpg")));
        if (picture.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(names[i]));
            return false;
        }
        const QPoint at((i % columns) * cellWidth + 8, (i / columns) * cellHeight + 8);
        painter.drawImage(QRect(at, picture.size() * 2), picture);
    }
    return sheet.save(sheetPath, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool sheet = argc == 4 && QLatin1String(argv[2]) == QLatin1String("--sheet");
    if (argc != 2 && !sheet) {
        std::fprintf(stderr, "usage: make-curve-pictures <folder> [--sheet <file.png>]\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    const char *const sets[] = {"B", "A", "T", "BA", "BT", "AT", "BAT"};
    for (const char *set : sets) {
        const QString name = QString::fromLatin1(set);
        ok &= save(curvePicture(name, true), folder, QStringLiteral("SCP_") + name);
        ok &= save(curvePicture(name, false), folder, QStringLiteral("SCP_") + name + QStringLiteral("_D"));
        ok &= save(histogramPicture(name, true), folder, QStringLiteral("HGP_") + name);
        ok &= save(histogramPicture(name, false), folder, QStringLiteral("HGP_") + name + QStringLiteral("_D"));
    }
    ok &= save(emptyPicture(CurveHeight, false), folder, QStringLiteral("SCP_Blank"));
    ok &= save(emptyPicture(CurveHeight, true), folder, QStringLiteral("SCP_Disabled"));
    ok &= save(emptyPicture(HistogramHeight, false), folder, QStringLiteral("HGP_Blank"));
    ok &= save(emptyPicture(HistogramHeight, true), folder, QStringLiteral("HGP_Disabled"));
    for (const char *suffix : {"SC", "HG"}) {
        const bool histogram = QLatin1String(suffix) == QLatin1String("HG");
        for (const Kind *kind : {&kinds[0], &kinds[1], &kinds[2], static_cast<const Kind *>(nullptr)}) {
            const QString legend = QString::fromLatin1(kind ? kind->legend : "COD");
            ok &= save(legendPicture(kind, histogram, false), folder,
                       QStringLiteral("Legend_%1_%2").arg(legend, QLatin1String(suffix)));
            ok &= save(legendPicture(kind, histogram, true), folder,
                       QStringLiteral("Legend_%1_Disabled_%2").arg(legend, QLatin1String(suffix)));
        }
    }
    if (ok && sheet)
        ok = writeSheet(folder, QString::fromLocal8Bit(argv[3]));
    return ok ? 0 : 1;
}
