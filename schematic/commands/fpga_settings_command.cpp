// FP&GA Settings...: the implementation and family a design targets, kept in
// the FPGA record of the analysis settings and in the design's IMPL and
// FAMILY attributes. A changed family re-configures the design's libraries,
// which may close the windows opened below the design.
#include <strings.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/fpga_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/flow/fpga_settings.h"
#include "schematic/render/cursor_set.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kReconfigureWarning = 29200;  // "Warning:  libraries will be re-configured. ..."
constexpr UINT kCaption = 29055;             // "Tornvik"
constexpr UINT kHierarchyClosed = 29140;     // "Warning: this whole hierarchy of schematics will be closed. ..."

// The program's own family services. The family's libraries come from the
// family library table of the design file; no table in the program names
// a family's libraries yet, so no symbol is specific to a family and the
// collection stays empty.
class CProgramFamilyServices : public IFpgaFamilyServices {
 public:
  void CollectFamilySymbols(CSchematic*, const char*, CPtrDList*) override {}
  // The family change of the design file: the old family's libraries go,
  // the new family's come, FAMILY follows and every page relinks. The
  // change reports a missing symbol as a relinked page, so the tolerance
  // needs no switch of its own.
  int ReconfigureLibraries(CSchematic* design, const char* implementation, const char* family, int) override {
    CDesignFile file(design);
    return file.ChangeFamily(implementation, family, nullptr, 0);
  }
};

CProgramFamilyServices g_programServices;
IFpgaFamilyServices* g_services = nullptr;

IFpgaFamilyServices& Services() { return g_services ? *g_services : g_programServices; }

std::string Text(UINT id) {
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

std::string AttrOf(CSchematic* design, const char* name) {
  const char* value = design->GetAttrValue(name);
  return value ? value : "";
}

// The design carrying the FPGA settings of the design's hierarchy: its top
// design, which holds the hierarchy's analysis settings; null when it has
// none.
CSchematic* FindFpgaDesign(CSchematic* design) {
  CSchematic* top = design->Top();
  return top && top->analyses ? top : nullptr;
}

// What marking a design modified changes, so that a refused change can give
// it back.
struct CModifiedState {
  explicit CModifiedState(CSchematic* d) : design(d), top(d->Top()) {
    fileState = design->fileState;
    autosaveDirty = design->autosaveDirty;
    topSimState = top->simState;
    topNetlistStale = top->netlistStale;
    topChangeTime = top->changeTime;
    topAutosaveDirty = top->autosaveDirty;
  }
  void Restore() const {
    design->fileState = fileState;
    design->autosaveDirty = autosaveDirty;
    top->simState = topSimState;
    top->netlistStale = topNetlistStale;
    top->changeTime = topChangeTime;
    top->autosaveDirty = topAutosaveDirty;
  }
  CSchematic* design;
  CSchematic* top;
  decltype(CSchematic::fileState) fileState;
  decltype(CSchematic::autosaveDirty) autosaveDirty;
  decltype(CSchematic::simState) topSimState;
  decltype(CSchematic::netlistStale) topNetlistStale;
  std::time_t topChangeTime;
  decltype(CSchematic::autosaveDirty) topAutosaveDirty;
};

// Steps 7 and 8 once the choice changed: IMPL, then the libraries.
void ApplyFpgaChoice(CPageEditContext* context, CSchematic* design, const std::string& oldImpl,
                     const std::string& oldFamily, const std::string& newImpl, const std::string& newFamily) {
  CEditWindow* window = context->window;
  HWND owner = window ? window->hwnd : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  CMessageViewerClient* viewer = design->Top()->diagRecord;
  const CModifiedState before(design);

  design->SetImpl(newImpl.empty() ? nullptr : newImpl.c_str());
  SchDiagReporter().Clear(viewer);
  design->SetModified(0);

  CPtrDList familyParts;
  Services().CollectFamilySymbols(design, oldImpl.c_str(), &familyParts);
  if (familyParts.GetCount() > 0) {
    const std::string format = Text(kReconfigureWarning);
    std::vector<char> warning(format.size() + oldFamily.size() + 1);
    std::snprintf(warning.data(), warning.size(), format.c_str(), oldFamily.c_str());
    if (MsgBoxOkCancelText(warning.data(), kCaption, owner, 0) != MSGBOX_OK) {
      // The libraries stay set for the old family: IMPL and the modified
      // state go back with them, so design and libraries still agree.
      design->SetImpl(oldImpl.empty() ? nullptr : oldImpl.c_str());
      before.Restore();
      return;
    }
    SchDiagReporter().Info(0, warning.data(), viewer);
    CWaitShape wait;
    if (app && window) app->CloseChildWindows(window, 1);
    if (Services().ReconfigureLibraries(design, newImpl.c_str(), newFamily.c_str(), 1) != 0 && window)
      window->ShowMessageWindow();
  } else {
    if (app && app->CollectChildDesigns(design, nullptr) > 0) {
      MsgBoxInfoText(Text(kHierarchyClosed).c_str(), kCaption, owner);
      if (window) app->CloseChildWindows(window, 0);
    }
    CWaitShape wait;
    Services().ReconfigureLibraries(design, newImpl.c_str(), newFamily.c_str(), 0);
  }
  if (app) app->InvalidateHierarchyWindows(design->GetParent() ? design->GetParent() : design);
}

}  // namespace

IFpgaFamilyServices* SetFpgaFamilyServices(IFpgaFamilyServices* services) {
  IFpgaFamilyServices* previous = g_services;
  g_services = services;
  return previous;
}

int OnFpgaSettings(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  if (!design) return 0;
  CSchematicList* list = GetSchematicList();
  CSchematic* settingsDesign = FindFpgaDesign(design);
  const int status = settingsDesign ? 0 : 1;
  if (!settingsDesign) settingsDesign = design;
  if (!settingsDesign->analyses) return 0;
  // The design is used until the command ends: closing windows below it
  // must not free it.
  CSchematic* reference = settingsDesign;
  if (list && list->AddRef(reference) != 0) reference = nullptr;

  CAnalysisSet* set = settingsDesign->analyses;
  CXilinxSetupData record = set->GetXilinxSetup();
  const std::string oldImpl = AttrOf(design, "IMPL");
  const std::string oldFamily = AttrOf(design, "FAMILY");
  record.target = oldImpl;
  record.family = oldFamily;
  set->SetXilinxSetup(record);

  std::vector<std::string> families;
  ProgramFpgaSettings().GetFamilyNames(&families);
  // The dialog names the design the settings are for by its file name.
  const std::string fileName = static_cast<const char*>(PathGetFileName(settingsDesign->GetPathName().GetFullPath()));
  CFpgaSettingsDlg dialog(record, families, fileName.c_str());
  HWND owner = context->window ? context->window->hwnd : nullptr;
  if (dialog.Run(owner) == IDOK) {
    set->SetXilinxSetup(dialog.GetData());
    set->xilinx.defined = 1;
    set->SetChanged(true);
    const CXilinxSetupData& chosen = set->GetXilinxSetup();
    if (strcasecmp(chosen.target.c_str(), oldImpl.c_str()) != 0 ||
        strcasecmp(chosen.family.c_str(), oldFamily.c_str()) != 0)
      ApplyFpgaChoice(context, design, oldImpl, oldFamily, chosen.target, chosen.family);
  }
  if (list && reference) list->Release(&reference, 0);
  return status;
}
