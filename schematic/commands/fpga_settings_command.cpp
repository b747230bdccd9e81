// FP&GA Settings...: the implementation and family a design targets, kept in
// the FPGA record of the analysis settings and in the design's IMPL and
// FAMILY attributes. A changed family re-configures the design's libraries,
// which may close the windows opened below the design.
#include <strings.h>

#include <cstdio>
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
#include "schematic/design/fpga_settings.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/library/design_library_files.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kReconfigureWarning = 29200;  // "Warning:  libraries will be re-configured. ..."
constexpr UINT kCaption = 29055;             // "Tornvik"
constexpr UINT kHierarchyClosed = 29140;     // "Warning: this whole hierarchy of schematics will be closed. ..."

// The library a part's symbol is taken from: the first of the design's
// own libraries, in search order, whose index holds the symbol's name;
// null when none does (the symbol comes from a parent's or a configured
// library, or from none).
CLibraryFile* SymbolLibraryOf(CSchematic* design, const char* symbolName) {
  if (!design->symbolLibraries || !symbolName) return nullptr;
  for (CPtrDListNode* n = design->symbolLibraries->libraries.GetHead(); n; n = n->next) {
    auto* library = static_cast<CLibraryFile*>(n->data);
    if (library && library->index && library->index->FindEntry(symbolName)) return library;
  }
  return nullptr;
}

// A library name of the family table ("xc4k", or with an extension) names
// the library file of that base name.
bool NamesLibrary(const std::string& item, CLibraryFile* library) {
  const std::string base = static_cast<const char*>(PathGetBaseName(item.c_str()));
  const std::string file = static_cast<const char*>(PathGetBaseName(library->GetPath()));
  return !base.empty() && strcasecmp(base.c_str(), file.c_str()) == 0;
}

// The program's own family services. A symbol is specific to the design's
// FPGA choice when it comes from a library of the design's family: those
// are the libraries the family library table gives for the family (the
// device families of the FPGA tool settings), which the family change takes
// off the design. The table names libraries per family only, so the
// design's FAMILY (not changed yet when the parts are collected) decides,
// whatever the implementation is named.
class CProgramFamilyServices : public IFpgaFamilyServices {
 public:
  void CollectFamilySymbols(CSchematic* design, const char*, CPtrDList* list) override {
    const char* family = design ? design->GetAttrValue("FAMILY") : nullptr;
    std::vector<std::string> libraries;
    if (!family || !*family || FamilyLibraries(family, &libraries) != 0 || libraries.empty()) return;
    const int pages = design->GetPageCount();
    for (int i = 1; i <= pages; ++i) {
      CSchPage* page = nullptr;
      bool loadedHere = false;
      if (design->FindLoadedPage(i, &page) != 0 || !page) {
        page = nullptr;
        if (design->GetPage(i, &page, 0) != 0 || !page) continue;
        loadedHere = true;
      }
      const int before = list->GetCount();
      CObjFilterIter it(page->GetPartList(), 1);
      for (CSchObject* o = it.First(); o; o = it.Next()) {
        auto* part = dynamic_cast<CPartInstance*>(o);
        CLibraryFile* library = part ? SymbolLibraryOf(design, part->GetSymbolName()) : nullptr;
        if (!library) continue;
        for (const std::string& item : libraries) {
          if (!NamesLibrary(item, library)) continue;
          list->AddTail(part);
          break;
        }
      }
      // A page read for the walk goes again unless it holds parts the list
      // names.
      if (loadedHere && list->GetCount() == before) design->UnloadPage(i);
    }
  }
  // The family change of the design's own design file (the one the open
  // designs keep, whose libraries are the design's library lists and are
  // written with it): the old family's libraries go, the new family's come,
  // FAMILY follows and every loaded page relinks its symbols and packages
  // to them; a page not loaded takes the new libraries' symbols when it is
  // read. A symbol no library has any more is reported by the relink and
  // makes the result non-zero, so the tolerance needs no switch of its own.
  // A family the table does not know is reported to the root design's
  // messages.
  int ReconfigureLibraries(CSchematic* design, const char* implementation, const char* family, int) override {
    const char* before = design->GetAttrValue("FAMILY");
    const std::string oldFamily = before ? before : "";
    CSchematicList* list = GetSchematicList();
    CDesignFile* registered = list ? list->GetDesignFile(design) : nullptr;
    // A design the registry does not hold (not met in the program, whose
    // windows show registered designs) gets a file side of its own for the
    // change, over the same library files.
    CDesignFile own(design);
    CDesignLibraryFiles files(design);
    own.libraries.SetFiles(&files);
    CDesignFile& file = registered ? *registered : own;
    // Instances a relink replaced by another class stay until the views'
    // selections have let go of them.
    CPtrDList replaced;
    const int result = file.ChangeFamily(implementation, family, nullptr, 0, &replaced);
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->ResolveViewSelections();
    for (CPtrDListNode* n = replaced.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
    replaced.RemoveAll();
    if (result == kMsgFamilyNotConfigured) {
      // The new family when the table does not know it (nothing changed),
      // else the old one (its libraries could not be taken off).
      std::vector<std::string> libraries;
      const std::string unknown = FamilyLibraries(family, &libraries) != 0 ? (family ? family : "") : oldFamily;
      SchDiagReporter().ReportId(kMsgFamilyNotConfigured, 0, unknown.c_str(), nullptr, -1, 0, 0, 0, 0,
                                 design->Top()->diagRecord, 0, nullptr);
    }
    return result;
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

// Steps 7 and 8 once the choice changed: IMPL, then the libraries.
void ApplyFpgaChoice(CPageEditContext* context, CSchematic* design, const std::string& oldImpl,
                     const std::string& oldFamily, const std::string& newImpl, const std::string& newFamily) {
  CEditWindow* window = context->window;
  HWND owner = window ? window->hwnd : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  CMessageViewerClient* viewer = design->Top()->diagRecord;

  design->SetImpl(newImpl.empty() ? nullptr : newImpl.c_str());
  SchDiagReporter().Clear(viewer);
  design->SetModified(0);

  CPtrDList familyParts;
  Services().CollectFamilySymbols(design, oldImpl.c_str(), &familyParts);
  if (familyParts.GetCount() > 0) {
    const std::string format = Text(kReconfigureWarning);
    std::vector<char> warning(format.size() + oldFamily.size() + 1);
    std::snprintf(warning.data(), warning.size(), format.c_str(), oldFamily.c_str());
    // Cancel leaves the libraries alone; the new IMPL and the modified mark
    // stay, and the views are still repainted below.
    if (MsgBoxOkCancelText(warning.data(), kCaption, owner, 0) == MSGBOX_OK) {
      SchDiagReporter().Info(0, warning.data(), viewer);
      CWaitShape wait;
      if (app && window) app->CloseChildWindows(window, 1);
      if (Services().ReconfigureLibraries(design, newImpl.c_str(), newFamily.c_str(), 1) != 0 && window)
        window->ShowMessageWindow();
    }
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

int ReconfigureFamilyLibraries(CSchematic* design, const char* implementation, const char* family) {
  if (!design) return -1;
  CWaitShape wait;
  return Services().ReconfigureLibraries(design, implementation, family, 0);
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
