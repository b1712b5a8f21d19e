// Main window: the writing-box button.
#include "app/ui/main_window.h"

#include "base/ui/messages.h"
#include "boxes/ui/box_settings_dialog.h"
#include "boxes/ui/writing_box.h"

// Allows at most three writing boxes at once: the count rises after a box is shown and falls when
// that box emits boxClosed.
void MainWindow::openWritingBox()
{
    if (openedBoxCount >= 3) {
        msg::show(this, QStringLiteral("Only 3 boxes simultaneously allowed!"));
        return;
    }
    BoxSettingsDialog dialog(this);
    if (dialog.execute() != QDialog::Accepted)
        return;
    WritingBox *box = WritingBox::create(this, dialog.charLimit(), dialog.wordLimit());
    if (!box)
        return; // no usable limit: nothing to show
    connect(box, &WritingBox::boxClosed, this, [this] { --openedBoxCount; });
    // showOver receives the count before the increment, so the first box gets 0, the second 1 and
    // the third 2.
    box->showOver(this, openedBoxCount);
    ++openedBoxCount;
}
