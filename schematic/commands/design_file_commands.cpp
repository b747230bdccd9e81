// The design-file operations of the schematic command object besides Save
// and Save As: a schematic file opened into a window, the close of a design
// with its hierarchy, and the default name of a new design.
#include <string>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kNoDirectory = 821;          // "Directory in path does not exist: "
constexpr int kCannotOpenDesign = 2647;    // "Unable to open schematic: "
constexpr const char* kAutosaveExt = ".scv";  // the design's autosave copy

}  // namespace

int CSchematicCommands::OpenSchematicFile(CEditWindow* window, CPageEditContext* context, const char* path,
                                          CEditWindow* target) {
  if (!path || !*path) return -1;
  // The file the open reads: the name made full, ".sch" when it has no
  // extension (as the window's open makes it).
  std::string file = static_cast<const char*>(CPathName(path).GetFullPath());
  if (PathGetExt(CString(file.c_str())).IsEmpty()) {
    char ext[16] = "";
    LoadString(nullptr, IDS_DREVNA_DESIGN_EXTENSION, ext, sizeof ext);
    file += ext;
  }
  const CString directory = PathGetDriveDir(file.c_str());
  if (!directory.IsEmpty() && !PathIsDirectory(directory)) {
    // The file layer's text, which the program's own tables need not give.
    EnsureFileCodeTexts();
    MsgBoxWarningId(kNoDirectory, path);
    return kNoDirectory;
  }
  // A design whose file is gone but whose autosave copy is there opens:
  // the open offers the copy in its place.
  CString copy(file.c_str());
  PathChangeExt(copy, kAutosaveExt);
  if (!PathIsFile(file.c_str()) && !PathIsFile(copy)) {
    MsgBoxWarningId(kCannotOpenDesign, path);
    return kCannotOpenDesign;
  }
  CEditWindow* into = target ? target : window;
  if (!into) return 0;
  const int result = into->OpenSchematicView(context, path, nullptr, nullptr);
  if (result == 0) CheckLayoutBackAnnotation(into->GetPageContext());
  return result;
}

int CSchematicCommands::CloseHierarchy(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  if (design->IsTopLevel() && GetSchematicList()->CollectChildren(design, nullptr) > 0 &&
      MsgBoxYesNoId(kDrevnaCloseHierarchyQuestion, IDS_DREVNA_CAPTION, nullptr, 0) != MSGBOX_YES)
    return 0;
  app->CloseDesignDocument(context->window, design);
  return 0;
}

int CSchematicCommands::RefreshDesignTitle(CPageEditContext* context) {
  if (context) RaiseUntitledDesignCount();
  CDrevnaApp* app = CDrevnaApp::Get();
  CEditWindow* window = app ? app->GetActiveEditWindow() : nullptr;
  // The name is given to the design's client of the message viewer: made
  // only while the viewer can be reached.
  if (!window || !app->GetViewerClient()) return 0;
  return window->NameNewDesign();
}
