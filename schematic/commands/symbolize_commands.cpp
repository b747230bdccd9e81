// Symbolize (see symbolize_commands.h): the block symbol of a design, laid
// out from its interface ports and global connections, and the command that
// names it and stores it in a symbol library.
#include "schematic/commands/symbolize_commands.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/tokenizer.h"
#include "platform/kernel/namespace.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/port_list.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/view/page_edit_context.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr UINT kSaveAsTitle = 31607;        // "Save As"
constexpr UINT kSymbolNamePrompt = 28407;   // "Enter name for current symbol:"
constexpr UINT kChooseLibraryTitle = 29079; // "Choose Library for Schematic Symbol"
constexpr UINT kLibraryFilter = 29303;      // "Symbol Library Files (*.slb)|*.slb|All Files (*.*)|*.*|"
constexpr UINT kLibraryExtension = 29302;   // ".slb"
constexpr int kLibraryInEditor = 2650;      // "This library is currently being edited in the Symbol Editor"
constexpr int kTemplateCut = 2620;          // "Cannot write all the pin names to the TEMPLATE attribute ..."
constexpr int kSymbolizeFailed = 2938;      // "Errors occurred while symbolizing, symbolization is not done."
constexpr int kNameRoom = 80;

// A pin name text, a PIN number text.
void PlaceTexts(CSymbolPin* pin, int number, CSchPoint nameAt, char orientation, char justify, CSchPoint numberAt) {
  pin->GetNameText()->SetTextProps(DE_PINNAME, nameAt.x, nameAt.y, orientation, justify, 'n', 100, nullptr);
  const std::string text = std::to_string(number);
  pin->SetPinNumber(text.c_str());
  if (CAttribute* a = pin->FindAttr(CAttribute::WK_PIN)) {
    a->SetDisplayProps(DE_PINNO, 0, orientation, 'l', 'b', 100);
    a->SetPosition(numberAt);
  }
}

int Length(const std::string& s) { return static_cast<int>(s.size()); }

struct CPortEntry {
  std::string name;
  char letter;  // the ERC letter of the port symbol's first pin
};

std::string Text(UINT id) { return DialogText(id); }

}  // namespace

CMessageViewerClient* MessageViewerOf(CSchematic* design) {
  CSchematic* root = design ? design->Top() : nullptr;
  if (root && root->diagRecord) return root->diagRecord;
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->GetViewerClient() : nullptr;
}

int AppendTemplatePins(char* buffer, int size, const char* name, int* used) {
  if (!buffer || !used || size <= 0 || *used < 0) return 1;
  if (*used >= size) return 1;
  // A name that is no list of signals stands for itself. The members are
  // taken one at a time: a wide bus stops at the first one that does not
  // fit.
  const int count = name ? CountSignalsInName(name) : 0;
  std::vector<char> member(std::strlen(name ? name : "") + 32);
  for (int i = 0; i < std::max(count, 1); ++i) {
    std::string m;
    if (count > 0) {
      const char* got = GetSignalInName(name, i, member.data(), static_cast<int>(member.size()));
      m = got ? got : "";
    } else {
      m = name ? name : "";
    }
    if (!m.empty() && m.back() == ']') {
      const std::size_t open = m.find('[');
      if (open != std::string::npos) {
        m.pop_back();
        m.erase(open, 1);
      }
    }
    if (m.empty()) m = "?";
    const long long needed = static_cast<long long>(*used) + static_cast<long long>(m.size()) + 3;
    if (needed > size) {
      *used = needed > 0x7fffffff ? 0x7fffffff : static_cast<int>(needed);
      return 1;
    }
    buffer[(*used)++] = ' ';
    buffer[(*used)++] = '%';
    std::memcpy(buffer + *used, m.data(), m.size());
    *used += static_cast<int>(m.size());
    buffer[*used] = '\0';
  }
  return 0;
}

std::string DesignImplementationFor(const char* designPath, const char* libraryPath) {
  const CString design = PathResolveFull(designPath ? designPath : "");
  const CString library = PathResolveFull(libraryPath ? libraryPath : "");
  if (strcasecmp(PathGetDriveDir(design), PathGetDriveDir(library)) == 0)
    return static_cast<const char*>(PathGetFileName(design));
  return static_cast<const char*>(design);
}

int MakeDesignSymbol(CSchematic* design, const char* name, int grid, const char* implementation, CSymbol** out,
                     CDesignSymbolFacts* facts) {
  *out = nullptr;
  if (facts) *facts = CDesignSymbolFacts();
  const int g = grid > 0 ? grid : 10;
  const int L = CSymbolPin::LengthOfType('n');

  // The interface ports (one per name, in page order) and the global
  // connections (global ports and the nets of hidden pins, once per name).
  std::vector<std::string> connections;
  CPortList copies;
  const int collected = design->CollectPortNames(&connections, &copies, nullptr, 0);
  std::vector<CPortEntry> ports;
  for (CPtrDListNode* n = copies.GetHead(); n; n = n->next) {
    auto* object = static_cast<CSchObject*>(n->data);
    if (auto* port = dynamic_cast<CPortInstance*>(object)) {
      const char* label = port->GetLabel();
      ports.push_back({label ? label : "", port->GetErcLetter()});
    }
    delete object;
  }
  copies.RemoveAll();
  if (collected) return kSymbolizeFailed;

  // Sizes.
  const int c = (static_cast<int>(connections.size()) + 1) / 2;
  int W = 5 * g;
  if (c >= 3) W = g * (c + 1);
  int left = 0, right = 0, longestLeft = 0, longestRight = 0;
  std::vector<const CPortEntry*> others;
  for (const CPortEntry& p : ports) {
    if (p.letter == 'i') {
      ++left;
      longestLeft = std::max(longestLeft, Length(p.name));
    } else if (p.letter == 'o') {
      ++right;
      longestRight = std::max(longestRight, Length(p.name));
    } else {
      others.push_back(&p);
    }
  }
  for (const CPortEntry* p : others) {
    if (right >= left) {
      ++left;
      longestLeft = std::max(longestLeft, Length(p->name));
    } else {
      ++right;
      longestRight = std::max(longestRight, Length(p->name));
    }
  }
  W = std::max(W, 8 * (longestLeft + longestRight) + 2 * L + 8);
  W = (W + g - 1) / g * g;

  auto symbol = std::make_unique<CSymbol>(name);
  symbol->SetOrigin(ports.empty() ? CSchPoint(0, 0) : CSchPoint(0, g));

  // Inputs down the left edge, outputs down the right, the others after.
  int yLeft = 0, yRight = 0, placedLeft = 0, placedRight = 0;
  for (const CPortEntry& p : ports) {
    auto* pin = new CSymbolPin(p.name.c_str(), 'n', nullptr);
    pin->SetErc(p.letter);
    if (p.letter == 'i') {
      pin->MoveTo(CSchPoint(0, yLeft += g));
      ++placedLeft;
    } else if (p.letter == 'o') {
      pin->MoveTo(CSchPoint(W, yRight += g));
      ++placedRight;
    }
    symbol->AddPin(pin);
  }
  for (int i = 0; i < symbol->GetPinCount(); ++i) {
    CSymbolPin* pin = symbol->GetPin(i);
    const char letter = pin->GetErc();
    if (letter == 'i' || letter == 'o') continue;
    if (placedRight < placedLeft) {
      pin->MoveTo(CSchPoint(W, yRight += g));
      ++placedRight;
    } else {
      pin->MoveTo(CSchPoint(0, yLeft += g));
      ++placedLeft;
    }
  }

  // Numbers, directions and texts; the template.
  char templateText[kSymbolTemplateRoom] = "X^@refdes";
  int used = static_cast<int>(std::strlen(templateText));
  bool full = false;
  int H = 3 * g - 2 * L;
  const int interfacePins = symbol->GetPinCount();
  if (interfacePins > 0) H = (std::max(placedLeft, placedRight) + 1) * g;
  int leftNumber = 0, rightNumber = placedLeft;
  for (int i = 0; i < interfacePins; ++i) {
    CSymbolPin* pin = symbol->GetPin(i);
    const CSchPoint at = pin->GetLocalPosition();
    const int number = at.x + L == g ? ++leftNumber : ++rightNumber;
    if (at.x == 0) {
      pin->SetDirection('h');
      PlaceTexts(pin, number, CSchPoint(at.x + 12, at.y + 2), 'h', 'l', CSchPoint(at.x + 3, at.y - 2));
    } else {
      pin->SetDirection('u');
      PlaceTexts(pin, number, CSchPoint(at.x - 12, at.y + 2), 'h', 'r', CSchPoint(at.x - 7, at.y - 2));
    }
    if (!full) full = AppendTemplatePins(templateText, sizeof templateText, pin->GetName(), &used) != 0;
  }

  // The connections along the top and bottom edges.
  int longestTop = 0, longestBottom = 0;
  for (std::size_t k = 0; k < connections.size(); ++k) {
    int& longest = static_cast<int>(k) < c ? longestTop : longestBottom;
    longest = std::max(longest, Length(connections[k]));
  }
  H = std::max(H, 8 * (longestTop + longestBottom) + 8);
  symbol->AddGraphic(new CBoxItem(L, 0, W - L, H, symbol->GetDisplayElement()));
  for (std::size_t k = 0; k < connections.size(); ++k) {
    const std::string& net = connections[k];
    auto* pin = new CSymbolPin(net.c_str(), 'n', nullptr);
    pin->SetHidden(1);
    const int number = interfacePins + static_cast<int>(k) + 1;
    const int len = Length(net);
    if (static_cast<int>(k) < c) {
      const CSchPoint at(2 * g + static_cast<int>(k) * g, -L);
      pin->MoveTo(at);
      pin->SetDirection('d');
      PlaceTexts(pin, number, CSchPoint(at.x, at.y + 5 * len), 'v', 'c', CSchPoint(at.x + 2, at.y + 8));
    } else {
      const int j = static_cast<int>(k) - c;
      const CSchPoint at(2 * g + j * g, H + L);
      pin->MoveTo(at);
      pin->SetDirection('v');
      PlaceTexts(pin, number, CSchPoint(at.x + 3, at.y - 5 * len), 'v', 'c', CSchPoint(at.x + 2, at.y - 2));
    }
    symbol->AddPin(pin);
    symbol->SetIpinAttribute(net.c_str(), net.c_str(), false);
    if (!full) full = AppendTemplatePins(templateText, sizeof templateText, net.c_str(), &used) != 0;
  }

  symbol->SetSize(W - L + g, H);
  symbol->EnsureTypeAttributes();
  if (CAttribute* refdes = symbol->FindAttributeOfKind(CAttribute::WK_REFDES)) refdes->SetValue("HS?");
  auto* templateAttr = new CAttribute(CAttribute::WK_TEMPLATE, templateText, 0);
  symbol->ReplaceAttribute(templateAttr, 0);
  if (implementation) symbol->SetDefaultImplementation(implementation);
  symbol->UpdateTextExtents();
  if (facts) facts->templateCut = full;
  *out = symbol.release();
  return 0;
}

int AddSymbolToLibraryFile(CSymbol* symbol, const char* path, bool exists, bool* writing) {
  if (writing) *writing = false;
  CSymbolLibrary library;
  int rc = 0;
  if (exists) {
    rc = library.Read(CPathName(path));
  } else {
    // Making the file is the first step of writing it.
    if (writing) *writing = true;
    rc = library.CreateNew(path);
    if (rc) return rc;
    if (writing) *writing = false;
  }
  if (!rc) rc = CSymEditCommands::StoreSymbolInLibrary(&library, symbol);
  if (rc) return rc;
  if (writing) *writing = true;
  rc = library.Write(nullptr);
  library.CloseFile();
  return rc;
}

std::string FirstLibraryDirectory() {
  CDrevnaApp* app = CDrevnaApp::Get();
  const char* list = app ? app->GetLibrarySearchPath() : "";
  if (!list || !*list) return "";
  CTokenizer tok(list, ";", 1, "\"");
  std::string first = tok.GetCount() > 0 ? std::string(static_cast<const char*>(tok.GetTokenText(0))) : std::string();
  if (!first.empty() && first.back() != '\\' && first.back() != '/') first += '\\';
  return first;
}

int AskSymbolName(std::string* name) {
  for (;;) {
    CEditTextDlg dialog(Text(kSymbolNamePrompt).c_str(), Text(kSaveAsTitle).c_str(), "", kNameRoom + 1, 1);
    if (dialog.Run(nullptr) != IDOK) return 0;
    const char* typed = dialog.GetText();
    if (const int problem = CheckSymbolName(typed)) {
      MsgBoxWarningId(static_cast<UINT>(problem), typed);
      continue;
    }
    *name = typed;
    return 1;
  }
}

int ChooseLibrary(UINT titleId, std::string* path) {
  FileSelectState state;
  state.flags = kFileSelectKeepDirectory;
  std::string extension = Text(kLibraryExtension);
  if (extension.empty()) extension = ".slb";
  std::snprintf(state.defaultExtension, sizeof state.defaultExtension, "%s", extension.c_str());
  std::snprintf(state.baseName, sizeof state.baseName, "*");
  const std::string start = FirstLibraryDirectory();
  std::snprintf(state.initialDirectory, sizeof state.initialDirectory, "%s", start.c_str());
  CFileSelectDialog dialog(extension.c_str(), &state, Text(titleId).c_str(), kLibraryFilter, 1);
  if (dialog.DoModal(nullptr) != 1) return 0;
  char chosen[kFilePathRoom] = "";
  if (!dialog.GetPathBuffer(chosen, sizeof chosen) || !chosen[0]) return 0;
  *path = chosen;
  return 1;
}

int FindChosenLibrary(const char* designDir, const char* chosen, std::string* path) {
  CDrevnaApp* app = CDrevnaApp::Get();
  SetCurrentDirectory(designDir);
  CPathName found;
  const int exists = FindFileOnPath(designDir, app ? app->GetLibrarySearchPath() : "", chosen, ".slb", found);
  *path = static_cast<const char*>(PathResolveFull(found.GetFullPath()));
  return exists;
}

int StoreSymbolInProgramLibrary(CSymbol* symbol, const char* path, bool exists, bool* writing) {
  if (writing) *writing = false;
  CDrevnaApp* app = CDrevnaApp::Get();
  auto* loaded = app ? dynamic_cast<CSymbolLibrary*>(app->FindOpenLibrary(path, 0)) : nullptr;
  if (!loaded) return AddSymbolToLibraryFile(symbol, path, exists, writing);
  // The program's copy lets go of its file, which is read afresh (symbols
  // written there since the copy was loaded stay), takes the symbol and is
  // written; a fresh copy read from the file then takes its place.
  GetSymbolLibraryRegistry()->SuspendAllFiles();
  loaded->CloseFile();
  // A file that is gone has nothing left to give the copy: its handle is
  // closed for good, or it would hold the path and the file made afresh
  // there could only be read.
  if (!exists && loaded->file) loaded->file->Close();
  if (const int rc = AddSymbolToLibraryFile(symbol, path, exists, writing)) return rc;
  app->ReloadLibrariesAndUpdate(loaded, nullptr);
  return 0;
}

int Symbolize(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  // 1. A design without a file name is saved first.
  if (!CDrevnaApp::DesignHasFileName(design)) {
    if (!app->schematicCommands || app->schematicCommands->OnSaveAs(context) != 0) return 0;
    if (!CDrevnaApp::DesignHasFileName(design)) return 0;
  }
  // 2. The design's messages start afresh.
  if (CMessageViewerClient* viewer = MessageViewerOf(design)) viewer->Clear();
  // 3, 4. The name and the library.
  std::string name;
  if (!AskSymbolName(&name)) return 0;
  std::string chosen;
  if (!ChooseLibrary(kChooseLibraryTitle, &chosen)) return 0;
  // 5. The library is looked for beside the design, then along LIBPATH.
  const std::string designPath = CDrevnaApp::DesignFileName(design);
  const std::string designDir = static_cast<const char*>(PathGetDirPath(designPath.c_str()).GetFullPath());
  std::string libraryPath;
  const int exists = FindChosenLibrary(designDir.c_str(), chosen.c_str(), &libraryPath);
  if (exists && app->IsCurrentSymbolLibrary(libraryPath.c_str())) {
    MsgBoxWarningId(kLibraryInEditor, nullptr);
    return kLibraryInEditor;
  }
  // 6 to 19. The symbol.
  CSymbol* made = nullptr;
  CDesignSymbolFacts facts;
  const std::string implementation = DesignImplementationFor(designPath.c_str(), libraryPath.c_str());
  if (MakeDesignSymbol(design, name.c_str(), g_schGridSize.m_value, implementation.c_str(), &made, &facts)) {
    MsgBoxWarningId(kSymbolizeFailed, nullptr);
    // The collection's messages are in the viewer: it comes forward once the
    // box is closed.
    if (CMessageViewerClient* viewer = MessageViewerOf(design)) viewer->BringToTop();
    return kSymbolizeFailed;
  }
  std::unique_ptr<CSymbol> symbol(made);
  if (facts.templateCut) MsgBoxWarningId(kTemplateCut, nullptr);
  // 20 to 23. Stored in the library, which is read first when it exists;
  // a loaded copy lets go of its file meanwhile and is read again after.
  // Only a failure to make or write the file names it: the reader has
  // reported what it found wrong in the library already.
  bool writing = false;
  if (const int rc = StoreSymbolInProgramLibrary(symbol.get(), libraryPath.c_str(), exists != 0, &writing)) {
    MsgBoxWarningId(static_cast<UINT>(rc), writing ? libraryPath.c_str() : nullptr);
    return rc;
  }
  return 0;
}
