// Opening the symbol editor from a schematic window. The commands Edit
// Library, Edit Symbol and Edit > Symbol (symbol_editor_commands.cpp) reach
// the program's symbol library documents only through this function, which
// the program defines with its documents (app/symbol_editor_opening.cpp).
#pragma once

// The symbol editor on the library at libraryPath, showing a copy of the
// symbol named symbolName as the symbol being edited: the window that
// already edits that library, else a new one. Without a library: a window on
// a new library. Nothing happens when the library cannot be opened (the
// editor has shown why) or does not hold the symbol.
void OpenSymbolEditorOn(const char* libraryPath, const char* symbolName);
