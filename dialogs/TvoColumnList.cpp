#include "dialogs/TvoColumnList.h"

#include "core/widgets/ScreenMetrics.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

// The rows and captions behind the list.
class ColumnListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Row {
        QStringList texts;
        bool valid = true;
    };

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(captions.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < captions.size())
            return captions.at(section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }
    QString cell(int row, int column) const
    {
        if (row < 0 || row >= static_cast<int>(rows.size()))
            return {};
        if (column == 0)
            return framed(QString::number(row + 1));
        const QStringList &texts = rows[static_cast<size_t>(row)].texts;
        return column - 1 < texts.size() ? framed(texts.at(column - 1)) : framed(QString());
    }
    void append(Row row)
    {
        const int at = static_cast<int>(rows.size());
        beginInsertRows({}, at, at);
        rows.push_back(std::move(row));
        endInsertRows();
    }
    void reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    QStringList captions;
    std::vector<Row> rows;
};

namespace {

// The background and text colours of a row.
std::pair<QColor, QColor> rowColours(const QPalette &palette, bool valid, bool selected)
{
    if (!valid)
        return {selected ? TvoColumnList::inactiveCaption() : palette.color(QPalette::Base),
                TvoColumnList::inactiveCaptionText()};
    if (selected)
        return {palette.color(QPalette::Active, QPalette::Highlight),
                palette.color(QPalette::Active, QPalette::HighlightedText)};
    return {palette.color(QPalette::Base), palette.color(QPalette::Text)};
}

// Draws a cell in its section's span, 4 pixels free on the right, in the
// colours of a valid or an invalid row.
class ColumnListDelegate final : public QStyledItemDelegate {
public:
    ColumnListDelegate(const ColumnListModel &model, const int &rowHeight, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
        , m_rowHeight(rowHeight)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool valid = m_model.rows.at(static_cast<size_t>(index.row())).valid;
        const bool selected = option.state & QStyle::State_Selected;
        const auto [background, text] = rowColours(option.palette, valid, selected);
        painter->save();
        painter->fillRect(option.rect, background);
        const QRect cellRect = option.rect.adjusted(0, 0, -4, 0);
        painter->setClipRect(cellRect);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(cellRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          m_model.cell(index.row(), index.column()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QFontMetrics(option.font).horizontalAdvance(m_model.cell(index.row(), index.column())),
                     m_rowHeight);
    }

private:
    const ColumnListModel &m_model;
    const int &m_rowHeight;
};

// A header of a fixed height.
class ColumnListHeader final : public QHeaderView {
public:
    explicit ColumnListHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }
    QSize sizeHint() const override
    {
        QSize hint = QHeaderView::sizeHint();
        if (fixedHeight > 0)
            hint.setHeight(fixedHeight);
        return hint;
    }
    int fixedHeight = 0;
};

} // namespace

TvoColumnList::TvoColumnList(QWidget *parent)
    : QTreeView(parent)
    , m_model(new ColumnListModel(this))
{
    auto *header = new ColumnListHeader(this);
    setHeader(header);
    setModel(m_model);
    setItemDelegate(new ColumnListDelegate(*m_model, m_rowHeight, this));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(12);
    connect(header, &QHeaderView::sectionResized, this, &TvoColumnList::keepSectionMinimum);
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowClicked(index.row());
    });
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() == selectedRow())
            emit rowDoubleClicked(index.row());
    });
}

TvoColumnList::~TvoColumnList() = default;

void TvoColumnList::setColumns(const QStringList &captions, const std::vector<int> &widths)
{
    m_model->reset([&] { m_model->captions = captions; });
    m_sectionMinimum.assign(static_cast<size_t>(captions.size()), 0);
    for (int i = 0; i < captions.size() && i < static_cast<int>(widths.size()); ++i)
        header()->resizeSection(i, widths[static_cast<size_t>(i)]);
}

int TvoColumnList::columnCount() const
{
    return static_cast<int>(m_model->captions.size());
}

QString TvoColumnList::columnCaption(int column) const
{
    return m_model->captions.value(column);
}

void TvoColumnList::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->captions[column] = caption;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

void TvoColumnList::clearRows()
{
    m_model->reset([this] { m_model->rows.clear(); });
}

void TvoColumnList::addRow(const QStringList &texts, bool valid)
{
    m_model->append({texts, valid});
}

int TvoColumnList::rowCount() const
{
    return static_cast<int>(m_model->rows.size());
}

QString TvoColumnList::cellText(int row, int column) const
{
    return m_model->cell(row, column);
}

QStringList TvoColumnList::rowTexts(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_model->rows[static_cast<size_t>(row)].texts;
}

bool TvoColumnList::isRowValid(int row) const
{
    return row >= 0 && row < rowCount() && m_model->rows[static_cast<size_t>(row)].valid;
}

int TvoColumnList::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TvoColumnList::selectRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TvoColumnList::scrollToTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
}

int TvoColumnList::topRow() const
{
    return indexAt(QPoint(1, 1)).row();
}

void TvoColumnList::setRowHeight(int height)
{
    m_rowHeight = height;
    doItemsLayout();
}

void TvoColumnList::setHeaderHeight(int height)
{
    static_cast<ColumnListHeader *>(header())->fixedHeight = height;
    header()->setFixedHeight(height);
    updateGeometries();
}

int TvoColumnList::headerHeight() const
{
    return static_cast<ColumnListHeader *>(header())->fixedHeight;
}

void TvoColumnList::FitColumns()
{
    const QFontMetrics headerFont(header()->font());
    const QFontMetrics listFont(font());
    for (int column = 0; column < columnCount(); ++column) {
        const int minimum = headerFont.horizontalAdvance(columnCaption(column)) + 12;
        int width = minimum;
        for (int row = 0; row < rowCount(); ++row)
            width = std::max(width, listFont.horizontalAdvance(cellText(row, column)) + 12);
        m_sectionMinimum[static_cast<size_t>(column)] = minimum;
        header()->resizeSection(column, width);
    }
}

int TvoColumnList::sectionWidth(int column) const
{
    return header()->sectionSize(column);
}

int TvoColumnList::sectionMinimum(int column) const
{
    return column >= 0 && column < static_cast<int>(m_sectionMinimum.size())
               ? m_sectionMinimum[static_cast<size_t>(column)]
               : 0;
}

int TvoColumnList::columnsWidth() const
{
    int width = 0;
    for (int column = 0; column < columnCount(); ++column)
        width += sectionWidth(column);
    return width;
}

QColor TvoColumnList::inactiveCaptionText()
{
    return QColor(109, 109, 109);
}

QColor TvoColumnList::inactiveCaption()
{
    return QColor(191, 205, 219);
}

void TvoColumnList::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    const QColor background = rowColours(option.palette, isRowValid(index.row()), selected).first;
    painter->fillRect(QRect(0, option.rect.y(), viewport()->width(), option.rect.height()), background);
    QTreeView::drawRow(painter, option, index);
}

void TvoColumnList::updateGeometries()
{
    QTreeView::updateGeometries();
    // The tree view decides each scroll bar on the room the other one left:
    // once both showed (the window was smaller), a list grown to fit every
    // row and column kept them, each taking the room the other needs, and
    // the last row was cut.  Content that fits the whole room needs neither.
    const QSize room = maximumViewportSize();
    if (columnsWidth() <= room.width() && rowCount() * m_rowHeight <= room.height()) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    }
}

void TvoColumnList::keepSectionMinimum(int column, int, int newWidth)
{
    const int minimum = sectionMinimum(column);
    if (newWidth < minimum)
        header()->resizeSection(column, minimum);
}
