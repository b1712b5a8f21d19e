#include "base/ui/accessibility.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace a11y {
void nameInnerControls(QWidget *root)
{
    if (!root)
        return;
    for (QComboBox *combo : root->findChildren<QComboBox *>()) {
        const QString name = combo->accessibleName().isEmpty() ? combo->toolTip() : combo->accessibleName();
        if (combo->view() && combo->view()->accessibleName().isEmpty())
            combo->view()->setAccessibleName(name);
        if (combo->lineEdit() && combo->lineEdit()->accessibleName().isEmpty())
            combo->lineEdit()->setAccessibleName(name);
    }
    for (QToolBar *bar : root->findChildren<QToolBar *>()) {
        // The button that opens the items a narrow bar cannot show.
        if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            if (more->accessibleName().isEmpty())
                more->setAccessibleName(QStringLiteral("More tools"));
    }
}
} // namespace a11y
