/*
 * Reads each numbered ini list once into the set-up dialog's own vectors, hands a copy to a list
 * editor and takes the result back when that editor closes with OK, marking the list as changed.
 * Accept then writes the path and the marked lists, checking the path's length before the first
 * write. The list helpers number the written keys without gaps, since reading stops at the first
 * missing one. In the package editor the list box and m_entries hold the same lines, so an edit
 * has to change both at the same index.
 */
#include "board/dialogs/library_setup_dialogs.h"

#include <strings.h>

#include <cstring>

#include "board/model/no_board_window.h"
#include "common/appenv.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/suiteini.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/controls/controls.h"
#include "platform/kernel/namespace.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"

namespace {

constexpr UINT kNotInLibPathText = 31780;   // "File was not found in the lib path: "
constexpr UINT kNeedNameText = 31781;       // "You must enter a library name"
constexpr UINT kDuplicateText = 31782;      // "Duplicate library name"
constexpr UINT kAskAddLibraryText = 31786;  // "Add library to list before exiting?"
constexpr UINT kAskCaptionText = 31787;     // "Kestrava Trazelon"

constexpr char kPadstackSection[] = "TRAZELON PADSTACKS";
constexpr char kSymbolDefault[] = ".slb";
constexpr char kPackageDefault[] = ".plb";
// The longest text a field gives.
constexpr int kFieldRoom = 1024;
// Room for a list entry read from the ini file: entries are taken whole,
// never cut into a name of another library.
constexpr int kEntryRoom = 8192;
// The default that tells a missing key from an empty one.
constexpr char kMissing[] = "\x01";

std::string Text(UINT id) {
  char text[1024] = "";
  AppLoadText(id, text, sizeof text);
  return text;
}

std::string KeyOf(int number) { return "LIB" + std::to_string(number); }

// The value of key whole, however long: a value cut to a buffer would be
// written back on OK as the name of another library.
std::string ReadWholeValue(const char* section, const std::string& key) {
  std::vector<char> value(kEntryRoom);
  for (;;) {
    const int length = GetProfileValue(section, key.c_str(), "", value.data(), static_cast<int>(value.size()), nullptr);
    // A length of size - 1 may mean a cut value, so it is read again with twice the room: with
    // 8192 bytes, 8190 characters are accepted and 8191 lead to a second read with 16384.
    if (length < static_cast<int>(value.size()) - 1) return value.data();
    value.resize(value.size() * 2);
  }
}

// The numbered list of section from LIB1 up to the first missing or empty
// key.
std::vector<std::string> ReadNumberedList(const char* section) {
  // A gap ends the list: with LIB1, LIB2 and LIB4 present, two entries come back and LIB4 is not
  // looked at.
  std::vector<std::string> list;
  for (int number = 1;; ++number) {
    std::string value = ReadWholeValue(section, KeyOf(number));
    if (value.empty()) break;
    list.push_back(std::move(value));
  }
  return list;
}

bool KeyExists(const char* section, const std::string& key) {
  // Sixteen bytes are enough: a long value may be cut here, but it still differs from the
  // one-character default. A key with an empty value counts as existing.
  char value[16] = "";
  GetProfileValue(section, key.c_str(), kMissing, value, sizeof value, nullptr);
  return std::strcmp(value, kMissing) != 0;
}

// Each non-empty value to the next key from LIB1; the keys after the last
// written deleted while they exist.
void WriteNumberedList(const char* section, const std::vector<std::string>& values) {
  // The number advances only for a value that is written, so skipped empty values leave no gap at
  // which ReadNumberedList would stop.
  int number = 1;
  for (const std::string& value : values) {
    if (value.empty()) continue;
    WriteProfileValue(section, KeyOf(number++).c_str(), value.c_str(), nullptr);
  }
  // Removes what a longer earlier list left behind: after three values over five old keys, LIB4
  // and LIB5 go and the loop ends at LIB6. Without this the old tail would be read as part of the
  // new list.
  for (; KeyExists(section, KeyOf(number)); ++number)
    WriteProfileValue(section, KeyOf(number).c_str(), nullptr, nullptr);
}

void ResetList(HWND dialog, int id) { SendDlgItemMessage(dialog, id, LB_RESETCONTENT, 0, 0); }

// The directories of LIBPATH (";" separates, double quotes group).
std::vector<std::string> LibraryDirectories() {
  std::vector<std::string> directories;
  CTokenizer pieces(g_libPath.m_value, ";", 1, "\"");
  for (int i = 0; i < pieces.GetCount(); ++i) {
    const CString piece = pieces.GetTokenText(i);
    if (!piece.IsEmpty()) directories.emplace_back(static_cast<const char*>(piece));
  }
  return directories;
}

// The file itself when it names a directory, else the first LIBPATH
// directory that holds it; empty when not found.
bool FoundAlongLibPath(const std::string& file) {
  // A name with a slash or backslash is tested as it stands and LIBPATH is not searched for it.
  // The result tells only whether the file was found, not in which directory.
  if (file.find_first_of("\\/") != std::string::npos) return PathIsFile(file.c_str()) != 0;
  for (const std::string& directory : LibraryDirectories())
    if (PathIsFile(CPathName(file.c_str(), directory.c_str()).GetFullPath()) != 0) return true;
  return false;
}

std::string Quoted(const std::string& text) { return static_cast<const char*>(QuoteIfNeeded(text.c_str())); }

// The file dialog of kind and title started in LIBPATH's first directory
// (when it names one): 1 with *path chosen. The working directory is the
// one before in every case.
int ChooseLibraryFile(CCommandDialogs* dialogs, int kind, int titleId, std::string* path) {
  // Taken before ChangeToFirstLibraryDir moves the working directory. The paths below all run on
  // to the SetCurrentDirectory at the end, so an early return added between them would leave the
  // program in the library directory.
  char start[kFieldRoom] = "";
  GetCurrentDirectory(sizeof start, start);
  ChangeToFirstLibraryDir();
  int chosen = 0;
  if (dialogs == nullptr) {
    ReportNoBoardWindow();
  } else {
    CFileChoiceRecord record;
    record.kind = kind;
    record.titleId = titleId;
    record.mode = kFileChoiceExisting;
    // OK with an empty path counts as nothing chosen, so a caller that gets 1 has a path to use.
    if (dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) == IDOK && !record.path.empty()) {
      *path = record.path;
      chosen = 1;
    }
  }
  SetCurrentDirectory(start);
  return chosen;
}

}  // namespace

// --- entries

bool SameLibraryEntry(const std::string& a, const std::string& b) {
  const LibraryEntryParts x = SplitLibraryEntry(a), y = SplitLibraryEntry(b);
  return x.name == y.name && x.symbol == y.symbol && x.package == y.package;
}

std::string FormatLibraryEntry(const std::string& name, const std::string& symbol, const std::string& package) {
  // With both extensions empty the name is returned without quoting or brackets. Otherwise the
  // comma marks the package's place: main with only .plb gives "main"  [,".plb"], and with only
  // .slb it gives "main"  [".slb"].
  if (symbol.empty() && package.empty()) return name;
  std::string entry = Quoted(name) + "  [";
  if (!symbol.empty()) entry += Quoted(symbol);
  if (!package.empty()) entry += "," + Quoted(package);
  return entry + "]";
}

// --- Setup Package Libraries

PackageLibraryListDialog::PackageLibraryListDialog(std::vector<std::string> entries, CCommandDialogs* dialogs)
    : m_entries(std::move(entries)), m_dialogs(dialogs) {
  SetTemplate(kPackageLibraryListTemplate);
  m_helpId = kHelpId;
}

int PackageLibraryListDialog::OnInitDialog() {
  for (const std::string& entry : m_entries) AddListString(kListId, entry.c_str());
  // The blank last line stands for a new entry and exists only in the list box. Line i is
  // m_entries[i], and the line at index m_entries.size() is the blank one, which is why Change and
  // Delete start disabled.
  AddListString(kListId, "");
  SetListCurSel(kListId, static_cast<int>(m_entries.size()));
  SetItemText(kSymbolExtId, kSymbolDefault);
  SetItemText(kPackageExtId, kPackageDefault);
  CheckItem(kSymbolId);
  CheckItem(kPackageId);
  DisableItem(kChangeId);
  DisableItem(kDeleteId);
  FocusItem(kNameId);
  return 0;
}

int PackageLibraryListDialog::OnCommand(int id, WPARAM wParam) {
  // OK and Cancel are not acted on here; what they do is in OnButton.
  if (id == IDOK || id == IDCANCEL) return -1;
  const int code = HIWORD(wParam);
  if (id == kListId) {
    if (code == LBN_SELCHANGE) ShowEntry();
    return 0;
  }
  // Relies on the four button ids being consecutive, 501 to 504; a button with an id outside that
  // range would not reach OnButton from here.
  if (id >= kAddId && id <= kBrowseId && code == BN_CLICKED) OnButton(id);
  return 0;
}

int PackageLibraryListDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
      // A result of 1 ends the dialog. Validate counts the other way, with 0 for success, hence
      // the comparison.
      return Validate() == 0 ? 1 : 0;
    case kAddId:
      Add();
      break;
    case kChangeId:
      Change();
      break;
    case kDeleteId:
      Delete();
      break;
    case kBrowseId:
      Browse();
      break;
    default:
      break;
  }
  return id == IDCANCEL ? 1 : 0;
}

// May be negative when no line is selected, or the index of the blank line. Callers check both
// ends before they use it as an index into m_entries.
int PackageLibraryListDialog::Selected() { return static_cast<int>(GetListCurSel(kListId)); }

std::string PackageLibraryListDialog::FieldText(int id) {
  char text[kFieldRoom] = "";
  return GetItemText(id, text, sizeof text) != nullptr ? text : "";
}

void PackageLibraryListDialog::ShowEntry() {
  const int selected = Selected();
  const bool real = selected >= 0 && selected < static_cast<int>(m_entries.size());
  const std::string entry = real ? m_entries[static_cast<size_t>(selected)] : "";
  // For the blank line only the name is cleared. The extension fields and check boxes keep their
  // state, so several libraries with the same extensions can be added one after another.
  if (entry.empty()) {
    SetItemText(kNameId, "");
  } else {
    const LibraryEntryParts parts = SplitLibraryEntry(entry);
    SetItemText(kNameId, parts.name.c_str());
    if (!parts.name.empty()) {
      // An extension the entry lacks still shows its default, but unchecked, and BuildEntry
      // ignores unchecked fields. An entry with symbol .slb and no package shows .slb checked and
      // .plb unchecked, and is rebuilt without a package.
      SetItemText(kSymbolExtId, parts.symbol.empty() ? kSymbolDefault : parts.symbol.c_str());
      parts.symbol.empty() ? UncheckItem(kSymbolId) : CheckItem(kSymbolId);
      SetItemText(kPackageExtId, parts.package.empty() ? kPackageDefault : parts.package.c_str());
      parts.package.empty() ? UncheckItem(kPackageId) : CheckItem(kPackageId);
    } else {
      SetItemText(kSymbolExtId, kSymbolDefault);
      SetItemText(kPackageExtId, kPackageDefault);
      CheckItem(kSymbolId);
      CheckItem(kPackageId);
    }
  }
  if (real) {
    EnableItem(kChangeId);
    EnableItem(kDeleteId);
  } else {
    DisableItem(kChangeId);
    DisableItem(kDeleteId);
  }
}

int PackageLibraryListDialog::BuildEntry(std::string* entry) {
  entry->clear();
  const std::string name = FieldText(kNameId);
  // An empty name is no failure here: the result is 1 with *entry empty. Add and Change answer
  // that with a warning, while Validate takes it as nothing typed.
  if (name.empty()) return 1;
  std::string symbol, package;
  if (IsItemChecked(kSymbolId) != 0) symbol = FieldText(kSymbolExtId);
  if (IsItemChecked(kPackageId) != 0) package = FieldText(kPackageExtId);
  // The file looked for is name and extension joined, as main and .slb give main.slb. An extension
  // that is unchecked or left empty is skipped, so a name without extensions is accepted with no
  // file check.
  for (const std::string* extension : {&symbol, &package}) {
    if (extension->empty()) continue;
    const std::string file = name + *extension;
    if (!FoundAlongLibPath(file)) {
      MsgBoxWarningId(kNotInLibPathText, file.c_str());
      return 0;
    }
  }
  *entry = FormatLibraryEntry(name, symbol, package);
  return 1;
}

void PackageLibraryListDialog::Add() {
  std::string entry;
  if (!BuildEntry(&entry)) return;
  if (entry.empty()) {
    MsgBoxWarningId(kNeedNameText, nullptr);
    return;
  }
  int place = Selected();
  if (place < 0 || place > static_cast<int>(m_entries.size())) place = static_cast<int>(m_entries.size());
  m_entries.insert(m_entries.begin() + place, entry);
  InsertListString(kListId, entry.c_str(), place);
  // Selects the line after the new one. When adding at the end that is the blank line again, so
  // ShowEntry clears the name for the next library.
  SetListCurSel(kListId, place + 1);
  ShowEntry();
}

void PackageLibraryListDialog::Change() {
  const int selected = Selected();
  if (selected < 0 || selected >= static_cast<int>(m_entries.size())) return;
  std::string entry;
  if (!BuildEntry(&entry)) return;
  if (entry.empty()) {
    MsgBoxWarningId(kNeedNameText, nullptr);
    return;
  }
  m_entries[static_cast<size_t>(selected)] = entry;
  // The line is replaced by deleting and inserting it at the same index, which loses the
  // selection, so it is set again. The fields already show this entry and need no refresh.
  DeleteListString(kListId, selected);
  InsertListString(kListId, entry.c_str(), selected);
  SetListCurSel(kListId, selected);
}

void PackageLibraryListDialog::Delete() {
  int selected = Selected();
  if (selected < 0 || selected >= static_cast<int>(m_entries.size())) return;
  m_entries.erase(m_entries.begin() + selected);
  DeleteListString(kListId, selected);
  // After the last of three entries is deleted, index 2 equals the new size and the selection
  // steps back to 1, a real entry. When the only entry goes, it stays at 0, now the blank line.
  if (selected == static_cast<int>(m_entries.size()) && selected > 0) --selected;
  SetListCurSel(kListId, selected);
  // Setting the selection from code sends no LBN_SELCHANGE, so the fields and buttons are brought
  // up to date here.
  ShowEntry();
}

void PackageLibraryListDialog::Browse() {
  std::string path;
  if (!ChooseLibraryFile(m_dialogs, kPackageLibraryKind, kOpenTitle, &path)) return;
  // Cuts the extension, since BuildEntry appends its own: C:\lib\main.slb becomes C:\lib\main. A
  // dot followed by a separator belongs to a directory, so C:\lib.v2\main stays whole.
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.find_first_of("\\/", dot) == std::string::npos) path.erase(dot);
  SetItemText(kNameId, path.c_str());
}

int PackageLibraryListDialog::Validate() {
  std::string entry;
  // A named file that was not found keeps the dialog open; BuildEntry has already shown the
  // warning.
  if (!BuildEntry(&entry)) return 1;
  const int selected = Selected();
  const bool real = selected >= 0 && selected < static_cast<int>(m_entries.size());
  // Asks only when the fields hold something that differs from the selected entry. With the blank
  // line selected, any typed name counts as not yet added.
  if (!entry.empty() && (!real || !SameLibraryEntry(m_entries[static_cast<size_t>(selected)], entry))) {
    const int answer = AskYesNoCancel(Text(kAskCaptionText).c_str(), Text(kAskAddLibraryText).c_str(), m_hWnd, 1);
    BringToFront();
    if (answer == IDCANCEL) return 1;
    // Yes inserts the entry and goes on to the duplicate check below, so the added entry is
    // checked too. No drops the typed text and keeps the list.
    if (answer == MSGBOX_YES) Add();
  }
  // The list's own lines are the entries; an empty line gives none.
  std::vector<std::string> rebuilt;
  for (const std::string& text : m_entries)
    if (!text.empty()) rebuilt.push_back(text);
  // Whole entry texts are compared without case, so the same name with other extensions is no
  // duplicate. On a duplicate m_entries is left untouched and still matches the list box lines.
  for (size_t i = 0; i < rebuilt.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (strcasecmp(rebuilt[i].c_str(), rebuilt[j].c_str()) == 0) {
        MsgBoxWarningId(kDuplicateText, rebuilt[i].c_str());
        return 1;
      }
  m_entries = std::move(rebuilt);
  return 0;
}

// --- Files List

LibraryFilesListDialog::LibraryFilesListDialog(std::vector<std::string>* texts, int kind, int titleId,
                                               const std::string& label, const std::string& caption,
                                               CCommandDialogs* dialogs)
    : StringListDialog(texts, label, caption), m_kind(kind), m_titleId(titleId), m_caption(caption),
      m_dialogs(dialogs) {
  SetTemplate(kLibraryFilesListTemplate);
}

int LibraryFilesListDialog::OnButton(int id) {
  if (id != kBrowseId) return StringListDialog::OnButton(id);
  Browse();
  return 0;
}

void LibraryFilesListDialog::Browse() {
  std::string path;
  // The path is kept with its extension, unlike in the package editor, because these entries are
  // file names.
  if (ChooseLibraryFile(m_dialogs, m_kind, m_titleId, &path)) SetItemText(kTextId, path.c_str());
}

int LibraryFilesListDialog::ConfirmPending() {
  char text[kFieldRoom] = "";
  const std::string typed = GetItemText(kTextId, text, sizeof text) != nullptr ? text : "";
  if (typed.empty()) return 0;
  const int selected = static_cast<int>(GetListCurSel(kListId));
  char line[kFieldRoom] = "";
  // Only the selected line is compared, without case; a name that stands on another line is still
  // asked about.
  if (selected >= 0 && GetListText(kListId, line, selected) > 0 && strcasecmp(line, typed.c_str()) == 0) return 0;
  const int answer = AskYesNoCancel(m_caption.c_str(), Text(kAskAddText).c_str(), m_hWnd, 1);
  if (answer == IDCANCEL) return 1;
  if (answer == MSGBOX_YES) {
    // The base class does the adding. Returning 1 afterwards keeps the dialog open, so the user
    // sees the new line and presses OK again.
    StringListDialog::OnButton(kAddId);
    return 1;
  }
  return 0;
}

// --- Library Setup

LibrarySetupDialog::LibrarySetupDialog(CCommandDialogs* dialogs) : m_dialogs(dialogs) {
  SetTemplate(kLibrarySetupTemplate);
  m_helpId = kHelpId;
}

void LibrarySetupDialog::FillPackageList() {
  ResetList(m_hWnd, kPackageListId);
  // The ini file is read on the first fill only. A later fill follows an edit, and reading again
  // would replace the edited entries with the stored ones.
  if (!m_packagesRead) {
    m_packages = ReadNumberedList(kPackageLibrarySection);
    m_packagesRead = true;
  }
  for (const std::string& entry : m_packages) {
    const std::string line = PackageLibraryOfEntry(entry);
    // Entries that yield no library are not shown, so a line's index here need not be its index in
    // m_packages.
    if (!line.empty()) AddListString(kPackageListId, line.c_str());
  }
}

void LibrarySetupDialog::FillFootprintList() {
  ResetList(m_hWnd, kFootprintListId);
  if (!m_footprintsRead) {
    m_footprints = ReadNumberedList(kFootprintSection);
    m_footprintsRead = true;
  }
  for (const std::string& entry : m_footprints) AddListString(kFootprintListId, entry.c_str());
}

int LibrarySetupDialog::OnInitDialog() {
  FillPackageList();
  FillFootprintList();
  SetItemText(kLibraryPathId, g_libPath.m_value);
  // Kept because Accept sizes its buffer by it.
  m_padstack = ReadWholeValue(kPadstackSection, "LIB1");
  SetItemText(kPadstackId, m_padstack.c_str());
  FocusItem(kSetupPackagesId);
  return 0;
}

int LibrarySetupDialog::OnCommand(int id, WPARAM wParam) {
  if (id == IDOK || id == IDCANCEL) return -1;
  if ((id == kSetupPackagesId || id == kSetupFootprintsId) && HIWORD(wParam) == BN_CLICKED) OnButton(id);
  return 0;
}

void LibrarySetupDialog::SetupPackages() {
  // The editor works on its own copy, so Cancel leaves m_packages as it was. OK marks the list as
  // changed even when no entry was edited.
  PackageLibraryListDialog list(m_packages, m_dialogs);
  if (list.DoModalOver(this) != IDOK) return;
  m_packages = list.Entries();
  FillPackageList();
  m_packagesChanged = true;
}

void LibrarySetupDialog::SetupFootprints() {
  // The editor changes this vector in place through a pointer, so it has to outlive the dialog
  // object declared after it.
  std::vector<std::string> copies = m_footprints;
  LibraryFilesListDialog list(&copies, kFootprintLibraryKind, static_cast<int>(kFootprintCaptionText),
                              Text(kFootprintLabelText), Text(kFootprintCaptionText), m_dialogs);
  if (list.DoModalOver(this) != IDOK) return;
  m_footprints = std::move(copies);
  FillFootprintList();
  m_footprintsChanged = true;
}

int LibrarySetupDialog::OnButton(int id) {
  if (id == IDOK) return Accept();
  if (id == kSetupPackagesId) SetupPackages();
  if (id == kSetupFootprintsId) SetupFootprints();
  return id == IDCANCEL ? 1 : 0;
}

int LibrarySetupDialog::Accept() {
  char path[kFieldRoom] = "";
  if (GetItemText(kLibraryPathId, path, sizeof path) == nullptr) path[0] = '\0';
  // Runs before the writes below: returning 0 for a path that is too long keeps the dialog open
  // with nothing saved. An unchanged path is not saved again.
  if (std::strcmp(path, g_libPath.m_value) != 0) {
    // The setting keeps 511 characters: a longer path would be saved cut,
    // naming some other directory.
    if (static_cast<int>(std::strlen(path)) > CStringSetting::kMaxLength) {
      MsgBoxWarningId(kPathTooLongText, nullptr);
      return 0;
    }
    g_libPath.Set(path);
    CSettingRegistry::Get().SaveSetting(&g_libPath);
  }
  if (m_packagesChanged) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    WriteNumberedList(kPackageLibrarySection, m_packages);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  if (m_footprintsChanged) {
    std::vector<std::string> quoted;
    // Both forms end in doubled quotes: main.flb is written as ""main.flb"", and "my lib.flb",
    // already quoted, as ""my lib.flb"". Empty entries must be dropped here, because once quoted
    // they would no longer be empty to WriteNumberedList.
    for (const std::string& entry : m_footprints)
      if (!entry.empty()) quoted.push_back(entry[0] == '"' ? "\"" + entry + "\"" : "\"\"" + entry + "\"\"");
    WriteNumberedList(kFootprintSection, quoted);
  }
  // Room for the name shown at the start as well as for a typed one: the
  // key is written on every OK and must not come back cut.
  std::vector<char> padstacks(m_padstack.size() + kFieldRoom);
  if (GetItemText(kPadstackId, padstacks.data(), static_cast<int>(padstacks.size())) == nullptr) padstacks[0] = '\0';
  WriteProfileValue(kPadstackSection, "LIB1", padstacks.data(), nullptr);
  return 1;
}
