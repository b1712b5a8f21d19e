// Find and replace in the editor window (FindDialog, ReplaceDialog).
//
// The handlers are connected to Ctrl+F and Ctrl+H; their bodies are still to
// be written.
#include "editor/ui/text_processor_window.h"

void TTextProcessorForm::acFindExecute() {}
void TTextProcessorForm::acReplaceExecute() {}
void TTextProcessorForm::FindDialogFind() {}
void TTextProcessorForm::ReplaceDialogFind() {}
void TTextProcessorForm::ReplaceDialogReplace() {}
