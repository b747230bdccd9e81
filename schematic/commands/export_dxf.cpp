// The DXF export command: the page dialog, the file name and its checks, the
// measuring and drawing passes over the chosen pages, the area export.
#include "schematic/commands/export_dxf.h"

#include <strings.h>

#include <cstdio>
#include <memory>

#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/page_index.h"
#include "schematic/render/dxf_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {

constexpr unsigned kExporting = 29178;
constexpr unsigned kExportingPage = 29180;
constexpr unsigned kDxfExtension = 29317;
constexpr unsigned kDxfFilter = 29318;

// The string-table text of id.
std::string Text(unsigned id) {
  char text[256] = "";
  AppLoadText(id, text, sizeof text);
  return text;
}

// The text of a file error code (801, 803, 805, 809 ...).
const char* FileErrorText(int code) {
  for (std::size_t i = 0; i < kFileCodeStringCount; ++i) {
    if (static_cast<int>(kFileCodeStrings[i].id) == code) return kFileCodeStrings[i].text;
  }
  return "";
}

// The extension after the last dot of the name part, "" without one.
std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

// A page's extent in drawing units and its units letter.
void PageExtent(const CSchPage* page, int* width, int* height, int* units) {
  page->GetDrawingSize(width, height);
  *units = page->GetUnits();
}

// Page read errors after which the page is there all the same: placeholder
// symbols (2839) and a dropped junction (2809).
bool PageUsable(int code) { return code == 0 || code == 2839 || code == 2809; }

}  // namespace

int CDxfExportUi::GetPage(CSchematic* design, int number, CSchPage** page, int* loadedNow) {
  *page = nullptr;
  *loadedNow = 0;
  CSchPage* before = nullptr;
  if (int rc = design->FindLoadedPage(number, &before)) return rc;
  CSchPage* got = nullptr;
  const int rc = design->GetPage(number, &got, 0);
  if (!PageUsable(rc) || got == nullptr) {
    if (before == nullptr) design->UnloadPage(number);
    return rc != 0 ? rc : kDxfPageLoadFailed;
  }
  *loadedNow = before == nullptr ? 1 : 0;
  *page = got;
  return 0;
}

void CDxfExportUi::UnloadPage(CSchematic* design, int number) { design->UnloadPage(number); }

int ExportDxfPages(CDxfExportUi* ui, const CDxfExportContext* context, CDxfDevice* device,
                   const std::vector<int>& pageFlags, int pageCount) {
  CSchematic* design = context->design;
  std::vector<int> loadedHere;
  auto flagged = [&](int i) { return i >= 1 && i <= static_cast<int>(pageFlags.size()) && pageFlags[i - 1]; };
  auto page = [&](int i) -> CSchPage* {
    CSchPage* p = nullptr;
    int loadedNow = 0;
    if (ui->GetPage(design, i, &p, &loadedNow) != 0) return nullptr;
    if (loadedNow) loadedHere.push_back(i);
    return p;
  };
  auto unload = [&](int i) {
    for (int& loaded : loadedHere) {
      if (loaded == i) {
        ui->UnloadPage(design, i);
        loaded = 0;
      }
    }
  };
  // Measuring pass: the widest page and the sum of the heights, each with
  // its border margins when the border is shown.
  int widest = 0;
  long long total = 0;
  for (int i = pageCount; i >= 1; --i) {
    if (!flagged(i)) continue;
    CSchPage* p = page(i);
    if (p == nullptr) {
      ui->Warn(kDxfPageLoadFailed, Text(kDxfPageLoadFailed).c_str());
      for (int loaded : loadedHere) unload(loaded);
      return kDxfPageLoadFailed;
    }
    int w = 0, h = 0, units = 'i', hm = 0, vm = 0;
    PageExtent(p, &w, &h, &units);
    p->GetBorderMargins(&hm, &vm);
    w += 2 * hm;
    h += 2 * vm;
    if (w > widest) widest = w;
    total += h;
  }
  CSchRect limits(0, 0, widest, static_cast<int>(total));
  device->BeginDocument(0, &limits, nullptr);

  // Drawing pass, in the same order.
  int result = 1;
  int firstUnits = 0;
  const std::string pagePrompt = Text(kExportingPage);
  for (int i = pageCount; i >= 1; --i) {
    if (!flagged(i)) continue;
    CSchPage* p = page(i);
    if (p == nullptr) continue;
    char prompt[300];
    std::snprintf(prompt, sizeof prompt, pagePrompt.c_str(), i);
    ui->Prompt(prompt);
    device->BeginPage();
    int w = 0, h = 0, units = 'i';
    PageExtent(p, &w, &h, &units);
    const CSchPoint origin(0, 0), corner(w, h);
    device->SetPageRect(&origin, &corner);
    if (firstUnits == 0) {
      firstUnits = units;
    } else if (units != firstUnits) {
      result = kDxfMixedUnits;
    }
    p->PrepareDevice();
    p->Draw(nullptr);
    device->EndPage(i == 1);
    // A page loaded for the export goes again once drawn.
    unload(i);
  }
  device->EndDocument(0, 0);
  if (result == kDxfMixedUnits) ui->Warn(kDxfMixedUnits, Text(kDxfMixedUnits).c_str());
  return result;
}

int ExportDxfArea(CDxfExportUi*, const CDxfExportContext* context, CDxfDevice* device) {
  if (!context->hasArea || context->page == nullptr) return 1;
  CSchRect area = context->area;
  area.Normalize();
  device->BeginDocument(0, &area, nullptr);
  const CSchPoint origin(area.left, area.top), corner(area.right, area.bottom);
  device->SetPageRect(&origin, &corner);
  device->SetClipRect(&area);
  // Only what meets the area is drawn; the device clips it to the area.
  context->page->Draw(nullptr, &area);
  device->EndDocument(0, 0);
  return 1;
}

int ExportDxf(CDxfExportUi* ui, const CDxfExportContext* context) {
  if (context == nullptr || ui == nullptr || context->design == nullptr) return 0;
  CSchematic* design = context->design;
  const int pageCount = design->pageIndex.GetCount();
  const std::string complete = Text(kDxfExportComplete);

  CDxfExportRecord record;
  record.design = design;
  record.currentPage = context->pageNumber;
  record.areaAvailable = context->hasArea;
  record.areaOnly = context->hasArea;
  record.pageFlags.assign(pageCount, 0);
  if (!context->hasArea && pageCount > 0) record.pageFlags[0] = 1;
  if (ui->RunDialog("DLGSCHEXPORT", &record) != 1) {
    ui->Prompt(complete.c_str());
    return 0;
  }
  const bool areaOnly = record.areaOnly && context->hasArea;
  record.pageFlags.resize(pageCount, 0);

  const CString& designPath = design->GetPathName().GetFullPath();
  const std::string proposed =
      designPath.IsEmpty() ? std::string() : std::string(static_cast<const char*>(PathGetBaseName(designPath)));
  std::string extension = Text(kDxfExtension);
  if (extension.empty()) extension = ".dxf";
  std::string path;
  if (!ui->ChooseFile("Export File Specification", kDxfFilter, extension.c_str(),
                      proposed.empty() ? nullptr : proposed.c_str(), 0x20, &path)) {
    ui->Prompt(complete.c_str());
    return 0;
  }
  if (path.empty() || strcasecmp(Extension(path).c_str(), "dxf") != 0) {
    ui->Warn(kDxfBadName, Text(kDxfBadName).c_str());
    return 0;
  }
  // Written beside the file, which it replaces only when complete: an
  // export that fails leaves the file as it was.
  std::unique_ptr<CManagedFile> file;
  if (OpenReplacementFile(path.c_str(), "w", &file) != 0) {
    ui->Warn(kDxfCannotOpen, (std::string(FileErrorText(kDxfCannotOpen)) + path).c_str());
    return 0;
  }

  ui->Prompt(Text(kExporting).c_str());
  int result = 0;
  int writeError = 0;
  {
    CDxfDevice device(file.get(), 0.01);
    COutputDevice* previous = SetCurrentOutputDevice(&device);
    const int previousCursor = ui->SetCursorShape(1);
    result = areaOnly ? ExportDxfArea(ui, context, &device)
                      : ExportDxfPages(ui, context, &device, record.pageFlags, pageCount);
    writeError = device.GetWriteError();
    SetCurrentOutputDevice(previous);
    ui->SetCursorShape(previousCursor);
  }
  // A file that could not be completed is not left behind half written.
  if (writeError != 0 || result == kDxfPageLoadFailed) {
    DiscardReplacementFile(&file);
  } else if ((writeError = CommitReplacementFile(&file, path.c_str())) == FILE_ERR_CANNOT_OPEN) {
    ui->Warn(kDxfCannotOpen, (std::string(FileErrorText(kDxfCannotOpen)) + path).c_str());
    return 0;
  }
  if (writeError != 0 || result == kDxfPageLoadFailed) {
    if (writeError != 0) ui->Warn(writeError, FileErrorText(writeError));
    return 0;
  }
  ui->Prompt(complete.c_str());
  return 1;
}
