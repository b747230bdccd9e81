// Edit > Convert Block: a selected hierarchical block becomes a symbol of a
// library and a part of that symbol takes the block's place.
//
// Every block of the selection is converted in turn, all in one undo step:
// its outline and pins make the symbol, the user names it and chooses the
// library, the symbol is stored there (its implementation files rewritten
// to be found from the library's folder), and a part of the stored symbol
// replaces the block with the block's placement and own attributes. A
// cancelled question ends the command; the blocks converted before stay
// converted. A library that cannot be read or written leaves its block as
// it was; the last such error is shown when the command ends.
#include <memory>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/design/local_libraries.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/shell/part_browser.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kChooseBlockLibraryTitle = 29078;  // "Choose Library to Save Block"

// A library error of the command: the code and the library's path.
struct CLibraryError {
  int code = 0;
  std::string path;
};

// The library's reader and writer report into the design's messages: the
// message window comes to the top, its located items in the window's
// units.
void ShowLibraryMessages(CPageEditContext* context, CSchematic* design) {
  CEditWindow* window = context->window;
  const char unit = window && window->IsMetric() ? 'm' : 'i';
  const int scale = window && window->GetScale() > 0 ? window->GetScale() : 10;
  CLocationListDlg(scale, unit).ShowMessageWindow(MessageViewerOf(design));
}

// The symbol named name of the library at path as the program holds it
// (opened through the library registry when the program had not loaded
// it): 0 and *symbol, or the loading code.
int FindStoredSymbol(const char* path, const char* name, CSymbol** symbol) {
  *symbol = nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  CLibraryFile* library = app ? app->FindOpenLibrary(path, 0) : nullptr;
  if (!library)
    if (const int rc = OpenSymbolLibrary(path, &library)) return rc;
  auto* symbols = dynamic_cast<CSymbolLibrary*>(library);
  if (!symbols) return kLibraryNotFound;
  return symbols->FindEntry(name, symbol);
}

// The part of symbol that takes block's place: the block's position and
// orientation, a copy of each of the block's attributes that does not come
// from its symbol, and PART = the symbol's name (in the block's own
// changeable PART when it has one).
CPartInstance* MakeReplacingPart(CSchObject* block, CSymbol* symbol, const char* name) {
  auto* part = new CPartInstance(name, symbol);
  const CSchPoint at = *block->GetPosition();
  const int delta[2] = {at.x, at.y};
  part->Move(delta);
  if (block->IsMirrored()) part->FlipAbout(&at);
  for (int turns = 0; turns < 4 && part->GetRotation() != block->GetRotation(); ++turns) part->RotateAbout(&at);
  for (CPtrDListNode* n = block->GetAttributes() ? block->GetAttributes()->GetHead() : nullptr; n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    if (a->GetAttrFlags() & CAttribute::kSharedMask) continue;
    CAttribute* copy = a->CloneAttribute();
    if (!copy) continue;
    int index = -1;
    if (copy->GetWellKnownIndex(&index) && index == CAttribute::WK_PART) {
      // Only a PART the user may change carries the new name; the part
      // keeps its own PART = name otherwise.
      if (!(copy->GetAttrFlags() & CAttribute::kChangeable)) {
        delete copy;
        continue;
      }
      copy->SetValue(name);
    }
    part->AddAttribute(copy);
  }
  return part;
}

// Whether the design, read again, finds the library at path: a library the
// program is configured with, or one an entry of the design's library list
// names (looked for as the design reader looks: beside the design, else
// as the entry stands).
bool DesignFindsLibrary(CSchematic* design, const std::string& designDir, const std::string& path) {
  if (CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry(); registry && registry->ContainsPath(path.c_str()))
    return true;
  std::vector<std::string> entries;
  CDesignFile(design).CopyLibraryNames(&entries);
  for (const std::string& entry : entries) {
    CString symbolName, packageName;
    SplitLibrarySpec(entry.c_str(), &symbolName, &packageName);
    if (symbolName.IsEmpty()) continue;
    CPathName found(symbolName, designDir.empty() ? nullptr : designDir.c_str());
    if (!PathIsRelative(symbolName) || !PathIsFile(found)) found = CPathName(symbolName);
    if (PathCompare(PathResolveFull(found.GetFullPath()), path.c_str()) == 0) return true;
  }
  return false;
}

// The design's library list gains the library at path, so that its parts
// of the library's symbols are found when the design is read again: named
// by its file name when it lies beside the design, else by its full path.
void ListLibraryInDesign(CSchematic* design, const std::string& path) {
  const std::string ext = static_cast<const char*>(PathGetExt(path.c_str(), true));
  std::string stem = path.substr(0, path.size() - ext.size());
  if (PathCompare(PathGetDriveDir(path.c_str()), PathGetDriveDir(CDrevnaApp::DesignFileName(design).c_str())) == 0)
    stem = static_cast<const char*>(PathGetBaseName(path.c_str()));
  std::vector<std::string> entries;
  CDesignFile file(design);
  file.CopyLibraryNames(&entries);
  entries.push_back("\"" + stem + "\" [" + (ext.empty() ? std::string(".slb") : ext) + "]");
  file.SetLibraryNames(&entries);
}

// What one block's conversion came to.
enum class CBlockOutcome { kConverted, kLibraryError, kCancelled };

CBlockOutcome ConvertOneBlock(CPageEditContext* context, CPageEditScope* step, CSchObject* block,
                              CLibraryError* error) {
  CSchematic* design = context->shownSchematic;
  CSchPage* page = context->currentPage;
  // 1. The symbol of the block's outline and pins; the block itself is not
  // changed by this.
  void* made = nullptr;
  if (!block->MakeBlockSymbol(&made) || !made) return CBlockOutcome::kLibraryError;
  std::unique_ptr<CSymbol> symbol(static_cast<CSymbol*>(made));
  // 2, 3. Its name and library.
  std::string name;
  if (!AskSymbolName(&name)) return CBlockOutcome::kCancelled;
  std::string chosen;
  if (!ChooseLibrary(kChooseBlockLibraryTitle, &chosen)) return CBlockOutcome::kCancelled;
  symbol->SetName(name.c_str());
  // 4. Looked for beside the design, then along the library search path.
  const std::string designPath = CDrevnaApp::DesignFileName(design);
  const std::string designDir = static_cast<const char*>(PathGetDirPath(designPath.c_str()).GetFullPath());
  std::string libraryPath;
  const int exists = FindChosenLibrary(designDir.c_str(), chosen.c_str(), &libraryPath);
  const bool listed = DesignFindsLibrary(design, designDir, libraryPath);
  // 6. Implementation files named from the design's folder are named so
  // that they are found from the library's.
  if (PathCompare(PathGetDriveDir(designPath.c_str()), PathGetDriveDir(libraryPath.c_str())) != 0)
    symbol->RelocateImplementations(designPath.c_str(), libraryPath.c_str());
  int rc = StoreSymbolInProgramLibrary(symbol.get(), libraryPath.c_str(), exists != 0);
  if (CPartBrowser* browser = GetPartBrowser(); browser && !rc) browser->refresh = 1;
  CSymbol* stored = nullptr;
  if (!rc) rc = FindStoredSymbol(libraryPath.c_str(), name.c_str(), &stored);
  if (rc || !stored) {
    // 5. The block stays as it was.
    error->code = rc ? rc : kLibraryNotFound;
    error->path = libraryPath;
    ShowLibraryMessages(context, design);
    return CBlockOutcome::kLibraryError;
  }
  // 7. The part takes the block's place.
  step->BeginLevel();
  CPartInstance* part = MakeReplacingPart(block, stored, name.c_str());
  context->selection.Remove(block);
  if (!TakeOffPageInEdit(page, block)) {
    delete part;
    return CBlockOutcome::kLibraryError;
  }
  block->Invalidate();
  part->SetId(page->NextObjectId(), nullptr);
  if (const int placed = part->AttachToPage(page, 0)) MsgBoxWarningId(static_cast<UINT>(placed), nullptr);
  page->SetCurrentLevel(part);
  page->AddEditCopy(part);
  part->Invalidate();
  context->selection.Add(part, 0);
  page->SetModified(1);
  if (!listed) ListLibraryInDesign(design, libraryPath);
  design->SetModified(1);
  return CBlockOutcome::kConverted;
}

}  // namespace

int CSchematicCommands::OnConvertBlock(CPageEditContext* context) {
  CSchPage* page = context ? context->currentPage : nullptr;
  if (!page || !context->shownSchematic || context->selection.objects.GetCount() == 0) return 1;
  // The blocks as selected now: the loop changes the selection.
  std::vector<CSchObject*> blocks;
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (o->IsBlock() && !(o->GetFlags() & (SCHOBJ_SUPERSEDED | SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED)))
      blocks.push_back(o);
  }
  CPageEditScope step(page);
  CLibraryError error;
  bool converted = false;
  for (CSchObject* block : blocks) {
    const CBlockOutcome outcome = ConvertOneBlock(context, &step, block, &error);
    if (outcome == CBlockOutcome::kCancelled) break;
    converted = converted || outcome == CBlockOutcome::kConverted;
  }
  if (converted) step.Accept();
  step.Close();
  // Other windows on the page let go of the blocks, as after Delete.
  if (CDrevnaApp* app = CDrevnaApp::Get(); app && converted)
    app->RemoveDeletedFromSelections(context->shownSchematic, page);
  if (error.code) {
    MsgBoxWarningId(static_cast<UINT>(error.code), error.path.c_str());
    return error.code;
  }
  return 0;
}
