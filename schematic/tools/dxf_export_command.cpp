// dxf <design> <pages|area> <out.dxf>: the drawing export of the editor run
// on a design file without a window. The export dialog's choice comes from
// the command line; the design loads the pages from its file's blocks.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/window/window.h"
#include "schematic/commands/export_dxf.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/sheets/page.h"
#include "schematic/tools/schtool_commands.h"

namespace {

// The export's editor: the dialog answers what the command line chose, the
// file chooser the output path; warnings go to standard error.
class ToolExportUi : public CDxfExportUi {
 public:
  bool area = false;
  std::vector<int> flags;  // one per page when not area
  std::string out;
  // Holds the code of the latest page load that failed, 0 when none did, so that a failed export
  // can be reported by its cause.
  int failedLoad = 0;

  int RunDialog(const char*, CDialogRecord* dialogRecord) override {
    auto* record = static_cast<CDxfExportRecord*>(dialogRecord);
    record->areaOnly = area;
    if (!area) {
      // Padding with 0 gives the record one flag for each page it came with, and pages beyond the
      // parsed flags stay unselected. With an area the record's own flags are left alone.
      flags.resize(record->pageFlags.size(), 0);
      record->pageFlags = flags;
    }
    return IDOK;
  }
  int ChooseFile(const char*, unsigned, const char*, const char*, unsigned, std::string* path) override {
    *path = out;
    return 1;
  }
  void Warn(int id, const char* text) override { std::fprintf(stderr, "kstv-schtool: warning %d: %s\n", id, text); }
  void Prompt(const char*) override {}
  int SetCursorShape(int) override { return 0; }
  // Loads through the base class and only notes a failure on the way. ExportDxf's result does not
  // carry the load code, so RunDxfExport reads it from failedLoad afterwards.
  int GetPage(CSchematic* design, int number, CSchPage** page, int* loadedNow) override {
    const int rc = CDxfExportUi::GetPage(design, number, page, loadedNow);
    if (rc != 0) failedLoad = rc;
    return rc;
  }
};

}  // namespace

// Page n sets flag n - 1: "1,3" with four pages gives 1,0,1,0, and a repeated number changes
// nothing. After false the flags may be partly set.
bool SchToolParsePages(const std::string& text, int pageCount, std::vector<int>* flags) {
  flags->assign(pageCount, 0);
  if (text == "all") {
    flags->assign(pageCount, 1);
    return pageCount > 0;
  }
  size_t start = 0;
  // The <= lets the empty item after a trailing comma be seen: "1," comes round with start 2,
  // equal to the size, and is refused, as is an empty text.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    const long page = std::strtol(item.c_str(), &end, 10);
    // A number too large for long comes back from strtol as its limit, so the range test refuses
    // it too.
    if (item.empty() || *end != '\0' || page < 1 || page > pageCount) return false;
    (*flags)[page - 1] = 1;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

namespace {

// "P:left,top,right,bottom".
bool ParseArea(const std::string& text, int* page, CSchRect* area) {
  int l = 0, t = 0, r = 0, b = 0, p = 0, used = 0;
  // %n is not counted in the result, so a full match is 5. It stores the characters read:
  // "2:0,0,100,50" gives 12, and any text after it makes the size differ.
  if (std::sscanf(text.c_str(), "%d:%d,%d,%d,%d%n", &p, &l, &t, &r, &b, &used) != 5) return false;
  if (static_cast<size_t>(used) != text.size()) return false;
  *page = p;
  *area = CSchRect(l, t, r, b);
  return true;
}

}  // namespace

namespace {
int Usage() {
  std::fputs("usage: kstv-schtool dxf <design> <pages|area> <out.dxf>\n"
             "  pages: all, or page numbers such as 1,3; area: page:left,top,right,bottom\n",
             stderr);
  return 1;
}
}  // namespace

int RunDxfExport(const SchToolArgs& args) {
  if (args.size() != 3) return Usage();
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  design.libraries.SetFiles(&files);
  const int read = design.Read(CPathName(args[0].c_str()));
  // A library that is not found does not stop the export.
  if (read != 0 && read != kLibraryNotFound) return SchToolFail(read, args[0]);
  CSchematic* schematic = &design.Design();
  const int pageCount = schematic->pageIndex.GetCount();

  ToolExportUi ui;
  ui.out = args[2];
  CDxfExportContext context;
  context.design = schematic;
  int areaPage = 0;
  // A page list never holds a colon, so one colon is enough to choose the area form.
  if (args[1].find(':') != std::string::npos) {
    if (!ParseArea(args[1], &areaPage, &context.area)) return Usage();
    ui.area = true;
    int loadedNow = 0;
    if (int rc = ui.GetPage(schematic, areaPage, &context.page, &loadedNow)) return SchToolFail(rc, args[1]);
    context.pageNumber = areaPage;
    context.hasArea = true;
  } else if (!SchToolParsePages(args[1], pageCount, &ui.flags)) {
    return Usage();
  }

  const int exported = ExportDxf(&ui, &context);
  // The area's page was loaded here, before the export, so it is let go whether the export
  // succeeded or not.
  if (ui.area) ui.UnloadPage(schematic, areaPage);
  if (exported != 1) return ui.failedLoad != 0 ? SchToolFail(ui.failedLoad, args[0]) : 2;
  return 0;
}
