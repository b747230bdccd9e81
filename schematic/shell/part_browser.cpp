// The part browser holder: the recent list and its ini section and the
// browser dialog made and shown on demand (the placement of a part chosen
// by name is part_placement.cpp).
#include "schematic/shell/part_browser.h"

#include <strings.h>

#include <cstring>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"

CBoolSetting g_partBrowserAdvanced("partBrowserAdvanced", 0, nullptr, 1);
CStringSetting g_partBrowserDefaultPlaceButton("partBrowserDefaultPlaceButton", "Place & Close", nullptr, 1);
CIntSetting g_maxMRPListSize("MaxMRPListSize", 10, "MRP LIST", 1);

namespace {

// The section word of the recent list, under the program's own section.
constexpr char kRecentSection[] = "MRP LIST";
// A recent part name keeps at most this many characters.
constexpr size_t kMostNameChars = 99;
// The name field of the browser dialog.
constexpr int kNameField = 301;
// "Starting Part Browser".
constexpr UINT kMsgStartingBrowser = 29165;

CPartBrowser* g_browser = nullptr;
PartBrowserDialogFactory g_dialogFactory = nullptr;
IPartBar* g_partBar = nullptr;

std::string RecentKey(int index) { return "PART" + std::to_string(index + 1); }

void ShowPrompt(UINT id) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (CMainStatusBar* bar = app ? app->GetStatusBar() : nullptr) {
    if (id) bar->SetPromptId(id);
    else bar->SetPrompt(nullptr);
  }
}

}  // namespace

CPartBrowser* GetPartBrowser() { return g_browser; }
void SetPartBrowser(CPartBrowser* browser) { g_browser = browser; }
void CPartBrowser::SetDialogFactory(PartBrowserDialogFactory factory) { g_dialogFactory = factory; }
void CPartBrowser::SetPartBar(IPartBar* bar) { g_partBar = bar; }
IPartBar* CPartBrowser::GetPartBar() { return g_partBar; }

CPartBrowser::CPartBrowser() {
  // A capacity below one keeps no names.
  m_recent.resize(g_maxMRPListSize.m_value > 0 ? static_cast<size_t>(g_maxMRPListSize.m_value) : 0);
  CSettingRegistry& settings = CSettingRegistry::Get();
  for (int i = 0; i < Capacity(); ++i) {
    char value[CStringSetting::kMaxLength + 1] = "";
    if (!settings.GetSuiteIniString(kRecentSection, RecentKey(i).c_str(), value, sizeof value, 1)) break;
    AddRecent(value);
  }
}

CPartBrowser::~CPartBrowser() {
  delete m_dialog;
  m_dialog = nullptr;
  delete m_retired;
  m_retired = nullptr;
  Save();
}

int CPartBrowser::AddRecent(const char* name) {
  if (!name || !*name) return 0;
  const std::string entry(name, strnlen(name, kMostNameChars));
  const size_t n = m_recent.size();
  if (n == 0) return 1;
  size_t used = 0;
  while (used < n && !m_recent[used].empty()) ++used;
  size_t found = used;
  for (size_t i = 0; i < used; ++i)
    if (strcasecmp(m_recent[i].c_str(), entry.c_str()) == 0) {
      found = i;
      break;
    }
  // The entry found, or in a full list the oldest, leaves; the later ones
  // move down.
  if (found == used && used == n) found = 0;
  if (found < used) {
    for (size_t i = found; i + 1 < used; ++i) m_recent[i] = m_recent[i + 1];
    m_recent[--used].clear();
  }
  m_recent[used < n ? used : n - 1] = entry;
  return 1;
}

std::vector<std::string> CPartBrowser::RecentNames() const {
  std::vector<std::string> names;
  for (const std::string& name : m_recent) {
    if (name.empty()) break;
    names.push_back(name);
  }
  return names;
}

void CPartBrowser::Save() {
  CSettingRegistry& settings = CSettingRegistry::Get();
  if (!settings.IsLoaded()) return;
  // Only the bare "[MRP LIST]" goes: the program's own section is written
  // over key by key, so that names beyond a lowered capacity stay in the
  // file and come back when the capacity is raised again.
  settings.DeleteSuiteIniSection(kRecentSection, 0);
  settings.SaveSetting(&g_maxMRPListSize);
  const std::vector<std::string> names = RecentNames();
  for (size_t i = 0; i < names.size(); ++i)
    settings.WriteSuiteIniString(kRecentSection, RecentKey(static_cast<int>(i)).c_str(), names[i].c_str(), 1);
}

void CPartBrowser::Show(CSymbolLibrary* library, const char* symbolName) {
  if (!g_dialogFactory) return;
  const bool advanced = g_partBrowserAdvanced.m_value != 0;
  if (!m_dialog) {
    m_dialog = g_dialogFactory(advanced, g_partBrowserDefaultPlaceButton.m_value, nullptr);
  } else if (m_dialog->IsAdvanced() != advanced) {
    IPartBrowserDialog* old = m_dialog;
    m_dialog = g_dialogFactory(advanced, g_partBrowserDefaultPlaceButton.m_value, old);
    delete m_retired;
    m_retired = old;
  }
  if (!m_dialog) return;
  if (library) m_dialog->SelectSymbol(library, symbolName);
  if (m_shown) {
    if (HWND field = GetDlgItem(m_dialog->GetWindow(), kNameField)) {
      SetFocus(field);
      SendMessage(field, EM_SETSEL, 0, -1);
    }
    return;
  }
  ShowPrompt(kMsgStartingBrowser);
  if (m_dialog->OpenModeless()) m_shown = true;
  ShowPrompt(0);
}

void CPartBrowser::ToggleAdvanced() {
  g_partBrowserAdvanced.m_value = !g_partBrowserAdvanced.m_value;
  g_partBrowserAdvanced.m_changed = !g_partBrowserAdvanced.m_changed;
}

void CollectLibrariesInUse(CSchematic* design, CLibraryList* out) {
  for (CSchematic* d = design; d; d = d->IsTopLevel() ? nullptr : d->parent)
    if (d->symbolLibraries) d->symbolLibraries->AppendLibraries(out, 0);
  GetSymbolLibraryRegistry()->AppendLibraries(out, 0);
}
