// Main window: GO, the result columns and their buttons.
#include "app/ui/main_window.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

void TForm1::btn2Click() {}

void TForm1::edt1KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Shift);
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        btn2->click();
}

void TForm1::btn1Click(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::btn3Click() {}
void TForm1::btn4Click() {}
void TForm1::btn5Click() {}
void TForm1::btn6Click() {}
void TForm1::GoAlpha3(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::ListDblClick(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::LabelClick(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::CheckUnCheckAll(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::PasteWords(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::OnMenuPopup(QObject *Sender) { Q_UNUSED(Sender); }

QToolButton *TForm1::AddButtonToToolbar(QToolBar *ToolBar, int ImageIndex)
{
    Q_UNUSED(ImageIndex);
    auto *button = new QToolButton(ToolBar);
    if (ToolBar)
        ToolBar->addWidget(button);
    return button;
}
