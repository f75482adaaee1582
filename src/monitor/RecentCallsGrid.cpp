/*
 * Shows recent calls in a table whose model keeps one Row per call plus a trailing empty row. The
 * grid numbers rows from 1, with row 0 as the header, while the model counts calls from 0; this is
 * why each boundary adds or subtracts one. For column fitting, m_widths holds, per column, a count
 * of rows per text width in twips. appendCall and updateLastCall adjust it with countRow around
 * each model change, so FitGridColumns re-measures every row only when font or scale change.
 */
#include "RecentCallsGrid.h"

#include "DateTimeText.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace
{

// Room a cell keeps between its text and its borders, so a fitted text is never cut short.
constexpr int kCellPaddingPx = 8;

const QString kHeader[3] = {QStringLiteral("Date & Time"), QStringLiteral("Caller Number"),
                            QStringLiteral("Caller Name")};

RecentCallsModel::Row rowOf(const LoggedCall& call)
{
    return {call.dateTime, call.number, call.name, call.numberAsShown(), call.placeIfUnknown(), call.blocked};
}

// The current cell framed solidly in the skin's highlight colour, 8:1 against the white cells, instead of
// the style's faint dotted mark.
class CurrentCellFrame : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The focus flag is cleared before the base paint so the style draws no focus mark of its own;
    // the 2 px frame is inset by 1 px so the pen stays within the cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        if (!option.state.testFlag(QStyle::State_HasFocus))
            return;
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

int RecentCallsModel::rowCount(const QModelIndex& parent) const
{
    // One row more than the calls, for the empty row.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int RecentCallsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant RecentCallsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row& shown = row(index.row());
    // A blocked call is struck through, and its tooltip (which a screen reader reads) says how it was
    // stopped.
    if (role == Qt::FontRole && shown.blocked != BlockAction::None) {
        QFont struck;
        struck.setStrikeOut(true);
        return struck;
    }
    if (role == Qt::ToolTipRole && (shown.blocked != BlockAction::None || !shown.place.isEmpty())) {
        QStringList tip;
        // HangUp and Silence have their own text; any other blocking value reads as only marked.
        if (shown.blocked != BlockAction::None)
            tip << (shown.blocked == BlockAction::HangUp    ? QStringLiteral("Blocked: hung up")
                    : shown.blocked == BlockAction::Silence ? QStringLiteral("Blocked: not shown or said")
                                                            : QStringLiteral("Blocked: only marked"));
        if (!shown.place.isEmpty())
            tip << shown.place;
        return tip.join(QLatin1Char('\n'));
    }
    if (role != Qt::DisplayRole)
        return {};
    return text(index.row(), index.column());
}

QString RecentCallsModel::text(int index, int column) const
{
    const Row& shown = row(index);
    switch (column) {
    case 0:
        return shown.dateTime.isValid() ? dateTimeText(shown.dateTime) : QString();
    case 1:
        return shown.shownNumber;
    case 2:
        return shown.name;
    }
    return {};
}

QVariant RecentCallsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section > 2)
        return {};
    return kHeader[section];
}

const RecentCallsModel::Row& RecentCallsModel::row(int index) const
{
    static const Row empty;
    // Out-of-range indices, the empty row's included, get a default Row, so text and callAt on
    // them return empty values.
    return index >= 0 && size_t(index) < m_rows.size() ? m_rows.at(size_t(index)) : empty;
}

void RecentCallsModel::insertBeforeEmptyRow(const Row& row)
{
    const int at = int(m_rows.size());
    // Inserted at index size, the empty row's position, so the empty row moves down and stays
    // last.
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
}

void RecentCallsModel::setLastCall(const Row& row)
{
    if (m_rows.empty())
        return;
    // Replaces the newest call, not the empty row; with no calls nothing changes.
    m_rows.back() = row;
    const int last = int(m_rows.size()) - 1;
    emit dataChanged(index(last, 0), index(last, 2));
}

void RecentCallsModel::removeOldest()
{
    beginRemoveRows({}, 0, 0);
    m_rows.pop_front();
    endRemoveRows();
}

RecentCallsGrid::RecentCallsGrid(QWidget* parent)
    : QTableView(parent)
{
    setModel(&m_model);
    setItemDelegate(new CurrentCellFrame(this));
    setTabKeyNavigation(false); // Tab leaves the grid for the commands; the arrows move in it
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Model rows are shifted by one to the grid's numbering, where row 0 is the header.
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row() + 1, index.column()); });
}

QString RecentCallsGrid::TextMatrix(int row, int column) const
{
    if (column < 0 || column > 2)
        return {};
    return row == 0 ? kHeader[column] : m_model.text(row - 1, column);
}

LoggedCall RecentCallsGrid::callAt(int row) const
{
    const RecentCallsModel::Row& call = m_model.row(row - 1);
    // Only date, number, name and the blocking are carried back; the shown number and place are
    // not.
    LoggedCall logged{call.dateTime, call.number, call.name};
    logged.blocked = call.blocked;
    return logged;
}

void RecentCallsGrid::appendCall(const LoggedCall& call)
{
    // countRow measures the text now at a grid row, so the oldest row is uncounted before it
    // leaves the model.
    if (NextGridRow() > kMaxCalls) {
        countRow(1, -1);
        m_model.removeOldest();
    }
    m_model.insertBeforeEmptyRow(rowOf(call));
    countRow(NextGridRow() - 1, +1);
    scrollToBottom();
}

void RecentCallsGrid::updateLastCall(const LoggedCall& call)
{
    if (NextGridRow() < 2)
        return;
    // The old text is uncounted before the row changes and the new one counted after, keeping the
    // tally equal to the rows shown.
    countRow(NextGridRow() - 1, -1);
    m_model.setLastCall(rowOf(call));
    countRow(NextGridRow() - 1, +1);
}

int RecentCallsGrid::textWidthTwips(const QString& text) const
{
    // Pixels times twips per pixel, plus 1, rounded: 100.3 px at 15 twips per pixel gives 1504.5 +
    // 1, so 1506.
    return int(
        std::round(QFontMetricsF(m_measuredFont).horizontalAdvance(text) * m_measuredTwipsPerPixel + 1));
}

void RecentCallsGrid::countRow(int row, int change)
{
    // Does nothing until FitGridColumns builds m_widths; a width whose count falls to zero is
    // removed so lastKey is always a width still present.
    for (int column = 0; column < m_widths.size(); ++column) {
        QMap<int, int>& counts = m_widths[column];
        const int width = textWidthTwips(TextMatrix(row, column));
        if ((counts[width] += change) <= 0)
            counts.remove(width);
    }
}

void RecentCallsGrid::FitGridColumns(const QFont& font, double twipsPerPixel)
{
    // The tally is rebuilt, header row included, only when the font or scale changes or it was
    // never built.
    if (font != m_measuredFont || twipsPerPixel != m_measuredTwipsPerPixel || m_widths.isEmpty()) {
        m_measuredFont = font;
        m_measuredTwipsPerPixel = twipsPerPixel;
        m_widths = QList<QMap<int, int>>(3);
        for (int row = 0; row < Rows(); ++row)
            countRow(row, +1);
    }
    m_colWidthTwips.clear();
    int sum = 0;
    for (const QMap<int, int>& counts : std::as_const(m_widths)) {
        // QMap keys are sorted ascending, so lastKey is the widest text.
        const int widest = counts.isEmpty() ? 0 : counts.lastKey();
        m_colWidthTwips << widest;
        sum += widest;
    }
    const int gridWidth = int((viewport()->width() - kCellPaddingPx * 3) * twipsPerPixel);
    if (sum < gridWidth) {
        // Leftover room is split evenly: a 608 px viewport less 24 px padding at 15 twips per
        // pixel is 8760 twips; with texts summing to 6000, each column gains 920, and any
        // remainder of the division is dropped.
        const int extra = (gridWidth - sum) / 3;
        for (int& width : m_colWidthTwips)
            width += extra;
    }
    // The name column shows in what is left of the grid, so a long name is cut with "…", never pushed out
    // of view; ColWidth keeps the width its texts want.
    int shownBefore = 0;
    for (int column = 0; column < 3; ++column) {
        int shown = int(std::lround(m_colWidthTwips.at(column) / twipsPerPixel)) + kCellPaddingPx;
        if (column == NameColumn)
            shown = std::min(shown, std::max(viewport()->width() - shownBefore, 4 * kCellPaddingPx));
        setColumnWidth(column, shown);
        shownBefore += shown;
    }
}

void RecentCallsGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse menus use the cell under the pointer, keyboard ones the current cell.
    const QModelIndex cell =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!cell.isValid() || !m_model.row(cell.row()).dateTime.isValid())
        return; // the empty row has no caller
    // Shown without waiting on it: no event loop of its own while calls come in.
    auto* menu = new QMenu(this);
    // popup() does not wait, so the menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("&Block this caller"), kBlockKey, this,
                    [this, row = cell.row() + 1] { emit blockRequested(row); });
    menu->popup(event->globalPos());
}

void RecentCallsGrid::keyPressEvent(QKeyEvent* event)
{
    if (QKeySequence(event->keyCombination()) == kBlockKey && currentIndex().isValid()) {
        emit blockRequested(currentIndex().row() + 1);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || !currentIndex().isValid()) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Return and Enter on a current cell act as a double-click on the name column, whatever column
    // is current.
    emit cellDoubleClicked(currentIndex().row() + 1, NameColumn);
}
