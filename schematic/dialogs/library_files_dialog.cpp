// The library and include files dialog: the design's lists and the global
// lines of the netlist section, side by side.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/msgbox.h"
#include "common/settings.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/controls/controls.h"
#include "schematic/analysis/library_search.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "zovad/dialogs/file_select_dialog.h"

// Edits three file lists in which design entries stand next to global ones, the latter marked by a
// trailing '*'. OnInitDialog merges the design's texts with the library lines of the netlist
// section. OnSelect records in m_selected and m_global which row is chosen and whether it is
// global, and the delete and change steps act on that record. Until OK only the list boxes change;
// Commit then sorts the rows back into design texts and netlist lines. CopyOut hands over the
// design texts, so it gives the edited lists only after Commit.
CBoolSetting g_searchLocalLibs("SearchLocalLibs", 1, nullptr, 0);

namespace {

constexpr int kFileName = 301;
// The position in this array is the slot that also indexes kKinds, m_selected and the text arrays
// in OnInitDialog and Commit, so all of them must keep the same order.
constexpr int kLists[3] = {401, 402, 403};  // libraries, includes, stimulus libraries
constexpr const char* kKinds[3] = {".lib", ".inc", ".stmlib"};
constexpr int kAddGlobalFirst = 501;  // 501 to 503: global entries of lists 401 to 403
constexpr int kAddDesignFirst = 504;  // 504 to 506: design entries
constexpr int kDelete = 507;
constexpr int kChange = 508;
constexpr int kBrowse = 509;
constexpr int kUniqueNames = 201;
constexpr int kLibIncludeHelp = 53251;
constexpr UINT kBrowseFilter = 29307;     // "Model Library Files (*.lib)|*.lib|All Files (*.*)|*.*|"
constexpr UINT kBrowseExtension = 29306;  // ".lib"
constexpr const char* kBrowseTitle = "Library and Include Files";
constexpr const char* kNetlistSection = "NETLIST";
constexpr int kLineRoom = CStringSetting::kMaxLength + 1;
constexpr int kEntryRoom = 1024;

int ListSlot(int listId) {
  for (int i = 0; i < 3; ++i)
    if (kLists[i] == listId) return i;
  return -1;
}

bool EndsInStar(const std::string& text) { return !text.empty() && text.back() == '*'; }

// The words of a netlist line: split at blanks, tabs and line ends,
// double quotes grouping and removed, a quoted empty word kept. False for a
// line whose quote is left open.
bool SplitLineWords(const std::string& line, std::vector<std::string>* words) {
  // An odd number of quotes means one is left open. With paired quotes, .lib "my parts.lib" gives
  // two words, the second with its blank.
  if (std::count(line.begin(), line.end(), '"') % 2 != 0) return false;
  CTokenizer tokens(line.c_str(), " \t\r\n", 1, "\"");
  for (int i = 0; i < tokens.GetCount(); ++i) words->emplace_back(static_cast<const char*>(tokens.GetTokenText(i)));
  return true;
}

// A line the dialog owns: one that begins with a library kind.
bool IsLibraryLine(const char* value) {
  for (const char* kind : kKinds)
    if (strncasecmp(value, kind, std::strlen(kind)) == 0) return true;
  return false;
}

// False means the key is missing, which the loops over the netlist lines take as the end of the
// section.
bool ReadLine(const char* key, char* value, int size) {
  return CSettingRegistry::Get().GetSuiteIniString(kNetlistSection, key, value, size, 1) != nullptr;
}

}  // namespace


void ChooseFileInto(CDlgBase* dlg, int id, const char* title, const char* extension, UINT filterId) {
  CFileSelectDialog dialog(extension, nullptr, title, filterId, 1);
  // Raised only while the file dialog is open and lowered again whether the user picks a file or
  // cancels; a cancel leaves the field's text as it was.
  dlg->m_suppressed = 1;
  if (dialog.DoModal(dlg->m_hWnd) == 1) {
    char path[kFilePathRoom] = "";
    if (dialog.GetPathBuffer(path, sizeof path) != nullptr) dlg->SetItemText(id, path);
  }
  dlg->m_suppressed = 0;
}

CLibIncludeDlg::CLibIncludeDlg(const char* includes, const char* libraries, const char* stimuli)
    : m_includes(includes ? includes : ""), m_libraries(libraries ? libraries : ""), m_stimuli(stimuli ? stimuli : "") {
  SetTemplate("DLGINCL");
  m_helpId = kLibIncludeHelp;
}

int CLibIncludeDlg::OnInitDialog() {
  const std::string* texts[3] = {&m_libraries, &m_includes, &m_stimuli};
  for (int i = 0; i < 3; ++i)
    for (const std::string& name : SplitFileList(*texts[i])) AddListString(kLists[i], name.c_str());
  for (const std::string& line : ConfiguredNetlistLines()) {
    std::vector<std::string> words;
    if (!SplitLineWords(line, &words) || words.size() < 2) continue;
    for (int i = 0; i < 3; ++i) {
      // The first word must be the kind exactly. An empty quoted name stands for nom.lib on a .lib
      // line and is left out for the other two kinds.
      if (strcasecmp(words[0].c_str(), kKinds[i]) != 0) continue;
      std::string name = words[1];
      if (name.empty() && i == 0) name = "nom.lib";
      if (!name.empty()) AddListString(kLists[i], (name + "*").c_str());
    }
  }
  for (int listId : kLists) FitListExtent(listId);
  // 1022 typed characters, the '*' and the terminator fill the 1024 of kEntryRoom exactly, so the
  // appends in AddEntry and ChangeEntry fit.
  LimitItemText(kFileName, kEntryRoom - 2);  // room for the '*'
  FocusItem(kFileName);
  DisableItem(kChange);
  // The box means the opposite of the setting: it is checked when local libraries are not
  // searched.
  if (!g_searchLocalLibs.m_value) CheckItem(kUniqueNames);
  return 0;
}

void CLibIncludeDlg::FitListExtent(int listId) {
  const int count = static_cast<int>(GetListCount(listId));
  std::vector<std::string> lines(static_cast<size_t>(count > 0 ? count : 0));
  std::vector<DlgListEntry> entries;
  for (int i = 0; i < count; ++i) {
    char line[kEntryRoom] = "";
    GetListText(listId, line, i);
    lines[static_cast<size_t>(i)] = line;
  }
  // The entries point into the strings of lines, so they are built only after every string has its
  // final text, and lines must outlive the SetListExtent call.
  for (int i = 0; i < count; ++i) entries.push_back(DlgListEntry{lines[static_cast<size_t>(i)].c_str(), i, 1});
  // Read before the extent is set and put back afterwards, so that refitting a list does not lose
  // its selected row.
  const int selected = static_cast<int>(GetListCurSel(listId));
  SetListExtent(listId, entries.data(), count, 0);
  if (selected >= 0) SetListCurSel(listId, selected);
}

int CLibIncludeDlg::OnCommand(int id, WPARAM wParam) {
  if (ListSlot(id) >= 0) {
    if (HIWORD(wParam) == LBN_SELCHANGE) OnSelect(id);
    return 1;
  }
  if (id == kFileName) return 1;
  return -1;
}

void CLibIncludeDlg::OnSelect(int listId) {
  const int slot = ListSlot(listId);
  // At most one list keeps a selection, which is why deleting and changing can stop at the first
  // slot that has one.
  for (int i = 0; i < 3; ++i) {
    if (i == slot) continue;
    SetListCurSel(kLists[i], -1);
    m_selected[i] = -1;
  }
  const int row = static_cast<int>(GetListCurSel(listId));
  m_selected[slot] = row;
  char line[kEntryRoom] = "";
  if (row >= 0) GetListText(listId, line, row);
  std::string text = line;
  if (row < 0 || text.empty()) {
    SetItemText(kFileName, "");
    DisableItem(kChange);
    m_global = false;
    return;
  }
  // The '*' is taken off for editing and remembered in m_global, so ChangeEntry can put it back
  // and a global entry stays global.
  m_global = EndsInStar(text);
  if (m_global) text.pop_back();
  SetItemText(kFileName, text.c_str());
  FocusItem(kFileName);
  SelectAllText(kFileName);
  EnableItem(kChange);
}

void CLibIncludeDlg::AddEntry(int listId, bool global) {
  char text[kEntryRoom] = "";
  GetItemText(kFileName, text, kEntryRoom - 1);
  if (text[0] == '\0') return;
  if (global) std::strcat(text, "*");
  const int slot = ListSlot(listId);
  // Inserts below the selected row: with row 2 selected the entry becomes row 3, and with none
  // (-1) it becomes row 0, the top.
  InsertListString(listId, text, m_selected[slot] + 1);
  FitListExtent(listId);
  DisableItem(kChange);
  FocusItem(kFileName);
  SelectAllText(kFileName);
}

void CLibIncludeDlg::DeleteEntry() {
  for (int i = 0; i < 3; ++i) {
    if (m_selected[i] < 0) continue;
    DeleteListString(kLists[i], m_selected[i]);
    SetListCurSel(kLists[i], -1);
    m_selected[i] = -1;
    FitListExtent(kLists[i]);
    break;
  }
  SetItemText(kFileName, "");
  DisableItem(kChange);
}

void CLibIncludeDlg::ChangeEntry() {
  for (int i = 0; i < 3; ++i) {
    if (m_selected[i] < 0) continue;
    char text[kEntryRoom] = "";
    GetItemText(kFileName, text, kEntryRoom - 1);
    if (m_global) std::strcat(text, "*");
    // The new text takes the place of the old row, so the order of the files is kept.
    DeleteListString(kLists[i], m_selected[i]);
    InsertListString(kLists[i], text, m_selected[i]);
    m_selected[i] = -1;
    FitListExtent(kLists[i]);
    break;
  }
  SetItemText(kFileName, "");
  DisableItem(kChange);
}

void CLibIncludeDlg::Browse() {
  bool found = false;
  std::string extension = DialogText(kBrowseExtension, &found);
  if (!found) extension = ".lib";
  ChooseFileInto(this, kFileName, kBrowseTitle, extension.c_str(), kBrowseFilter);
}

int CLibIncludeDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
  } else if (id >= kAddGlobalFirst && id < kAddGlobalFirst + 3) {
    AddEntry(kLists[id - kAddGlobalFirst], true);
  } else if (id >= kAddDesignFirst && id < kAddDesignFirst + 3) {
    AddEntry(kLists[id - kAddDesignFirst], false);
  } else if (id == kDelete) {
    DeleteEntry();
  } else if (id == kChange) {
    ChangeEntry();
  } else if (id == kBrowse) {
    Browse();
  } else if (id == IDOK) {
    return Commit();
  }
  return 1;
}

// Moves key on to the next line that is missing or already a library line and writes there. Other
// netlist lines are stepped over and stay in place; key is left at the line written, where the
// next call goes on.
int CLibIncludeDlg::WriteGlobalLine(char* key, int keySize, const char* kind, const char* name) {
  std::string file = name ? name : "";
  if (EndsInStar(file)) file.pop_back();
  for (;;) {
    if (IncrementNameIndex(key, keySize) != 0) return 0;
    char value[kLineRoom] = "";
    if (!ReadLine(key, value, sizeof value) || IsLibraryLine(value)) break;
  }
  std::string line = kind;
  if (!file.empty()) line += " \"" + file + "\"";
  return CSettingRegistry::Get().WriteSuiteIniString(kNetlistSection, key, line.c_str(), 1);
}

int CLibIncludeDlg::Commit() {
  // One key runs through all three lists, so the global lines are written in sequence: libraries,
  // then includes, then stimulus libraries.
  char key[32] = "LINE";
  std::string* texts[3] = {&m_libraries, &m_includes, &m_stimuli};
  for (int i = 0; i < 3; ++i) {
    std::string text;
    const int count = static_cast<int>(GetListCount(kLists[i]));
    for (int row = 0; row < count; ++row) {
      char line[kEntryRoom] = "";
      GetListText(kLists[i], line, row);
      if (EndsInStar(line))
        WriteGlobalLine(key, sizeof key, kKinds[i], line);
      else
        text += std::string("\"") + line + "\" ";
    }
    *texts[i] = text;
  }
  // The library lines after the last one written are the entries the user
  // removed. Every reader stops at the first missing key, so the lines kept
  // among them close up behind the written ones instead of leaving a gap.
  std::vector<std::string> kept;
  char next[32];
  std::snprintf(next, sizeof next, "%s", key);
  char last[32];
  std::snprintf(last, sizeof last, "%s", key);
  // Suppose the section holds lib A, lib B, option X, inc C, option Y and only A is left. A is
  // written to the first line, X and Y are kept, and last ends at the fifth. X and Y then move to
  // the second and third lines, and the fourth and fifth are deleted.
  for (;;) {
    if (IncrementNameIndex(next, sizeof next) != 0) break;
    char value[kLineRoom] = "";
    if (!ReadLine(next, value, sizeof value)) break;
    if (!IsLibraryLine(value)) kept.emplace_back(value);
    std::snprintf(last, sizeof last, "%s", next);
  }
  char write[32];
  std::snprintf(write, sizeof write, "%s", key);
  for (const std::string& value : kept) {
    IncrementNameIndex(write, sizeof write);
    CSettingRegistry::Get().WriteSuiteIniString(kNetlistSection, write, value.c_str(), 1);
  }
  // Delete what is left up to the old end.
  while (std::strcmp(write, last) != 0 && IncrementNameIndex(write, sizeof write) == 0) {
    CSettingRegistry::Get().WriteSuiteIniString(kNetlistSection, write, nullptr, 1);
    if (std::strcmp(write, last) == 0) break;
  }
  const int unique = IsItemChecked(kUniqueNames) == BST_CHECKED ? 1 : 0;
  // Equal values mean box and setting disagree, as the two are opposites: checked (1) with a
  // setting of 1 turns it to 0. Otherwise the setting is not marked as changed.
  if (g_searchLocalLibs.m_value == unique) {
    g_searchLocalLibs.m_value = !unique;
    g_searchLocalLibs.m_changed = 1;
  }
  return 1;
}

void CLibIncludeDlg::CopyOut(CLibrarySetup* record) const {
  record->lists[CLibrarySetup::kIncludes] = m_includes;
  record->lists[CLibrarySetup::kLibraries] = m_libraries;
  record->lists[CLibrarySetup::kStimuli] = m_stimuli;
}
