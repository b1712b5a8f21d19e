/*
 * Builds the dialog the update button opens: a word-wrapped label that fills in the installed
 * version from buildInfoText() and says where new versions come from, above a single OK button
 * whose accepted() signal closes the dialog.
 */
#include "app/ui/update_dialog.h"

#include "app/system_language.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

UpdateDialog::UpdateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowTitle(QStringLiteral("Ideaburst update"));
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("updateText"));
    label->setWordWrap(true);
    label->setText(QStringLiteral("You are running Ideaburst version %1.\n\n"
                                  "Automatic updates are not available in this edition. "
                                  "New versions are published on the project's home page; "
                                  "install them with your package manager or by building "
                                  "the new sources.")
                       .arg(buildInfoText()));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(buttons);
    // At least 380 pixels wide, so the wrapped text is not squeezed into a narrow column.
    setMinimumWidth(380);
}
