/*
 * Offers the choice of what to do with a part's model, and edits the text of one definition in a
 * library file. The chooser just reports the id of the button pressed. The editor loads its
 * definition when it opens and keeps the line range found then, because saving the same model to
 * the same library overwrites those lines. AKO expansion replaces the text in the field. Saving
 * reads the field again, takes the model name from the text itself, and then either replaces lines
 * in the target library or appends to it.
 */
#include "schematic/dialogs/model_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "common/abortdlg.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/library_search.h"
#include "schematic/flow/simulate_road.h"

namespace {

constexpr int kNameId = 601;
constexpr int kSourceId = 602;
constexpr int kTargetId = 301;
constexpr int kTextId = 302;
constexpr int kExpandId = 501;
constexpr int kOkId = 502;

constexpr UINT kChooserHelp = 53249;
constexpr UINT kEditorHelp = 53250;

constexpr UINT kMsgBaseModel = 13042;     // "Can not change base model definition, use symbol editor instead"
constexpr UINT kMsgModelExists = 23908;   // "Model: %s exists, replace it?"
constexpr UINT kModelExistsTitle = 23909;  // "Model Exists"
constexpr UINT kSearchingLibraries = 29083;  // "Searching libraries, please wait..."
constexpr UINT kSearchingFor = 29149;     // "Searching for model: %s."

// The parsed name's room.
constexpr std::size_t kNameRoom = 99;

// Expects a format with one %s. The buffer always suffices because the two characters of %s drop
// out: "Searching for model: %s." has 24 characters, so a 3-letter name gets 28 bytes and uses 26.
std::string WithName(UINT id, const std::string& name) {
  const std::string format = DialogText(id);
  std::vector<char> text(format.size() + name.size() + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), name.c_str());
  return text.data();
}

// Save compares libraries by path text, so both sides must go through here first; otherwise a
// relative and a full path to one file would count as two libraries.
std::string FullPath(const std::string& path) {
  return static_cast<const char*>(CPathName(path.c_str()).GetFullPath());
}

}  // namespace

// ---- the chooser ----

CEditModelDlg::CEditModelDlg(const char* modelName, int symbolEditor)
    : m_modelName(modelName ? modelName : ""), m_symbolEditor(symbolEditor) {
  SetTemplate(symbolEditor ? "DLGSMODEL_PARTS" : "DLGMODEL_PARTS");
  m_helpId = kChooserHelp;
}

int CEditModelDlg::OnInitDialog() {
  SetItemText(kNameId, m_modelName.c_str());
  if (m_modelName.empty()) {
    DisableItem(kEditModelTextId);
    DisableItem(kEditModelProgramId);
  }
  // Focus goes to the likeliest button that can be used. GetDlgItem tests whether this template
  // has the reference button at all; Cancel is the fallback.
  if (!m_modelName.empty() && m_symbolEditor)
    FocusItem(kEditModelTextId);
  else if (GetDlgItem(m_hWnd, kChangeModelReferenceId))
    FocusItem(kChangeModelReferenceId);
  else
    FocusItem(IDCANCEL);
  return 1;
}

// The id pressed travels in m_result, while EndDialog gets a plain 1. Any other id, Cancel
// included, is answered with -1 and leaves m_result alone.
int CEditModelDlg::OnCommand(int id, WPARAM) {
  if (id != kEditModelTextId && id != kEditModelProgramId && id != kChangeModelReferenceId) return -1;
  m_result = id;
  EndDialog(m_hWnd, 1);
  return 1;
}

// ---- the text editor ----

CModelEditorDlg::CModelEditorDlg(const char* modelName, const char* sourceLibrary, int modelLine, int rename,
                                 const char* targetLibrary, int keepName, CAnalysisSet* design)
    : m_modelName(modelName ? modelName : ""),
      m_sourceLibrary(sourceLibrary ? sourceLibrary : ""),
      m_modelLine(modelLine),
      m_rename(rename),
      m_targetLibrary(targetLibrary ? targetLibrary : ""),
      m_keepName(keepName),
      m_design(design) {
  SetTemplate("DLGMODED");
  m_helpId = kEditorHelp;
}

int CModelEditorDlg::OnInitDialog() {
  SetItemText(kNameId, m_modelName.c_str());
  SetItemText(kSourceId, m_sourceLibrary.c_str());
  SetItemText(kTargetId, m_targetLibrary.c_str());
  // The definition is renamed on loading only if a rename is asked for and the name need not be
  // kept; null loads it under its own name.
  const char* renameTo = m_rename && !m_keepName ? m_modelName.c_str() : nullptr;
  const int rc = LoadModelDefinition(m_sourceLibrary.c_str(), m_modelLine, renameTo, &m_definition);
  m_text = m_definition.text;
  // The return code doubles as the string id of the warning. OK is disabled because Save would
  // otherwise rely on the line range of a definition that did not load properly.
  if (rc != 0) {
    MsgBoxWarningId(static_cast<UINT>(rc), rc == kMsgModelCannotOpen ? m_sourceLibrary.c_str() : nullptr);
    DisableItem(kOkId);
  }
  LimitItemText(kTextId, kModelTextLimit);
  SetItemText(kTextId, m_text.c_str());
  FocusItem(kTextId);
  return 1;
}

int CModelEditorDlg::OnButton(int id) {
  if (id == kExpandId) {
    ExpandAko();
    return 0;
  }
  if (id == kOkId) {
    if (Save()) {
      m_result = 1;
      EndDialog(m_hWnd, 1);
    }
    return 0;
  }
  return 1;
}

std::string CModelEditorDlg::EditedText() {
  // One byte beyond the text limit, for the terminating null.
  std::vector<char> buffer(kModelTextLimit + 1);
  GetItemText(kTextId, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

// Succeeds only with both a positive line and a library name, whichever of the two searches ran.
bool CModelEditorDlg::Find(const std::string& name, std::string* library, int* line) const {
  if (m_design) {
    m_design->FindModel(library, name.c_str(), line, nullptr);
  } else {
    *line = FindModelInLibraries(nullptr, g_libPath.m_value, name.c_str(), library, nullptr, nullptr);
  }
  return *line > 0 && !library->empty();
}

void CModelEditorDlg::ExpandAko() {
  if (FindAkoReference(m_text) == std::string::npos) {
    MsgBoxWarningId(kMsgModelNoAko, nullptr);
    return;
  }
  ShowMainPrompt(kSearchingLibraries);
  CAbortDlg progress(DialogText(kSearchingLibraries).c_str(), m_hWnd);
  progress.Open(DialogText(kSearchingLibraries).c_str(), 0, 0);
  // The work is done on a copy, so a failed or oversized expansion never reaches the text field.
  std::string expanded = m_text;
  const int rc = ExpandAkoReferences(&expanded, [&](const std::string& name, std::string* library, int* line) {
    progress.SetMessage(WithName(kSearchingFor, name).c_str());
    return Find(name, library, line);
  });
  if (rc == 0 && expanded.size() <= static_cast<std::size_t>(kModelTextLimit)) {
    m_text = expanded;
    SetItemText(kTextId, m_text.c_str());
    DisableItem(kExpandId);
  } else {
    // A zero rc here means that the expansion worked but its text outgrew the limit.
    if (rc == 0) MsgBoxWarningId(kMsgModelTooLarge, nullptr);
    // Takes over what the field holds now, so another press of the button starts from the user's
    // edits.
    m_text = EditedText();
  }
  progress.Close();
  ClearMainPrompt();
}

int CModelEditorDlg::Save() {
  char typed[1024] = "";
  GetItemText(kTargetId, typed, sizeof typed);
  if (!typed[0]) {
    MsgBoxWarningId(kMsgModelCannotWrite, "");
    return 0;
  }
  const std::string target = FullPath(typed);
  const std::string text = EditedText();
  std::string name;
  if (FirstModelStatement(text, &name).empty() || name.empty()) {
    MsgBoxWarningId(kMsgModelNoStatement, nullptr);
    return 0;
  }
  // The cut name is used for the comparison, the search and m_parsedName alike; the text written
  // to the library is not touched by it.
  if (name.size() > kNameRoom) name.resize(kNameRoom);
  const std::string joined = JoinModelText(text, m_definition.reformatted);
  const bool sameName = strcasecmp(name.c_str(), m_modelName.c_str()) == 0;
  const bool sameLibrary = strcasecmp(target.c_str(), FullPath(m_sourceLibrary).c_str()) == 0;
  int rc = 0;
  // Q1 loaded from a.lib and saved as Q1 into a.lib overwrites its own lines. Saved into b.lib, or
  // renamed to Q2, it must first be looked up in the target, since a definition of that name may
  // already be there.
  if (!sameName || !sameLibrary) {
    std::string where;
    const int line = PathIsFile(target.c_str())
                         ? FindModelInLibraries(target.c_str(), g_libPath.m_value, name.c_str(), &where, nullptr, nullptr)
                         : 0;
    // The search is also given the configured library path, so a hit may lie in another file. Only
    // a hit in the target itself is a definition to replace; otherwise the text is appended.
    if (line > 0 && strcasecmp(FullPath(where).c_str(), target.c_str()) == 0) {
      if (MsgBoxOkCancelText(WithName(kMsgModelExists, name).c_str(), kModelExistsTitle, m_hWnd, 0) != MSGBOX_OK)
        return 0;
      ModelDefinition existing;
      rc = LoadModelDefinition(target.c_str(), line, nullptr, &existing);
      // A definition too large for the editor can still be replaced, as only its first and last
      // line are needed.
      if (rc == 0 || rc == kMsgModelTooLarge)
        rc = ReplaceModelLines(target.c_str(), existing.firstLine, existing.lastLine, joined);
    } else {
      rc = AppendModelText(target.c_str(), joined);
    }
  } else {
    if (m_design && m_rename) {
      MsgBoxWarningId(kMsgBaseModel, nullptr);
      return 0;
    }
    rc = ReplaceModelLines(target.c_str(), m_definition.firstLine, m_definition.lastLine, joined);
  }
  if (rc != 0) {
    MsgBoxWarningId(static_cast<UINT>(rc), target.c_str());
    return 0;
  }
  // Reached only after a successful write, so a failed save changes neither the design's libraries
  // nor m_parsedName.
  if (m_design) m_design->AddLibraryFile(target.c_str(), 0);
  m_parsedName = name;
  return 1;
}
