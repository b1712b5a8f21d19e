#pragma once
#include <QStringList>

class QWidget;

namespace a11y {
// The interactive controls (buttons, check boxes, edits, combo boxes, lists,
// trees, tabs) in the accessible tree of `root` that a screen reader would
// announce without a name, each as "Role objectName (class)".  The walk
// follows the accessible tree, as an assistive technology does, and stops
// at list and tree items.
QStringList unnamedControls(QWidget *root);

// The accessible name of a widget, as the screen reader gets it.
QString spokenName(QWidget *widget);
} // namespace a11y
