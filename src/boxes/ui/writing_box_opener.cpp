#include "boxes/ui/writing_box_opener.h"

#include "base/ui/icon_when_shown.h"
#include "base/ui/messages.h"
#include "boxes/ui/box_settings_dialog.h"
#include "boxes/ui/writing_box.h"

#include <QPushButton>
#include <QStyle>

WritingBoxOpener::WritingBoxOpener(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("writingBoxOpener"));
    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("newBoxButton"));
    m_button->setAutoDefault(false);
    QPushButton *button = m_button;
    setIconWhenShown(button, [button] { return button->style()->standardIcon(QStyle::SP_FileIcon); });
    m_button->setToolTip(QStringLiteral("New writing box"));
    m_button->setAccessibleName(QStringLiteral("New writing box"));
    m_button->setFixedSize(24, 25);
    connect(m_button, &QPushButton::clicked, this, &WritingBoxOpener::openBox);
}

WritingBoxOpener::~WritingBoxOpener()
{
    // The window places the button; one never placed goes with the opener.
    if (!m_button->parent())
        delete m_button;
}

void WritingBoxOpener::openBox()
{
    if (m_openCount >= kMaxOpenBoxes) {
        msg::show(m_window, QStringLiteral("Only 3 boxes simultaneously allowed!"));
        return;
    }
    BoxSettingsDialog dialog(m_window);
    if (dialog.execute() != QDialog::Accepted)
        return;
    WritingBox *box = WritingBox::create(m_window, dialog.charLimit(), dialog.wordLimit());
    if (!box)
        return; // no usable limit: nothing to show
    connect(box, &WritingBox::boxClosed, this, [this] { --m_openCount; });
    box->showOver(m_window, m_openCount);
    ++m_openCount;
}

bool WritingBoxOpener::allowClose()
{
    for (WritingBox *box : m_window->findChildren<WritingBox *>(Qt::FindDirectChildrenOnly)) {
        if (!box->isVisible())
            continue;
        box->raise(); // the user sees the box asked about
        if (!box->mayClose()) {
            box->activateWindow();
            return false;
        }
    }
    return true;
}
