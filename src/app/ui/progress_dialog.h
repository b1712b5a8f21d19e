#pragma once
// The progress dialog is the windows' common one now.
#include "base/ui/progress_dialog.h"
