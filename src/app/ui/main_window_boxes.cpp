// Main window: the writing-box button.
#include "app/ui/main_window.h"

void TForm1::btn10Click() {}
