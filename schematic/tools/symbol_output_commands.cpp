// symbol-dxf and symbol-print: the symbol editor's DXF export and print
// commands run on a symbol library without a window. What the dialogs
// would ask comes from the command line; the export writes the symbols'
// images, the print their images with the data sheets, on the platform's
// printer into a PDF file.
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/dialogs/print_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/tools/schtool_commands.h"

namespace {

constexpr long kZoomMinimum = 10;
constexpr long kZoomMaximum = 1000;

// The entries of library chosen by names (every entry without names), one
// flag per index entry: false after reporting a name no entry answers.
bool ChooseEntries(CSymbolLibrary* library, const std::vector<std::string>& names, std::vector<std::int32_t>* flags) {
  flags->clear();
  CLibIndex* index = library->GetIndex();
  if (!index) return names.empty();
  std::vector<bool> found(names.size(), false);
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e; e = index->GetNext(&pos)) {
    bool chosen = names.empty();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (e->Answers(names[i].c_str())) chosen = found[i] = true;
    flags->push_back(chosen ? 1 : 0);
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!found[i]) {
      SchToolFail(3220, names[i]);
      return false;
    }
  return true;
}

// The commands' questions answered from the command line.
class ToolUi : public CSymCommandUi {
 public:
  int ChooseSymbols(CSymbolLibrary*, CSymExportContents* contents, int* only,
                    std::vector<std::int32_t>* chosen) override {
    contents->image = 1;
    *only = 0;
    *chosen = flags;
    return 1;
  }
  int ChooseFile(const char*, unsigned, const char*, const char*, std::string* path) override {
    *path = out;
    return 1;
  }
  int ChoosePrint(CSymbolLibrary*, CPrintSymbolsRecord* record) override {
    record->currentOnly = 0;
    record->scaling = fit ? 1 : 2;
    if (!fit) record->zoomText = zoom;
    record->symbols.assign((flags.size() + 7) / 8, 0);
    for (std::size_t n = 0; n < flags.size(); ++n)
      if (flags[n]) record->symbols[n / 8] |= static_cast<unsigned char>(1u << (n % 8));
    return 1;
  }
  const char* PrintOutputFile() override { return out.c_str(); }
  void ShowStatus(const char*) override {}

  std::vector<std::int32_t> flags;
  std::string out;
  bool fit = true;
  std::string zoom;
};

// The library read into a context of no window, which borrows it.
struct ToolContext {
  CSymbolLibrary library;
  CSymEditContext context{nullptr};
  ToolContext() { context.ownsLibraries = false; }
  ~ToolContext() { context.symbolLibrary = nullptr; }
  int Read(const std::string& path) {
    if (int rc = library.Read(CPathName(path.c_str()))) return rc;
    context.symbolLibrary = &library;
    std::snprintf(context.symbolLibraryPath, sizeof context.symbolLibraryPath, "%s", path.c_str());
    return 0;
  }
};

}  // namespace

int RunSymbolDxf(const SchToolArgs& args) {
  if (args.size() < 2) {
    std::fputs("usage: kstv-schtool symbol-dxf <library> <out.dxf> [names]\n", stderr);
    return 1;
  }
  ToolContext tool;
  if (int rc = tool.Read(args[0])) return SchToolFail(rc, args[0]);
  ToolUi ui;
  ui.out = args[1];
  if (!ChooseEntries(&tool.library, SchToolArgs(args.begin() + 2, args.end()), &ui.flags)) return 2;
  CSymCommandUi* previous = SetSymCommandUi(&ui);
  CSymEditCommands commands;
  const bool written = commands.ExportDxf(&tool.context);
  SetSymCommandUi(previous);
  if (!written) std::fprintf(stderr, "kstv-schtool: nothing exported to %s\n", args[1].c_str());
  return written ? 0 : 2;
}

int RunSymbolPrint(const SchToolArgs& args) {
  long zoom = 0;
  const bool fit = args.size() >= 3 && args[2] == "fit";
  if (args.size() < 3 || (!fit && !ReadWholeNumber(args[2].c_str(), kZoomMinimum, kZoomMaximum, &zoom))) {
    std::fputs("usage: kstv-schtool symbol-print <library> <out.pdf> fit|<zoom> [names]\n"
               "  zoom: a whole number from 10 to 1000 (percent)\n",
               stderr);
    return 1;
  }
  ToolContext tool;
  if (int rc = tool.Read(args[0])) return SchToolFail(rc, args[0]);
  ToolUi ui;
  ui.out = args[1];
  ui.fit = fit;
  ui.zoom = std::to_string(zoom);
  if (!ChooseEntries(&tool.library, SchToolArgs(args.begin() + 3, args.end()), &ui.flags)) return 2;
  CSymCommandUi* previous = SetSymCommandUi(&ui);
  CSymEditCommands commands;
  commands.Print(&tool.context);
  SetSymCommandUi(previous);
  const bool printed = PathIsFile(args[1].c_str());
  if (!printed) std::fprintf(stderr, "kstv-schtool: nothing printed to %s\n", args[1].c_str());
  return printed ? 0 : 2;
}
