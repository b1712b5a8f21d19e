/*
 * Builds a fixed-size tool dialog with two number fields and Create and Cancel buttons placed at
 * absolute positions, and reads the fields back as integers. execute() runs the modal loop unless
 * a process-wide hook is set. With a hook set, it calls the hook with the dialog and returns its
 * value. setExecHook replaces the hook, and an empty function brings the modal loop back.
 * charLimit and wordLimit parse the field text anew on each call.
 */
#include "boxes/ui/box_settings_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
BoxSettingsDialog::ExecHook &execHook()
{
    // A function-local static, so every dialog shares one hook, built on first use.
    static BoxSettingsDialog::ExecHook hook;
    return hook;
}
} // namespace

BoxSettingsDialog::BoxSettingsDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("boxSettingsDialog"));
    setWindowTitle(QStringLiteral("New box settings"));
    // Fixed size, together with the fixed-size window hint, keeps the absolute child geometry
    // below valid.
    setFixedSize(225, 132);

    charLimitLabel = new QLabel(QStringLiteral("Max # of characters"), this);
    charLimitLabel->setObjectName(QStringLiteral("charLimitLabel"));
    charLimitLabel->setGeometry(12, 18, 140, 20);

    charLimitEdit = new QLineEdit(this);
    charLimitEdit->setObjectName(QStringLiteral("charLimitEdit"));
    charLimitEdit->setGeometry(160, 16, 50, 24);

    wordLimitLabel = new QLabel(QStringLiteral("or Max # of words"), this);
    wordLimitLabel->setObjectName(QStringLiteral("wordLimitLabel"));
    wordLimitLabel->setGeometry(12, 54, 140, 20);

    wordLimitEdit = new QLineEdit(this);
    wordLimitEdit->setObjectName(QStringLiteral("wordLimitEdit"));
    wordLimitEdit->setGeometry(160, 52, 50, 24);

    createButton = new QPushButton(QStringLiteral("&Create"), this);
    createButton->setObjectName(QStringLiteral("createButton"));
    createButton->setGeometry(22, 94, 86, 28);
    // As the default button, Create is pressed by Enter in either field, which accepts the dialog.
    createButton->setDefault(true);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(117, 94, 86, 28);

    charLimitLabel->setBuddy(charLimitEdit);
    wordLimitLabel->setBuddy(wordLimitEdit);
    charLimitEdit->setAccessibleName(QStringLiteral("Maximum number of characters"));
    wordLimitEdit->setAccessibleName(QStringLiteral("Or maximum number of words"));

    connect(createButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // availableGeometry leaves out task bars. For an area of (0, 0, 1920, 1040), center() is
        // (959, 519); minus half of 225x132, that is (112, 66), the top left lands at (847, 453).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

int BoxSettingsDialog::execute()
{
    // An empty std::function tests false, so the dialog then falls back to exec().
    if (execHook())
        return execHook()(*this);
    return exec();
}

void BoxSettingsDialog::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

int BoxSettingsDialog::readWholeNumber(const QString &text)
{
    bool ok = false;
    // Trimmed, so " 12 " reads 12 and "-3" reads -3. "", "1.5", "abc" or a value that overflows
    // int fail the parse and give 0.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int BoxSettingsDialog::charLimit() const { return readWholeNumber(charLimitEdit->text()); }
int BoxSettingsDialog::wordLimit() const { return readWholeNumber(wordLimitEdit->text()); }
