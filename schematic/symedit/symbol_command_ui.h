// What the symbol editor's export, print and text commands ask of the user
// and of the printer: the "Symbols Export" and print dialogs, the file
// dialog, the "Add Text" dialog, the default printer and the status line.
// The program's answers run the real dialogs; the command-line tool and the
// tests put their own in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSymbolLibrary;
struct CPrinterFigures;
struct CPrintSymbolsRecord;
struct CSymExportContents;

class CSymCommandUi {
 public:
  virtual ~CSymCommandUi() = default;

  // "Symbols Export" on library with the contents (changed on OK): 1 after
  // OK with *only (the "Current Symbol Only" box) and one flag per library
  // entry in index order; anything else cancelled.
  virtual int ChooseSymbols(CSymbolLibrary* library, CSymExportContents* contents, int* only,
                            std::vector<std::int32_t>* flags);
  // The file dialog titled title with the filter of string filterId
  // ("text|pattern|..."), the default extension and the name it starts
  // with: 1 and the chosen path, 0 when cancelled.
  virtual int ChooseFile(const char* title, unsigned filterId, const char* defaultExtension,
                         const char* proposedName, std::string* path);
  // The open-file dialog "Insert a Picture" on the bitmap and metafile
  // kinds (the file must exist): 1 and the path, 0 when cancelled.
  virtual int ChoosePicture(std::string* path);
  // The print dialog on the record (changed in place): 1 after OK.
  virtual int ChoosePrint(CSymbolLibrary* library, CPrintSymbolsRecord* record);
  // "Add Text" starting with *text: 1 after OK with the answer in *text.
  virtual int AskText(std::string* text);
  // The default printer turned portrait (orientation 2) or landscape
  // (anything else): false when there is none.
  virtual bool ReadPrinter(int orientation, CPrinterFigures* figures);
  // The file a print job writes (null: the printer's own).
  virtual const char* PrintOutputFile() { return nullptr; }
  // The main status bar's text.
  virtual void ShowStatus(const char* text);
};

// The answers the commands use: ui, or the program's with null. Answers the
// previous one (null for the program's).
CSymCommandUi* SetSymCommandUi(CSymCommandUi* ui);
CSymCommandUi* GetSymCommandUi();
