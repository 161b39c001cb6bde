/*
 * Gives the grid tests a shown grid whose text output is recorded rather than drawn. GridFixture
 * installs the recorder before the grid is sized and shown, and IndexReports gathers bad-index
 * reports until it is destroyed.
 */
#include "GridTestSupport.h"

#include "controls/GridPalette.h"

#include <QApplication>
#include <QPainter>

void FakeTextOut::drawText(QPainter &painter, const TRect &rect, unsigned flags, const QString &text)
{
    if (!text.isEmpty())
        calls.push_back({rect, flags, 0, 0, text, false, painter.font().bold(), painter.pen().color()});
}

void FakeTextOut::drawTextAt(QPainter &painter, const TRect &clip, int x, int y, const QString &text)
{
    if (!text.isEmpty())
        calls.push_back({clip, 0, x, y, text, true, painter.font().bold(), painter.pen().color()});
}

// Returns the first match, or null. The pointer leads into calls, so it is good only until more
// text is recorded.
const FakeTextOut::Call *FakeTextOut::find(const QString &text) const
{
    for (const Call &call : calls) {
        if (call.text == text)
            return &call;
    }
    return nullptr;
}

IndexReports::IndexReports()
{
    // The reporter is shared by all grids and captures this, so the destructor has to remove it.
    TvoGrid::SetIndexErrorReporter([this](const QString &text) { texts << text; });
}

IndexReports::~IndexReports()
{
    TvoGrid::SetIndexErrorReporter(nullptr);
}

GridFixture::GridFixture(int cols, int rows, int width, int height)
    : grid(std::make_unique<TvoGrid>())
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    grid->setFont(font);
    grid->SetTextOut(&textOut);
    grid->resize(width, height);
    grid->show();
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    QApplication::processEvents();
}

GridFixture::~GridFixture()
{
    // The grid goes first, while the textOut it was given still exists.
    grid.reset();
}

QImage GridFixture::grab() const
{
    return grid->viewport()->grab().toImage();
}

QColor GridFixture::color(TColor value) const
{
    // As an 8-bit screen pixel holds it.
    return QColor::fromRgb(ResolveColor(value, grid->palette()).rgb());
}
