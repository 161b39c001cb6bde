#pragma once

#include "controls/GridTextOut.h"
#include "controls/TvoGrid.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

// Measures every character as 2 pixels wide and every line as 13 pixels
// high, whatever the font, and records what would be drawn instead of
// drawing it, so that sizes and layouts never depend on the machine's fonts.
class FakeTextOut final : public GridTextOut {
public:
    static constexpr int charWidth = 2;
    static constexpr int height = 13;

    struct Call {
        TRect rect;
        unsigned flags = 0; // drawText only
        int x = 0;          // drawTextAt only
        int y = 0;
        QString text;
        bool at = false;
        bool bold = false;
        QColor color;
    };

    int textWidth(const QFont &, const QString &text) const override
    {
        ++widthCalls;
        return static_cast<int>(text.size()) * charWidth;
    }
    double charAdvance(const QFont &, QChar) const override { return charWidth; }
    mutable int widthCalls = 0; // texts measured
    int lineHeight(const QFont &) const override { return height; }
    void drawText(QPainter &painter, const TRect &rect, unsigned flags, const QString &text) override;
    void drawTextAt(QPainter &painter, const TRect &clip, int x, int y, const QString &text) override;

    // The calls that drew text (empty texts left out).
    std::vector<Call> calls;
    const Call *find(const QString &text) const;
};

// Collects the bad-index reports of every grid while it lives.
class IndexReports {
public:
    IndexReports();
    ~IndexReports();
    QStringList texts;
};

// A grid of the given size, shown, with a fixed font and the fake text out.
struct GridFixture {
    GridFixture(int cols, int rows, int width = 300, int height = 200);
    ~GridFixture();
    FakeTextOut textOut;
    IndexReports reports;
    std::unique_ptr<TvoGrid> grid;

    QImage grab() const;                  // the client area, in client coordinates
    QColor color(TColor value) const;     // as the grid resolves it
    QColor pixel(int x, int y) const { return grab().pixelColor(x, y); }
};
