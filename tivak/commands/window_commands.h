// Giving up a stimulus window's library when the window closes: only the
// last of the views that show one library releases it (the library, its
// file's hold at the hub and the stimuli go with it).
#pragma once

class stimWindowState;

// Nothing while another view shows state's library. Otherwise: state's
// edits ended, its file's open hold (mode 2) given back, its path cleared,
// the library's stimuli deleted, its file closed and the library given up,
// and the plots' row tables freed. The state is then empty, for its
// caller to destroy or give a new library.
void closeLibraryWithLastWindow(stimWindowState& state);
