// Opening the symbol editor from a schematic window. The commands Edit
// Library, Edit Symbol and Edit > Symbol (symbol_editor_commands.cpp) reach
// the program's symbol library documents only through this function, which
// the program defines with its documents (app/symbol_editor_opening.cpp).
#pragma once

// The symbol editor on the library at libraryPath, showing a copy of the
// symbol named symbolName as the symbol being edited: the symbol window
// already there (which opens that library after the save questions of the
// one it holds), else a new one. Without a library: the symbol window
// brought forward, else one on a new library. No symbol is loaded when the
// library cannot be opened (the editor has shown why), the open was
// cancelled, or the library does not hold the symbol.
void OpenSymbolEditorOn(const char* libraryPath, const char* symbolName);
