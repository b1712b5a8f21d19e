#include "boxes/ui/box_settings_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
TForm3::ExecHook &execHook()
{
    static TForm3::ExecHook hook;
    return hook;
}
} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("New box settings"));
    setFixedSize(225, 132);

    lbl1 = new QLabel(QStringLiteral("Max # of characters"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(12, 18, 140, 20);

    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setGeometry(160, 16, 50, 24);

    lbl2 = new QLabel(QStringLiteral("or Max # of words"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lbl2->setGeometry(12, 54, 140, 20);

    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    edt2->setGeometry(160, 52, 50, 24);

    Button1 = new QPushButton(QStringLiteral("&Create"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(22, 94, 86, 28);
    Button1->setDefault(true);

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(117, 94, 86, 28);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

int TForm3::execute()
{
    if (execHook())
        return execHook()(*this);
    return exec();
}

void TForm3::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

int TForm3::readWholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int TForm3::charLimit() const { return readWholeNumber(edt1->text()); }
int TForm3::wordLimit() const { return readWholeNumber(edt2->text()); }
