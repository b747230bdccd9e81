// The symbol editor's library-level commands: a new empty library, opening
// a library with its package library for editing, the two save questions,
// storing the current symbol into its library after the pin checks, and
// saving the library under its own or a new name. The object holds no
// editing state: every operation works on the editing context it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CManagedFile;
class CLibraryFile;
class CPackageDef;
class CPackageLibrary;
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
  // Writes library to its own file (newPath null or empty) or under
  // newPath, also when the program's configured list has that file loaded:
  // the loaded copy gives its file up first (while it holds the file, any
  // other library of the path may read it but not write it), and
  // afterwards, whether the write succeeded or not, the application reads
  // the file again in the loaded copy's place and the open designs take
  // its symbols. The write's code, else the reading's (0 without an
  // application).
  static int WriteOverLoadedCopy(CSymbolLibrary* library, const char* newPath);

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

  // The current symbol's properties as a whole (symbol_property_commands.cpp).
  // Each first empties the selection and does nothing without a symbol.
  // The symbol's attributes in the attributes dialog on a working copy,
  // which replaces them after OK (then 1, else 0).
  int EditAttributes(CSymEditContext* context);
  // Name, aliases, description, AKO base, type and the part browser switch
  // in the Definition dialog; a renamed symbol takes along or gives up the
  // entries derived from its names. 0.
  int EditDefinition(CSymEditContext* context);
  // Every pin in the pin list dialog on copies, which become the symbol's
  // pins after OK (not for a derived symbol). 0.
  int EditPinList(CSymEditContext* context);
  // Copies of another symbol's graphics (of this library or another one)
  // added to the symbol and selected. 0.
  int GetSymbolGraphics(CSymEditContext* context);

  // One dialog per selected pin, text and attribute (a pin once for its
  // texts), each on a copy applied after OK; on a derived symbol nothing
  // is applied. 0.
  int ChangeSelection(CSymEditContext* context);
  // The line and fill (or text) properties of the selected graphics in the
  // properties dialog; warnings 3031 without graphics, 3032 for kinds that
  // share no dialog. Nothing on a derived symbol. 0.
  int GraphicsProperties(CSymEditContext* context);
  // The Graphics Properties menu item's text for the selection: the text
  // properties' when only texts of the symbol are selected, else the
  // graphics properties'.
  static std::string GraphicsPropertiesItemText(const CSymEditContext* context);
  // A copy of the current symbol (named first when it has none) stored into
  // another library chosen in the file dialog, which is written; the
  // symbol's own library chosen is simply saved. 0, or that save's result.
  int SaveToLibrary(CSymEditContext* context);
  // The pin type of the selection: in the placing modes the default type
  // steps to the next of the twelve and goes to the selected pins; else
  // the pin type dialog chooses it. Nothing on a derived symbol. 0.
  int PinType(CSymEditContext* context);

  // Package definitions (symbol_package_commands.cpp). Each does nothing
  // without a package library.
  // A new package with one gate type "1"; with show the package editor
  // window runs on it and its Finish stores it. The context's current
  // package becomes it (none when it was not kept). 0 or the store's code
  // (shown).
  int NewPackage(CSymEditContext* context, int show);
  // A package of a library (the context's, or another one chosen with
  // Select Lib) copied under a new name into the context's package library.
  int CopyPackage(CSymEditContext* context);
  // A package chosen from the library, then edited (EditPackage).
  int GetPackage(CSymEditContext* context);
  // The package dialog on package (from Get), or without one on the package
  // the current symbol names (made from its pins when the library lacks
  // it); the result stored.
  int EditPackage(CSymEditContext* context, CPackageDef* package);
  // The removal dialog on the package library; the current package is
  // forgotten when it went.
  int RemovePackages(CSymEditContext* context);
  // The package class configuration on the program's package classes.
  int ConfigurePackageClasses();
  // A package named name from symbol's pins: gate type "1" with one
  // assignment per pin (its PIN number first), under a package type "DIP14".
  // With ask and pins the user chooses first: Yes as described, No the
  // same package with an empty assignment list, Cancel nothing. False when
  // *out received a package, true when not.
  static bool MakeDefaultPackage(const char* name, CSymbol* symbol, CPackageDef** out, int ask);
  // Stores package into the context's package library (errors shown) and
  // refreshes the loaded packages derived from its name, or from startName
  // when it was renamed. The store's code.
  int StorePackage(CPackageDef* package, const char* startName, CSymEditContext* context);
  // The package definition dialog on a working copy of package, which takes
  // the copy's content after OK or Edit AKO (508). The dialog's result.
  int RunPackageDialog(CSymEditContext* context, CPackageDef* package, int fromSymbol);
  // Package-shaped views of the symbols of library whose package name is
  // package's (the current symbol in place of its library copy, and also
  // when includeCurrent is set). The caller deletes them.
  static std::vector<CPackageDef*> CollectPinSources(CPackageDef* package, CSymbolLibrary* library,
                                                     CSymbol* current, int includeCurrent);
  // The value of the symbol's COMPONENT attribute, else its name.
  static std::string PackageNameOf(const CSymbol& symbol);

  // Single symbols and packages in files of their own
  // (symbol_import_export.cpp).
  // The export dialog on the symbol library.
  int ExportSymbols(CSymEditContext* context);
  // A ".sym" file read into a library entry of the name chosen, which
  // becomes the current symbol: 0, or the reader's or file's code (shown).
  int ImportSymbol(CSymEditContext* context);
  // The export dialog on the package library (".pkg").
  int ExportPackages(CSymEditContext* context);
  // A ".pkg" file read into a package library entry of the name chosen: 0,
  // or the code (shown).
  int ImportPackage(CSymEditContext* context);

  // The symbol's text as the body of its entry in library (a new entry
  // when it has none yet): 0 or the failing step's code.
  static int StoreSymbolInLibrary(CSymbolLibrary* library, CSymbol* symbol);
  // The two halves of that store. The symbol's text written whole into a
  // body file of its own (closed, so that its length is all on disk): 0 and
  // *body, *length, or the code with no file left.
  static int WriteSymbolBody(CSymbol* symbol, CManagedFile** body, long* length);
  // Such a body given to the library's entry of the symbol's name (a new
  // entry when it has none yet), which owns it from then on.
  static int AttachSymbolBody(CSymbolLibrary* library, CSymbol* symbol, CManagedFile* body, long length);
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

// The package editor window the package commands run (by default the
// package wizard, pins editable for a new package): its end code, 13 for
// Finish. Tests install their own; null puts the default back. Answers the
// previous one.
using PackageEditorRun = int (*)(CPackageDef* package, int isNew, CPackageLibrary* library);
PackageEditorRun SetPackageEditorRun(PackageEditorRun run);
// The package definition dialog the package commands run on a working copy
// (by default CPackageDefDlg): its end code (1 OK, 2 Cancel, 508 Edit AKO).
using PackageDialogRun = int (*)(CPackageDef* package, const char* caption, CPackageLibrary* library,
                                 const std::vector<CPackageDef*>* pinSources);
PackageDialogRun SetPackageDialogRun(PackageDialogRun run);
