#pragma once

namespace velmora {

class MainWindow;

// With VELMORA_START_CHECK set, an installation proves that it works: once the
// event loop runs, the program presses F2 as a user would, prints the data file
// and user guide it found and the main classes the tree lists, and ends (0 when
// the browser opened). Message boxes close by themselves and are printed instead.
// With VELMORA_START_CHECK=startup the program ends at the first turn of its
// event loop instead, with the main window shown: start-up timed from outside.
// Returns whether the check was asked for.
bool startCheckRequested();
void runStartCheck(MainWindow &mainWindow);

} // namespace velmora
