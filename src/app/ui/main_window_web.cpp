// Main window: the information pages.
#include "app/ui/main_window.h"

void TForm1::loadWebPages(bool online) { Q_UNUSED(online); }
void TForm1::ts2Show() {}
void TForm1::ts3Show() {}
void TForm1::ts4Show() {}

void TForm1::SaveHTMLSourceToFile(const QString &FileName, QWidget *Browser)
{
    Q_UNUSED(FileName);
    Q_UNUSED(Browser);
}

void TForm1::HideTagsByClass(QWidget *Browser, const QString &ClassName)
{
    Q_UNUSED(Browser);
    Q_UNUSED(ClassName);
}

bool TForm1::anyWebViewBusy() const { return false; }
