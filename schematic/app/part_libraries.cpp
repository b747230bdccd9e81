// The program-wide library sets: the configured symbol and package
// libraries ("LIB1", "LIB2", ... of [PART LIBS]) and the marker library the
// Markers menu places from. They are loaded the first time a schematic is
// created or opened and again after the configuration changed; every
// problem goes to the message viewer and the load goes on.
#include <string>

#include "common/appenv.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/framework/cstring.h"
#include "platform/window/window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"

namespace {

constexpr char kPartLibsSection[] = "PART LIBS";
constexpr int kValueRoom = 1024;

void Warn(UINT id, const char* argument) {
  SchDiagReporter().ReportId(id, 0, argument, nullptr, -1, 0, 0, 0, 0, nullptr, 1, nullptr);
}

std::string Formatted(UINT id, const char* argument) {
  const std::string format = DialogText(id);
  const std::size_t mark = format.find("%s");
  if (mark == std::string::npos) return format;
  return format.substr(0, mark) + argument + format.substr(mark + 2);
}

// Whether two library names name one file (letter case and the form of the
// separators aside).
bool SameLibrary(const char* a, const char* b) { return PathCompare(a, b) == 0; }

}  // namespace

CSymbolLibraryList* CDrevnaApp::GetMarkerLibraries() {
  static CSymbolLibraryList markers;
  return &markers;
}

int CDrevnaApp::LoadPartLibraries() {
  if (partLibrariesLoaded) return 0;
  CMainStatusBar* bar = GetStatusBar();
  CWaitShape wait;
  int result = 0;

  const std::string markerLibrary = g_markerLib.m_value;
  if (!markerLibrary.empty()) {
    if (g_libPath.m_value[0] == '\0') {
      // Nothing can be found without a search path; the next New or Open
      // tries again.
      Warn(kDrevnaNoLibraryPath, nullptr);
      return 1;
    }
    if (GetMarkerLibraries()->AddByName(markerLibrary.c_str(), 0, 1, nullptr) != 0) {
      Warn(kDrevnaMarkerLibraryFailed, nullptr);
      result = 1;
    }
  } else {
    Warn(kDrevnaNoMarkerLibraries, nullptr);
    result = 1;
  }

  for (int number = 1;; ++number) {
    const std::string key = "LIB" + std::to_string(number);
    char value[kValueRoom] = "";
    if (!CSettingRegistry::Get().GetSuiteIniString(kPartLibsSection, key.c_str(), value, kValueRoom, 0)) break;
    if (HWND main = GetProgramMainWindow()) UpdateWindow(main);
    CString symbolLibrary;
    CString packageLibrary;
    SplitLibrarySpec(value, &symbolLibrary, &packageLibrary);
    const char* symbolName = symbolLibrary;
    if (bar) bar->SetPrompt(Formatted(kDrevnaLoadingLibrary, symbolName).c_str());
    if (!markerLibrary.empty() && SameLibrary(symbolName, markerLibrary.c_str())) {
      Warn(kDrevnaMarkerLibraryListed, symbolName);
      result = 1;
    } else if (*symbolName && GetSymbolLibraryRegistry()->AddByName(symbolName, 0, 1, nullptr) != 0) {
      result = 1;
    }
    const char* packageName = packageLibrary;
    if (*packageName && GetPackageLibraryRegistry()->AddByName(packageName, 0, 1, nullptr) != 0) result = 1;
  }

  if (bar) bar->SetPrompt(nullptr);
  partLibrariesLoaded = true;
  return result;
}

int CDrevnaApp::UnloadPartLibraries() {
  if (!partLibrariesLoaded) return 0;
  GetSymbolLibraryRegistry()->libraries.RemoveAll();
  GetPackageLibraryRegistry()->libraries.RemoveAll();
  GetMarkerLibraries()->libraries.RemoveAll();
  partLibrariesLoaded = false;
  return 0;
}
