// Main window: the text processor tabs on the right panel.
#include "app/ui/main_window.h"

void TForm1::pgc2Change() {}
bool TForm1::pgc2Changing() { return true; }

void TForm1::pgc2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
}

void TForm1::btn8Click() {}
void TForm1::btn9Click() {}
bool TForm1::editorsAllowClose() { return true; }
void TForm1::writeEditorSettings() {}
bool TForm1::editorsBlockStyleChange() { return false; }
