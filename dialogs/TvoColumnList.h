#pragma once

#include <QColor>
#include <QStringList>
#include <QTreeView>

#include <vector>

class ColumnListModel;

// The column list of the browse dialogs: a header with one section per
// column over rows of one fixed height.  The first cell of a row is its
// number (" %d " of the 1-based row), the others the row's texts framed
// " %s "; every cell is drawn in its section's span with 4 pixels free on
// the right, single-line, as plain text.  A row may be marked invalid: it is
// shown in the inactive-caption colours and cannot be chosen.
class TvoColumnList : public QTreeView {
    Q_OBJECT
public:
    explicit TvoColumnList(QWidget *parent = nullptr);
    ~TvoColumnList() override;

    // The sections: captions (framed by the caller) and design widths.
    void setColumns(const QStringList &captions, const std::vector<int> &widths);
    int columnCount() const;
    QString columnCaption(int column) const;
    void setColumnCaption(int column, const QString &caption);

    void clearRows();
    // Adds a row of texts for the columns after the number column.
    void addRow(const QStringList &texts, bool valid = true);
    int rowCount() const;
    // The text as drawn in a cell (column 0 is the row number).
    QString cellText(int row, int column) const;
    // The row's own texts (without the number).
    QStringList rowTexts(int row) const;
    bool isRowValid(int row) const;

    // The selected row, -1 for none.
    int selectedRow() const;
    void selectRow(int row);
    // Scrolls so that the row is the top row.
    void scrollToTopRow(int row);
    int topRow() const;

    // Fixed heights of the rows and of the header.
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    void setHeaderHeight(int height);
    int headerHeight() const;

    // Each section at least its caption's width plus 12 and as wide as its
    // widest cell plus 12.
    void FitColumns();
    int sectionWidth(int column) const;
    int sectionMinimum(int column) const;
    // The widths of the sections together.
    int columnsWidth() const;

    // The colours of invalid rows.
    static QColor inactiveCaptionText();
    static QColor inactiveCaption();

signals:
    // A click on a row, and a double click on a selected row.
    void rowClicked(int row);
    void rowDoubleClicked(int row);

protected:
    // Shows no scroll bar when every row and column fits the list's whole
    // room (see the definition).
    void updateGeometries() override;
    // The row's background runs the whole width of the list, as a list
    // row does, also beyond the last section.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void keepSectionMinimum(int column, int oldWidth, int newWidth);

    ColumnListModel *m_model;
    std::vector<int> m_sectionMinimum;
    int m_rowHeight = 16;
};
