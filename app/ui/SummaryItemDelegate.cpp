#include "app/ui/SummaryItemDelegate.h"

void SummaryItemDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString summary = index.data(kSummaryRole).toString();
    // A line separator, not '\n': the item's text is laid out without taking '\n' as a break.
    if (!summary.isEmpty())
        option->text += QChar(QChar::LineSeparator) + summary;
}
