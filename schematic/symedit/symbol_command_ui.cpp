// The program's answers to what the symbol editor's export, print and text
// commands ask: the real dialogs, the program's printer and the main status
// bar.
#include "common/file_kinds.h"
#include "schematic/symedit/symbol_command_ui.h"

#include <cstring>

#include "schematic/commands/place_commands.h"
#include "schematic/commands/print_pages.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/dialogs/print_dialogs.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/printer_device.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr unsigned kPictureFilter = 61448;  // the bitmap and metafile kinds

CSymCommandUi*& Installed() {
  static CSymCommandUi* ui = nullptr;
  return ui;
}

// The printer the page print command reads, without its other parts.
class PrinterOnly : public CPrintUi {
 public:
  int RunDialog(const char*, CDialogRecord*) override { return 2; }
  int SetCursorShape(int) override { return 0; }
  void RepaintView() override {}
};

}  // namespace

int CSymCommandUi::ChooseSymbols(CSymbolLibrary* library, CSymExportContents* contents, int* only,
                                 std::vector<std::int32_t>* flags) {
  CSymExportDlg dialog(library, contents);
  const int answer = dialog.Run(nullptr);
  if (answer != 1) return answer;
  *only = dialog.GetOnly();
  dialog.GetSelection(flags);
  return 1;
}

int CSymCommandUi::ChooseFile(const char* title, unsigned filterId, const char* defaultExtension,
                              const char* proposedName, std::string* path) {
  return ChooseFilePath(title, filterId, defaultExtension, proposedName, kFileSelectSave | kFileSelectNoReadOnly,
                        nullptr, path);
}

int CSymCommandUi::ChoosePicture(std::string* path) {
  return ChooseFilePath("Insert a Picture", kPictureFilter, ".bmp", "*", kFileSelectMustExist | kFileSelectNoReadOnly,
                        nullptr, path);
}

int CSymCommandUi::ChoosePrint(CSymbolLibrary* library, CPrintSymbolsRecord* record) {
  CPrintSymbolsDlg dialog(record, library);
  return dialog.Run(nullptr);
}

int CSymCommandUi::AskText(std::string* text) { return RunAddTextDialog(text); }

bool CSymCommandUi::ReadPrinter(int orientation, CPrinterFigures* figures) {
  // The page printer takes 2 as landscape; this record's 2 is portrait.
  PrinterOnly printer;
  return printer.ReadPrinter(orientation == 2 ? 1 : 2, figures);
}

void CSymCommandUi::ShowStatus(const char* text) {
  if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowStatusText(text);
}

CSymCommandUi* SetSymCommandUi(CSymCommandUi* ui) {
  CSymCommandUi* previous = Installed();
  Installed() = ui;
  return previous;
}

CSymCommandUi* GetSymCommandUi() {
  static CSymCommandUi program;
  return Installed() ? Installed() : &program;
}
