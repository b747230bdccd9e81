// The symbol editor's library-level commands: a new empty library, opening
// a library with its package library for editing, the two save questions,
// storing the current symbol into its library after the pin checks, and
// saving the library under its own or a new name. The object holds no
// editing state: every operation works on the editing context it is given.
#pragma once

class CPackageDef;
class CSymbol;
class CSymEditContext;
class CSymbolLibrary;

class CSymEditCommands {
 public:
  // With ask, the save questions first (Cancel stops, with 0). Then the
  // context gets a new empty library pair and a new empty symbol (40 by
  // 20): 0.
  int NewLibrary(CSymEditContext* context, int ask);
  // Opens the library at path (null: none chosen yet, 1) with the ".plb"
  // beside it into the context; with out only the library is read and
  // handed over, the context unchanged. 0; 1 cancelled; 3008, 2610 or the
  // reader's code otherwise (each shown).
  int OpenSymbolLibraryForEdit(CSymEditContext* context, CSymbolLibrary** out, const char* path);
  // The questions asked while the symbol or the library is changed (yesNo:
  // without Cancel): 1 when the caller must stop, else 0. Yes saves the
  // whole library.
  int AskSaveLibrary(CSymEditContext* context, int yesNo);
  int AskSaveSymbol(CSymEditContext* context, int yesNo);
  // Stores the current symbol into the context's library after naming it
  // when it has no name and running the pin checks: 0 stored or nothing to
  // store, 1 stopped by the user, else the store's code.
  int StoreSymbol(CSymEditContext* context);
  // Stores the symbol, then writes whichever of the two libraries changed:
  // 0 saved, 1 or a code otherwise.
  int SaveLibrary(CSymEditContext* context);
  // The same under a name the save-as dialog asks for (starting with name):
  // 0 saved or no library, 1 cancelled or failed.
  int SaveLibraryAs(CSymEditContext* context, int ask, const char* name);

  // The view's zoom and pan commands (symbol_view_commands.cpp); each
  // answers 0. In and out by "symZoomdelta" percent: in selection mode and
  // not repeated they wait for the point (modes 25 and 26); otherwise they
  // zoom at once about the pointer, or with repeat in selection mode about
  // the last zoom centre.
  int ZoomIn(CSymEditContext* context, int repeat);
  int ZoomOut(CSymEditContext* context, int repeat);
  // To the selection frame when it is shown, else waits for the area
  // (mode 27).
  int ZoomArea(CSymEditContext* context);
  // Back to the previous view of the history.
  int ZoomPrevious(CSymEditContext* context);
  // The page from (0, 0) to the symbol's box plus the margin and (10, 20).
  int ZoomEntireSymbol(CSymEditContext* context);
  // The symbol's graphics, texts and pins with its origin and box in
  // "viewfitpercent" (50..100) of the window.
  int ZoomFit(CSymEditContext* context);
  // Waits for the point to pan to (mode 29).
  int PanNewCenter(CSymEditContext* context);

  // The option dialogs of the Options menu on the symbol editor's settings
  // and the grid settings, run through the options dialog seam; after OK
  // each changed value is stored (symbol_option_commands.cpp). View
  // Messages brings the message viewer forward while a library is open.
  // Each answers 0.
  int DisplayOptions(CSymEditContext* context);
  int AutoRepeatOptions(CSymEditContext* context);
  int PanZoomOptions(CSymEditContext* context);
  int ViewMessages(CSymEditContext* context);

  // After a successful save: asks once per opened library whether the
  // library should join the configured list, unless the program's library
  // list holds it already or an open schematic lists it (configured_libraries.cpp).
  void OfferLibraryConfiguration(CSymEditContext* context);

  // ---- the commands on a library's symbols and the links to the
  // schematic, model and stimulus editors (symbol_commands_library.cpp,
  // symbol_schematic_links.cpp, symbol_model_links.cpp) ----

  // A fresh empty symbol becomes current once the changed one was settled
  // (the save question; No puts the library's saved state back). 1
  // started, 0 cancelled. The menu's New runs the Definition command on it
  // afterwards; the wizard does not.
  int NewSymbol(CSymEditContext* context);
  // The symbol of name (null: the one the "Get" dialog picks) loaded from
  // the library for editing; Cancel keeps the current one. 0.
  int GetSymbol(CSymEditContext* context, const char* name);
  // A new symbol copied from one of this or another library ("Copy Part",
  // "Select Lib" opening the other one, whose files are released at the
  // application manager whatever the answer). 0.
  int CopySymbol(CSymEditContext* context);
  // Symbols removed from the library in the "Remove" dialog; a removed
  // current symbol gives way to a fresh one. 0.
  int RemoveSymbols(CSymEditContext* context);
  // The library question, a new symbol, a package definition with one
  // gate "1", then the symbol wizard on them. 0.
  int RunSymbolWizard(CSymEditContext* context);
  // What the wizard command runs; tests put a double in its place. Answers
  // the previous.
  using WizardRunner = int (*)(CSymEditCommands* commands, CSymEditContext* context, CSymbol* symbol,
                               CPackageDef* package);
  static WizardRunner SetWizardRunner(WizardRunner runner);

  // The implementation list edited ("Set Schematic"); OK marks the symbol
  // changed. 0.
  int SetSchematic(CSymEditContext* context);
  // Opens the schematic the symbol stands for in a new schematic window (a
  // symbol without one is asked for it first, stored as "DEFAULT"); a
  // schematic that does not exist yet gets one port per pin. 0.
  int PushIntoSchematic(CSymEditContext* context);
  // The pins against the interface and global ports of each schematic of
  // the symbol: "Schematic OK - ..." or the check dialog. 0.
  int CheckSchematic(CSymEditContext* context);

  // The symbol's MODEL handed to the text dialog or the model editor
  // program; STIMULUS to the stimulus editor program. 0.
  int EditModel(CSymEditContext* context);
  int EditStimulus(CSymEditContext* context);

  // ---- export, printing, the placing tools and the selection editing
  // commands (symbol_export.cpp, symbol_printing.cpp,
  // symbol_placing_tools.cpp, symbol_selection_commands.cpp) ----

  // ---- the property commands, the package definition commands and
  // import/export (symbol_property_commands.cpp, symbol_package_commands.cpp,
  // symbol_import_export.cpp) ----

  // The symbol's text as the body of its entry in library (a new entry
  // when it has none yet): 0 or the failing step's code.
  static int StoreSymbolInLibrary(CSymbolLibrary* library, CSymbol* symbol);
};

// Puts the library first in the suite ini file's configured list
// ([PART LIBS] LIB1, LIB2, ...; the package library with it when its file
// holds anything), loads both into the program's library lists at the
// front of their search order and has the application rebuild its library
// state. Nothing happens for a library the list holds already.
void AddConfiguredLibrary(const char* symbolLibraryPath, const char* packageLibraryPath);
