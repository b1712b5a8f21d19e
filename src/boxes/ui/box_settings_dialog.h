#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "New box settings": asks for the limit of a new writing box, either a
// number of characters or a number of words.
class BoxSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BoxSettingsDialog(QWidget *parent = nullptr);

    // Shows the dialog modally and returns QDialog::Accepted ("&Create") or
    // QDialog::Rejected ("Cancel").  While an exec hook is set (tests), the
    // hook is called instead of the modal loop and its result is returned.
    int execute();

    using ExecHook = std::function<int(BoxSettingsDialog &)>;
    static void setExecHook(ExecHook hook);

    // The fields read as whole numbers; text that is not one counts as 0.
    int charLimit() const;
    int wordLimit() const;
    static int readWholeNumber(const QString &text);

    QLabel *charLimitLabel = nullptr;
    QLineEdit *charLimitEdit = nullptr;
    QLabel *wordLimitLabel = nullptr;
    QLineEdit *wordLimitEdit = nullptr;
    QPushButton *createButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
