// The symbol creation setup over the program's symbol keys.
#include "parts/dialogs/symbol_setup_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "parts/app/parts_app_ids.h"
#include "parts/app/parts_startup.h"
#include "parts/dialogs/part_name_texts.h"
#include "platform/controls/controls.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr int kAlwaysCheck = 201;
constexpr int kSameAsModelRadio = 202;
constexpr int kUserLibraryRadio = 203;
constexpr int kInternalBaseRadio = 204;
constexpr int kBaseLibraryRadio = 205;
constexpr int kUserEdit = 301;
constexpr int kBaseEdit = 302;
constexpr int kUserBrowse = 101;
constexpr int kBaseBrowse = 102;
constexpr int kLongHelp = 103;
constexpr int kAdvancedButton = 104;
constexpr int kShortOk = 105;
constexpr int kShortCancel = 106;
constexpr int kShortHelp = 107;
constexpr int kSaveGroup = 601;
constexpr int kUserLabel = 602;
constexpr int kBaseGroup = 604;
constexpr int kBaseLabel = 605;
// A library name read from a field.
constexpr int kLibraryNameRoom = 260;

void setEnabled(CDlgBase& dialog, int id, bool on) {
  if (on)
    dialog.EnableItem(id);
  else
    dialog.DisableItem(id);
}

void setShown(CDlgBase& dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) {
    if (on)
      dialog.ShowItem(id);
    else
      dialog.HideItem(id);
  }
}

void resizeHeight(HWND window, int height) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return;
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER);
}

bool isNoLibrary(const std::string& name) { return name.empty() || name == "(none)"; }

// A flag is written only when it changes, and its mark then flips, so the
// mark tells whether the value differs from the one read.
void storeFlag(CBoolSetting& flag, int value) {
  if (flag.m_value == value) return;
  flag.m_value = value;
  flag.m_changed = !flag.m_changed;
}

}  // namespace

symbolSetupDialog::symbolSetupDialog() {
  SetTemplate("DLGSYMOPTA");
  m_helpId = kHelpContext;
}

int symbolSetupDialog::OnInitDialog() {
  const partsSymbolKeys& keys = partsSymbolSettings();
  setShown(*this, {kBaseGroup, kInternalBaseRadio, kBaseLibraryRadio, kBaseLabel, kBaseEdit, kBaseBrowse, IDOK,
                   IDCANCEL, kLongHelp},
           false);
  resizeHeight(m_hWnd, kShortHeight);
  CheckItem(keys.symbolPathAsModel.m_value ? kSameAsModelRadio : kUserLibraryRadio);
  if (keys.alwaysCreateSymbol.m_value) {
    CheckItem(kAlwaysCheck);
    SetItemText(kUserEdit, keys.userSymLibPath.m_value);
  } else {
    UncheckItem(kAlwaysCheck);
    for (int id : {kSameAsModelRadio, kUserLibraryRadio, kSaveGroup, kAdvancedButton}) DisableItem(id);
  }
  SetItemText(kBaseEdit, keys.baseSymLibPath.m_value);
  CheckItem(keys.useInternalBaseSymbol.m_value ? kInternalBaseRadio : kBaseLibraryRadio);
  followRadios();
  return 1;
}

void symbolSetupDialog::followRadios() {
  const bool creating = IsItemChecked(kAlwaysCheck) != 0;
  const bool user = creating && IsItemChecked(kSameAsModelRadio) == 0;
  for (int id : {kUserLabel, kUserEdit, kUserBrowse}) setEnabled(*this, id, user);
  const bool base = creating && IsItemChecked(kInternalBaseRadio) == 0;
  for (int id : {kBaseLabel, kBaseEdit, kBaseBrowse}) setEnabled(*this, id, base);
}

void symbolSetupDialog::alwaysCreateToggled() {
  const partsSymbolKeys& keys = partsSymbolSettings();
  const bool on = IsItemChecked(kAlwaysCheck) != 0;
  for (int id : {kAdvancedButton, kSaveGroup, kSameAsModelRadio, kUserLibraryRadio, kBaseGroup, kInternalBaseRadio,
                 kBaseLibraryRadio})
    setEnabled(*this, id, on);
  if (on) {
    SetItemText(kUserEdit, keys.userSymLibPath.m_value);
    SetItemText(kBaseEdit, keys.baseSymLibPath.m_value);
  }
  followRadios();
}

void symbolSetupDialog::showAdvanced() {
  setShown(*this, {kAdvancedButton, kShortOk, kShortCancel, kShortHelp}, false);
  setShown(*this, {kBaseGroup, kInternalBaseRadio, kBaseLibraryRadio, kBaseLabel, kBaseEdit, kBaseBrowse, IDOK,
                   IDCANCEL, kLongHelp},
           true);
  resizeHeight(m_hWnd, kAdvancedHeight);
}

void symbolSetupDialog::browse(int editId) {
  const bool user = editId == kUserEdit;
  std::string pattern = "*";
  if (user) {
    char field[kLibraryNameRoom + 2] = "";
    GetItemText(kUserEdit, field, sizeof field);
    const char* start = field;
    while (*start == ' ' || *start == '\t') ++start;
    pattern = std::isalnum(static_cast<unsigned char>(*start)) ? start : "*.*";
  }
  FileSelectState state;
  std::snprintf(state.defaultExtension, sizeof state.defaultExtension, "%s",
                dialogText(kTextSymbolLibraryExtension).c_str());
  std::snprintf(state.baseName, sizeof state.baseName, "%s", pattern.c_str());
  char cwd[kFilePathRoom] = "";
  GetCurrentDirectory(sizeof cwd, cwd);
  std::string directory = cwd;
  if (directory.empty() || (directory.back() != '/' && directory.back() != '\\')) directory += '/';
  std::snprintf(state.initialDirectory, sizeof state.initialDirectory, "%s", directory.c_str());

  const std::initializer_list<int> held =
      user ? std::initializer_list<int>{kUserBrowse, kShortOk, IDOK, kShortCancel, IDCANCEL}
           : std::initializer_list<int>{kShortOk, IDOK, kShortCancel, IDCANCEL, kShortHelp, kLongHelp};
  for (int id : held) DisableItem(id);
  CFileSelectDialog chooser(nullptr, &state, dialogText(kTextSetupSymbolLibrary).c_str(), 0, 1);
  chooser.m_helpId = kBrowseHelpContext;
  // The setup records nothing, its chooser neither.
  TextOutFile* log = g_playback.commandLog;
  g_playback.commandLog = nullptr;
  std::string chosen;
  if (chooser.DoModal(m_hWnd) == IDOK) {
    const CPathName path = chooser.GetPathName();
    if (!path.IsEmpty()) chosen = static_cast<const char*>(path.GetFullPath());
  }
  g_playback.commandLog = log;
  if (user) {
    for (int id : held) EnableItem(id);
  } else {
    for (int id : {kLongHelp, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) EnableItem(id);
  }
  if (!chosen.empty()) SetItemText(editId, chosen.c_str());
}

bool symbolSetupDialog::accept() {
  partsSymbolKeys& keys = partsSymbolSettings();
  HWND main = nullptr;  // the warnings go over the main window
  if (IsItemChecked(kAlwaysCheck) == 0) {
    storeFlag(keys.alwaysCreateSymbol, 0);
    return true;
  }
  // Every field is checked before any key changes.
  const bool sameAsModel = IsItemChecked(kSameAsModelRadio) != 0;
  char field[kLibraryNameRoom + 2] = "";
  std::string userPath;
  if (!sameAsModel) {
    GetItemText(kUserEdit, field, sizeof field);
    userPath = field;
    if (isNoLibrary(userPath)) {
      MsgBoxWarning(dialogText(kTextBadUserSymbolLibrary).c_str(), main);
      return false;
    }
    const DWORD attributes = GetFileAttributes(userPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      // Made and removed again, to learn that it can be made.
      std::FILE* test = kfopen(userPath.c_str(), "w+");
      if (!test) {
        MsgBoxWarning(dialogText(kTextCannotCreateSymbolLibrary, userPath.c_str()).c_str(), main);
        return false;
      }
      std::fclose(test);
      kremove(userPath.c_str());
      if (MsgBoxOkCancel(dialogText(kTextWarningCaption).c_str(),
                         dialogText(kTextSymbolLibraryCreatedLater, userPath.c_str()).c_str(), main,
                         1) != MSGBOX_OK)
        return false;
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
      MsgBoxWarning(dialogText(kTextSymbolLibraryWriteProtected, userPath.c_str()).c_str(), main);
      return false;
    }
  }
  const bool internalBase = IsItemChecked(kInternalBaseRadio) != 0;
  std::string basePath;
  if (!internalBase) {
    GetItemText(kBaseEdit, field, sizeof field);
    basePath = field;
    if (isNoLibrary(basePath)) {
      MsgBoxWarning(dialogText(kTextBadBaseSymbolLibrary).c_str(), main);
      return false;
    }
    if (PathIsFile(basePath.c_str()) == 0) {
      MsgBoxWarning(dialogText(kTextNoBaseSymbolLibrary, basePath.c_str()).c_str(), main);
      return false;
    }
  }

  storeFlag(keys.alwaysCreateSymbol, 1);
  storeFlag(keys.symbolPathAsModel, sameAsModel ? 1 : 0);
  if (!sameAsModel) keys.userSymLibPath.Set(userPath.c_str());
  storeFlag(keys.useInternalBaseSymbol, internalBase ? 1 : 0);
  if (!internalBase) {
    keys.baseSymLibPath.Set(basePath.c_str());
    // The symbols are built on the kind's own templates: this program has
    // no reader for a library of base symbols, as start-up says too.
    MsgBoxWarning(dialogText(kNoSymbolReaderText, basePath.c_str()).c_str(), main);
  }
  return true;
}

int symbolSetupDialog::OnCommand(int id, WPARAM wParam) {
  if (HIWORD(wParam) != BN_CLICKED) return -1;
  switch (id) {
    case kAlwaysCheck: alwaysCreateToggled(); return 1;
    case kSameAsModelRadio:
    case kUserLibraryRadio:
    case kInternalBaseRadio:
    case kBaseLibraryRadio: followRadios(); return 1;
    case kAdvancedButton: showAdvanced(); return 1;
    case kUserBrowse: browse(kUserEdit); return 1;
    case kBaseBrowse: browse(kBaseEdit); return 1;
    case kLongHelp:
    case kShortHelp:
      if (CWinHelp* help = GetDlgHelpService()) help->ShowContext(kHelpContext);
      return 1;
    case IDOK:
    case kShortOk:
      if (!accept()) return 1;
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
      return 1;
    case IDCANCEL:
    case kShortCancel:
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    default: return -1;
  }
}

int runSymbolSetup(HWND owner) {
  symbolSetupDialog dialog;
  return dialog.DoModal(owner);
}
