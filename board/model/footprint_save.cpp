// The footprint under edit in a footprint editor design: the footprint its
// live items make, their check as a footprint, the store into the open
// footprint library, and the word to every open board that its libraries
// changed.
#include "board/model/footprint_save.h"

#include <cstdint>
#include <memory>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/footprint.h"
#include "board/model/fp_centroid.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_pin.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/text_item.h"
#include "schematic/libfiles/library_file.h"

namespace {

// The name entry's caption and prompt (footprint_check.kres).
constexpr unsigned kFootprintNameCaption = 10178;  // "Footprint Name"
constexpr unsigned kFootprintNamePrompt = 10179;   // "Enter name"
// The longest footprint name the entry takes.
constexpr int kFootprintNameSize = 80;

// The pin flags of the check (FPPinCheck::PADSTACK_FINDINGS and one more).
constexpr std::uint32_t kPinThruWithoutDrill = 0x1;
constexpr std::uint32_t kPinWithoutPads = 0x2;
constexpr std::uint32_t kPinSmtWithDrill = 0x4;

PCBOpenBoardDesigns* g_openBoards = nullptr;

// Whether the design holds edits made since its items were last laid
// down together (a save flattens the history to one level; a footprint
// fetched from the library arrives on one level too): an item of another
// level than the first one's.
bool HasEdits(PCBDesign& design) {
  CPtrDListNode* head = design.GetItems().GetHead();
  if (head == nullptr) return false;
  const std::int32_t level = static_cast<PCBItem*>(head->data)->GetEditLevel();
  for (CPtrDListNode* node = head->next; node != nullptr; node = node->next)
    if (static_cast<PCBItem*>(node->data)->GetEditLevel() != level) return true;
  return false;
}

// The pin's number as the check's messages name it.
std::string PinText(FPPin* pin) {
  const char* number = pin->GetPinNumber();
  return number != nullptr ? number : FPPin::kNoPinNumber;
}

}  // namespace

PCBOpenBoardDesigns* SetOpenBoardDesigns(PCBOpenBoardDesigns* boards) {
  PCBOpenBoardDesigns* before = g_openBoards;
  g_openBoards = boards;
  return before;
}

int MarkLibrariesChanged(PCBCanvas*, const char*) {
  if (g_openBoards == nullptr) return 0;
  int marked = 0;
  for (PCBDesign* design : g_openBoards->ListBoardDesigns()) {
    if (design == nullptr) continue;
    design->SetFlags(design->GetFlags() | PCB_DESIGN_LIBRARIES_CHANGED);
    ++marked;
  }
  return marked;
}

std::unique_ptr<PCBFootprint> PCBDesign::MakeFootprint(PCBCanvas*) {
  auto footprint = std::make_unique<PCBFootprint>(m_footprintName.c_str());
  PCBItemContext* ctx = GetBindingContext();
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    if (auto* pin = dynamic_cast<FPPin*>(item)) {
      pin->AddToFootprint(this, footprint.get());
    } else if (auto* text = dynamic_cast<PCBTextItem*>(item)) {
      // A template text becomes that template; any other text is one more
      // attribute of the footprint.
      footprint->TakeAttributeItem(text);
    } else {
      item->AddToFootprint(footprint.get(), ctx);
    }
  }
  return footprint;
}

int PCBDesign::CheckFootprint(PCBCanvas*) {
  PCBDiagReporter& reporter = BoardDiagReporter();
  PCBItemContext* ctx = GetBindingContext();
  FPPinCheck check;
  int centres = 0;
  int counted = 0;
  auto error = [&](unsigned id, const std::string& text) {
    reporter.ReportError(id, text.c_str());
    ++counted;
  };
  auto warning = [&](unsigned id) {
    reporter.ReportWarning(id, "");
    ++counted;
  };
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    std::string itemText;
    if (dynamic_cast<FPCentroid*>(item) != nullptr) {
      // The centroid marks where the machine places the part; it is no
      // extent of the footprint, though it is drawn on BoundaryTop.
      ++centres;
      continue;
    }
    if (auto* pin = dynamic_cast<FPPin*>(item)) {
      pin->AddToPinCheck(this, &check);
      itemText = PinText(pin);
    } else {
      item->GetPinNumber(&check, ctx);
    }
    if (check.flags & kPinThruWithoutDrill) {
      error(BOARD_MSG_FP_THRU_WITHOUT_DRILL, itemText);
      check.flags &= ~kPinThruWithoutDrill;
    } else if (check.flags & kPinSmtWithDrill) {
      error(BOARD_MSG_FP_SMT_WITH_DRILL, itemText);
      check.flags &= ~kPinSmtWithDrill;
    }
    if (check.flags & kPinWithoutPads) {
      error(BOARD_MSG_FP_NO_PADS, itemText);
      check.flags &= ~kPinWithoutPads;
    }
  }
  if (check.counters[FPPinCheck::BOUNDARY_TOP_GRAPHICS] == 0) warning(BOARD_MSG_FP_NO_BOUNDARY_EXTENT);
  if (centres == 0)
    warning(BOARD_MSG_FP_NO_MACHINE_CENTER);
  else if (centres > 1)
    error(BOARD_MSG_FP_MULTIPLE_CENTERS, "");
  if (check.counters[FPPinCheck::SILK_TOP_GRAPHICS] == 0) warning(BOARD_MSG_FP_NO_SILK_GRAPHICS);
  // The repeated pin number was reported by its pin.
  if (check.flags & FPPinCheck::DUPLICATE_NUMBER) ++counted;
  if (!(check.flags & FPPinCheck::REFDES_TEMPLATE_MET)) error(BOARD_MSG_FP_NO_REFDES_TEMPLATE_CHECK, "");
  if (!(check.flags & FPPinCheck::TYPE_NAME_TEMPLATE_MET)) error(BOARD_MSG_FP_NO_TYPE_TEMPLATE_CHECK, "");
  if (counted > 0) reporter.ShowViewer(reporter.GetViewerClient());
  return counted;
}

int PCBDesign::SaveFootprint(PCBCanvas* canvas, CCommandDialogs* dialogs) {
  if (GetModifiedState() == 0 && !HasEdits(*this)) return 0;
  CLibraryFile* library = GetOpenFootprintLibrary();
  if (library == nullptr || library->index == nullptr) return 0;
  if (m_footprintName.empty()) {
    CTextEntryRecord record;
    record.caption = StringTableText(kFootprintNameCaption, 64);
    record.prompt = StringTableText(kFootprintNamePrompt, 64);
    record.size = kFootprintNameSize + 1;
    if (dialogs == nullptr || dialogs->RunDialog(CTextEntryRecord::kTemplate, &record) != 1) return 1;
    if (static_cast<int>(record.text.size()) > kFootprintNameSize) record.text.resize(kFootprintNameSize);
    if (record.text.empty()) return 1;
    m_footprintName = record.text;
  }
  CheckFootprint(canvas);
  std::unique_ptr<PCBFootprint> footprint = MakeFootprint(canvas);
  std::int32_t pins = 0;
  const char* mountType = nullptr;
  footprint->GetMountSummary(&pins, &mountType);
  const std::string mount = mountType != nullptr ? mountType : "THRU";
  // The entry the record goes to: the library's own of the name when it
  // has one, else the new footprint's, which then joins the index.
  auto* existing = static_cast<FPLibEntry*>(library->index->FindEntry(m_footprintName.c_str()));
  footprint->library = library;
  const int code = footprint->SaveToLibrary(nullptr, nullptr, existing != nullptr ? 1 : 0, this);
  if (code != 0) {
    BoardDiagReporter().ReportError(static_cast<unsigned>(code), m_footprintName.c_str());
    return code;
  }
  auto* entry = static_cast<FPLibEntry*>(library->index->FindEntry(m_footprintName.c_str()));
  if (entry != nullptr) {
    // What was loaded of the old record is stale now: the footprint is
    // read again from the new one when next asked for.
    CLibraryObject* loaded = entry->loadedObject;
    if (loaded != nullptr && loaded != footprint.get()) delete loaded;
    entry->loadedObject = nullptr;
    entry->SetMountSummary(pins > 0 ? pins : 0, mount.c_str());
  }
  footprint.reset();
  library->modified = 1;
  MarkLibrariesChanged(canvas, m_footprintName.c_str());
  return 0;
}
