#include "base/ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
const QString kShowMenu = QAccessibleActionInterface::showMenuAction();
const QString kPress = QAccessibleActionInterface::pressAction();

// Qt's own combo-box interface on Linux gives the current value as the
// name, so "Translate from" would be read as "en".  This one speaks the
// accessible name (or the buddy label's text) as the name and the current
// text as the value, and keeps what screen readers use: the popup list as
// the only child, and an action that opens it.
class NamedComboBox : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString own = combo()->accessibleName();
            return own.isEmpty() ? QAccessibleWidget::text(t) : own;
        }
        case QAccessible::Value:
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                 : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    int childCount() const override { return combo()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return QStringList{kShowMenu, kPress} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &name) override
    {
        if (name == kShowMenu || name == kPress)
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *namedComboFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox") || className == QLatin1String("QFontComboBox"))
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return new NamedComboBox(combo);
    // A window made of a plain QWidget (the rhymes, the synonym tree, a
    // definition, a writing box) would reach the screen reader as a
    // "filler", something inside a window; it is a window of its own.
    // Dialogs and main windows have their own interfaces before this.
    if (className == QLatin1String("QWidget"))
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Tool))
                return new QAccessibleWidget(widget, QAccessible::Window);
        }
    return nullptr;
}

} // namespace

namespace a11y {
void installInterfaces()
{
    // Installed after the widget library's own factory, so asked first.
    static const bool installed = [] {
        QAccessible::installFactory(namedComboFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void nameInnerControls(QWidget *root)
{
    installInterfaces();
    if (!root)
        return;
    for (QComboBox *combo : root->findChildren<QComboBox *>()) {
        // An interface made while the combo box was being built (a name
        // change asks for one) is Qt's own; drop it so ours is made instead.
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(combo);
            iface && !dynamic_cast<NamedComboBox *>(iface))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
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

void nameFileDialogBoxes(QWidget *fileDialog)
{
    if (!fileDialog)
        return;
    const std::pair<const char *, const char *> boxes[] = {{"lookInCombo", "Look in"},
                                                           {"fileTypeCombo", "Files of type"}};
    for (const auto &[objectName, name] : boxes)
        if (auto *combo = fileDialog->findChild<QComboBox *>(QLatin1String(objectName)))
            combo->setAccessibleName(QLatin1String(name));
    nameInnerControls(fileDialog);
}
} // namespace a11y
