#include "app/ui/SummaryItemDelegate.h"

void SummaryItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString summary = index.data(kSummaryRole).toString();
    if (!summary.isEmpty())
        option->text += QLatin1Char('\n') + summary;
}
