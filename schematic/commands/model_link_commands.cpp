// Edit > Model... on the selected parts: a new model reference (the symbol's
// default again when the new name is empty or the default's own), or the
// part's own instance model edited as text into the design's instance model
// library under a name of its own ("<model>-X", numbered past the names the
// library holds already).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/textops.h"
#include "platform/kernel/namespace.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/symedit/symbol.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kSaveFirst = 29134;           // "New schematics must first be saved."
constexpr UINT kModelNameTitle = 29084;      // "Model Name"
constexpr UINT kModelNamePrompt = 29085;     // "Enter New Model Name:"
constexpr UINT kNoModelAttribute = 2889;     // "This part does not have a MODEL attribute:  "
constexpr UINT kNoPartName = 2892;           // "(No part name or label)"
constexpr UINT kModelNotFound = 2888;        // "Can't find this model/subcircuit name in any lib or include file:  "
constexpr UINT kSearching = 29083;           // "Searching libraries, please wait..."
constexpr int kModelNameRoom = 80;
constexpr int kIndexedNameRoom = 100;
// The kind of the design's library files that holds model libraries.
constexpr int kModelLibraryKind = 0;

void Prompt(UINT id) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (CMainStatusBar* bar = app ? app->GetStatusBar() : nullptr) bar->SetPromptId(id);
}
void ClearPrompt() {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (CMainStatusBar* bar = app ? app->GetStatusBar() : nullptr) bar->SetPrompt(nullptr);
}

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
  return static_cast<const char*>(PathChangeExt(path, ".lib"));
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
    } else if (answer == kEditModelTextId) {
      Prompt(kSearching);
      const std::string folder = static_cast<const char*>(PathGetDirPath(design->GetPathName().GetFullPath()).GetFullPath());
      SetCurrentDirectory(folder.c_str());
      CAnalysisSet* libraries = design->Top() ? design->Top()->analyses : design->analyses;
      std::string found;
      int line = 0;
      std::string proposed = current;
      if (libraries) {
        const bool fromSymbol = (model->GetAttrFlags() & CAttribute::kFromSymbol) != 0;
        std::vector<std::string> collected;
        if (fromSymbol) {
          // The search gathers the names that start with the model's, the
          // instance models made from it among them.
          libraries->FindModelInDesignLibraries(&found, current.c_str(), &line, nullptr, &collected, 0);
          if (!found.empty()) proposed = UniqueInstanceName(current, collected);
        } else {
          libraries->FindModelInDesignLibraries(&found, current.c_str(), &line, nullptr, nullptr, 0);
        }
      }
      ClearPrompt();
      if (found.empty()) {
        MsgBoxWarningId(kModelNotFound, current.c_str());
        continue;
      }
      const std::string target = InstanceLibraryOf(design);
      CModelEditorDlg editor(proposed.c_str(), found.c_str(), line, proposed != current ? 1 : 0, target.c_str(),
                             proposed == current ? 1 : 0, libraries);
      if (editor.Run(nullptr) != IDOK) continue;
      newName = editor.GetParsedName().empty() ? proposed : editor.GetParsedName();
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
