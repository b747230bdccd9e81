// The symbol editor's library-level commands: a new empty library, opening
// a library with its package library for editing, the two save questions,
// storing the current symbol into its library after the pin checks, and
// saving the library under its own or a new name. The object holds no
// editing state: every operation works on the editing context it is given.
#pragma once

#include <cstdint>
#include <vector>

class CSymbol;
class CSymEditContext;
class CSymbolLibrary;
class CSymbolSelection;
class COutputDevice;
struct CSymExportContents;
class CPrinterDevice;
struct CPrintSymbolsRecord;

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

  // ---- export, printing, the placing tools and the selection editing
  // commands (symbol_export.cpp, symbol_printing.cpp,
  // symbol_placing_tools.cpp, symbol_selection_commands.cpp) ----

  // The placing tools. Each first draws the selection plainly and empties
  // it. With repeat, "symAutoRpt" on and a last placed graphic, the four
  // graphic tools put a copy of it into the symbol at once, moved by the
  // repeat offset (symAutoRptX, symAutoRptY); otherwise they wait for the
  // mouse in their mode (2 polyline, 6 arc, 9 box, 11 circle). Each
  // answers 0.
  int PlaceArc(CSymEditContext* context, int repeat);
  int PlaceBox(CSymEditContext* context, int repeat);
  int PlaceCircle(CSymEditContext* context, int repeat);
  int PlacePolyline(CSymEditContext* context, int repeat);
  // A new pin with the symbol's next name and number (a copy of the last
  // placed pin when there is one): at the pointer in mode 4, or with
  // repeat one repeat offset beyond the last placed pin, in the symbol.
  int PlacePin(CSymEditContext* context, int repeat);
  // A text the user types ("Add Text"; with repeat the last text again) at
  // the pointer in mode 20, or with repeat one offset beyond the last text
  // or paste, in the symbol.
  int PlaceText(CSymEditContext* context, int repeat);
  // The bounding-box (mode 15) and origin (mode 17) drags.
  int EditBoundingBox(CSymEditContext* context);
  int MoveOrigin(CSymEditContext* context);
  // The picture of the file at path (".bmp", ".dib", ".emf", ".wmf" in any
  // case; any other name: warning 3027) at the pointer in mode 20.
  int InsertPicture(CSymEditContext* context, const char* path);

  // The selection editing commands. Redraw paints the symbol and the
  // selection again (0). Undelete puts the last deleted items back and
  // selects them (1 when there were none). Delete takes the selection out
  // of the symbol into the deleted-items set (on a derived symbol only its
  // own attributes, warning 3005 for the rest). Copy fills the paste
  // buffer (1 with an empty selection); Paste makes copies of it the
  // selection (1 when it is empty): floating in mode 22, or with repeat
  // put one repeat offset beyond the last text or paste. Rotate and Flip
  // turn the selection (1 when refused). Align lines the items up ('h',
  // 'v'); front and back reorder the selected graphics.
  int Redraw(CSymEditContext* context);
  int Undelete(CSymEditContext* context);
  int DeleteSelection(CSymEditContext* context);
  int CopySelection(CSymEditContext* context);
  int Paste(CSymEditContext* context, int repeat);
  int RotateSelection(CSymEditContext* context);
  int FlipSelection(CSymEditContext* context);
  int AlignHorizontal(CSymEditContext* context);
  int AlignVertical(CSymEditContext* context);
  int BringToFront(CSymEditContext* context);
  int SendToBack(CSymEditContext* context);
  // The paste buffer every symbol window shares.
  static CSymbolSelection& PasteBuffer();

  // File>Export: the current symbol, or the symbols chosen in "Symbols
  // Export", into a DXF file. True when the file was written; a file that
  // could not be opened or written is reported with the file layer's code
  // and removed (false).
  bool ExportDxf(CSymEditContext* context);

  // File>Print: the current symbol or the chosen ones on the default
  // printer, each fitted on one sheet or at the zoom factor and then tiled
  // (0). PrintSelectedSymbols and PrintSymbol answer 1 when printed, 0 when
  // the job was cancelled or a sheet failed; PrintSymbolPages prints one
  // laid-out symbol of width by height at a share of a sheet per page
  // (widthPercent, heightPercent: 100 or more fits one sheet).
  int Print(CSymEditContext* context);
  int PrintSelectedSymbols(CSymEditContext* context, CPrinterDevice* device, CPrintSymbolsRecord* record,
                           int selectionBytes);
  int PrintSymbol(CSymEditContext* context, CPrinterDevice* device, CSymbol* symbol, CPrintSymbolsRecord* record);
  int PrintSymbolPages(CSymEditContext* context, CPrinterDevice* device, CSymbol* symbol, int widthPercent,
                       int heightPercent, int width, int height);

  // ---- the property commands, the package definition commands and
  // import/export (symbol_property_commands.cpp, symbol_package_commands.cpp,
  // symbol_import_export.cpp) ----

  // The symbol's text as the body of its entry in library (a new entry
  // when it has none yet): 0 or the failing step's code.
  static int StoreSymbolInLibrary(CSymbolLibrary* library, CSymbol* symbol);
};

// The DXF export's drawing: the symbol laid out with the content options
// (its data sheet texts, titled with libraryPath, null for none) on one page
// of its laid-out size plus 180 by 70, painted at (20, 40); and the chosen
// entries of library (flags: one per index entry, in index order; a symbol
// that cannot be read is reported and left out), one page each, in a
// document whose extent is the sum of the laid-out widths by the sum of the
// laid-out heights plus 80. Both answer 1.
int ExportSymbolToDevice(COutputDevice* device, CSymbol* symbol, const CSymExportContents& options,
                         const char* libraryPath);
int ExportSymbolsToDevice(CSymbolLibrary* library, COutputDevice* device, const std::vector<std::int32_t>& flags,
                          const CSymExportContents& options);

// Puts the library first in the suite ini file's configured list
// ([PART LIBS] LIB1, LIB2, ...; the package library with it when its file
// holds anything), loads both into the program's library lists at the
// front of their search order and has the application rebuild its library
// state. Nothing happens for a library the list holds already.
void AddConfiguredLibrary(const char* symbolLibraryPath, const char* packageLibraryPath);
