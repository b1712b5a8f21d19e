/*
 * Makes menu headings as disabled widget actions holding a bold label, and draws list heading rows
 * as if enabled and active, so both keep full-contrast text.
 */
#include "base/ui/headings.h"

#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>

QAction *makeMenuHeading(QMenu *menu, const QString &text)
{
    auto *action = new QWidgetAction(menu);
    action->setText(text);
    auto *label = new QLabel(text, menu);
    QFont bold = menu->font();
    bold.setBold(true);
    label->setFont(bold);
    // The menu is made as it opens: its palette is the appearance's now.
    QPalette palette = menu->palette();
    // A disabled action's widget paints with the Disabled group, so the active text colours are
    // copied into it.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    label->setPalette(palette);
    const int margin = menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu);
    const int indent = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
    // The left margin adds half the small icon size: a margin of 4 and an icon of 16 give 12
    // pixels.
    label->setContentsMargins(margin + indent / 2, 3, margin, 1);
    label->setAccessibleName(text);
    action->setDefaultWidget(label);
    action->setEnabled(false);
    return action;
}

void ListHeadingDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(kHeadingRole).toBool()) {
        option->state |= QStyle::State_Enabled;
        option->palette.setCurrentColorGroup(QPalette::Active);
    }
}
