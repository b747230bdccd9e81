// File>Export of the symbol editor: the current symbol, or the symbols
// chosen in "Symbols Export", laid out as on paper and drawn through a DXF
// device onto a file, one page per symbol.
#include <memory>
#include <string>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/dxf_device.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr int kExporting = 29178;       // "Exporting..."
constexpr int kExportComplete = 29179;  // "Export complete."
constexpr int kDxfExtension = 29317;    // ".dxf"
constexpr unsigned kDxfFilter = 29318;  // "AutoCAD Files (*.dxf)|*.dxf|"
constexpr int kCannotOpen = 805;        // "Cannot open file: "
// What a page adds to the laid-out symbol, and where the symbol is painted.
constexpr int kPageExtraWidth = 180;
constexpr int kPageExtraHeight = 70;
constexpr int kListExtraHeight = 80;
const CSchPoint kPaintAt(20, 40);

std::string Text(int id, const char* fallback = "") {
  char text[512] = "";
  if (LoadString(nullptr, static_cast<UINT>(id), text, sizeof text) <= 0) return fallback;
  return text;
}

// One symbol's page: its origin, size and window, the symbol painted.
void DrawPage(COutputDevice* device, CSymbol* symbol, int width, int height, bool last) {
  device->BeginPage();
  const CSchPoint origin(0, 0), size(width + kPageExtraWidth, height + kPageExtraHeight);
  device->SetPageRect(&origin, &size);
  symbol->PaintInEditor(kPaintAt, nullptr);
  device->EndPage(last);
}

struct LaidOut {
  CSymbol* symbol;
  int width;
  int height;
  int state;
};

}  // namespace

int ExportSymbolToDevice(COutputDevice* device, CSymbol* symbol, const CSymExportContents& options,
                         const char* libraryPath) {
  if (!device || !symbol) return 1;
  int width = 0, height = 0;
  const int state = symbol->BuildDataSheet(options.image, options.data, options.attributes, options.pinData, &width,
                                           &height, libraryPath);
  CSchRect extent(0, 0, width + kPageExtraWidth, height + kPageExtraHeight);
  device->BeginDocument(0, &extent, nullptr);
  DrawPage(device, symbol, width, height, true);
  device->EndDocument(0, 0);
  symbol->ClearDataSheet(state);
  return 1;
}

int ExportSymbolsToDevice(CSymbolLibrary* library, COutputDevice* device, const std::vector<std::int32_t>& flags,
                          const CSymExportContents& options) {
  if (!library || !device || !library->GetIndex()) return 1;
  const std::string path = static_cast<const char*>(library->GetPath());
  std::vector<LaidOut> chosen;
  long long totalWidth = 0, totalHeight = 0;
  CLibIndexPos pos;
  std::size_t i = 0;
  for (CLibEntry* e = library->GetIndex()->GetFirst(&pos); e; e = library->GetIndex()->GetNext(&pos), ++i) {
    if (i >= flags.size() || !flags[i]) continue;
    CSymbol* symbol = nullptr;
    if (const int rc = library->LoadEntry(e, &symbol); rc != 0 || !symbol) {
      MsgBoxWarningId(static_cast<UINT>(rc ? rc : CSymbol::kErrReadIn), e->name);
      continue;
    }
    LaidOut item{symbol, 0, 0, 0};
    item.state = symbol->BuildDataSheet(options.image, options.data, options.attributes, options.pinData,
                                        &item.width, &item.height, path.c_str());
    totalWidth += item.width;
    totalHeight += item.height + kListExtraHeight;
    chosen.push_back(item);
  }
  CSchRect extent(0, 0, static_cast<int>(totalWidth), static_cast<int>(totalHeight));
  device->BeginDocument(0, &extent, nullptr);
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    DrawPage(device, chosen[k].symbol, chosen[k].width, chosen[k].height, k + 1 == chosen.size());
    chosen[k].symbol->ClearDataSheet(chosen[k].state);
  }
  device->EndDocument(0, 0);
  return 1;
}

bool CSymEditCommands::ExportDxf(CSymEditContext* context) {
  CSymCommandUi* ui = GetSymCommandUi();
  ui->ShowStatus(Text(kExporting).c_str());
  // A way out the user chose ends the export as a finished one; a file that
  // could not be written only clears the status line after its warning, so
  // that the failure is not shown as a completed export.
  auto nothing = [ui]() {
    ui->ShowStatus(Text(kExportComplete).c_str());
    return false;
  };
  auto failed = [ui]() {
    ui->ShowStatus("");
    return false;
  };
  if (!context || !context->symbolLibrary) return nothing();
  CSymbolLibrary* library = context->symbolLibrary;
  CSymExportContents contents;
  contents.image = contents.data = contents.attributes = contents.pinData = 0;
  int only = 0;
  std::vector<std::int32_t> flags;
  if (ui->ChooseSymbols(library, &contents, &only, &flags) != 1) return nothing();
  if (only) {
    if (!context->symbol) return nothing();
  } else {
    bool any = false;
    for (std::int32_t f : flags) any = any || f != 0;
    CLibIndexPos first;
    if (!any || !library->GetIndex() || library->GetIndex()->GetFirst(&first) == nullptr) return nothing();
  }
  std::string extension = Text(kDxfExtension, ".dxf");
  const std::string libraryPath = static_cast<const char*>(library->GetPath());
  const std::string proposed =
      libraryPath.empty() ? std::string() : std::string(static_cast<const char*>(PathGetBaseName(libraryPath.c_str())));
  std::string path;
  if (ui->ChooseFile("Export File Specification", kDxfFilter, extension.c_str(), proposed.c_str(), &path) != 1 ||
      path.empty())
    return nothing();

  // Written beside the file, which it replaces only when complete: an
  // export that fails leaves the file as it was.
  std::unique_ptr<CManagedFile> owned;
  if (OpenReplacementFile(path.c_str(), "w", &owned) != 0) {
    MsgBoxWarningId(static_cast<UINT>(kCannotOpen), path.c_str());
    return failed();
  }
  CManagedFile* file = owned.get();
  int writeError = 0;
  {
    CWaitShape wait;
    CDxfDevice device(file, 0.01);
    COutputDevice* previous = SetCurrentOutputDevice(&device);
    if (only)
      ExportSymbolToDevice(&device, context->symbol, contents, libraryPath.c_str());
    else
      ExportSymbolsToDevice(library, &device, flags, contents);
    SetCurrentOutputDevice(previous);
    writeError = device.GetWriteError();
  }
  if (writeError != 0) {
    DiscardReplacementFile(&owned);
  } else if ((writeError = CommitReplacementFile(&owned, path.c_str())) == FILE_ERR_CANNOT_OPEN) {
    writeError = kCannotOpen;
  }
  if (writeError != 0) {
    MsgBoxWarningIdNamed(static_cast<UINT>(writeError), path.c_str());
    return failed();
  }
  if (context->window) context->window->RepaintWindow();
  ui->ShowStatus(Text(kExportComplete).c_str());
  return true;
}
