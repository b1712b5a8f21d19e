// The formatting, view and insertion commands of the editor window: font
// name, size, style and colour; alignment, bullets, numbering, indents, line
// spacing; zoom; date, pictures and dropped files.
//
// The handlers are connected; their bodies are still to be written.
#include "editor/ui/text_processor_window.h"

#include "editor/ui/editor_control.h"

#include <QAction>
#include <QMimeData>

void TTextProcessorForm::beFontNameChange()
{
    if (FUpdatingControls > 0)
        return;
}

void TTextProcessorForm::beFontSizeChange()
{
    if (FUpdatingControls > 0)
        return;
}

void TTextProcessorForm::acFontExecute() {}
void TTextProcessorForm::acFontColorExecute() {}
void TTextProcessorForm::acBoldExecute() {}
void TTextProcessorForm::acItalicExecute() {}
void TTextProcessorForm::acUnderlineExecute() {}
void TTextProcessorForm::acAlignLeftExecute() {}
void TTextProcessorForm::acBulletsExecute() {}
void TTextProcessorForm::dxBarButton1Click() {}
void TTextProcessorForm::dxBarButton2Click() {}
void TTextProcessorForm::dxBarButton3Click() {}
void TTextProcessorForm::liSpacesClick(QAction *) {}

void TTextProcessorForm::liZoomClick(QAction *)
{
    if (FUpdatingControls > 0)
        return;
}

void TTextProcessorForm::acAddDateExecute() {}
void TTextProcessorForm::actAcHighLightAreaExecute() {}
void TTextProcessorForm::acInsertPictureExecute() {}

// Called by the control at a drop; true when the window took the data (the
// control then imports nothing itself).
bool TTextProcessorForm::EditorQueryAcceptData(const QMimeData *)
{
    return false;
}

void TTextProcessorForm::DropFiles(const QStringList &) {}
void TTextProcessorForm::PopulateZoomFactors() {}
void TTextProcessorForm::PopulateLineSpacing() {}
