// The Edit menu's links of a symbol to its simulation model and its
// stimulus: the model named by MODEL is found in the model libraries and
// handed to the model text dialog or the model editor program; the
// stimulus named by STIMULUS to the stimulus editor program.
#include <strings.h>

#include <cstdio>
#include <string>

#include "common/abortdlg.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/analysis/library_search.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr UINT kNoModelName = 3026;        // "Model attribute name must be specified first"
constexpr UINT kSearching = 29083;         // "Searching libraries, please wait..."
constexpr UINT kSearchingFor = 29149;      // "Searching for model: %s."
constexpr UINT kCreateModel = 28453;       // "Model doesn't exist! Do you want to create one?"
constexpr UINT kCaptionProgram = 29055;    // "Tornvik"
constexpr int kStartingModelEditor = 29147;  // "Starting Varad..."
constexpr const char* kStimulusCaption = "Edit Stimulus";
constexpr const char* kUserStimulusFile = "user.stl";
constexpr int kStimulusRoom = 81;  // at most 80 characters

std::string Text(UINT id) {
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

void ShowStatus(const char* text) {
  if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowStatusText(text);
}

CLaunchTools* Tools() {
  CSymbolEditorApp* app = GetSymbolEditorApp();
  return app ? app->GetLaunchTools() : nullptr;
}

const char* ValueOf(const CAttribute* attr) { return attr && attr->GetValue() ? attr->GetValue() : ""; }

// The model editor program on the model: its library opened, then the
// model got (or, not found, created). The model's name, "" when the
// program could not be started.
std::string EditInModelEditor(const std::string& model, const std::string& library, bool found) {
  CLaunchTools* tools = Tools();
  if (!tools || tools->Launch(g_modelEditorCmd.m_value, CLaunchTools::kModelEditor, kStartingModelEditor, nullptr))
    return "";
  tools->OpenLibInTool(library.c_str(), CLaunchTools::kModelEditor);
  if (found)
    tools->GetPart(model.c_str(), CLaunchTools::kModelEditor);
  else
    tools->CreatePart(model.c_str(), CLaunchTools::kModelEditor);
  return model;
}

}  // namespace

int CSymEditCommands::EditModel(CSymEditContext* c) {
  if (!c || !c->symbol) return 0;
  CSymbol* symbol = c->symbol;
  CAttribute* attr = symbol->FindAttributeNamedLike("MODEL");
  if (!attr || !ValueOf(attr)[0]) {
    MsgBoxWarningId(kNoModelName, nullptr);
    return 0;
  }
  if (AskSaveSymbol(c, 0) == 1) return 0;
  // The save may have read the symbol again: its attribute is looked up anew.
  symbol = c->symbol;
  attr = symbol ? symbol->FindAttributeNamedLike("MODEL") : nullptr;
  if (!attr) return 0;
  std::string defaultLibrary;
  if (c->symbolLibrary && !c->symbolLibrary->GetPath().IsEmpty()) {
    CString path = c->symbolLibrary->GetPath();
    PathChangeExt(path, ".lib");
    defaultLibrary = static_cast<const char*>(path);
  }
  const std::string model = ValueOf(attr);

  ShowStatus(Text(kSearching).c_str());
  char message[400];
  std::snprintf(message, sizeof message, Text(kSearchingFor).c_str(), model.c_str());
  std::string library;
  bool aborted = false;
  int line = 0;
  {
    CAbortDlg progress(message, nullptr);
    progress.Open(message, -1, 0);
    line = FindModelInLibraries(nullptr, g_libPath.m_value, model.c_str(), &library, nullptr, nullptr);
    aborted = CAbortDlg::GetStopState() == CAbortDlg::kUserStopped;
    progress.Close();
  }
  ShowStatus("");
  if (aborted) return 0;
  const bool found = line > 0;
  if (!found) {
    if (MsgBoxYesNoId(kCreateModel, kCaptionProgram, nullptr, 0) != MSGBOX_YES) return 0;
    library = defaultLibrary;
  }

  std::string result;
  CEditModelDlg chooser(model.c_str(), 1);
  const int choice = chooser.Run(nullptr);
  if (choice == kEditModelTextId) {
    const int keepName = (attr->GetAttrFlags() & CAttribute::kFromSymbol) ? 1 : 0;
    CModelEditorDlg editor(model.c_str(), library.c_str(), line, 0, defaultLibrary.c_str(), keepName, nullptr);
    if (editor.Run(nullptr) == IDOK) result = editor.GetParsedName();
  } else if (choice == kEditModelProgramId) {
    result = EditInModelEditor(model, library, found);
  }
  if (result.empty() || strcasecmp(result.c_str(), model.c_str()) != 0) return 0;

  // The symbol gets (or keeps) a MODEL attribute of its own.
  auto* copy = new CAttribute(*attr);
  if (copy->GetAttrFlags() & CAttribute::kNotWritten)
    copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kNotWritten);
  else
    symbol->RemoveAttribute(attr);
  copy->SetValue(result.c_str());
  symbol->ReplaceAttribute(copy, 0);
  symbol->SetModified();
  if (c->window) c->window->RepaintWindow();
  return 0;
}

int CSymEditCommands::EditStimulus(CSymEditContext* c) {
  if (!c || !c->symbol) return 0;
  CSymbol* symbol = c->symbol;
  CAttribute* attr = symbol->FindAttributeNamedLike("STIMULUS");
  if (!attr) return 0;
  if (!ValueOf(attr)[0]) {
    CEditTextDlg dialog(attr->GetName(), kStimulusCaption, "", kStimulusRoom, 0);
    if (dialog.Run(nullptr) != IDOK) return 0;
    attr->SetValue(dialog.GetText());
    symbol->SetModified();
  }
  const std::string name = ValueOf(attr);
  const CAttribute* type = symbol->FindAttributeNamedLike("STIMTYPE");
  const std::string kind = type ? ValueOf(type) : "ANALOG";

  ShowStatus(Text(kSearching).c_str());
  std::string file;
  bool isNew = false;
  {
    const CWaitShape wait;
    if (FindModelInLibraries(nullptr, g_libPath.m_value, name.c_str(), &file, kind.c_str(), nullptr) <= 0) {
      // Found nowhere: the stimulus is looked for in the user's own file,
      // and made there when that has none either.
      CPathName user(kUserStimulusFile);
      file = static_cast<const char*>(user.GetFullPath());
      std::string holder;
      isNew = FindModelInLibraries(file.c_str(), nullptr, name.c_str(), &holder, kind.c_str(), nullptr) <= 0;
    }
  }
  ShowStatus("");
  if (CLaunchTools* tools = Tools()) tools->AddStimulus(name.c_str(), 0, kind.c_str(), file.c_str(), isNew ? 1 : 0);
  return 0;
}
