// The "&Export..." view command: pages of the open design, or the selected
// area of the current page, written to a DXF file through a CDxfDevice made
// the current output device while the pages draw themselves.
//
// The command reaches the editor around it (its dialogs, warning boxes,
// prompt line, cursor and the pages' own drawing) through CDxfExportUi, so
// that the program and the tests each supply their own.
#pragma once

#include <string>
#include <vector>

#include "schematic/objects/geometry.h"

class CSchematic;
class CSchPage;
class COutputDevice;
class CDxfDevice;

// What the command needs of the view's page edit context.
struct CDxfExportContext {
  CSchematic* design = nullptr;
  CSchPage* page = nullptr;  // the context's current page
  int pageNumber = 1;
  bool hasArea = false;      // the selection holds a selected area
  CSchRect area;
};

// The export dialog's record: in, the pages and whether the area box may be
// used; out, the pages chosen (one flag per page, page 1 first) or the area.
struct CDxfExportRecord {
  std::vector<std::string> pageNames;
  bool areaAvailable = false;
  bool areaOnly = false;        // "Selected Area Only"
  std::vector<int> pageFlags;   // one per page
};

class CDxfExportUi {
 public:
  virtual ~CDxfExportUi() = default;
  // Runs a dialog by template name on the record: 1 OK, 0 cancelled.
  virtual int RunDialog(const char* templateName, CDxfExportRecord* record) = 0;
  // The file selection dialog; 1 with the chosen path, 0 when cancelled.
  virtual int ChooseFile(const char* title, const char* filter, const char* defaultExtension,
                         const char* proposedName, unsigned flags, std::string* path) = 0;
  // A warning box with the string id's text.
  virtual void Warn(int id, const char* text) = 0;
  // The prompt line of the view's edit window.
  virtual void Prompt(const char* text) = 0;
  // The cursor shape by index; answers the previous one.
  virtual int SetCursorShape(int shape) = 0;
  // The page prepares the device (units; the border margins as drawing
  // origin when the border is shown) and draws its objects; with an area,
  // only the objects within it.
  virtual void DrawPage(CSchPage* page, COutputDevice* device, const CSchRect* area) = 0;
};

// Message ids and texts of the export.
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
