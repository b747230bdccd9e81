// Opening designs and symbol libraries in an edit window: the window's
// context is filled from a file, with the offer to recover a newer autosave
// copy, and the window is always left attached to something it can show
// (an untitled design, an empty symbol) when the requested file fails.
#include <strings.h>

#include <cstdio>
#include <string>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"

namespace {

constexpr int kErrFileInUse = 2610;        // "The file is being used by another application "
constexpr int kMsgStartingAnew = 2621;     // "Cannot find file: starting anew"
constexpr int kErrOpenCancelled = 2649;    // an autosave offer was cancelled
constexpr int kErrReadProblems = 2801;     // "Invalid format "
constexpr int kErrInstanceEdited = 2910;   // "Cannot edit an instance while the definition is being modified"
constexpr int kErrNoPage = 2812;           // no page (or symbol) could be had
constexpr int kErrLibraryNotFound = 1027;  // "Library not found: "
constexpr int kErrCannotWrite = 2804;      // "Cannot open file for writing "
constexpr int kErrPackageIsNew = 1034;     // a new package library file
constexpr UINT kMsgNewLibrary = 29081;     // "Read-in error, creating new library"
constexpr UINT kMsgLoadingSchematic = 29028;
constexpr UINT kMsgLoadingPage = 29032;
constexpr UINT kMsgPageLoaded = 29034;
constexpr UINT kExtDesign = 29300;         // ".sch"
constexpr UINT kMsgSaveConversion = 29155; // "Save changes made during conversion? ..."
constexpr UINT kCaptionEditor = 29055;     // "Tornvik"

std::string Text(UINT id) {
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The directory part of a path ("" without one).
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void EnterDirectoryOf(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  if (!dir.empty()) SetCurrentDirectory(dir.c_str());
}

// The first entry of a ';'-separated list, quotes taken off.
std::string FirstEntry(const char* list) {
  std::string entry;
  for (const char* p = list ? list : ""; *p && *p != ';'; ++p)
    if (*p != '"') entry += *p;
  return entry;
}

// Lets go of the context's current design when no other view shows it.
void ReleaseCurrentDesign(CPageEditContext* context) {
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (design && (!app || app->CountViews(design) <= 1)) GetSchematicList()->Release(&design, 0);
  context->shownSchematic = nullptr;
  context->secondSchematic = nullptr;
  context->currentPage = nullptr;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::char_traits<char>::length(prefix)) == 0;
}

}  // namespace

int CEditWindow::OpenDesign(CPageEditContext* context, const char* givenPath, const char* instancePath,
                            const CHierPath* hierarchyPath, int keep, int keepDesign) {
  if (!context) return kErrNoPage;
  CWaitShape wait;
  if (!keepDesign) ReleaseCurrentDesign(context);

  // The name is made full before the current directory moves to the
  // design's own, so that a relative name with folders still means the
  // directory it was given in.
  std::string path = givenPath && *givenPath ? static_cast<const char*>(CPathName(givenPath).GetFullPath()) : "";
  if (!path.empty() && PathGetExt(CString(path.c_str())).IsEmpty()) path += Text(kExtDesign);
  EnterDirectoryOf(path);
  const bool isNew = !PathIsFile(path.c_str());

  // A newer autosave copy is offered before the design is read.
  const bool wasOpen = !path.empty() && GetSchematicList()->FindByName(path.c_str(), nullptr);
  if (!path.empty() && !wasOpen) {
    if (CopyAutosave(path.c_str(), ".scv", 0) || CopyAutosave(path.c_str(), ".xrv", 0)) {
      if (CEditDocument* document = GetDocument()) document->TakeBackContext(context);
      return kErrOpenCancelled;
    }
  }

  navigation::CHierNode* node = GetHierNode();
  const CHierPath* position = hierarchyPath ? hierarchyPath : node ? &node->path : nullptr;
  CSchematic* design = nullptr;
  // Opens the design, showing what went wrong: 0 when the open goes on.
  auto open = [&]() {
    int code = GetSchematicList()->Open(path.c_str(), context->secondSchematic, instancePath, position, &design, 0);
    if (code == kErrInstanceEdited) {
      ShowPromptId(kErrInstanceEdited);
      code = 0;
    } else if (code == kErrLibraryNotFound) {
      code = 0;
    } else if (code == kErrReadProblems) {
      // The reader's diagnostics went to the design's window of the
      // message viewer, which comes to the top; a program with no way to
      // a viewer says the failure here, with the file's name.
      if (CMessageViewerClient* viewer = MessageViewerOf(design))
        viewer->BringToTop();
      else
        MsgBoxWarningId(static_cast<UINT>(code), path.c_str());
    } else if (code != 0) {
      MsgBoxWarningId(static_cast<UINT>(code), path.c_str());
    }
    if (code == 0 && !design) code = kErrNoPage;
    return code;
  };
  int code = open();

  // A design of an older version is offered conversion; a converted
  // occurrence may be saved at once. A failed conversion or save leaves
  // the design as its file holds it.
  if (code == 0 && !isNew && !wasOpen && g_conversion.m_value) {
    int converted = design->ConvertOldSchematic();
    if (converted == 0 && instancePath && *instancePath && design->NeedsSave() &&
        MsgBoxYesNoId(kMsgSaveConversion, kCaptionEditor, nullptr, 0) == MSGBOX_YES) {
      CDesignFile* designFile = GetSchematicList()->GetDesignFile(design);
      converted = designFile ? designFile->Save(design->GetPathName()) : kErrCannotWrite;
      if (converted) MsgBoxWarningId(static_cast<UINT>(converted), path.c_str());
    }
    if (converted != 0) {
      GetSchematicList()->Release(&design, 0);
      code = open();
    }
  }
  if (code != 0) {
    if (design) GetSchematicList()->Release(&design, 0);
    AttachDesign(context, nullptr);
    return code;
  }

  if (design->useCount == 1) SetViewDesign(design);
  if (design->IsSimulating()) {
    // The listing is read unless the simulator (or the viewer) holds it.
    char listing[1024];
    char holder[260] = "";
    CDrevnaApp* app = CDrevnaApp::Get();
    const bool held = design->MakePath(".out", listing, sizeof listing) && app &&
                      app->GetFileHolderName(listing, holder, sizeof holder) &&
                      (StartsWithNoCase(holder, "Sorvan") || StartsWithNoCase(holder, "Mirtel"));
    if (!held) design->OpenBiasSolution(nullptr);
  }
  context->shownSchematic = design;
  if (!context->secondSchematic) context->secondSchematic = design;

  if (!keep && design != context->secondSchematic) {
    CPtrDList underHere;
    design->CollectTargets(context->secondSchematic, &underHere);
    design->SetInstanceView(underHere.GetCount() > 0 ? 1 : 0);
  }

  if (!context->partName.empty()) {
    context->foundSymbol = design->FindSymbol(context->partName.c_str());
    if (!context->foundSymbol) context->partName.clear();
  }
  if (context->pageNumber <= 0 || context->pageNumber > design->GetPageCount()) context->pageNumber = 1;
  int result = 0;
  if (!isNew) {
    ShowPromptId(static_cast<int>(kMsgLoadingPage));
    CSchPage* page = nullptr;
    result = design->GetPage(context->pageNumber, &page, 0);
    if (result == 0) {
      context->currentPage = page;
      ShowPromptId(static_cast<int>(kMsgPageLoaded));
    }
  }
  UpdateScrollBars();
  if (CEditDocument* document = GetDocument()) document->ShowContext(context, result);
  return result;
}

int CEditWindow::AttachDesign(CPageEditContext* context, CPageEditContext* other) {
  if (!context) return kErrNoPage;
  bool madeNow = false;
  if (!context->shownSchematic) {
    CSchematic* untitled = nullptr;
    const int code = GetSchematicList()->CreateUntitled(&untitled);
    if (code != 0 && code != kErrCannotWrite) return code;
    context->shownSchematic = untitled;
    madeNow = untitled != nullptr;
  }
  CSchematic* design = context->shownSchematic;
  if (design && (!other || !other->shownSchematic)) {
    if (!context->secondSchematic) {
      context->secondSchematic = design;
    } else if (madeNow && context->secondSchematic != design) {
      // A design made in a window pushed into a hierarchy belongs there.
      design->parent = context->secondSchematic;
      navigation::CHierNode* node = GetHierNode();
      design->SetHierPosition(node ? &node->path : nullptr, node ? node->instanceText : nullptr);
    }
  }
  if (design) EnterDirectoryOf(static_cast<const char*>(design->GetPathName().GetFullPath()));
  if (design && !context->currentPage) {
    CEditDocument* document = GetDocument();
    // A design without pages (a file that does not exist yet) has no page
    // to load whatever number was asked for: the document gives it one.
    if ((context->pageNumber <= 0 || design->GetPageCount() == 0) && document)
      context->pageNumber = document->ChoosePage(context);
    if (context->pageNumber > 0) {
      ShowPromptId(static_cast<int>(kMsgLoadingSchematic));
      CSchPage* page = nullptr;
      if (design->GetPage(context->pageNumber, &page, 0) == 0) context->currentPage = page;
    }
  }
  if (!context->currentPage) return kErrNoPage;
  // The page's units and scale give the device its base extent and zoomed
  // mapping; until then the window maps pixels with its context's first
  // mapping, which turns y upwards.
  int pinToPin = 10, units = 'i';
  PageSizeExtent(context->currentPage->GetSizeLetter(), nullptr, nullptr, &pinToPin, &units);
  CEditWindow* previous = MakeCurrent(this);
  BeginDrawing();
  SetUnits(units == 'm' ? 1 : 0, pinToPin);
  EndDrawing();
  MakeCurrent(previous);
  if (CEditDocument* document = GetDocument()) document->ShowContext(context, 0);
  return 0;
}

int CEditWindow::OpenSchematicView(CPageEditContext* source, const char* path, const char* instancePath,
                                   const CHierPath* hierarchyPath) {
  CEditWindow* previous = MakeCurrent(this);
  if (previous && previous != this) previous->Deactivate();
  // The window's own context goes with its controller when the new one
  // comes: its state is kept first.
  CPageEditContext kept;
  if (source && source == GetPageContext()) {
    kept.CopyState(*source);
    source = &kept;
  }
  CPageEditContext* context = NewContext() == 0 ? GetPageContext() : nullptr;
  if (!context) {
    if (previous && previous != this) previous->Activate();
    return kErrNoPage;
  }
  const bool sourceHadDesign = source && source->shownSchematic;
  if (source) {
    context->CopyState(*source);
    if (context->shownSchematic) GetSchematicList()->AddRef(context->shownSchematic);
  }
  ResetView();
  const bool opensFile = path && *path;
  int result = 0;
  if (opensFile) result = OpenDesign(context, path, instancePath, hierarchyPath, sourceHadDesign ? 1 : 0, 1);
  const int attached = AttachDesign(context, source);
  if (result == 0) result = attached;
  // Without a file the window shows the place the source showed (once its
  // page has given the device its extent).
  if (!opensFile && source && GetOutputDevice()) {
    const CSchPoint centre = context->viewCentre;
    BeginDrawing();
    GetOutputDevice()->Zoom(0, &centre);
    UpdateScrollBars();
    EndDrawing();
  }
  if (context->shownSchematic && !context->partName.empty())
    context->foundSymbol = context->shownSchematic->FindSymbol(context->partName.c_str());
  if (context->shownSchematic) SetHierarchyDisplay(context->shownSchematic->GetHierPath());
  Redraw();
  if (previous && previous != this) previous->Activate();
  return result;
}

int CEditWindow::OpenSymbolLibrary(CEditDocument* document, const char* path, CEditDocument* source,
                                   const char* choice) {
  CEditWindow* previous = MakeCurrent(this);
  if (previous && previous != this) previous->Deactivate();
  CSymEditContext* context = GetSymbolContext();
  if (!context) {
    context = new CSymEditContext(nullptr);
    SetSymbolContext(context);
  }
  CDrevnaApp* app = CDrevnaApp::Get();
  const char* searchPath = app ? app->GetLibrarySearchPath() : "";
  const std::string firstDirectory = FirstEntry(searchPath);
  if (!firstDirectory.empty()) SetCurrentDirectory(firstDirectory.c_str());

  int result = 0;
  auto fail = [&result](int code) {
    if (result == 0) result = code;
  };
  int pathCode = 0;
  const bool badPath = path && *path && !context->symbolLibrary &&
                       CPathName(path).IsValidOnVolume(&pathCode) == 0 && pathCode != 0;
  if (badPath) {
    // A name the volume cannot hold is refused before any file is asked
    // for, so that no library is started anew under it. The texts are the
    // file layer's, which the program's own tables do not give.
    EnsureFileCodeTexts();
    MsgBoxWarningId(static_cast<UINT>(pathCode), CPathName(path).GetFullPath());
    fail(pathCode);
  } else if (path && *path && !context->symbolLibrary) {
    CPathName found;
    const bool exists = FindFileOnPath(".", searchPath, path, ".slb", found) == 1;
    const std::string symbolPath = static_cast<const char*>(found.GetFullPath());
    CString packageName = symbolPath.c_str();
    PathChangeExt(packageName, ".plb");
    const std::string packagePath = static_cast<const char*>(packageName);
    CSchematicList* registry = GetSchematicList();
    const char* refused = nullptr;
    if (registry->RequestFile(symbolPath.c_str()) != 0)
      refused = symbolPath.c_str();
    else if (registry->RequestFile(packagePath.c_str()) != 0)
      refused = packagePath.c_str();
    if (refused) {
      MsgBoxWarningId(kErrFileInUse, refused);
      registry->ReleaseFile(symbolPath.c_str());
      registry->ReleaseFile(packagePath.c_str());
      fail(kErrFileInUse);
    } else if (CheckLibraryAutosave(symbolPath.c_str(), ".slv", packagePath.c_str(), ".plv")) {
      registry->ReleaseFile(symbolPath.c_str());
    } else {
      auto* library = new CSymbolLibrary;
      if (!exists) {
        MsgBoxWarningId(kMsgStartingAnew, symbolPath.c_str());
        library->CreateNew(symbolPath.c_str());
      } else if (int code = library->Read(found)) {
        registry->ReleaseFile(symbolPath.c_str());
        registry->ReleaseFile(packagePath.c_str());
        MsgBoxWarning((Text(static_cast<UINT>(code)) + symbolPath + "\n" + Text(kMsgNewLibrary)).c_str(), nullptr);
        // The replacement is untitled: saving it asks for a name, so the
        // unreadable library is never overwritten unasked.
        delete library;
        library = new CSymbolLibrary;
        fail(code);
      }
      context->symbolLibrary = library;
      context->ownsLibraries = true;
    }
  } else if (source && !context->symbolLibrary) {
    context->symbolLibrary = source->GetSymbolLibrary();
    context->ownsLibraries = false;
  }

  CSymbolLibrary* library = context->symbolLibrary;
  const std::string libraryPath = library ? static_cast<const char*>(library->GetPath()) : "";
  EnterDirectoryOf(libraryPath);
  if (library && !context->packageLibrary && !libraryPath.empty()) {
    CString packageName = libraryPath.c_str();
    PathChangeExt(packageName, ".plb");
    auto* packages = new CPackageLibrary;
    int code = 0;
    if (PathIsFile(packageName) && CheckFileAccess(packageName, 4))
      code = packages->Read(CPathName(packageName));
    else
      code = packages->CreateNew(packageName);
    if (code != 0 && code != kErrPackageIsNew) {
      delete packages;
      packages = new CPackageLibrary;
    }
    context->packageLibrary = packages;
    if (!context->ownsLibraries) context->ownsPackageLibrary = true;
  }

  std::string name = document && document->GetSymbolName() ? document->GetSymbolName() : "";
  if (name.empty() && choice) name = choice;
  if (library && !context->symbol) {
    CSymbol* symbol = nullptr;
    if (!name.empty() && library->FindEntry(name.c_str(), &symbol) == 0 && symbol) {
      context->symbol = symbol;
    } else {
      context->symbol = new CSymbol(name.c_str());
      context->ownsSymbol = true;
    }
  }
  if (context->symbol) {
    Activate();
    ResetView();
    UpdateScrollBars();
    Redraw();
  }
  if (previous && previous != this) previous->Activate();
  if (result) return result;
  return context->symbol ? 0 : kErrNoPage;
}

int CEditWindow::NameNewDesign() {
  CPageEditContext* context = GetPageContext();
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (GetMode() != kEditWindowSchematicPage || !design || !app) return 0;
  return design->NameMessageClient(app->DefaultDesignName(design).c_str());
}

int CEditWindow::OpenMessageClient() {
  CPageEditContext* context = GetPageContext();
  CSchematic* design = context ? context->shownSchematic : nullptr;
  if (GetMode() != kEditWindowSchematicPage || !design) return 0;
  char name[1024] = "";
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->GetDesignName(design, name, sizeof name);
  design->OpenMessageClient(name);
  return 0;
}
