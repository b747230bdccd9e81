// The goal-function list, name, copy, editor and viewer dialogs.
#include "zovad/dialogs/goal_function_dialogs.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/settings/viewer_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "common/suiteini.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/resources/resgdi.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "zovad/app/goal_result_show.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/context/viewer_lists.h"
#include "zovad/data/goal_expression.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/dialogs/performance_wizard.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/expression/text_helpers.h"

namespace {

enum : unsigned {
  kTMustSpecify = 46120, kTAName, kTAnd, kTAFile, kTForNew, kTToCopy, kTCopyItself, kTEditCaption,
  kTEditNewCaption, kTTemplate1, kTTemplate2, kTTemplate3, kTTemplate4, kTBrowseNew, kTBrowseCopy, kTLoadTitle,
  kTEvalCaption, kTEvalDone, kTNone,
};

std::string T(unsigned id) { return GetErrorText(id); }

constexpr int kNameRoom = 78;
constexpr int kFileRoom = 258;
constexpr int kDefinitionRoom = 2047;

// The viewer's definition files, unless a test puts its own in.
int RealFindText(const char* path, const char* name, std::string* text) {
  return FindGoalFunctionText(path, name, text, 1);
}
int RealSave(const char* path, const char* definition) {
  return UpdatePrbFile(path, kPrbGoalFunctions, definition, kPrbSave);
}
int RealRemove(const char* path, const char* name) { return UpdatePrbFile(path, kPrbGoalFunctions, name, kPrbDelete); }
int RealLoad(const char* path, int report) { return ReadPrbFile(path, 0, kPrbGoalFunctions, report, 1); }
constexpr GoalUtilityFiles kDefinitionFiles{RealFindText, RealSave, RealRemove, RealLoad};

GoalUtilityFiles g_files = kDefinitionFiles;

enum : int { kKeyCopy = 1, kKeyView, kKeyEdit, kKeyDelete, kKeyEval, kKeyLoad };
constexpr KeywordTable kListKeywords[] = {{0, ""},       {kKeyCopy, "Copy"},     {kKeyView, "View"},
                                          {kKeyEdit, "Edit"}, {kKeyDelete, "Delete"}, {kKeyEval, "Eval"},
                                          {kKeyLoad, "Load"}, {0, nullptr}};

// The definition files report their own failures.
int SaveDefinition(const std::string& file, const std::string& text) { return g_files.save(file.c_str(), text.c_str()); }

int DeleteDefinition(const char* file, const char* name) { return g_files.remove(file ? file : "", name); }

int LoadFile(const char* path, int report) { return g_files.load(path, report); }

// The first entry that the last read or copy marked, or null.
GoalFunction* FirstJustRead() {
  const ViewerContext* c = GoalContext();
  for (GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next)
    if (g->justRead) return g;
  return nullptr;
}

GoalFunction* ExactName(const char* name) {
  const ViewerContext* c = GoalContext();
  for (GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next)
    if (g->name && std::strcmp(g->name, name) == 0) return g;
  return nullptr;
}

void Store(CDlgBase* dialog, int result) {
  if (DlgPosition* p = dialog->GetPositionRecord()) dialog->GetPosition(&p->left, &p->top);
  dialog->m_result = result;
  EndDialog(dialog->m_hWnd, 1);
}

void Cancel(CDlgBase* dialog) {
  dialog->m_result = IDCANCEL;
  EndDialog(dialog->m_hWnd, 1);
}

// Eval: the arguments asked for, the expression evaluated and shown (in a
// second window when the program gives one) until the user has seen it.
void EvaluateWithArguments(GoalFunction* goal, HWND owner) {
  CGoalArgumentsDlg arguments(goal, {}, false);
  if (arguments.DoModal(owner) != IDOK || !arguments.valid || arguments.expression.empty()) return;
  const PerfWizardProgram& program = GetPerfWizardProgram();
  const bool second = program.openTestWindow && program.openTestWindow();
  if (second && CurrentPlotData()) CurrentPlotData()->displayEval = 1;
  std::string display;
  const double value = GoalExprEvaluate(arguments.expression.c_str(), &display, 0);
  if (value < 9.000000000000001e30) {
    if (second) GoalResultShow(display.c_str(), value, 0);
    Host().MessageBoxInfo(T(kTEvalCaption).c_str(), T(kTEvalDone).c_str(), owner);
  }
  if (second && program.closeTestWindow) program.closeTestWindow();
}

}  // namespace

const KeywordTable* GoalFunctionListKeywords() { return kListKeywords; }

void SetGoalUtilityFiles(const GoalUtilityFiles* files) {
  g_files = files ? *files : kDefinitionFiles;
  if (!g_files.findText) g_files.findText = kDefinitionFiles.findText;
  if (!g_files.save) g_files.save = kDefinitionFiles.save;
  if (!g_files.remove) g_files.remove = kDefinitionFiles.remove;
  if (!g_files.load) g_files.load = kDefinitionFiles.load;
}

bool GoalDefinitionText(const GoalFunction* entry, std::string* text) {
  if (!entry || !entry->name) return false;
  if (entry->sourceFile && *entry->sourceFile) return g_files.findText(entry->sourceFile, entry->name, text) == 1;
  if (!entry->definition) return false;
  *text = entry->definition;
  return true;
}

std::string GoalLocalFile() {
  const ViewerContext* c = GoalContext();
  return c && c->localSettingsFile ? c->localSettingsFile : "";
}

std::string GoalGlobalFile() { return ViewerPrbFileSetting(); }

std::string NewGoalFunctionText(const char* name) {
  return std::string(name ? name : "") + T(kTTemplate1) + T(kTTemplate2) + T(kTTemplate3) + T(kTTemplate4);
}

// --- the list -----------------------------------------------------------------------------

DlgPosition CGoalFunctionsDlg::place_;

CGoalFunctionsDlg::CGoalFunctionsDlg() : CCmdDialog(0) {
  SetTemplate("DLGGOALFUNC");
  m_helpId = 49153;
}

DlgPosition* CGoalFunctionsDlg::GetPositionRecord() { return &place_; }

void CGoalFunctionsDlg::EnableButtons(bool on) {
  for (int id = 502; id <= 506; ++id) {
    if (on) EnableItem(id);
    else DisableItem(id);
  }
}

void CGoalFunctionsDlg::Refill(const char* select) {
  SendDlgItemMessage(m_hWnd, 401, LB_RESETCONTENT, 0, 0);
  const ViewerContext* c = GoalContext();
  for (const GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next)
    if (g->name) AddListString(401, g->name);
  current = select ? ExactName(select) : nullptr;
  if (current) SelectListString(401, current->name);
  else SetListCurSel(401, -1);
  EnableButtons(current != nullptr);
}

int CGoalFunctionsDlg::OnInitDialog() {
  GoalFunctionClearJustRead();
  Refill(nullptr);
  return 1;
}

int CGoalFunctionsDlg::OnControl(int id, int code, LPARAM) {
  if (id == 401) {
    if (code == LBN_SELCHANGE) {
      char name[256] = {};
      current = GetListSelText(401, name) > 0 ? ExactName(name) : nullptr;
      EnableButtons(current != nullptr);
    }
    return 1;
  }
  if (code != BN_CLICKED) return 1;
  switch (id) {
    case 501: {  // New
      CNewGoalFunctionDlg naming;
      if (naming.DoModal(m_hWnd) != IDOK) return 1;
      CEditGoalFunctionDlg editor(nullptr, naming.text.c_str(), naming.file.c_str(), 1);
      if (editor.DoModal(m_hWnd) == IDOK) Refill(editor.defined.c_str());
      return 1;
    }
    case 502: {  // Copy
      if (!current) return 1;
      CCopyGoalFunctionDlg copying(current);
      if (copying.DoModal(m_hWnd) == IDOK && copying.copy) {
        const std::string name = copying.copy->name;
        Refill(name.c_str());
      }
      return 1;
    }
    case 503: {  // View
      if (!current) return 1;
      CViewGoalFunctionDlg viewer(current);
      viewer.DoModal(m_hWnd);
      return 1;
    }
    case 504: {  // Edit
      if (!current) return 1;
      CEditGoalFunctionDlg editor(current, nullptr, nullptr, 0);
      if (editor.DoModal(m_hWnd) == IDOK) Refill(editor.defined.c_str());
      return 1;
    }
    case 505: {  // Delete, without asking
      if (!current) return 1;
      DeleteDefinition(current->sourceFile, current->name);
      GoalFunctionRemove(current);
      current = nullptr;
      Refill(nullptr);
      return 1;
    }
    case 506:  // Eval
      if (current) EvaluateWithArguments(current, m_hWnd);
      return 1;
    case 507: {  // Load
      CFileSelectDialog question(".prb", nullptr, T(kTLoadTitle).c_str(), kFilterUtilityFiles, 1);
      if (question.DoModal(m_hWnd) != 1) return 1;
      CommandLogPrintf("Load\n");
      char path[kFilePathRoom];
      if (!question.GetPathBuffer(path, sizeof path)) return 1;
      // The load may replace the current entry and free it: keep its name.
      const std::string keep = current && current->name ? current->name : "";
      if (LoadFile(path, 1)) Refill(keep.empty() ? nullptr : keep.c_str());
      return 1;
    }
    case IDOK:
    case IDCANCEL:  // "&Close", and Escape
      CommandLogPrintf("Exit\n");
      Store(this, IDOK);
      return 1;
    default:
      return 1;
  }
}

int CGoalFunctionsDlg::Record() {
  // Only a playback reaches here with lines to read.
  m_result = IDOK;
  while (CurrentCmdSource()) {
    char line[kCommandLineRoom];
    if (!ReadArgumentLine(line, sizeof line)) break;
    char copy[kCommandLineRoom];
    std::snprintf(copy, sizeof copy, "%s", line);
    if (CmdButtonCode(copy) == 3) break;  // "Exit"
    const char* rest = nullptr;
    const int key = kListKeywords[0].Match(line, &rest);
    if (key == 0) break;  // no keyword: the replay ends, the line consumed
    char argument[kCommandLineRoom];
    if (!ReadArgumentLine(argument, sizeof argument)) break;
    if (key != kKeyLoad) continue;
    TrimWhitespace(argument);
    if (LoadFile(argument, 0) && CommandLog()) {
      CommandLogPrintf("Load\n");
      CommandLogPrintf("%s\n", argument);
    }
  }
  // A recording made meanwhile ends the dialog as a shown one does, so that
  // its replay does not take the next command for a keyword.
  CommandLogPrintf("Exit\n");
  return 1;
}

int RunGoalFunctionsDialog() {
  CommandLogPrintf("Trace Goal_functions\n");
  CGoalFunctionsDlg dialog;
  return dialog.DoModal(nullptr);
}

// --- naming a new goal function or a copy ---------------------------------------------------

DlgPosition CNewGoalFunctionDlg::place_;

CNewGoalFunctionDlg::CNewGoalFunctionDlg() : CCmdDialog(0), browseTitle_(nullptr), purpose_(kTForNew) {
  SetTemplate("DLGGOALNEW");
  m_helpId = 49157;
}

DlgPosition* CNewGoalFunctionDlg::GetPositionRecord() { return &place_; }

int CNewGoalFunctionDlg::OnInitDialog() {
  SetItemText(301, GoalLocalFile().c_str());
  const std::string global = GoalGlobalFile();
  if (global.find(T(kTNone)) != std::string::npos) {
    HideItem(102);
    HideItem(302);
  } else {
    SetItemText(302, global.c_str());
  }
  LimitItemText(310, kNameRoom);
  LimitItemText(303, kFileRoom);
  choice = 1;
  CheckRadioButton(m_hWnd, 101, 103, 101);
  FocusItem(310);
  return 0;
}

bool CNewGoalFunctionDlg::TakeNameAndFile(const char*) {
  char text[kFileRoom + 2];
  GetItemText(310, text, kNameRoom + 1);
  name = text;
  // Blanks around the name would reach a copy's entry and its rewritten
  // definition, which then would not read back under that name.
  TrimWhitespace(&name);
  std::string other;
  if (choice == 3) {
    GetItemText(303, text, kFileRoom + 1);
    other = text;
  }
  const bool noName = name.empty(), noFile = choice == 3 && other.empty();
  if (noName || noFile) {
    std::string message = T(kTMustSpecify);
    if (noName) message += T(kTAName);
    if (noName && noFile) message += T(kTAnd);
    if (noFile) message += T(kTAFile);
    message += T(purpose_);
    Host().MessageBoxWarning(message.c_str(), m_hWnd);
    return false;
  }
  file = choice == 1 ? GoalLocalFile() : choice == 2 ? GoalGlobalFile() : other;
  return true;
}

int CNewGoalFunctionDlg::OnControl(int id, int code, LPARAM) {
  if ((id == 301 || id == 302) && code == EN_SETFOCUS) {
    SetEditSel(id, -1, 0);
    return 1;
  }
  if (code != BN_CLICKED) return 1;
  switch (id) {
    case 101: case 102: case 103:
      choice = id - 100;
      return 1;
    case 503: {
      const std::string title = T(purpose_ == kTForNew ? kTBrowseNew : kTBrowseCopy);
      CFileSelectDialog question(".prb", nullptr, title.c_str(), kFilterUtilityFiles, 1);
      if (question.DoModal(m_hWnd) != 1) return 1;
      char path[kFilePathRoom];
      if (question.GetPathBuffer(path, sizeof path)) {
        SetItemText(303, path);
      }
      return 1;
    }
    case IDOK:
      if (!TakeNameAndFile(nullptr)) return 1;
      text = NewGoalFunctionText(name.c_str());
      Store(this, IDOK);
      return 1;
    case IDCANCEL:
      Cancel(this);
      return 1;
    default:
      return 1;
  }
}

DlgPosition CCopyGoalFunctionDlg::place_;

CCopyGoalFunctionDlg::CCopyGoalFunctionDlg(GoalFunction* source_) : source(source_) {
  purpose_ = kTToCopy;
  m_helpId = 49154;
}

DlgPosition* CCopyGoalFunctionDlg::GetPositionRecord() { return &place_; }

int CCopyGoalFunctionDlg::OnInitDialog() {
  SetTitle((T(kTextCopyGoalCaption) + (source && source->name ? source->name : "") + "'").c_str());
  return CNewGoalFunctionDlg::OnInitDialog();
}

int CCopyGoalFunctionDlg::OnControl(int id, int code, LPARAM lParam) {
  if (id != IDOK || code != BN_CLICKED) return CNewGoalFunctionDlg::OnControl(id, code, lParam);
  if (!source || !TakeNameAndFile(nullptr)) return 1;
  const char* sourceFile = source->sourceFile ? source->sourceFile : "";
  if (strcasecmp(name.c_str(), source->name) == 0 && strcasecmp(file.c_str(), sourceFile) == 0) {
    Host().MessageBoxWarning(T(kTCopyItself).c_str(), m_hWnd);
    return 1;
  }
  const std::string oldName = source->name;
  // The text is read first: a copy whose text cannot be read would write
  // an empty definition into the new file.
  std::string definition;
  const bool haveText = GoalDefinitionText(source, &definition);
  GoalFunction* made = GoalFunctionCopy(source);
  if (!made) return 1;
  std::free(made->name);
  made->name = strdup(name.c_str());
  std::free(made->sourceFile);
  made->sourceFile = strdup(file.c_str());
  if (!made->name || !made->sourceFile) {
    GoalFunctionFree(made);
    return 1;
  }
  made->justRead = 1;
  made->changed = 1;
  if (strcasecmp(name.c_str(), oldName.c_str()) == 0) GoalFunctionRemove(source);
  source = nullptr;
  GoalFunctionAddOrReplace(made);
  GoalFunctionCompile(made);
  copy = made;
  // The new name in place of the old one's first occurrence, on the first
  // line that is no comment and holds it; every other line as it was.
  std::string result;
  const char* at = definition.c_str();
  std::string line;
  bool renamed = false;
  while (TextReadLine(&at, &line)) {
    if (!renamed && (line.empty() || line[0] != '*')) {
      const std::size_t p = line.find(oldName);
      if (p != std::string::npos) {
        line.replace(p, oldName.size(), name);
        renamed = true;
      }
    }
    result += line + "\r\n";
  }
  if (result.size() >= 2) result.resize(result.size() - 2);
  if (haveText) SaveDefinition(file, result);
  Store(this, IDOK);
  return 1;
}

// --- the editor and the viewer ---------------------------------------------------------------

DlgPosition CEditGoalFunctionDlg::place_;

CEditGoalFunctionDlg::CEditGoalFunctionDlg(GoalFunction* entry_, const char* text_, const char* file_, int isNew_)
    : CCmdDialog(0), entry(entry_), text(text_ ? text_ : ""), file(file_ ? file_ : ""), isNew(isNew_) {
  SetTemplate("DLGGOALEDIT");
  m_helpId = isNew ? 49156 : 49155;
}

DlgPosition* CEditGoalFunctionDlg::GetPositionRecord() { return &place_; }

int CEditGoalFunctionDlg::OnInitDialog() {
  SetTitle(T(isNew ? kTEditNewCaption : kTEditCaption).c_str());
  if (!isNew) {
    if (!GoalDefinitionText(entry, &text)) text.clear();
    file = entry && entry->sourceFile ? entry->sourceFile : "";
  }
  SetItemText(301, text.c_str());
  SetItemText(302, file.c_str());
  FocusItem(301);
  return 0;
}

int CEditGoalFunctionDlg::OnControl(int id, int code, LPARAM) {
  if ((id == 301 || id == 302) && code == EN_SETFOCUS) {
    SetEditSel(id, -1, 0);
    return 1;
  }
  if (code != BN_CLICKED) return 1;
  if (id == IDCANCEL) {
    Cancel(this);
    return 1;
  }
  if (id != IDOK) return 1;
  std::vector<char> buffer(kDefinitionRoom + 1);
  GetItemText(301, buffer.data(), kDefinitionRoom + 1);
  std::string typed;
  for (const char* c = buffer.data(); *c; ++c)
    if (*c != '\r') typed += *c;
  const std::string oldName = !isNew && entry && entry->name ? entry->name : "";
  GoalFunctionClearJustRead();
  int lineNumber = 0, replaced = 0;
  if (GoalFunctionsRead(nullptr, file.c_str(), typed.c_str(), &lineNumber, &replaced) != 0) return 1;
  const GoalFunction* first = FirstJustRead();
  defined = first && first->name ? first->name : "";
  if (!oldName.empty() && !GoalFunctionJustRead(oldName.c_str())) {
    DeleteDefinition(file.c_str(), oldName.c_str());
    if (GoalFunction* old = GoalFunctionFindByName(oldName.c_str())) GoalFunctionRemove(old);
  }
  GoalFunctionClearJustRead();
  SaveDefinition(file, typed);
  text = typed;
  Store(this, IDOK);
  return 1;
}

DlgPosition CViewGoalFunctionDlg::place_;

CViewGoalFunctionDlg::CViewGoalFunctionDlg(GoalFunction* entry_) : CCmdDialog(0), entry(entry_) {
  SetTemplate("DLGGOALVIEW");
}

DlgPosition* CViewGoalFunctionDlg::GetPositionRecord() { return &place_; }

int CViewGoalFunctionDlg::OnInitDialog() {
  std::string text;
  if (!GoalDefinitionText(entry, &text)) {
    m_result = IDCANCEL;
    EndDialog(m_hWnd, 1);
    return 0;
  }
  SetItemText(301, text.c_str());
  SetItemText(302, entry->sourceFile ? entry->sourceFile : "");
  return 1;
}

int CViewGoalFunctionDlg::OnControl(int id, int code, LPARAM) {
  if (code == BN_CLICKED && (id == IDCANCEL || id == IDOK)) Store(this, IDCANCEL);
  return 1;
}
