// The "&Export..." view command: pages of the open design, or the selected
// area of the current page, written to a DXF file through a CDxfDevice made
// the current output device while the pages draw themselves.
//
// The command reaches the editor around it (the export dialog, the file
// chooser, warning boxes, the prompt line, the cursor and the design's page
// loading) through CDxfExportUi, so that the program and the tests each
// supply their own.
#pragma once

#include <string>
#include <vector>

#include "common/command_dialogs.h"
#include "schematic/commands/page_command_context.h"
#include "schematic/objects/geometry.h"

class CSchematic;
class CSchPage;
class CDxfDevice;

// What the command needs of the view's page edit context.
using CDxfExportContext = CPageCommandContext;

// The record of the export dialog ("DLGSCHEXPORT"). In: the design (the
// dialog lists its pages), the current page and whether a selected area
// exists, with the choice the dialog opens with: the area when there is one,
// else the first page. Out: the "Selected Area Only" box and one flag per
// page, page 1 first.
struct CDxfExportRecord : CDialogRecord {
  CSchematic* design = nullptr;
  int currentPage = 1;
  bool areaAvailable = false;
  bool areaOnly = false;
  std::vector<int> pageFlags;
};

class CDxfExportUi : public CCommandDialogs {
 public:
  // The file selection dialog with the filter of string filterId and the
  // dialog's flags word: 1 with the chosen path, 0 when cancelled.
  virtual int ChooseFile(const char* title, unsigned filterId, const char* defaultExtension,
                         const char* proposedName, unsigned flags, std::string* path) = 0;
  // A warning box with the string id's text followed by more.
  virtual void Warn(int id, const char* text) = 0;
  // The prompt line of the view's edit window.
  virtual void Prompt(const char* text) = 0;
  // The cursor shape by index; answers the previous one.
  virtual int SetCursorShape(int shape) = 0;
  // Page number of the design: 0 and the page, loaded now when it was not
  // (*loadedNow then 1), or the loading error. By default the design's own
  // loading, after which a page with placeholder symbols (2839) or a
  // dropped junction (2809) is there all the same; a page that failed is
  // not left loaded.
  virtual int GetPage(CSchematic* design, int number, CSchPage** page, int* loadedNow);
  // Unloads a page GetPage loaded.
  virtual void UnloadPage(CSchematic* design, int number);
};

// Message ids of the export.
constexpr int kDxfMixedUnits = 2661;
constexpr int kDxfBadName = 2662;
constexpr int kDxfPageLoadFailed = 2663;
constexpr int kDxfCannotOpen = 805;
constexpr int kDxfExportComplete = 29179;

// The command: 1 after a complete export, 0 when nothing was written or the
// file could not be completed (the partial file is then deleted).
int ExportDxf(CDxfExportUi* ui, const CDxfExportContext* context);
// Draws the flagged pages (highest number first): 1, 2661 when inch and
// metric pages were mixed, or 2663 when a page could not be loaded.
int ExportDxfPages(CDxfExportUi* ui, const CDxfExportContext* context, CDxfDevice* device,
                   const std::vector<int>& pageFlags, int pageCount);
// Draws the context's selected area: 1.
int ExportDxfArea(CDxfExportUi* ui, const CDxfExportContext* context, CDxfDevice* device);
