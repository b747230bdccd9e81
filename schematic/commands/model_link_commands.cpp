// Edit > Model... on the selected parts: a new model reference (the symbol's
// default again when the new name is empty or the default's own), or the
// part's own instance model edited into the design's instance model library
// under a name of its own ("<model>-X", numbered past the names the library
// holds already), as text or in the model editor program.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "platform/kernel/namespace.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/library_search.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/library/symbol.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kSaveFirst = 29134;           // "New schematics must first be saved."
constexpr UINT kModelNameTitle = 29084;      // "Model Name"
constexpr UINT kModelNamePrompt = 29085;     // "Enter New Model Name:"
constexpr UINT kNoModelAttribute = 2889;     // "This part does not have a MODEL attribute:  "
constexpr UINT kNoPartName = 2892;           // "(No part name or label)"
constexpr UINT kModelNotFound = 2888;        // "Can't find this model/subcircuit name in any lib or include file:  "
constexpr UINT kSearching = 29083;           // "Searching libraries, please wait..."
constexpr UINT kSearchingUniqueName = 29148; // "Searching for a unique instance model name."
constexpr UINT kSearchingFor = 29149;        // "Searching for model: %s."
constexpr int kStartingModelEditor = 29147;  // "Starting Varad..."
constexpr int kModelNameRoom = 80;
constexpr int kIndexedNameRoom = 100;
// The kind of the design's library files that holds model libraries.
constexpr int kModelLibraryKind = 0;

// Model and Stimulus work on designs with a file name (and a root with
// one): false when the user's save did not give one.
bool SaveFirst(CPageEditContext* context, CSchematic* design) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app) return false;
  if (!CDrevnaApp::DesignHasFileName(design)) {
    MsgBoxWarningId(kSaveFirst, nullptr);
    if (app->schematicCommands) app->schematicCommands->OnSaveAs(context);
    if (!CDrevnaApp::DesignHasFileName(design)) return false;
  }
  CSchematic* root = design->Top();
  if (root && root != design && !CDrevnaApp::DesignHasFileName(root)) {
    MsgBoxWarningId(kSaveFirst, nullptr);
    const int rc = app->SaveDesign(context->window, root, nullptr, 0);
    if (rc) {
      MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
      return false;
    }
  }
  return true;
}

// The instance model library of a design: its file with the extension
// ".lib".
std::string InstanceLibraryOf(CSchematic* design) {
  CString path = static_cast<const char*>(design->GetPathName().GetFullPath());
  PathChangeExt(path, ".lib");  // answers the old extension
  return static_cast<const char*>(path);
}

// The library and include files of a design: its root's.
CAnalysisSet* LibrariesOf(CSchematic* design) {
  return design->Top() ? design->Top()->analyses : design->analyses;
}

// The name of a part for the missing-model warning.
std::string PartName(CSchObject* o) {
  const char* part = GetAttrValueById(o->GetAttributes(), CAttribute::WK_PART);
  if (part && *part) return part;
  const char* label = GetAttrValueById(o->GetAttributes(), CAttribute::WK_LABEL);
  if (label && *label) return label;
  return DialogText(kNoPartName);
}

// The copy's MODEL becomes a copy of model with value, an attribute of
// the instance.
void GiveOwnModel(CSchObject* copy, CAttribute* model, const char* value) {
  CAttribute* own = model->CloneAttribute();
  if (!own) return;
  own->SetValue(value);
  std::uint32_t flags = own->GetAttrFlags();
  if (flags & CAttribute::kSharedMask) flags = (flags & ~CAttribute::kSharedMask) | CAttribute::kInstance;
  own->SetAttrFlags(flags);
  CAttribute* current = FindAttrById(copy->GetAttributes(), CAttribute::WK_MODEL, 0);
  if (!current || copy->ReplaceAttributeObject(current, own) != 0) Append(copy->GetAttributes(), own);
}

// The copy's own MODEL goes (the earlier versions of the part that the
// undo levels keep still hold it); the symbol's default shows again.
void BackToDefault(CSchObject* copy, CSymbol* symbol, CSchPage* page) {
  CAttribute* current = FindAttrById(copy->GetAttributes(), CAttribute::WK_MODEL, 0);
  if (current && !(current->GetAttrFlags() & CAttribute::kSharedMask)) copy->DeleteAttribute(current, page, 0);
  symbol->AddMissingAttributes(copy->GetAttributes());
}

// The new instance model name for a model whose value comes from the
// symbol: "<model>-X", its trailing number stepped at every collected name
// it meets, in list order.
std::string UniqueInstanceName(const std::string& model, const std::vector<std::string>& collected) {
  char name[kIndexedNameRoom + 1];
  std::snprintf(name, sizeof name, "%s-X", model.c_str());
  for (const std::string& other : collected)
    if (strcasecmp(other.c_str(), name) == 0) IncrementNameIndex(name, sizeof name);
  return name;
}

// Where the search for a part's model ended: the library that holds it
// ("" none) and its line, the instance model name to give the part, and
// whether the user stopped the search.
struct ModelSearch {
  std::string found;
  int line = 0;
  std::string proposed;
  bool stopped = false;
};

// The model of a part looked up in the design's libraries under the
// progress dialog, from the design's directory. A model from the symbol
// gets a new instance name: the search gathers the names that start with
// the model's, the instance models made from it among them.
ModelSearch SearchModel(CSchematic* design, CAttribute* model, const std::string& current) {
  ModelSearch result;
  result.proposed = current;
  ShowMainPrompt(kSearching);
  const std::string folder = static_cast<const char*>(PathGetDirPath(design->GetPathName().GetFullPath()).GetFullPath());
  SetCurrentDirectory(folder.c_str());
  CAnalysisSet* libraries = LibrariesOf(design);
  const bool fromSymbol = (model->GetAttrFlags() & CAttribute::kFromSymbol) != 0;
  std::string message = DialogText(kSearchingUniqueName);
  if (!fromSymbol) {
    char text[kIndexedNameRoom + 200];
    std::snprintf(text, sizeof text, DialogText(kSearchingFor).c_str(), current.c_str());
    message = text;
  }
  CDrevnaApp* app = CDrevnaApp::Get();
  CAbortDlg* progress = app ? app->GetProgressDialog() : nullptr;
  if (progress) {
    progress->Open(message.c_str(), -1, 0);
    // A Cancel already on its way stops the search before it starts.
    progress->PumpMessages();
  }
  if (libraries) {
    libraries->FindModelInDesignLibraries(&result.found, current.c_str(), &result.line, nullptr, nullptr, 0);
    if (fromSymbol && !result.found.empty()) {
      // The new instance model goes into the design's instance library:
      // only the names already there can clash with it.
      // A library not made yet holds none.
      std::vector<std::string> collected;
      const std::string instanceLibrary = InstanceLibraryOf(design);
      if (PathExists(instanceLibrary.c_str()))
        FindModelInLibraries(instanceLibrary.c_str(), g_libPath.m_value, current.c_str(), nullptr, nullptr,
                             &collected);
      result.proposed = UniqueInstanceName(current, collected);
    }
  }
  if (progress) {
    result.stopped = CAbortDlg::GetStopState() == CAbortDlg::kUserStopped;
    progress->Close();
  }
  ClearMainPrompt();
  return result;
}

// The model editor on the instance model, in the instance library target:
// copied there from the library where it was found under its instance
// name, or, when it is there already under that name, edited by its name.
// False when the model editor could not be started (the launcher has shown
// why).
bool EditInModelEditor(const std::string& model, const ModelSearch& search, const std::string& target) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CLaunchTools* tools = app ? app->GetLaunchTools() : nullptr;
  if (!tools) {
    MsgBoxWarningId(CLaunchTools::kCannotStart, nullptr);
    return false;
  }
  if (tools->Launch(g_modelEditorCmd.m_value, CLaunchTools::kModelEditor, kStartingModelEditor, nullptr) != 0)
    return false;
  // The copy lands in the library the model editor has open: that must be
  // the instance library, which the design lists.
  if (!tools->IsLibraryOpenInModelEditor(target.c_str()))
    tools->OpenLibInTool(target.c_str(), CLaunchTools::kModelEditor);
  if (strcasecmp(search.found.c_str(), target.c_str()) != 0 || strcasecmp(search.proposed.c_str(), model.c_str()) != 0)
    tools->CopyPart(search.proposed.c_str(), search.found.c_str(), model.c_str(), CLaunchTools::kModelEditor);
  else
    tools->GetPart(model.c_str(), CLaunchTools::kModelEditor);
  return true;
}

}  // namespace

int CSchematicCommands::OnEditModel(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CSchPage* page = context ? context->currentPage : nullptr;
  if (!design || !page || context->selection.objects.GetCount() == 0) return 1;
  if (!SaveFirst(context, design)) return 1;
  CPageEditScope step(page);
  bool changed = false;
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    CAttribute* model = FindAttrById(o->GetAttributes(), CAttribute::WK_MODEL, 0);
    if (!model) {
      MsgBoxWarningId(kNoModelAttribute, PartName(o).c_str());
      continue;
    }
    const std::string current = model->GetValue() ? model->GetValue() : "";
    CEditModelDlg choice(current.c_str(), 0);
    const int answer = choice.Run(nullptr);
    std::string newName;
    bool backToDefault = false;
    if (answer == kChangeModelReferenceId) {
      CEditTextDlg ask(DialogText(kModelNamePrompt).c_str(), DialogText(kModelNameTitle).c_str(), current.c_str(),
                       kModelNameRoom + 1, 1);
      if (ask.Run(nullptr) != IDOK) continue;
      newName = ask.GetText();
      CSymbol* symbol = o->GetSymbol();
      CAttribute* fallback = symbol ? symbol->FindAttributeOfKind(CAttribute::WK_MODEL) : nullptr;
      const char* defaultName = fallback && fallback->GetValue() ? fallback->GetValue() : nullptr;
      backToDefault = defaultName && (newName.empty() || strcasecmp(newName.c_str(), defaultName) == 0);
    } else if (answer == kEditModelTextId || answer == kEditModelProgramId) {
      const ModelSearch search = SearchModel(design, model, current);
      if (search.stopped) continue;
      if (search.found.empty()) {
        MsgBoxWarningId(kModelNotFound, current.c_str());
        continue;
      }
      const std::string target = InstanceLibraryOf(design);
      CAnalysisSet* libraries = LibrariesOf(design);
      if (answer == kEditModelTextId) {
        CModelEditorDlg editor(search.proposed.c_str(), search.found.c_str(), search.line,
                               search.proposed != current ? 1 : 0, target.c_str(), search.proposed == current ? 1 : 0,
                               libraries);
        if (editor.Run(nullptr) != IDOK) continue;
        newName = editor.GetParsedName().empty() ? search.proposed : editor.GetParsedName();
      } else {
        if (!EditInModelEditor(current, search, target)) continue;
        newName = search.proposed;
      }
      if (libraries) libraries->AddLibraryFile(target.c_str(), kModelLibraryKind);
    } else {
      continue;
    }
    if (!changed) step.BeginLevel();
    const int state = o->GetSelectionState();
    CSchObject* copy = o->BeginEdit(page);
    if (!copy) continue;
    CAttribute* copyModel = FindAttrById(copy->GetAttributes(), CAttribute::WK_MODEL, 0);
    if (backToDefault && copy->GetSymbol())
      BackToDefault(copy, copy->GetSymbol(), page);
    else if (copyModel)
      GiveOwnModel(copy, copyModel, newName.c_str());
    copy->SetSelectionState(state);
    if (copy != o) o->SetSelectionState(0);
    n->data = copy;
    page->SetModified(1);
    design->SetModified(1);
    changed = true;
  }
  if (changed) step.Accept();
  step.Close();
  context->selection.Revalidate(page);
  return 0;
}
