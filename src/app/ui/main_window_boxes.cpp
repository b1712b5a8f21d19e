// Main window: the writing-box button.
#include "app/ui/main_window.h"

#include "app/ui/messages.h"
#include "boxes/ui/box_settings_dialog.h"
#include "boxes/ui/box_window.h"

void TForm1::btn10Click()
{
    if (BoxPopoOvers >= 3) {
        msg::show(this, QStringLiteral("Only 3 boxes simultaneously allowed!"));
        return;
    }
    TForm3 dialog(this);
    if (dialog.execute() != QDialog::Accepted)
        return;
    TForm4 *box = TForm4::create(this, dialog.charLimit(), dialog.wordLimit());
    if (!box)
        return; // no usable limit: nothing to show
    connect(box, &TForm4::boxClosed, this, [this] { --BoxPopoOvers; });
    ++BoxPopoOvers;
    box->show();
}
