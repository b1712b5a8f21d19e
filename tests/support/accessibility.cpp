/*
 * Finds interactive controls with a blank accessible name by walking the accessibility interfaces
 * Qt reports, from a widget downward, and reads one widget's accessible name. The walk reports a
 * control by role number, object name and class. It does not descend into lists, trees or tables.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

namespace a11y {
namespace {
// Roles a user can act on; only controls with these roles are reported when unnamed.
bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface *iface)
{
    // The role is written as its enum number, then the object name and class, or the parent's name
    // for a child without an object of its own.
    QString text = QStringLiteral("%1").arg(int(iface->role()));
    if (QObject *o = iface->object())
        text += QStringLiteral(" %1 (%2)").arg(o->objectName(), QLatin1String(o->metaObject()->className()));
    else if (QAccessibleInterface *p = iface->parent(); p && p->object())
        text += QStringLiteral(" child of %1").arg(p->object()->objectName());
    return text;
}

void walk(QAccessibleInterface *iface, int depth, QStringList &out)
{
    // The depth limit of 64 ends the walk on a very deep or cyclic tree.
    if (!iface || !iface->isValid() || depth > 64)
        return;
    const QAccessible::Role role = iface->role();
    if (isInteractive(role) && iface->text(QAccessible::Name).trimmed().isEmpty())
        out << describe(iface);
    if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table)
        return; // items carry their own text
    const int n = iface->childCount();
    for (int i = 0; i < n; ++i)
        walk(iface->child(i), depth + 1, out);
}
} // namespace

QStringList unnamedControls(QWidget *root)
{
    QStringList out;
    walk(QAccessible::queryAccessibleInterface(root), 0, out);
    return out;
}

QString spokenName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    // A widget with no accessible interface gives an empty name.
    return iface ? iface->text(QAccessible::Name) : QString();
}
} // namespace a11y
