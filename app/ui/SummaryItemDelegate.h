#pragma once

#include <QStyledItemDelegate>

// Shows an item's text with a second line under it, the item's kSummaryRole. Editing the item
// edits its text alone.
class SummaryItemDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kSummaryRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
