// The footprint under edit in a footprint editor design: the footprint its
// live items make, their check as a footprint, the store into the open
// footprint library, and the word to every open board that its libraries
// changed.
#include "board/model/footprint_save.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/footprint.h"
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
  // The centroid counts as the placement centre, not as an extent.
  const std::int32_t centres = check.counters[FPPinCheck::PLACEMENT_CENTRES];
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

int PCBDesign::AskFootprintName(CCommandDialogs* dialogs) {
  CTextEntryRecord record;
  record.caption = StringTableText(kFootprintNameCaption, 64);
  record.prompt = StringTableText(kFootprintNamePrompt, 64);
  record.text = m_footprintName;
  record.size = kFootprintNameSize + 1;
  if (dialogs == nullptr || dialogs->RunDialog(CTextEntryRecord::kTemplate, &record) != 1) return 1;
  if (static_cast<int>(record.text.size()) > kFootprintNameSize) record.text.resize(kFootprintNameSize);
  // An empty name would store a record no index line can name.
  if (record.text.empty()) return 1;
  m_footprintName = record.text;
  return 0;
}

int PCBDesign::StoreFootprint(PCBFootprint* footprint, CLibraryFile* library) {
  if (footprint == nullptr || library == nullptr || library->index == nullptr) return -1;
  const std::string name = footprint->GetName();
  std::int32_t pins = 0;
  const char* mountType = nullptr;
  footprint->GetMountSummary(&pins, &mountType);
  const bool smt = mountType != nullptr && std::strcmp(mountType, "SMT") == 0;
  // The record goes to the library's entry of the name when it has one,
  // else to the footprint's own entry, which then joins the index.
  const bool replacing = library->index->FindEntry(name.c_str()) != nullptr;
  footprint->library = library;
  const int code = footprint->SaveToLibrary(nullptr, nullptr, replacing ? 1 : 0, this);
  if (code != 0) return code;
  if (auto* entry = dynamic_cast<FPLibEntry*>(library->index->FindEntry(name.c_str()))) {
    // What was loaded of the old record is stale now: the footprint is read
    // again from the new one when next asked for.
    CLibraryObject* loaded = entry->loadedObject;
    entry->loadedObject = nullptr;
    if (loaded != nullptr && loaded != footprint) delete loaded;
    entry->pinCount = pins;
    entry->mountType = smt ? "SMT" : "THRU";
  }
  library->modified = 1;
  return 0;
}

int PCBDesign::SaveFootprint(PCBCanvas* canvas, CCommandDialogs* dialogs) {
  // The edits the window would ask about when it closes: the steps since
  // the footprint was fetched or the library saved.
  if (GetModifiedState() == 0 && HasUndoableStep() == 0) return 0;
  CLibraryFile* library = GetOpenFootprintLibrary();
  if (library == nullptr || library->index == nullptr) return 0;
  // In a library never saved under a name of its own the name is asked for
  // too, showing the one given so far.
  if ((m_footprintName.empty() || IsNewDesign() != 0) && AskFootprintName(dialogs) != 0) return 1;
  CheckFootprint(canvas);
  std::unique_ptr<PCBFootprint> footprint = MakeFootprint(canvas);
  const int code = StoreFootprint(footprint.get(), library);
  footprint.reset();
  if (code != 0) {
    BoardDiagReporter().ReportError(static_cast<unsigned>(code), m_footprintName.c_str());
    return code;
  }
  MarkLibrariesChanged(canvas, m_footprintName.c_str());
  return 0;
}
