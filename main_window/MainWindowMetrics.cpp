#include "main_window/MainWindowMetrics.h"

#include "core/TvoAD.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds a * b / c to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

int padFor(int textHeight, int pad, int leastHeight)
{
    return textHeight + pad < leastHeight ? leastHeight - textHeight : pad;
}

// Grows a length below the least around its centre, not before the start.
void growAroundCentre(int &start, int &length, int least, int areaStart)
{
    if (least <= length)
        return;
    start = std::max(areaStart, start + length / 2 - least / 2);
    length = least;
}

} // namespace

LayoutQuantities LayoutQuantities::forFont(int textHeight, int avgCharWidth)
{
    LayoutQuantities q;
    q.textHeight = textHeight;
    q.avgCharWidth = avgCharWidth;
    q.buttonPad = padFor(textHeight, 11, 24);
    q.smallButtonPad = padFor(textHeight, 8, 21);
    q.speedButtonPad = padFor(textHeight, 11, 24);
    return q;
}

LayoutQuantities LayoutQuantities::current()
{
    LayoutQuantities q;
    q.textHeight = UITextHeight;
    q.avgCharWidth = UIAvgCharWidth;
    q.statusImageWidth = UIStatusImageWidth;
    q.statusImageHeight = UIStatusImageHeight;
    q.buttonPad = UIButtonPad;
    q.smallButtonPad = UISmallButtonPad;
    q.speedButtonPad = UISpeedButtonPad;
    return q;
}

int MainWindowMetrics::scaled(int designWidth) const { return mulDiv(designWidth, m_q.avgCharWidth, 6); }

int MainWindowMetrics::filterButtonRowWidth() const
{
    // Enable Filter, Insert Row, Delete Row, Up, Down, Refresh, Clear.
    int width = 0;
    for (int design : {100, 100, 100, 60, 60, 80, 80})
        width += scaled(design);
    return width;
}

int MainWindowMetrics::minimumWidth(int definitionsPanelWidth, int splitterWidth, int frame) const
{
    return std::max(0, definitionsPanelWidth + splitterWidth + 4 + filterButtonRowWidth() + 4) + 2 * frame;
}

int splitterMaximum(int minimumWidth)
{
    // Worked in floating point and truncated: 181 gives 271, not 272.
    return static_cast<int>(std::trunc(1.5 * minimumWidth));
}

SplitterProposal proposeSplitterWidth(int proposedWidth, int minimumWidth)
{
    const int cap = splitterMaximum(minimumWidth);
    if (proposedWidth > cap)
        return {cap, false};
    return {std::max(proposedWidth, minimumWidth), true};
}

DefinitionButtonColumns shareDefinitionButtons(int panelWidth, int leftWidth, int rightWidth, int buttonPanelWidth)
{
    // C++ integer division truncates toward zero, as the columns need.
    const int left = leftWidth + (panelWidth - leftWidth - rightWidth) / 2;
    return {left, buttonPanelWidth - left};
}

FittedWindow fitToWorkArea(const QRect &window, QSize minimumSize, const QRect &workArea)
{
    FittedWindow fitted{window, minimumSize};
    fitted.minimumSize.setHeight(std::min(minimumSize.height(), workArea.height()));
    fitted.minimumSize.setWidth(std::min(minimumSize.width(), workArea.width()));

    int top = window.top(), height = window.height();
    growAroundCentre(top, height, fitted.minimumSize.height(), workArea.top());
    int left = window.left(), width = window.width();
    growAroundCentre(left, width, fitted.minimumSize.width(), workArea.left());
    // A window larger than the work area (its placement's default from a
    // least size on a scaled screen) is cut to it, and one that runs past
    // its right or bottom edge is moved back in: the content scrolls.
    QRect geometry(left, top, std::min(width, workArea.width()), std::min(height, workArea.height()));
    if (geometry.right() > workArea.right())
        geometry.moveRight(workArea.right());
    if (geometry.bottom() > workArea.bottom())
        geometry.moveBottom(workArea.bottom());
    if (geometry.left() < workArea.left())
        geometry.moveLeft(workArea.left());
    if (geometry.top() < workArea.top())
        geometry.moveTop(workArea.top());
    fitted.geometry = geometry;
    return fitted;
}
