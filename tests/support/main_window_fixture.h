#pragma once
#include "app/ui/main_window.h"

namespace testenv {
// A main window's options for tests: offline, an English system and user,
// and the small fixture thesaurus and dictionary of tests/data/thesaurus_ui.
MainWindowOptions fixtureWindowOptions();
} // namespace testenv
