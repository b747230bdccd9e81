// The Tools Options command, the Help commands and the entry Window Title
// asks for its text.
//
// Tools Options runs the options dialog (tivak/dialogs/options_dialog.h).
// Help Search opens the editor's help file at its keyword search with an
// empty key, Keyboard at its topic 87; User's Guides and Technical Support
// open the simulator's help file at its topics 1 and 100; Using Help opens
// the help on using help; About shows the About box with the program's
// name (8002), the caption (8001) and the icon "APPICON". A Help command
// whose help file the program has not opened (no program object, as in
// tools that make none) says so in a box.
#pragma once

class tvMenu;

// Registers the handlers with menu and gives Window Title its entry.
void installToolsHelpCommands(tvMenu& menu);
void uninstallToolsHelpCommands(tvMenu& menu);
