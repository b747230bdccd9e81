// Symbolize: the open design becomes a hierarchical block symbol in a symbol
// library. The design's interface ports become pins (inputs on the left,
// outputs on the right, the others on the emptier side), its global
// connections pins on the top and bottom edges, a body box is sized to the
// pin names, the netlist template calls the design as a subcircuit, and the
// symbol's DEFAULT implementation points back at the design file. The design
// itself is never changed.
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"

class CMessageViewerClient;
class CPageEditContext;
class CSchematic;
class CSymbol;

// The room of a symbol's generated template text, terminator included.
inline constexpr int kSymbolTemplateRoom = 1024;

// Appends " %" and each member of the (possibly bus-style) pin name to the
// template text in buffer (size bytes, *used of them taken, terminator not
// counted): a member "A[3]" is written A3, an empty one "?". 1 when the
// buffer was already full or the next member does not fit (*used then
// becomes what it would have needed), else 0. Never writes past size.
int AppendTemplatePins(char* buffer, int size, const char* name, int* used);

// What MakeDesignSymbol made.
struct CDesignSymbolFacts {
  // Some pin name found no room in the template.
  bool templateCut = false;
};

// The block symbol named name of every page of design (pages not in memory
// read as copies) on a grid of grid units: 0 and *out (the caller's), or
// 2938 after a collection error was reported to the design's messages
// (nothing made). implementation: the text of the symbol's DEFAULT
// implementation.
int MakeDesignSymbol(CSchematic* design, const char* name, int grid, const char* implementation, CSymbol** out,
                     CDesignSymbolFacts* facts);

// The DEFAULT implementation of a symbol of the design stored in the library
// at libraryPath: the design file's name and extension when the library lies
// in the design's folder (compared without regard to case), else its full
// path.
std::string DesignImplementationFor(const char* designPath, const char* libraryPath);

// Adds symbol to the symbol library file at path (read first when it
// exists, else made new there) and writes the library: 0, or the failing
// step's code (*writing, when given, tells whether it failed making or
// writing the file, as against reading the library or adding the symbol).
int AddSymbolToLibraryFile(CSymbol* symbol, const char* path, bool exists, bool* writing);

// What the commands that store a symbol in a library of the user's choice
// share with Symbolize.
//
// The message viewer of design's hierarchy (its root's, else the
// program's); null without one.
CMessageViewerClient* MessageViewerOf(CSchematic* design);
// The first directory of the library search path with a backslash at its
// end ("" when the path is empty).
std::string FirstLibraryDirectory();
// The symbol's name asked for ("Save As", "Enter name for current
// symbol:") until it passes the symbol-name check, each refusal shown with
// the name: 1 and *name, or 0 when the dialog was cancelled.
int AskSymbolName(std::string* name);
// The symbol library file chosen in the file dialog titled by titleId,
// starting in FirstLibraryDirectory: 1 and *path, or 0 when cancelled.
int ChooseLibrary(UINT titleId, std::string* path);
// The chosen library looked for in designDir (made current) and then
// along the library search path, ".slb" added when the name has none:
// 1 when found; *path is the full path either way.
int FindChosenLibrary(const char* designDir, const char* chosen, std::string* path);
// Adds symbol to the library file at path (see AddSymbolToLibraryFile); a
// copy of that library the program has loaded lets go of its file
// meanwhile and is read again afterwards, the open designs bound to the
// new copy. 0, or the failing step's code (not shown; *writing as for
// AddSymbolToLibraryFile).
int StoreSymbolInProgramLibrary(CSymbol* symbol, const char* path, bool exists, bool* writing = nullptr);

// The command "S&ymbolize...": the name and library asked for, the symbol
// made and stored. 0, or the id of the refusal it showed.
int Symbolize(CPageEditContext* context);
