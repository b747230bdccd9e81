// The schematic command object: the command bracket, File > Save and Save
// As over the application's design saving, and the operations that the
// editor's command families fill in.
#include "schematic/commands/schematic_commands.h"

#include <strings.h>

#include <string>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/flow/bias_display_options.h"
#include "schematic/render/cursor_set.h"
#include "schematic/view/zoom_commands.h"

namespace {

// The edit window a context belongs to.
CEditWindow* WindowOf(CPageEditContext* context) { return context ? context->window : nullptr; }

constexpr int kCannotOpenFile = 2808;  // "Cannot open file: "

// The untitled design's placeholder path (a bare extension) is no name.
bool HasFileName(CSchematic* design) { return CDrevnaApp::DesignHasFileName(design); }

}  // namespace

CSchematicCommands::CSchematicCommands(HMENU menu) : m_menu(menu) {}

void CSchematicCommands::BeginCommand(CEditWindow* window, CPageEditContext* context, int cancel) {
  m_bracket.Begin(window, context, cancel);
}

void CSchematicCommands::EndCommand(CEditWindow* window, CPageEditContext* context, int repeatable, int commandId) {
  m_bracket.End(window, context, repeatable, commandId);
}

int CSchematicCommands::OnSave(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  if (!HasFileName(design)) return OnSaveAs(context);
  CWaitShape wait;
  const int result = app->SaveDesign(WindowOf(context), design, nullptr, 0);
  if (result != 0 && result != kDrevnaCancelled)
    MsgBoxWarningId(static_cast<UINT>(result), design->GetPathName().GetFullPath());
  return result;
}

int CSchematicCommands::OnSaveAs(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  const std::string old = CDrevnaApp::DesignFileName(design);
  std::string name;
  if (!app->AskDesignFileName(design, &name)) return kDrevnaCancelled;
  // Names the design holds relative to itself are then found beside it.
  const std::string directory = static_cast<const char*>(PathGetDriveDir(name.c_str()));
  if (!directory.empty()) SetCurrentDirectory(directory.c_str());
  CWaitShape wait;
  const int result = app->SaveDesign(WindowOf(context), design, name.c_str(), 0);
  CSchematicList* designs = GetSchematicList();
  if (result == 0) {
    app->SetDesignDocumentPath(design);
    // The design left its old file; a name differing only in case is the
    // same file, still in use.
    if (designs && !old.empty() && strcasecmp(old.c_str(), name.c_str()) != 0) designs->ReleaseFile(old.c_str());
  } else if (result != kDrevnaCancelled) {
    MsgBoxWarningId(static_cast<UINT>(result), name.c_str());
    if (result == kCannotOpenFile && designs) designs->ReleaseFile(name.c_str());
  }
  return result;
}

// The toolbar's zoom buttons (mode 1) zoom at once; the menu's wait for a
// point unless the command repeats.
int CSchematicCommands::OnZoomIn(CPageEditContext* context, int mode, int repeat) {
  return ZoomInOut(context, true, mode ? 1 : repeat, repeat);
}
int CSchematicCommands::OnZoomOut(CPageEditContext* context, int mode, int repeat) {
  return ZoomInOut(context, false, mode ? 1 : repeat, repeat);
}
int CSchematicCommands::OnZoomFit(CPageEditContext* context) {
  FitView(context, 0);
  return 0;
}
int CSchematicCommands::OnZoomArea(CPageEditContext* context, int) { return ZoomArea(context); }
int CSchematicCommands::OnZoomPrevious(CPageEditContext* context, int) { return ZoomPrevious(context); }
int CSchematicCommands::OnZoomEntirePage(CPageEditContext* context, int) { return ZoomEntirePage(context); }
int CSchematicCommands::OnPan(CPageEditContext* context) { return PanNewCentre(context); }

int CSchematicCommands::OnBiasDisplayOptions(CPageEditContext* context) {
  return BiasDisplayOptionsCommand(context ? context->shownSchematic : nullptr);
}
