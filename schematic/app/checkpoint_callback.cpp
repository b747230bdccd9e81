// The checkpoint dialog's questions to the editor and the command's enable
// rule. While the dialog runs (checkpoint_command.cpp) it asks the editor,
// through the callback, to open, query, close and save the design and for
// two settings; the design is looked up by its file name each time, since
// the dialog may have closed and reopened it.
#include <cstdio>
#include <string>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "orvath/ravemund/checkpoint_dialog.h"  // the operation codes
#include "platform/kernel/namespace.h"
#include "platform/framework/cmdtarget.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/design/schematic_list.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The room of the callback's out buffer, the terminator included.
constexpr int kOutRoom = 1024;

CSchematic* FindDesign(const char* path) {
  return path && *path ? GetSchematicList()->FindByName(path, nullptr) : nullptr;
}

// The file a design path names: ".sch" added when it has no extension.
std::string WithDesignExtension(const char* path) {
  std::string file = path;
  if (PathGetExt(path).IsEmpty()) file += ".sch";
  return file;
}

void CopyOut(const char* text, char* out) {
  if (out) std::snprintf(out, kOutRoom, "%s", text ? text : "");
}

}  // namespace

bool CDrevnaApp::CanCheckpoint() {
  CEditWindow* window = GetActiveEditWindow();
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  CSchematic* design = context ? context->shownSchematic : nullptr;
  return DesignHasFileName(design);
}

void CDrevnaApp::OnUpdateCheckpoint(CCmdUI* ui) {
  if (ui) ui->Enable(CanCheckpoint() ? TRUE : FALSE);
}

int CDrevnaApp::CheckpointCallback(const char* path, int operation, char* out) {
  CDrevnaApp* app = Get();
  switch (operation) {
    case CheckPointHostOpen: {
      if (!app) return 2;
      if (CSchematic* design = FindDesign(path)) {
        if (CEditWindow* window = app->FindEditWindow(design, nullptr)) app->ActivateEditWindow(window);
        return 0;
      }
      // A missing file is not made anew: opening would create it empty.
      if (!path || !*path || !PathIsFile(WithDesignExtension(path).c_str()) || !app->OpenDesignInNewWindow(path))
        return 2;
      return FindDesign(path) ? 0 : 2;
    }
    case CheckPointHostState: {
      CSchematic* design = FindDesign(path);
      if (!design) return 0;
      return design->NeedsSave() || (app && app->FindChangedContext(design)) ? 3 : 1;
    }
    case CheckPointHostClose: {
      CSchematic* design = FindDesign(path);
      if (design && app) {
        // The document's own close does not ask: unsaved changes get their
        // question here, and Cancel keeps the design open.
        if (!app->ConfirmCloseDesign(design)) return 4;
        app->CloseDesignDocument(app->FindEditWindow(design, nullptr), design);
        if (FindDesign(path)) return 4;
      }
      // The dialog goes on to delete or replace the checkpoint's folder,
      // which may be the current directory: step out of it.
      SetCurrentDirectory("..");
      return 0;
    }
    case CheckPointHostSave: {
      CSchematic* design = FindDesign(path);
      CEditWindow* window = design && app ? app->FindEditWindow(design, nullptr) : nullptr;
      if (!window) return 0;
      return app->SaveDesign(window, design, nullptr, 0) != 0 ? 5 : 0;
    }
    case CheckPointHostTextEditor: {
      if (!out) return 0;
      char value[kOutRoom] = "";
      const std::string section = DialogText(IDS_DREVNA_REGISTRY_KEY);
      const std::string key = DialogText(IDS_DREVNA_TEXT_EDITOR_KEY);
      CSettingRegistry::Get().GetSuiteIniString(section.c_str(), key.c_str(), value, kOutRoom, 0);
      CopyOut(value, out);
      return 0;
    }
    case CheckPointHostSettingsFile:
      if (app) CopyOut(app->GetIniFile(), out);
      return 0;
    default:
      return 0;
  }
}
