// The files of the symbol wizard's model-library road: typed paths, the
// merge of the new symbols into the symbol library and the netlist's
// library lines.
#include "schematic/wizards/symbol_wizard_files.h"

#include <strings.h>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr char kNetlistSection[] = "NETLIST";  // under the program's own section
constexpr int kIniValueRoom = 4096;
constexpr int kFileRequestMode = 2;           // a file being written
constexpr UINT kFileHeldByAnotherProgram = 2610;  // "The file is being used by another application "
constexpr UINT kPartNotFound = 3220;               // "Part not found"

// The words of a netlist line: blanks, tabs and line ends separate them, a
// double-quoted text (possibly empty) is one word.
std::vector<std::string> LineTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  bool inToken = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inToken = true;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inToken) tokens.push_back(token);
      token.clear();
      inToken = false;
      continue;
    }
    token += c;
    inToken = true;
  }
  if (inToken) tokens.push_back(token);
  return tokens;
}

bool BeginsWithLib(const std::string& line) { return line.size() >= 4 && strncasecmp(line.c_str(), ".lib", 4) == 0; }

// The file requested from the application manager; false (shown) when
// another program holds it.
bool HoldFile(const char* path) {
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path, kFileRequestMode, &granted, &holder);
  if (!granted) MsgBoxWarningId(kFileHeldByAnotherProgram, path);
  return granted != FALSE;
}

// Every symbol of temporary, stored into library in place of an entry of
// its name. One that cannot be loaded or stored is told and left out: the
// library's symbol of its name stays, as a store changes the library only
// once the new body is written.
void MergeSymbols(CSymbolLibrary& temporary, CSymbolLibrary& library) {
  std::vector<CLibEntry*> entries;
  CLibIndexPos pos;
  for (CLibEntry* e = temporary.GetIndex()->GetFirst(&pos); e; e = temporary.GetIndex()->GetNext(&pos))
    entries.push_back(e);
  for (CLibEntry* entry : entries) {
    const std::string name = entry->name ? entry->name : "";
    CSymbol* loaded = nullptr;
    if (temporary.LoadEntry(entry, &loaded) != 0 || !loaded) {
      MsgBoxWarningId(kPartNotFound, name.c_str());
      continue;
    }
    CSymbol copy(name.c_str());
    copy.AssignFrom(*loaded);
    if (int rc = CSymEditCommands::StoreSymbolInLibrary(&library, &copy))
      MsgBoxWarningId(static_cast<UINT>(rc), name.c_str());
  }
}

int MergeInto(const char* temporaryPath, const char* symbolLibraryPath) {
  CSymbolLibrary temporary;
  if (int rc = temporary.Read(CPathName(temporaryPath))) {
    MsgBoxWarningId(static_cast<UINT>(rc), temporaryPath);
    return 0;
  }
  const bool exists = PathIsFile(symbolLibraryPath) == 1;
  // No symbols made: a library is not made for nothing (the page asks).
  if (!exists && temporary.GetIndex()->GetLiveCount() + temporary.GetIndex()->GetOverflowCount() == 0) return 0;
  CSymbolLibrary library;
  if (exists) {
    if (int rc = library.Read(CPathName(symbolLibraryPath))) {
      MsgBoxWarningId(static_cast<UINT>(rc), symbolLibraryPath);
      return 0;
    }
  }
  MergeSymbols(temporary, library);
  // The program's loaded copy of the library, when it has one, is read
  // again from what was written, and the open designs with it.
  if (int rc = CSymEditCommands::WriteOverLoadedCopy(&library, exists ? nullptr : symbolLibraryPath)) {
    MsgBoxWarningId(static_cast<UINT>(rc), symbolLibraryPath);
    return 0;
  }
  return 1;
}

}  // namespace

std::string WizardPathFromText(const std::string& text, const char* extension) {
  if (text.empty()) return text;
  if (strcasecmp(static_cast<const char*>(PathGetExt(text.c_str())), extension) == 0) return text;
  return text + "." + extension;
}

std::vector<std::string> ConfigureLibraryLines(const std::vector<std::string>& lines,
                                               const std::string& modelLibrary) {
  std::vector<std::string> names;
  std::size_t first = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> tokens = LineTokens(lines[i]);
    if (tokens.size() < 2 || strcasecmp(tokens[0].c_str(), ".lib") != 0) continue;
    names.push_back(tokens[1].empty() ? std::string("nom.lib") : tokens[1]);
    if (first == lines.size()) first = i;
  }
  bool listed = false;
  for (const std::string& name : names) listed = listed || name == modelLibrary;
  if (!listed) names.insert(names.begin(), modelLibrary);

  std::vector<std::string> out = lines;
  std::size_t key = first == lines.size() ? 0 : first;
  for (const std::string& name : names) {
    while (key < out.size() && !out[key].empty() && !BeginsWithLib(out[key])) ++key;
    if (key == out.size()) out.emplace_back();
    out[key] = name.empty() ? std::string(".lib") : ".lib \"" + name + "\"";
    ++key;
  }
  return out;
}

void ConfigureModelLibraryForNetlist(const char* modelLibraryPath) {
  std::vector<std::string> lines;
  char key[32] = "LINE";
  std::vector<char> value(kIniValueRoom);
  for (;;) {
    if (IncrementNameIndex(key, sizeof key) != 0) break;
    value[0] = '\0';
    if (!CSettingRegistry::Get().GetSuiteIniString(kNetlistSection, key, value.data(), kIniValueRoom, 1)) break;
    lines.emplace_back(value.data());
  }
  const std::vector<std::string> out = ConfigureLibraryLines(lines, modelLibraryPath ? modelLibraryPath : "");
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i < lines.size() && lines[i] == out[i]) continue;
    const std::string name = "LINE" + std::to_string(i + 1);
    CSettingRegistry::Get().WriteSuiteIniString(kNetlistSection, name.c_str(), out[i].c_str(), 1);
  }
}

int SaveWizardSymbols(const char* temporaryPath, const char* symbolLibraryPath) {
  if (!temporaryPath || !*temporaryPath || !symbolLibraryPath || !*symbolLibraryPath) return 0;
  if (!HoldFile(temporaryPath)) return 0;
  int saved = 0;
  if (HoldFile(symbolLibraryPath)) {
    saved = MergeInto(temporaryPath, symbolLibraryPath);
    IpcReleaseFile(symbolLibraryPath, kFileRequestMode);
  }
  IpcReleaseFile(temporaryPath, kFileRequestMode);
  if (saved && PathIsFile(symbolLibraryPath) == 1) {
    // A library the program had loaded was read again with the write; one
    // it had not is loaded when it is configured here.
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->MarkLibrariesChanged();
    const CString packages = PathRemoveExt(symbolLibraryPath) + ".plb";
    AddConfiguredLibrary(symbolLibraryPath, packages);
  }
  return saved;
}
