// The board file as a whole: its reader, its writer and the auto-save.
#include "board/model/board_file.h"
#include "board/model/keep_area.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/area_fill.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_file_lines.h"
#include "board/model/cam_settings.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/graphic_items.h"
#include "board/model/hole.h"
#include "board/model/jobs.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/net_pin_table.h"
#include "board/model/pin_index.h"
#include "board/model/text_item.h"
#include "board/model/token_reader.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/package_def.h"

namespace {

// A drill tool's line: its first word begins with "*drill".
bool IsDrillRecord(const char* line) { return strncasecmp(line, "*drill", 6) == 0; }

// The first word of line, cut to the buffer.
std::string FirstWord(const char* line) {
  char word[128];
  int position = 0;
  GetToken(word, sizeof word, line, &position);
  return word;
}

// The "*netlistName" field of a netlist path: its name without the folder,
// in double quotes (unless it already has them), at most 99 characters
// with the quotes, so that a cut name still ends its field.
std::string NetlistNameField(const std::string& path) {
  std::string name = path;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.size() > kBoardFileNetlistNameLength - 2) name.resize(kBoardFileNetlistNameLength - 2);
  return "\"" + name + "\"";
}

// The folder part of a path with its separator ("" when it has none).
std::string FolderOf(const char* path) {
  const std::string text = path != nullptr ? path : "";
  const std::size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

}  // namespace

std::unique_ptr<PCBItem> NewItemForRecord(const char* line) {
  if (FirstWordIs(line, "*text")) return std::make_unique<PCBTextItem>();
  if (FirstWordIs(line, "*hole")) return std::make_unique<PCBHole>();
  if (FirstWordIs(line, "*areaVoid")) return std::make_unique<PCBAreaVoid>();
  if (PCBItem* area = NewKeepAreaForRecord(line)) return std::unique_ptr<PCBItem>(area);
  const std::string word = FirstWord(line);
  return std::unique_ptr<PCBItem>(NewGraphicForKeyword(word.c_str()));
}

PCBBoardFileState& PCBDesign::GetBoardFileState() {
  if (m_boardFile == nullptr) m_boardFile = std::make_unique<PCBBoardFileState>();
  return *m_boardFile;
}

char* PCBDesign::ReadItem(PCBItemContext* ctx, PCBItem** item, CManagedFile* file, char* line, int size,
                          const char* resync, int* status, bool (*keepsDamaged)(PCBItem*)) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (item == nullptr || *item == nullptr || file == nullptr) {
    code = 1;
    return line;
  }
  char* next = (*item)->ReadRecord(ctx, file, line, size, &code);
  if (code == 0 || code == static_cast<int>(BOARD_MSG_FILE_SINGLE_PIN_NET)) return next;
  if (keepsDamaged != nullptr && keepsDamaged(*item)) return next;
  delete *item;
  *item = nullptr;
  const char* set = resync != nullptr ? resync : "*";
  int readCode = 0;
  while (next != nullptr && std::strchr(set, next[0]) == nullptr) next = file->ReadLine(line, size, &readCode);
  return next;
}

void PCBDesign::AddReadItem(int* counter, PCBItem* item) {
  if (item == nullptr) return;
  if (counter != nullptr && *counter == 0) {
    DiscardNewerSteps();
    BeginEditStep();
  }
  StampItem(item);
  AddToHistory(item);
  if (counter != nullptr) ++*counter;
}

int PCBDesign::ReadBoardFile(PCBItemContext* ctx, CManagedFile* file) {
  if (ctx == nullptr || file == nullptr) return 1;
  PCBDesignReportRoute route(this);
  m_readErrors.clear();
  PCBBoardFileState& state = GetBoardFileState();
  PCBDiagReporter& reporter = BoardDiagReporter();
  std::vector<char> buffer(static_cast<std::size_t>(kBoardFileLineSize));
  char* line = buffer.data();
  const int size = kBoardFileLineSize;
  BoardFileLines reader(file, line, size);
  int failed = 0;
  int counter = 0;
  const std::string folder = FolderOf(file->m_path.GetFullPath());
  m_sentFootprintProblems.clear();

  // A sub-reader's answer: the line it left, checked for length.
  auto after = [&](char* next) -> char* {
    char* checked = reader.Checked(next);
    if (reader.TakeOverlong()) failed = 1;
    return checked;
  };
  // A block of the design's own tables, read by read from at; blockClean
  // tells whether it read without a fault or an over-long line.
  bool blockClean = true;
  auto readBlock = [&](char* at, auto&& read) -> char* {
    int status = 0;
    const long before = reader.Position();
    char* next = read(at, &status);
    blockClean = !reader.Crossed(before, &next) && status == 0;
    if (!blockClean) failed = 1;
    return after(next);
  };
  // One item record, read into made: kept by keep, or dropped when it
  // failed or held an over-long line; a record whose failure keepsDamaged
  // accepts is kept all the same, the read failing.
  auto readItemRecord = [&](PCBItem* made, char* at, auto&& keep, bool (*keepsDamaged)(PCBItem*) = nullptr) -> char* {
    PCBItem* item = made;
    int status = 0;
    const long before = reader.Position();
    // The record's reports name it, never the record read before it.
    made->SetReportContext();
    char* next = ReadItem(ctx, &item, file, at, size, "*", &status, keepsDamaged);
    const bool crossed = reader.Crossed(before, &next);
    if (crossed && status == 0) status = BOARD_MSG_FILE_READIN;
    if (status == 0 && item != nullptr) {
      keep(item);
    } else if (!crossed && item != nullptr && keepsDamaged != nullptr && keepsDamaged(item)) {
      keep(item);
      failed = 1;
    } else {
      delete item;
      failed = 1;
    }
    return after(next);
  };
  auto addItem = [&](PCBItem* item) { AddReadItem(&counter, item); };

  // The header section: the design's tables and definitions.
  char* at = reader.Next();
  if (reader.TakeOverlong()) failed = 1;
  while (at != nullptr && reader.Code() == 0) {
    reporter.SetContext(nullptr);
    const std::string word = FirstWord(at);
    if (word.empty()) {
      at = reader.Next();
    } else if (FirstWordIs(at, "*package")) {
      auto package = std::make_unique<CPackageDef>("", nullptr, nullptr);
      bool read = false;
      at = readBlock(at, [&](char* head, int* status) {
        char* next = nullptr;
        *status = package->ReadEmbedded(file, head, size, &next);
        // A failed package's lines up to the next record go with it.
        while (*status != 0 && next != nullptr && next[0] != '*') next = file->ReadLine(line, size, nullptr);
        read = *status == 0;
        return next;
      });
      if (read && blockClean) AdoptPackage(std::move(package));
    } else if (FirstWordIs(at, "*footprint")) {
      std::vector<char> name(static_cast<std::size_t>(size));
      int position = 0;
      GetToken(name.data(), size, at, &position);
      if (GetToken(name.data(), size, at, &position) == 0) {
        reporter.ReportInContext(BOARD_MSG_FILE_END_OF_LINE, at);
        failed = 1;
        at = reader.SkipRecord();
      } else {
        // A footprint that left out only graphic lines it could not read
        // (each reported with its line) is kept, so that its components
        // keep their own footprint.
        at = readItemRecord(
            new PCBFootprint(name.data()), at,
            [&](PCBItem* item) { AdoptFootprint(std::unique_ptr<PCBFootprint>(static_cast<PCBFootprint*>(item))); },
            [](PCBItem* item) { return static_cast<PCBFootprint*>(item)->LostOnlyGraphicLines() != 0; });
      }
    } else if (FirstWordIs(at, "*pendingNewFPs")) {
      at = readBlock(at, [&](char* head, int* status) {
        return GetPendingFootprints().ReadRecord(file, head, size, status);
      });
    } else if (FirstWordIs(at, "*Environment")) {
      at = readBlock(at, [&](char* head, int* status) {
        return GetEnvironment().ReadEnvironmentRecord(ctx, file, head, size, status);
      });
    } else if (FirstWordIs(at, "*Layers")) {
      at = readBlock(at, [&](char* head, int* status) {
        char* next = GetLayerTable()->ReadSection(ctx, file, head, size, status);
        // Layers the file added stand at order 0 until numbered; copper on
        // two layers must never share an order.
        GetLayerTable()->Renumber();
        return next;
      });
    } else if (FirstWordIs(at, "*padStacks")) {
      at = readBlock(at, [&](char* head, int* status) {
        PCBPadstackTable read;
        char* next = read.ReadSection(ctx, file, head, size, status);
        // A definition the board already has is replaced by the file's.
        if (GetPadstackDefinitions().Merge(&read, ctx) != 0 && *status == 0) *status = 1;
        // The definitions take the ids the names stand for, so that the
        // pins and vias read from here on (and any read before) find them.
        if (ResyncPadstacks() != 0) failed = 1;
        BindPadstacks(ctx);
        return next;
      });
    } else if (strncasecmp(word.c_str(), kBoardFileHeader, word.size()) == 0) {
      at = reader.Next();
    } else if (FirstWordIs(at, "*netlistName")) {
      const char* rest = at + std::strspn(at, " \t");
      rest += std::strcspn(rest, " \t");
      const std::vector<std::string> fields = QuotedFields(rest);
      if (!fields.empty()) state.netlistPath = folder + fields[0];
      if (fields.size() > 1 && strcasecmp(fields[1].c_str(), "PADS") == 0) state.netlistType = 1;
      at = reader.Next();
    } else if (FirstWordIs(at, "*maxNameId")) {
      char number[64];
      int position = 0;
      GetToken(number, sizeof number, at, &position);
      const int length = GetToken(number, sizeof number, at, &position);
      char* end = nullptr;
      const unsigned long value = std::strtoul(number, &end, 10);
      if (length == 0 || length >= static_cast<int>(sizeof number) || end == number ||
          !std::isdigit(static_cast<unsigned char>(number[0]))) {
        reporter.ReportInContext(BOARD_MSG_FILE_END_OF_LINE, at);
        failed = 1;
      } else {
        // The counter automatic net names are drawn from; item ids are
        // drawn afresh, as no record stores one.
        SetNetNameCounter(static_cast<std::int32_t>(value));
      }
      at = reader.Next();
    } else {
      break;
    }
    if (reader.TakeOverlong()) failed = 1;
  }

  // The item section.
  std::unique_ptr<PinIndex> pinIndex;
  std::unique_ptr<PCBNetPinTable> netPins;
  bool footprintsResolved = false;
  while (at != nullptr && reader.Code() == 0) {
    if (FirstWord(at).empty()) {
      at = reader.Next();
    } else if (FirstWordIs(at, "*net")) {
      if (pinIndex == nullptr) {
        // The nets find their pins among the components read so far.
        pinIndex = std::make_unique<PinIndex>(this);
        m_readPinIndex = pinIndex.get();
        // And each net gathers its pins from a table, not a walk of every
        // component.
        netPins = std::make_unique<PCBNetPinTable>(this);
        m_readNetPins = netPins.get();
      }
      at = readItemRecord(new PCBNet(), at, addItem);
      reporter.SetContext(nullptr);
    } else if (FirstWordIs(at, "*component")) {
      if (!footprintsResolved) {
        // Every footprint the file's components name is made present
        // before the first of them is read; a library that cannot be read
        // leaves the components to read with what there is.
        footprintsResolved = true;
        if (ResolveFootprints(ctx, file, PCB_COMPONENT_READ_BOARD, {}, at) == 0) failed = 1;
      }
      at = readItemRecord(new PCBComponent(), at, addItem);
    } else if (std::unique_ptr<PCBItem> made = NewItemForRecord(at)) {
      at = readItemRecord(made.release(), at, addItem);
    } else if (FirstWordIs(at, "*netrules")) {
      reporter.SetContext(nullptr);
      at = readBlock(at, [&](char* head, int* status) {
        return GetNetRules().ReadBoardRecord(ctx, file, head, size, status);
      });
    } else if (FirstWordIs(at, "*pendingNewFPs")) {
      at = readBlock(at, [&](char* head, int* status) {
        return GetPendingFootprints().ReadRecord(file, head, size, status);
      });
    } else if (FirstWordIs(at, "*DRC")) {
      reporter.SetContext(nullptr);
      at = readBlock(at, [&](char* head, int* status) {
        return GetRuleCheck().ReadDrcRecord(file, head, size, status);
      });
    } else if (FirstWordIs(at, "*Environment")) {
      reporter.SetContext(nullptr);
      at = readBlock(at, [&](char* head, int* status) {
        return GetEnvironment().ReadEnvironmentRecord(ctx, file, head, size, status);
      });
    } else if (FirstWordIs(at, "*CAM")) {
      reporter.SetContext(nullptr);
      at = readBlock(at, [&](char* head, int* status) { return GetCamSettings().ReadRecord(file, head, size, status); });
    } else if (FirstWordIs(at, "*aperture")) {
      // One definition a line; the list refuses (and deletes) one without a
      // D code or with a D code read before.
      reporter.SetContext(nullptr);
      auto aperture = std::make_unique<PCBAperture>();
      at = readBlock(at, [&](char* head, int* status) {
        const std::string text = head;
        char* next = aperture->ReadRecord(ctx, file, head, size, status);
        if (*status != 0) reporter.ReportInContext(static_cast<unsigned>(*status), text.c_str());
        return next;
      });
      if (blockClean) AddAperture(aperture.release());
    } else if (IsDrillRecord(at)) {
      reporter.SetContext(nullptr);
      auto tool = std::make_unique<PCBDrillTool>();
      at = readBlock(at, [&](char* head, int* status) { return tool->ReadRecord(file, head, size, status); });
      // A faulty line is reported and fails the read, but what it gave
      // still goes to the table, which refuses (and deletes) a tool
      // without a T code or a diameter, or with a T code another tool has.
      AddDrillTool(tool.release());
    } else if (FirstWordIs(at, "*job")) {
      reporter.SetContext(nullptr);
      at = readBlock(at, [&](char* head, int* status) { return GetJobList().ReadRecords(ctx, file, head, size, status); });
    } else {
      // A record this reader does not know, line by line.
      at = reader.Next();
    }
    if (reader.TakeOverlong()) failed = 1;
  }
  reporter.SetContext(nullptr);
  m_readPinIndex = nullptr;
  m_readNetPins = nullptr;
  // The board as read: the replacements it was waiting for, then what its
  // components' footprints lack (what the resolution pass sent already is
  // not sent again).
  ProcessPendingFootprints(ctx);
  DiagnoseFootprints();
  if (reader.Code() != 0) return reader.Code();
  return failed;
}

int PCBDesign::WriteBoardFile(PCBItemContext* ctx, CManagedFile* file) {
  if (ctx == nullptr || file == nullptr) return 1;
  PCBBoardFileState& state = GetBoardFileState();

  if (int rc = file->Printf("%s\n", kBoardFileHeader)) return rc;
  if (int rc = file->Printf("%s %u\n", "*maxNameId", static_cast<unsigned>(GetNetNameCounter()))) return rc;
  if (!state.netlistPath.empty()) {
    const std::string name = NetlistNameField(state.netlistPath);
    if (int rc = file->Printf("%s %s %s\n", "*netlistName", name.c_str(), state.netlistType == 1 ? "PADS" : ""))
      return rc;
  } else if (int rc = file->Printf("%s %s\n", "*netlistName", "")) {
    return rc;
  }
  if (int rc = GetEnvironment().WriteEnvironmentRecord(ctx, file)) return rc;
  if (int rc = GetLayerTable()->WriteSection(file)) return rc;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next)
    if (int rc = static_cast<PCBFootprint*>(n->data)->WriteRecord(ctx, file)) return rc;
  if (int rc = m_pendingFootprints.WriteRecord(file)) return rc;
  for (CPackageDef* package : m_componentSources.packages)
    if (int rc = package->WriteText(file, nullptr)) return rc;
  if (int rc = m_padstacks.WriteSection(ctx, file)) return rc;

  // The items without a net, then the nets; each pass ends at the first
  // item above the current level. The nets' connections name their pins by
  // id: a table of the ids spares a walk of the list for each.
  PCBPinIdIndex pinIds;
  {
    PCBLiveWalk walk(*this);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      PCBItemList* pins = item->IsFlagged() ? nullptr : item->GetPinList();
      if (pins == nullptr) continue;
      for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
        auto* pin = static_cast<PCBItem*>(node->data);
        if (pin != nullptr && pin->GetPinId() != 0) pinIds.pins.emplace(pin->GetPinId(), std::make_pair(item, pin));
      }
    }
  }
  struct Scope {
    PCBPinIdIndex*& slot;
    ~Scope() { slot = nullptr; }
  } scope{m_writePinIds};
  m_writePinIds = &pinIds;
  for (int pass = 0; pass < 2; ++pass) {
    PCBLiveWalk walk(*this);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      if (item->IsFlagged()) continue;
      const bool net = dynamic_cast<PCBNet*>(item) != nullptr;
      if (pass == 0 ? item->GetNet() != nullptr || net : !net) continue;
      if (int rc = item->WriteRecord(ctx, file)) return rc;
    }
  }
  if (int rc = m_netRules.WriteBoardRecord(file)) return rc;
  if (int rc = GetCamSettings().WriteRecord(file)) return rc;
  if (const PCBApertureList* apertures = GetApertureList())
    for (int i = 0; i < apertures->GetCount(); ++i)
      if (int rc = apertures->GetAt(i)->WriteRecord(ctx, file)) return rc;
  PCBDrillToolTable* drills = GetDrillList();
  for (int i = 0; i < drills->GetCount(); ++i)
    if (int rc = drills->GetAt(i)->WriteRecord(file)) return rc;
  if (GetJobList().WriteRecords(ctx, file) != 0) return FILE_ERR_DISK_FULL;
  if (int rc = GetRuleCheck().WriteDrcRecord(file)) return rc;
  // A close answers 0 whatever became of the bytes; the flush tells.
  return file->Flush();
}

std::string PCBDesign::AutoSavePath() const {
  // A footprint editor's safety copy is its library's, beside the library's
  // own file; a board's is beside the board.
  const bool library = IsFootprintLibrary() != 0;
  std::string path = library ? std::string(static_cast<const char*>(m_openFootprintLibrary->GetPath())) : m_path;
  if (path.empty()) return "";
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + (library ? ".flv" : ".tzv");
}

int PCBDesign::AutoSave(PCBItemContext* ctx) {
  PCBBoardFileState& state = GetBoardFileState();
  const std::uint64_t change = GetChangeCount();
  if (state.autoSaved && change == state.autoSavedChange) return 0;
  const std::string target = AutoSavePath();
  if (target.empty()) return 0;
  int rc = 0;
  if (CLibraryFile* library = GetOpenFootprintLibrary()) {
    // A library read back from its safety copy has that copy as its own
    // file, and its entries still read their bodies from it: a copy written
    // over it would move them under the index. It is left alone until a
    // save gives the library a file of its own again.
    if (PathCompare(library->GetPath(), target.c_str()) == 0) return 0;
    // The copy holds the changes in memory too, and is itself written
    // beside the old copy and renamed over it; the library keeps its file,
    // its name and its changed state.
    rc = library->WriteCopy(target.c_str());
  } else {
    PCBItemContext own;
    if (ctx == nullptr) {
      own.design = this;
      own.layers = GetLayerTable();
      ctx = &own;
    }
    // Written beside the old file and renamed over it: a failing write
    // leaves the old one whole and no temporary.
    rc = WriteReplacementFile(target.c_str(), "wb", "tzv", FILE_ERR_CANNOT_OPEN,
                              [&](CManagedFile* out) { return WriteBoardFile(ctx, out); });
  }
  // The count stays unrecorded after a failure, so that the next tick tries
  // again.
  if (rc == 0) {
    state.autoSaved = true;
    state.autoSavedChange = change;
  }
  return rc;
}

int PCBDesign::RemoveAutoSaveFile() {
  const std::string path = AutoSavePath();
  if (path.empty() || kaccess(path.c_str(), 0) != 0) return 0;
  return kremove(path.c_str()) == 0 ? 0 : -1;
}

int PCBDesign::ProcessPendingFootprints(PCBItemContext*) {
  // Each replacement's new footprint is fetched, so that it is at hand
  // when the replacement is carried out; the pairs stay until then.
  int fetched = 0;
  for (int i = 0; i < m_pendingFootprints.GetCount(); ++i) {
    const std::string name = m_pendingFootprints.At(i)->newName;
    int error = 0;
    if (FindFootprint(name.c_str(), &error) != nullptr) ++fetched;
    if (error != 0) MsgBoxWarningIdNamed(BOARD_MSG_COMPONENT_FP_LIBRARY, name.c_str());
  }
  return fetched;
}
