// Edit > Stimulus on the selected stimulus parts, and Analysis > Edit
// Stimuli on the design's stimulus library, both in the stimulus editor.
//
// A stimulus object without a stimulus name is named first: its label is
// asked for when it has none and names the stimulus; a part with a REFDES
// then takes its designator as STIMULUS. The stimulus editor then gets
// each named stimulus with the library that defines it, or the design's
// ".stl" library for a new one.
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kSaveForStimuli = 29124;       // "New schematics must be saved so that a stimulus library ..."
constexpr UINT kEditStimulusTitle = 29122;    // "Edit Stimulus"
constexpr UINT kContinueEditing = 29074;      // "Continue editing selected items?    "
constexpr UINT kContinueEditingTitle = 29073;  // "Tornvik"
constexpr UINT kStartingStimulusEditor = 29113;  // "Starting Stimulus Editor..."
constexpr UINT kSearching = 29083;            // "Searching libraries, please wait..."
constexpr UINT kStimulusExtension = 29310;    // ".stl"
// The kind of the design's library files that holds stimulus libraries.
constexpr int kStimulusLibraryKind = 1;
// Room for the stimulus name and the kind text (100 characters each).
constexpr int kStimulusRoom = 101;

// One object's stimulus as the command hands it on.
struct StimulusOf {
  CSchObject* object = nullptr;
  std::string name;
  int width = 0;
  std::string kind;
};

// The object's answer to the stimulus query: false for an object that
// carries no stimulus. A port's number is its signal count; a part's is
// the index of its first visible pin, which is no width.
bool QueryStimulus(CSchObject* o, StimulusOf* out) {
  char name[kStimulusRoom] = "", kind[kStimulusRoom] = "";
  int number = 0;
  if (!o->GetStimulusSpec(name, sizeof name, &number, kind, sizeof kind)) return false;
  out->object = o;
  out->name = name;
  out->width = o->IsPortOrSegment() ? number : 0;
  out->kind = kind;
  return true;
}

// The root design's library lists (the design's own without a root).
CAnalysisSet* LibrariesOf(CSchematic* design) {
  CSchematic* root = design->Top();
  return root && root->analyses ? root->analyses : design->analyses;
}

// The design's ".stl" library: its full path, entered by its file name in
// the root's stimulus libraries.
std::string EnterStimulusLibrary(CSchematic* design) {
  const std::string library = DesignFilePath(design, DialogText(kStimulusExtension).c_str());
  if (CAnalysisSet* libraries = LibrariesOf(design)) {
    const char* name = static_cast<const char*>(PathGetFileName(library.c_str()));
    if (libraries->AddLibraryFile(name, kStimulusLibraryKind)) libraries->SetChanged(true);
  }
  return library;
}

// The copy's STIMULUS takes its REFDES value: false when the object
// refuses it (the refusal is shown).
bool StimulusFromRefDes(CSchObject* copy, CSchPage* page, CSchematic* design, std::string* name) {
  CAttribute* stimulus = FindAttrById(copy->GetAttributes(), CAttribute::WK_STIMULUS, 0);
  const char* refdes = GetAttrValueById(copy->GetAttributes(), CAttribute::WK_REFDES);
  if (!stimulus || !refdes) return false;
  CAttribute* own = stimulus->CloneAttribute();
  own->SetAttrFlags((own->GetAttrFlags() & ~(CAttribute::kSharedMask | CAttribute::kTakenOver)) |
                    CAttribute::kUserValue | CAttribute::kInstance);
  own->SetValue(refdes);
  *name = refdes;
  // 1 is an answer (the value gave way to the symbol's), not a refusal.
  const int rc = copy->ApplyAttributeList(nullptr, own, page, design);
  if (rc > 1) {
    MsgBoxWarningId(static_cast<UINT>(rc), refdes);
    return false;
  }
  return true;
}

// The stimulus name a labelled object takes from its label: a port's own
// form of it, else the label as it is.
std::string NameFromLabel(CSchObject* o, int* width) {
  if (auto* port = dynamic_cast<CPortInstance*>(o)) {
    std::string name;
    if (port->GetStimulusName(&name, width)) return name;
  }
  const char* label = GetAttrValueById(o->GetAttributes(), CAttribute::WK_LABEL);
  return label ? label : "";
}

// The label question of a working copy without a label: a port or a
// segment asks with its own label dialog; a part, which has none, with the
// single-attribute dialog on a new LABEL, which it takes only when a label
// was typed. The object, or null on a cancel.
CSchObject* AskLabel(CSchObject* copy, CSchPage* page, CSchematic* design) {
  int applied = 0, done = 0;
  if (copy->IsPortOrSegment()) return copy->EditLabel(page, 0, nullptr, &applied, &done);
  auto label = std::make_unique<CAttribute>(CAttribute::WK_LABEL, "", DE_ATTRIBUTES);
  CAttribute* edited = label.get();
  if (GetAttributeDialogs()->EditSingleAttribute(&edited) != 1) return nullptr;
  // A new attribute the dialog answered with is the caller's.
  if (edited && edited != label.get()) label.reset(edited);
  if (*label->GetValue()) copy->ApplyAttributeList(nullptr, label.release(), page, design);
  return copy;
}

}  // namespace

int CSchematicCommands::OnEditStimulus(CPageEditContext* context) { return OnEditStimulus(context, nullptr); }

int CSchematicCommands::OnEditStimulus(CPageEditContext* context, CSchObject* object) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CSchPage* page = context ? context->currentPage : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !page || !app) return 1;
  if (!CDrevnaApp::DesignHasFileName(design)) {
    if (MsgBoxOkCancelId(kSaveForStimuli, kEditStimulusTitle, nullptr, 0) != MSGBOX_OK) return 1;
    if (OnSaveAs(context) != 0 || !CDrevnaApp::DesignHasFileName(design)) return 1;
  }

  // The objects worked on, each with the selection node that holds it
  // (none for a given object outside the selection).
  CSelection& selection = context->selection;
  std::vector<CPtrDListNode*> nodes;
  if (object) {
    CPtrDListNode* at = nullptr;
    for (CPtrDListNode* n = selection.objects.GetHead(); n && !at; n = n->next)
      if (n->data == object) at = n;
    nodes.push_back(at);
  } else {
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) nodes.push_back(n);
  }
  auto objectAt = [&](std::size_t i) { return nodes[i] ? static_cast<CSchObject*>(nodes[i]->data) : object; };
  int stimulusObjects = 0;
  StimulusOf probe;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (QueryStimulus(objectAt(i), &probe)) ++stimulusObjects;
  if (!object && stimulusObjects == 0) return 0;

  std::vector<StimulusOf> named;
  CPageEditScope step(page);
  bool changed = false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    CSchObject* o = objectAt(i);
    StimulusOf stimulus;
    if (!QueryStimulus(o, &stimulus)) continue;
    if (!stimulus.name.empty()) {
      named.push_back(stimulus);
      continue;
    }
    // An empty designator names nothing: the label's name stays.
    const char* refdes = GetAttrValueById(o->GetAttributes(), CAttribute::WK_REFDES);
    const bool fromRefDes = refdes && *refdes && FindAttrById(o->GetAttributes(), CAttribute::WK_STIMULUS, 0);
    if (!changed) step.BeginLevel();
    CSchPage::SavedState saved;
    page->SaveState(&saved);
    const int state = o->GetSelectionState();
    CSchObject* copy = o->BeginEdit(page);
    if (!copy) continue;
    const char* label = GetAttrValueById(copy->GetAttributes(), CAttribute::WK_LABEL);
    if (!label || !*label) {
      CSchObject* labelled = AskLabel(copy, page, design);
      if (!labelled) {
        WithdrawCopy(page, copy, o);
        page->RestoreState(saved);
        if (stimulusObjects >= 2 &&
            MsgBoxOkCancelId(kContinueEditing, kContinueEditingTitle, nullptr, 1) != MSGBOX_OK)
          break;
        continue;
      }
      copy = labelled;
    }
    stimulus.name = NameFromLabel(copy, &stimulus.width);
    if (fromRefDes && !StimulusFromRefDes(copy, page, design, &stimulus.name)) {
      WithdrawCopy(page, copy, o);
      page->RestoreState(saved);
      continue;
    }
    // No nameless stimulus is handed on.
    if (stimulus.name.empty()) {
      WithdrawCopy(page, copy, o);
      page->RestoreState(saved);
      continue;
    }
    page->SetModified(1);
    design->SetModified(1);
    changed = true;
    copy->SetSelectionState(state);
    if (copy != o) o->SetSelectionState(0);
    if (nodes[i]) nodes[i]->data = copy;
    stimulus.object = copy;
    named.push_back(stimulus);
    EnterStimulusLibrary(design);
  }
  if (changed) step.Accept();
  step.Close();
  selection.Revalidate(page);
  if (named.empty()) return 0;

  CLaunchTools* tools = app->GetLaunchTools();
  if (!tools) return 0;
  if (!tools->GetTool(CLaunchTools::kStimulusEditor) &&
      tools->Launch(g_tivakCmd.m_value, CLaunchTools::kStimulusEditor, kStartingStimulusEditor, nullptr) != 0)
    return 0;
  tools->BeginStimulusBatch();
  for (const StimulusOf& s : named)
    RunStimulusEditor(context, s.object, s.name.c_str(), s.width, s.kind.c_str(), design);
  tools->EndStimulusBatch();
  return 0;
}

int CSchematicCommands::RunStimulusEditor(CPageEditContext*, CSchObject*, const char* name, int width,
                                          const char* kind, CSchematic* design) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CLaunchTools* tools = app ? app->GetLaunchTools() : nullptr;
  if (!tools || !design || !name) return 0;
  std::string library;
  bool isNew = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ShowMainPrompt(kSearching);
    std::string found;
    int line = 0;
    CAnalysisSet* libraries = LibrariesOf(design);
    isNew = !libraries || !libraries->FindModel(&found, name, &line, kind && *kind ? kind : "ANALOG");
    library = isNew ? EnterStimulusLibrary(design) : found;
    ClearMainPrompt();
    if (tools->StimulusEditorHolds(library.c_str())) break;
    if (attempt == 0) tools->OpenStimulusFile(library.c_str());
  }
  tools->AddStimulus(name, width, kind, library.c_str(), isNew ? 1 : 0);
  return 0;
}

int CSchematicCommands::OnEditStimuli(CPageEditContext* context) {
  RunStimulusEditor(context);
  return 0;
}
