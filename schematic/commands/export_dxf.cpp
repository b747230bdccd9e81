// The DXF export command: the page dialog, the file name and its checks, the
// measuring and drawing passes over the chosen pages, the area export.
#include "schematic/commands/export_dxf.h"

#include <cstdio>
#include <memory>
#include <strings.h>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/dxf_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/page_border.h"

namespace {

const char kExportComplete[] = "Export complete.";
const char kBadName[] = "Export file name specified is not legal for the intended application. ";
const char kCannotOpen[] = "Cannot open file: ";
const char kPageLoadFailed[] = "Could not load page for display/print/export";
const char kMixedUnits[] = "Warning: mixed page modes (English/Metric).  Results will be unpredictable. ";

// The text of a file error code (801, 803, 809 ...).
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

}  // namespace

int ExportDxfPages(CDxfExportUi* ui, const CDxfExportContext* context, CDxfDevice* device,
                   const std::vector<int>& pageFlags, int pageCount) {
  CSchematic* design = context->design;
  std::vector<int> loadedHere;
  auto flagged = [&](int i) { return i >= 1 && i <= static_cast<int>(pageFlags.size()) && pageFlags[i - 1]; };
  auto unloadAll = [&]() {
    for (int i : loadedHere) {
      if (i != 0) design->UnloadPage(i);
    }
  };
  // Measuring pass.
  int widest = 0;
  long long total = 0;
  for (int i = pageCount; i >= 1; --i) {
    if (!flagged(i)) continue;
    CSchPage* page = nullptr;
    if (design->FindLoadedPage(i, &page) != 0 || page == nullptr) {
      if (design->GetPage(i, &page, 0) != 0 || page == nullptr) {
        ui->Warn(kDxfPageLoadFailed, kPageLoadFailed);
        unloadAll();
        return kDxfPageLoadFailed;
      }
      loadedHere.push_back(i);
    }
    int w = 0, h = 0, letter = 0, units = 0, hm = 0, vm = 0;
    PageExtent(page, &w, &h, &letter, &units, &hm, &vm);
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
  for (int i = pageCount; i >= 1; --i) {
    if (!flagged(i)) continue;
    CSchPage* page = nullptr;
    design->FindLoadedPage(i, &page);
    if (page == nullptr) continue;
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Exporting page %d", i);
    ui->Prompt(prompt);
    device->BeginPage();
    int w = 0, h = 0, letter = 0, units = 0, hm = 0, vm = 0;
    PageExtent(page, &w, &h, &letter, &units, &hm, &vm);
    const CSchPoint origin(0, 0), corner(w, h);
    device->SetPageRect(&origin, &corner);
    if (firstUnits == 0) {
      firstUnits = units;
    } else if (units != firstUnits) {
      result = kDxfMixedUnits;
    }
    ui->DrawPage(page, device, nullptr);
    device->EndPage(i == 1);
    // A page loaded for the export goes again once drawn.
    for (int& loaded : loadedHere) {
      if (loaded == i) {
        design->UnloadPage(i);
        loaded = 0;
      }
    }
  }
  device->EndDocument(0, 0);
  if (result == kDxfMixedUnits) ui->Warn(kDxfMixedUnits, kMixedUnits);
  return result;
}

int ExportDxfArea(CDxfExportUi* ui, const CDxfExportContext* context, CDxfDevice* device) {
  if (!context->hasArea) return 1;
  CSchRect area = context->area;
  area.Normalize();
  device->BeginDocument(0, &area, nullptr);
  const CSchPoint origin(area.left, area.top), corner(area.right, area.bottom);
  device->SetPageRect(&origin, &corner);
  device->SetClipRect(&area);
  ui->DrawPage(context->page, device, &area);
  device->EndDocument(0, 0);
  return 1;
}

int ExportDxf(CDxfExportUi* ui, const CDxfExportContext* context) {
  if (context == nullptr || ui == nullptr || context->design == nullptr) return 0;
  CSchematic* design = context->design;
  const int pageCount = design->GetPageCount();

  CDxfExportRecord record;
  for (int i = 1; i <= pageCount; ++i) record.pageNames.push_back("Page " + std::to_string(i));
  record.areaAvailable = context->hasArea;
  record.areaOnly = context->hasArea;
  record.pageFlags.assign(pageCount, 0);
  if (!context->hasArea && pageCount > 0) record.pageFlags[0] = 1;
  if (!ui->RunDialog("DLGSCHEXPORT", &record)) {
    ui->Prompt(kExportComplete);
    return 0;
  }
  const bool areaOnly = record.areaOnly && context->hasArea;
  record.pageFlags.resize(pageCount, 0);

  const char* designPath = design->GetPathName();
  const std::string proposed =
      designPath && *designPath ? std::string(static_cast<const char*>(PathGetBaseName(designPath))) : std::string();
  std::string path;
  if (!ui->ChooseFile("Export File Specification", "AutoCAD Files (*.dxf)|*.dxf|", ".dxf",
                      proposed.empty() ? nullptr : proposed.c_str(), 0x20, &path)) {
    ui->Prompt(kExportComplete);
    return 0;
  }
  if (path.empty() || strcasecmp(Extension(path).c_str(), "dxf") != 0) {
    ui->Warn(kDxfBadName, kBadName);
    return 0;
  }
  int code = 0;
  auto file = std::make_unique<CManagedFile>(CPathName(path.c_str()), "w", &code);
  if (code != 0 || file->m_access == MF_ACCESS_OPEN_FAILED) {
    ui->Warn(kDxfCannotOpen, (std::string(kCannotOpen) + path).c_str());
    return 0;
  }

  ui->Prompt("Exporting...");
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
  if (writeError == 0) writeError = file->Flush();
  // A file that could not be completed is not left behind half written.
  if (writeError != 0 || result == kDxfPageLoadFailed) {
    file->Close();
    file.reset();
    DeleteFile(path.c_str());
    if (writeError != 0) ui->Warn(writeError, FileErrorText(writeError));
    return 0;
  }
  ui->Prompt(kExportComplete);
  file->Close();
  return 1;
}
