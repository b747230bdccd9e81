// The board clipboard: the copy's writing, the transfer block, and the
// paste's reading by keyword.
#include "board/document/clipboard.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/fp_pin.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/member_list.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/program_title.h"
#include "board/model/token_reader.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The longest line the transfer and the reader take at once.
constexpr int kLineSize = 1024;

// The first blank- or tab-separated word of line ("" when it has none).
std::string FirstToken(const char* line) {
  char word[kLineSize];
  int position = 0;
  if (GetToken(word, sizeof word, line, &position, " \t\r\n") == 0) return "";
  return word;
}

bool Is(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

// A new item of a body record (its keyword taken case aside): the board
// file's items, and the nets and components a paste reads as well; null
// for a word that names none. A footprint pin only goes into a footprint
// under edit.
PCBItem* NewPastedItem(const std::string& word, const char* line, const PCBDesign* target) {
  if (Is(word, "*net")) return new PCBNet();
  if (Is(word, "*component")) return new PCBComponent();
  if (Is(word, "@fpPin")) return target->IsFootprintLibrary() ? new FPPin() : nullptr;
  return NewItemForRecord(line).release();
}

// 1 when some item of the list carries a reference designator.
int AnyReferenceDesignator(PCBItemList* items) {
  for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) {
    PCBAttribute probe(PCBKey::REFDES);
    if (static_cast<PCBItem*>(n->data)->GetAttribute(&probe) != 0) return 1;
  }
  return 0;
}

// While it lives, a design works with another design's layer table.
class BorrowedLayers {
 public:
  BorrowedLayers(PCBDesign* design, PCBLayerTable* layers) : m_design(design), m_own(design->GetLayerTable()) {
    design->SetLayerTable(layers);
  }
  ~BorrowedLayers() { m_design->SetLayerTable(m_own); }
  BorrowedLayers(const BorrowedLayers&) = delete;
  BorrowedLayers& operator=(const BorrowedLayers&) = delete;

 private:
  PCBDesign* m_design;
  PCBLayerTable* m_own;
};

// While it lives, the components a paste read stand in a design's item
// list, so that the nets read after them find their pins there; they leave
// it (not deleted: the paste's list holds them) when it goes.
class ReadComponents {
 public:
  explicit ReadComponents(PCBDesign* design) : m_design(design) {}
  ~ReadComponents() {
    for (PCBItem* item : m_items) PtrListRemove(&m_design->GetItems(), item);
  }
  ReadComponents(const ReadComponents&) = delete;
  ReadComponents& operator=(const ReadComponents&) = delete;
  void Add(PCBItem* item) {
    if (m_design->AddToHistory(item) == 0) m_items.push_back(item);
  }

 private:
  PCBDesign* m_design;
  std::vector<PCBItem*> m_items;
};

}  // namespace

PCBClipboard::~PCBClipboard() {
  if (m_file != nullptr) {
    const std::string path = static_cast<const char*>(m_file->m_path.GetFullPath());
    m_file->Close();
    delete m_file;
    m_file = nullptr;
    kremove(path.c_str());
  }
  FreeTransfer();
}

HWND PCBClipboard::WindowOf(PCBWindowCanvas* canvas) {
  if (canvas == nullptr) return nullptr;
  if (canvas->view != nullptr) return canvas->view->GetCanvasWindow();
  return canvas->window;
}

int PCBClipboard::OpenFile() {
  if (m_file != nullptr) return -1;
  // A fresh name in the temporary directory, made by creating the file: no
  // file of the user's is ever written over.
  CManagedFile* file = nullptr;
  if (OpenTempFile("w+b", &file, nullptr, nullptr, "pcb", nullptr) != 0 || file == nullptr) return -1;
  m_file = file;
  return 0;
}

int PCBClipboard::WriteSelection(PCBDesign* source, PCBItemList* items) {
  if (source == nullptr || source->GetLayerTable() == nullptr || items == nullptr) return -1;
  if (OpenFile() != 0) return -1;
  PCBItemContext ctx;
  ctx.canvas = GetBoardCanvas();
  ctx.design = source;
  ctx.layers = source->GetLayerTable();
  if (int rc = source->GetLayerTable()->WriteSection(m_file)) return rc;
  // A component needs its footprint and package at the other end, which
  // may have neither: every definition of the source goes along.
  if (AnyReferenceDesignator(items)) {
    for (CPtrDListNode* n = source->GetFootprints().GetHead(); n != nullptr; n = n->next)
      if (int rc = static_cast<PCBFootprint*>(n->data)->WriteRecord(&ctx, m_file)) return rc;
    for (CPackageDef* package : source->GetComponentSources().packages)
      if (int rc = package->WriteText(m_file, nullptr)) return rc;
  }
  for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<PCBItem*>(n->data);
    if (item->GetNet() != nullptr || dynamic_cast<PCBNet*>(item) != nullptr) continue;
    if (int rc = item->WriteRecord(&ctx, m_file)) return rc;
  }
  for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) {
    auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(n->data));
    // A net of connections alone carries nothing to place.
    if (net == nullptr || (CountOf(net->Segments()) == 0 && CountOf(net->Vias()) == 0)) continue;
    if (int rc = net->WriteRecord(&ctx, m_file)) return rc;
  }
  return m_file->Flush();
}

long PCBClipboard::FileSize() {
  if (m_file == nullptr) return 0;
  if (m_file->Seek(0, SEEK_END) != 0) return 0;
  long position = 0;
  if (m_file->Tell(&position) != 0 || position < 0) return 0;
  return position;
}

int PCBClipboard::AllocTransfer(std::size_t bytes) {
  if (bytes == 0) return 0;
  if (m_block != nullptr) return -1;
  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT | GMEM_MOVEABLE, bytes);
  if (block == nullptr) return -1;
  auto* at = static_cast<char*>(GlobalLock(block));
  if (at == nullptr) {
    GlobalFree(block);
    return -1;
  }
  m_block = block;
  m_locked = at;
  return 0;
}

int PCBClipboard::UnlockTransfer() {
  if (m_block == nullptr) return 0;
  m_locked = nullptr;
  return GlobalUnlock(m_block) == FALSE ? 0 : -1;
}

int PCBClipboard::FreeTransfer() {
  if (m_block == nullptr) return 0;
  if (m_locked != nullptr && UnlockTransfer() != 0) return -1;
  if (GlobalFree(m_block) != nullptr) return -1;
  m_block = nullptr;
  m_locked = nullptr;
  return 0;
}

int PCBClipboard::PutOnClipboard(HWND window) {
  if (m_block == nullptr || window == nullptr) return -1;
  if (!OpenClipboard(window)) return 1;
  int failed = EmptyClipboard() ? 0 : 1;
  if (m_locked != nullptr) UnlockTransfer();
  if (failed == 0) {
    if (SetClipboardData(CF_TEXT, m_block) != nullptr) {
      // The clipboard owns it now.
      m_block = nullptr;
    } else {
      failed = 1;
    }
  }
  if (!CloseClipboard()) failed = 1;
  return failed;
}

int PCBClipboard::Copy(PCBDesign* source, HWND window, PCBItemList* items) {
  if (source == nullptr || items == nullptr) return -1;
  if (int rc = WriteSelection(source, items)) return rc;
  const long size = FileSize();
  // Without the block there is no copy: the caller hears it.
  if (AllocTransfer(static_cast<std::size_t>(size) + 100) != 0) return -1;
  if (m_file->Seek(0, SEEK_SET) != 0) return -1;
  std::size_t read = 0;
  if (size > 0 && (m_file->Read(m_locked, 1, static_cast<std::size_t>(size), &read) != 0 ||
                   read != static_cast<std::size_t>(size)))
    return -1;
  return PutOnClipboard(window);
}

int PCBClipboard::WriteTextToFile(const char* text) {
  if (text == nullptr || OpenFile() != 0) return -1;
  if (int rc = m_file->Printf("%s", text)) return rc;
  return m_file->Flush();
}

int PCBClipboard::TakeFromClipboard(HWND window) {
  if (m_block != nullptr || window == nullptr) return -1;
  if (!OpenClipboard(window)) return 1;
  int failed = 1;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* text = static_cast<const char*>(GlobalLock(data))) {
      // The block may lack a terminator: only its bytes up to the first
      // zero or its end are text.
      const std::size_t bytes = GlobalSize(data);
      const std::string copy(text, strnlen(text, bytes));
      GlobalUnlock(data);
      failed = WriteTextToFile(copy.c_str()) == 0 ? 0 : 1;
    }
  }
  if (!CloseClipboard()) failed = 1;
  return failed;
}

int PCBClipboard::Paste(PCBDesign* target, HWND window, PCBItemList* items, PCBDesign* scratch) {
  if (target == nullptr || items == nullptr || scratch == nullptr || scratch == target) return -1;
  PCBLayerTable* targetLayers = target->GetLayerTable();
  if (targetLayers == nullptr) return -1;
  if (int rc = TakeFromClipboard(window)) return rc;
  if (m_file->Seek(0, SEEK_SET) != 0) return -1;

  std::vector<char> buffer(static_cast<std::size_t>(kLineSize));
  char* line = buffer.data();
  int code = 0;
  // The header: lines as they stand, up to the line after the "@Layer"
  // lines; every layer named there must be the target's, by name and kind.
  bool layers = false;
  char* at = m_file->ReadLine(line, kLineSize, &code, true);
  while (at != nullptr) {
    const std::string word = FirstToken(at);
    if (word.empty()) return -1;
    if (Is(word, "@Layer")) {
      layers = true;
      PCBUserLayer read;
      if (read.ReadLine(at) != 0) return BOARD_MSG_PASTE_LAYERS_MISMATCHED;
      const PCBLayer* own = targetLayers->FindByName(read.GetName(), 0);
      if (own == nullptr || own->GetKind() != read.GetKind()) return BOARD_MSG_PASTE_LAYERS_MISMATCHED;
    } else if (layers) {
      break;
    }
    at = m_file->ReadLine(line, kLineSize, &code, true);
  }
  if (!layers || at == nullptr) return 0;
  // The body's readers take lines without their ends.
  at[std::strcspn(at, "\r\n")] = '\0';

  BorrowedLayers borrowed(scratch, targetLayers);
  ReadComponents components(scratch);
  PCBItemContext ctx;
  ctx.design = scratch;
  ctx.layers = targetLayers;
  int status = 0;
  auto skip = [&]() { return m_file->ReadLine(line, kLineSize, &code); };
  while (status == 0 && at != nullptr) {
    const std::string word = FirstToken(at);
    if (word.empty()) {
      at = skip();
    } else if (Is(word, "*package")) {
      auto package = std::make_unique<CPackageDef>("", nullptr, nullptr);
      char* next = nullptr;
      status = package->ReadEmbedded(m_file, at, kLineSize, &next);
      if (status == 0) {
        // The target's own definition of the name wins over the pasted one.
        int error = 0;
        if (CPackageDef* own = target->FindPackage(package->GetName(), nullptr, &error)) {
          int copied = 0;
          package = std::make_unique<CPackageDef>(*own, &copied);
        }
        scratch->AdoptPackage(std::move(package));
      }
      at = next;
    } else if (Is(word, "*footprint")) {
      char name[kLineSize];
      int position = 0;
      GetToken(name, sizeof name, at, &position);
      if (GetToken(name, sizeof name, at, &position) == 0) return -1;
      auto footprint = std::make_unique<PCBFootprint>(name);
      at = footprint->ReadRecord(&ctx, m_file, at, kLineSize, &status);
      if (status == 0) {
        int error = 0;
        if (PCBFootprint* own = target->FindFootprint(name, &error))
          footprint = std::make_unique<PCBFootprint>(*own);
        scratch->AdoptFootprint(std::move(footprint));
      }
    } else if (PCBItem* item = NewPastedItem(word, at, target)) {
      at = item->ReadRecord(&ctx, m_file, at, kLineSize, &status);
      // A record read in part is no item: it goes, the ones before stay.
      if (status == 0) {
        items->AddTail(item);
        if (dynamic_cast<PCBComponent*>(item) != nullptr) components.Add(item);
      } else {
        delete item;
      }
    } else {
      at = skip();
    }
  }
  return status;
}

PCBClipboardService::PCBClipboardService() : m_previous(SetClipboardPort(this)) {}

PCBClipboardService::~PCBClipboardService() { SetClipboardPort(m_previous); }

int PCBClipboardService::PutItems(PCBWindowCanvas* canvas, PCBItemList* items) {
  HWND window = PCBClipboard::WindowOf(canvas);
  int rc = -1;
  if (canvas != nullptr) {
    PCBClipboard clipboard;
    rc = clipboard.Copy(canvas->design, window, items);
  }
  if (rc != 0) MsgBoxInfoId(BOARD_MSG_CLIPBOARD_REFUSED, kBoardProgramTitle, window);
  return rc;
}
