#pragma once

class QWidget;

namespace a11y {
// Our accessible interfaces (combo boxes that speak their name, not their
// value; a window made of a plain widget announced as a window, not as a
// part of one).  Needs the application object; nameInnerControls calls it,
// and a window class calls it first in its constructor, before anything
// asks for the window's interface.
void installInterfaces();

// Names the parts Qt builds inside controls after the controls that own
// them, so that a screen reader never meets a nameless one: the popup list
// and the line edit of every combo box, and the overflow button of every
// tool bar under `root`.  Call once the controls have their own names.
void nameInnerControls(QWidget *root);

// Names the "Look in" and "Files of type" boxes of Qt's own widget-based
// file dialog (a QFileDialog with DontUseNativeDialog), which Qt leaves
// unnamed, and then its inner controls.  Call after setting the option.
void nameFileDialogBoxes(QWidget *fileDialog);
} // namespace a11y
