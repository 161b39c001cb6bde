// Shows a filled grid for a reviewer's eye: gutter and header, merged cells,
// long texts with both ellipsis kinds, word wrap, alignments, colours, the
// selection and a speed-button editor; beside it two vertical axis captions,
// one sized to its caption and one disabled (embossed) and centred.
//
//   grid-viewer [--screenshot out.png [--crop x,y,w,h]] [--disabled] [--scrolled]
//
// --crop saves that part of the window four times enlarged, pixel for pixel.

#include "controls/TvoGrid.h"
#include "controls/TvoVLabel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace {

// Gives the grid its texts first, then the cells that depart from them, and sizes it last, since
// the automatic sizes depend on what the cells hold. Columns and rows count from 1.
void fill(TvoGrid &grid, QToolButton *speedButton)
{
    grid.SetColCount(6);
    grid.SetRowCount(14);
    grid.SetGutterKind(gkNumber);
    grid.SetHomeText(QStringLiteral(" # "));
    const QStringList headings{QStringLiteral(" Task "), QStringLiteral(" Name "), QStringLiteral(" Source File "),
                               QStringLiteral(" Start "), QStringLiteral(" Notes "), QStringLiteral(" Done ")};
    for (int c = 1; c <= 6; ++c)
        grid.setHeaderCellText(c, headings[c - 1]);
    grid.SetHeaderWordWrap(true);
    // Replaces the heading the loop has just set for column 5 with one that holds a line break.
    grid.setHeaderCellText(5, QStringLiteral(" Notes\r\n(wrapped) "));

    for (int r = 1; r <= 14; ++r) {
        // Runs from 1010 in the first row to 1140 in the last.
        grid.setCells(1, r, QStringLiteral(" %1 ").arg(1000 + r * 10));
        grid.setCells(2, r, QStringLiteral(" Install pump station %1 and commission the chlorination train ").arg(r));
        grid.setCells(3, r, QStringLiteral("/home/planner/projects/water-treatment/2026/schedules/Plant_%1.xlsx").arg(r));
        // r + 10 runs from 11 to 24, so each row shows a day that exists. Column 5 is skipped here
        // and receives its few texts below.
        grid.setCells(4, r, QStringLiteral(" %1/03/2026 ").arg(r + 10));
        grid.setCells(6, r, r % 3 == 0 ? QStringLiteral(" Yes ") : QStringLiteral(" No "));
    }
    grid.setColHorAlign(1, haRight);
    grid.setColHorAlign(4, haCenter);
    grid.setColHorAlign(6, haCenter);
    grid.setColColor(1, 0x00F0F8FF);
    for (int r = 1; r <= 14; ++r) {
        grid.setCellEllipsifyText(2, r, true);
        grid.setCellEllipsifyPath(3, r, true);
    }
    grid.SetAlternateRowColor(0x00F4F4F4);
    grid.SetColorAlternateRow(true);

    // A merged title over two columns, a block over rows, wrapped notes.
    grid.setCells(4, 2, QStringLiteral(" Merged over three columns and two rows "));
    // The corners are column and row, then column and row: columns 4 to 6 over rows 2 to 3. The
    // title set just before replaces the day that the loop put into cell (4, 2).
    grid.MergeCells(4, 2, 6, 3);
    grid.setCellColor(4, 2, 0x00CCF2FF);
    grid.setCellHorAlign(4, 2, haCenter);
    grid.setCellFontBold(4, 2, true);
    grid.setRowWordWrap(5, true);
    grid.setCells(5, 5, QStringLiteral("First line\r\nSecond line\r\nThird line"));
    // Three rows of one column, 5 to 7, for the three lines of text.
    grid.MergeCells(5, 5, 5, 7);
    grid.setCells(2, 9, QStringLiteral(" Bold red text "));
    grid.setCellFontBold(2, 9, true);
    grid.setCellFontColor(2, 9, clRed);
    grid.setCells(2, 10, QStringLiteral("  underlined, spaces trimmed  "));
    grid.setCellFontUnderline(2, 10, true);
    // The red line is set on the bottom edge of one cell and on the top edge of its right-hand
    // neighbour, so both sides of a row can be compared.
    grid.setCellGridLineBottomColor(1, 12, clRed);
    grid.setCellGridLineTopColor(2, 12, clRed);
    grid.setGutterCellFontColor(4, clRed);
    grid.setCells(5, 11, QStringLiteral(" Speed "));
    grid.setCellEditor(5, 11, ceSBtn);
    grid.setCellEditorControl(5, 11, speedButton);

    grid.AutoSizeGutter(true);
    grid.AutoSizeColsMerged(true);
    // The fixed widths follow the automatic sizing, which would otherwise replace them. They are
    // narrow enough for the long names and paths to need their ellipses.
    grid.setColWidths(2, 170);
    grid.setColWidths(3, 170);
    // Follows the widths, because the height of a wrapped heading depends on how wide its column
    // is.
    grid.AutoSizeHeader(true);
    grid.AdjustRowHeight(5, true);
    grid.SetSelection({1, 1, 3, 2});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture and quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption disabled(QStringLiteral("disabled"), QStringLiteral("Show the grid disabled."));
    const QCommandLineOption scrolled(QStringLiteral("scrolled"), QStringLiteral("Scroll down and right."));
    const QCommandLineOption crop(QStringLiteral("crop"), QStringLiteral("Save only x,y,w,h, enlarged."),
                                  QStringLiteral("rect"));
    parser.addOptions({screenshot, disabled, scrolled, crop});
    parser.addHelpOption();
    // Ends the program itself after --help or an unknown option, so nothing below runs in those
    // cases.
    parser.process(app);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    // Set before the first widget is made, so that the captions and cells are measured in this
    // font.
    QApplication::setFont(font);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Grid viewer"));
    // The window becomes the parent of the layout, the captions and the grid, and deletes them
    // when main() returns.
    auto *layout = new QHBoxLayout(&window);
    auto *axis = new TvoVLabel(&window);
    axis->SetCaption(QStringLiteral("Cumulative cost (k&M) \u2192"));
    axis->SetColor(0x00F0F8FF);
    layout->addWidget(axis, 0, Qt::AlignBottom);
    auto *disabledAxis = new TvoVLabel(&window);
    disabledAxis->SetAutoSize(false);
    disabledAxis->SetAlignment(taCenter);
    disabledAxis->SetColor(clBtnFace);
    disabledAxis->SetCaption(QStringLiteral("Hours per week"));
    // The caption runs vertically, so the height of its text decides the width of the widget.
    disabledAxis->setFixedWidth(disabledAxis->GetTextHeight() + 2);
    disabledAxis->setEnabled(false);
    layout->addWidget(disabledAxis);
    auto *grid = new TvoGrid(&window);
    layout->addWidget(grid);
    auto *speedButton = new QToolButton;
    speedButton->setText(QStringLiteral("..."));
    speedButton->setFixedSize(20, 16);
    window.resize(900, 420);
    window.show();
    fill(*grid, speedButton);
    // The cell that fill() gave the speed button.
    grid->ShowCellEditor(5, 11);
    if (parser.isSet(disabled))
        grid->SetEnabled(false);
    if (parser.isSet(scrolled)) {
        window.resize(560, 260);
        // Lets the smaller size reach the grid before the scroll positions are set, as they depend
        // on how much of it is visible.
        QApplication::processEvents();
        grid->SetVerScrollPos(60);
        grid->SetHorScrollPos(90);
    }
    window.activateWindow();
    grid->setFocus();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Without --crop the value is empty and splits into a single part, so the test for four
        // parts fails and the whole window is saved.
        const QStringList part = parser.value(crop).split(u',');
        // Fires once exec() is running, which leaves the window 300 milliseconds to be laid out
        // and painted. The window is captured by reference, as it outlives the event loop.
        QTimer::singleShot(300, &window, [&window, file, part] {
            QImage image = window.grab().toImage();
            if (part.size() == 4) {
                image = image.copy(part[0].toInt(), part[1].toInt(), part[2].toInt(), part[3].toInt());
                // The fast transformation repeats pixels without blending them: a crop of 100 by
                // 50 becomes 400 by 200, each pixel a block of 4 by 4.
                image = image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            }
            image.save(file);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
