// What the symbol editor asks of the program (the active symbol window, the
// status bar, the library lists, the auto-pan handler, the other suite
// programs), answered from the schematic editor's application object.
#pragma once

class CSymbolEditorApp;

// The program's one answerer; start-up installs it (SetSymbolEditorApp).
CSymbolEditorApp& ProgramSymbolEditorApp();
