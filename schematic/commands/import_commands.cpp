// File > Import...: the outside translator library asks for a foreign file
// and writes a native design, its symbol and package libraries and a log
// beside it. The command loads the library for the one run and releases
// it exactly once on every way out; what the library hands back is copied
// before that release, since its texts go with it.
#include "schematic/commands/import_commands.h"

#include <cstring>
#include <string>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/libraries.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/libfiles/library_file.h"
#include "common/file_tool_launch.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kLibraryInUse = 2650;
constexpr UINT kNoLibrary = 2652;
constexpr UINT kNoFunction = 2653;
constexpr UINT kPartOfHierarchy = 2654;
constexpr UINT kTranslationFailed = 2655;
constexpr UINT kTranslatingLibrary = 29156;
constexpr UINT kTranslatingSchematic = 29157;
constexpr UINT kTranslationComplete = 29159;
constexpr UINT kAlreadyRunning = 29205;

// The translator's kinds of file.
constexpr int kSymbolLibraryKind = 1;
constexpr int kSchematicKind = 2;

// The entry points, with the C calling convention. getVennorfile hands out
// a text it owns and fills the log path (MAX_PATH characters).
using GetForeignFileFunction = int (*)(const char** fileName, char* logPath);
using TranslateFunction = int (*)(const char* iniFile);
constexpr char kGetFileEntry[] = "getVennorfile";
constexpr char kTranslateEntry[] = "translateVennorin";
constexpr char kTranslatorIni[] = "kstv.ini";

bool g_running = false;

// Clears the running mark and releases the library on every way out.
class CTranslatorRun {
 public:
  CTranslatorRun() { g_running = true; }
  ~CTranslatorRun() {
    Release();
    g_running = false;
  }
  CTranslatorRun(const CTranslatorRun&) = delete;
  CTranslatorRun& operator=(const CTranslatorRun&) = delete;
  void Take(HMODULE library) { m_library = library; }
  // Releases the library once; later calls do nothing.
  void Release() {
    if (m_library) FreeLibrary(m_library);
    m_library = nullptr;
  }

 private:
  HMODULE m_library = nullptr;
};

// The message viewer of the design's root design (null: none).
CMessageViewerClient* RootViewer(CSchematic* design) { return design ? design->Top()->diagRecord : nullptr; }

bool HasContents(const std::string& path) { return !path.empty() && PathGetFileSize(path.c_str()) > 0; }

std::string WithExtension(const std::string& path, const char* extension) {
  CString text(path.c_str());
  PathChangeExt(text, extension);
  return static_cast<const char*>(text);
}

void ShowLog(const std::string& logPath) {
  if (HasContents(logPath)) RunCommandOnFile(g_inkvaretCmd.m_value, logPath.c_str());
}

}  // namespace

int ImportForeignCommand(CEditWindow* window, CPageEditContext* context) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app) return 0;
  if (g_running) {
    ShowMainPrompt(kAlreadyRunning);
    return 0;
  }
  CTranslatorRun run;

  const std::string libraryPath = app->FindTranslatorLibrary();
  HMODULE library = libraryPath.empty() ? nullptr : LoadLibrary(libraryPath.c_str());
  if (!library) {
    MsgBoxWarningId(kNoLibrary, kTranslatorLibraryName);
    return kNoLibrary;
  }
  run.Take(library);
  auto getFile = reinterpret_cast<GetForeignFileFunction>(GetProcAddress(library, kGetFileEntry));
  auto translate = reinterpret_cast<TranslateFunction>(GetProcAddress(library, kTranslateEntry));
  if (!getFile || !translate) {
    MsgBoxWarningId(kNoFunction, nullptr);
    return kNoFunction;
  }

  // The chosen name is the translator's text: copied now, and refused when
  // it is no path this system can hold.
  const char* chosen = nullptr;
  char logBuffer[MAX_PATH + 1] = {};
  const int kind = getFile(&chosen, logBuffer);
  const std::size_t chosenLength = chosen ? strnlen(chosen, MAX_PATH) : 0;
  if ((kind != kSymbolLibraryKind && kind != kSchematicKind) || chosenLength == 0 || chosenLength >= MAX_PATH)
    return 0;
  const std::string chosenName(chosen, chosenLength);
  const std::size_t logLength = strnlen(logBuffer, MAX_PATH);
  const std::string logPath = logLength < MAX_PATH ? std::string(logBuffer, logLength) : std::string();

  const std::string path = static_cast<const char*>(CPathName(chosenName.c_str()).GetFullPath());
  if (!logPath.empty()) DeleteFile(logPath.c_str());
  const std::string symbolLibraryPath = WithExtension(path, "slb");
  const UINT translatingPrompt = kind == kSymbolLibraryKind ? kTranslatingLibrary : kTranslatingSchematic;

  // A schematic's native design is given up before the translator writes
  // it; one that is part of a displayed hierarchy is refused.
  CPageEditContext* reopenIn = nullptr;
  int closeError = 0;
  std::string designPath = path;
  if (PathGetExt(path.c_str()).IsEmpty()) designPath += ".sch";
  if (kind == kSchematicKind) {
    CSchematicList* designs = GetSchematicList();
    CSchematic* loaded = designs ? designs->FindByFileName(designPath.c_str()) : nullptr;
    if (loaded) {
      if (!loaded->IsTopLevel() || designs->CollectChildren(loaded, nullptr) > 0) {
        MsgBoxInfoId(kPartOfHierarchy, IDS_DREVNA_CAPTION, app->GetMainWindowHandle());
        return kPartOfHierarchy;
      }
      if (CMessageViewerClient* viewer = RootViewer(loaded)) viewer->Clear();
      CDrevnaView* ownView = window ? dynamic_cast<CDrevnaView*>(window->GetView()) : nullptr;
      CDrevnaDoc* ownDocument = ownView ? ownView->GetDrevnaDocument() : nullptr;
      if (context && context->shownSchematic == loaded) {
        context->Clear();
        reopenIn = context;
      }
      // The design's other windows on the command's own document give it up
      // and go, so that nothing holds the design the translator rewrites
      // and it is read afresh afterwards.
      while (CEditWindow* other = app->FindEditWindow(loaded, nullptr)) {
        CPageEditContext* shown = other == window ? nullptr : other->GetPageContext();
        if (!shown) break;
        shown->Clear();
        other->Close();
      }
      // Every other window's document on the design closes (its close
      // question may keep it: then nothing is translated).
      while (CDrevnaDoc* document = app->FindDesignDocument(loaded)) {
        if (document == ownDocument) break;
        app->CloseDesignDocument(window, loaded);
        if (app->FindDesignDocument(loaded) == document) {
          closeError = 1;
          break;
        }
      }
    }
  }

  if (app->IsCurrentSymbolLibrary(symbolLibraryPath.c_str())) {
    MsgBoxWarningId(kLibraryInUse, symbolLibraryPath.c_str());
    return kLibraryInUse;
  }
  if (closeError) return closeError;

  const std::string packageLibraryPath = WithExtension(path, "plb");
  CLibraryFile* symbolLibrary = app->FindOpenLibrary(symbolLibraryPath.c_str(), 0);
  CLibraryFile* packageLibrary = app->FindOpenLibrary(packageLibraryPath.c_str(), 1);
  app->ReleaseLibraryFiles();
  if (symbolLibrary) symbolLibrary->CloseFile();
  if (packageLibrary) packageLibrary->CloseFile();

  ShowMainPrompt(translatingPrompt);
  const int translated = translate(kTranslatorIni);
  ShowMainPrompt(kTranslationComplete);
  run.Release();

  if (translated == -1) {
    MsgBoxWarningId(kTranslationFailed, nullptr);
    if (reopenIn && window && !reopenIn->shownSchematic) window->OpenDesign(reopenIn, nullptr, nullptr, nullptr, 0, 0);
    ShowLog(logPath);
    return kTranslationFailed;
  }

  int result = 0;
  if (HasContents(path)) {
    if (symbolLibrary || packageLibrary) {
      result = app->ReloadLibrariesAndUpdate(symbolLibrary, packageLibrary);
      app->ReleaseLibraryFiles();
    }
    if (kind == kSchematicKind) {
      CEditWindow* shown = nullptr;
      if (reopenIn && window) {
        if (app->schematicCommands)
          app->schematicCommands->OpenSchematicFile(window, reopenIn, designPath.c_str(), window);
        shown = window;
      } else {
        shown = app->OpenDesignWindow(nullptr, nullptr, designPath.c_str());
      }
      if (CPageEditContext* opened = shown ? shown->GetPageContext() : nullptr) reopenIn = opened;
    }
  }

  if (HasContents(logPath)) {
    ShowLog(logPath);
    CSchematic* translatedDesign = reopenIn ? reopenIn->shownSchematic : nullptr;
    if (CMessageViewerClient* viewer = RootViewer(translatedDesign)) {
      const std::string text = DialogText(kTranslationComplete);
      viewer->Display(CMessageViewerItem(text.c_str(), MV_INFO, kTranslationComplete, nullptr, logPath.c_str(),
                                         nullptr, 0));
    }
    MsgBoxInfoId(kTranslationComplete, IDS_DREVNA_CAPTION, app->GetMainWindowHandle());
  }
  return result;
}

int CSchematicCommands::OnImport(CPageEditContext* context) {
  return ImportForeignCommand(context ? context->window : nullptr, context);
}
