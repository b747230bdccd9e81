// The native netlist loaded into a design: the header checked, the
// netlist's own package libraries opened, the components read (their
// footprints found or made from the pins the nets give them) and laid out
// when they come without a place, then the nets.
#include "board/model/netlist_loading.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/board_file_lines.h"
#include "board/model/component.h"
#include "board/model/footprint_binding.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin_index.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/fsquery.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

// Values this large are what an empty extent reads as.
constexpr double kEmptyExtent = 24.0;
// A column ends once it is this tall (inches).
constexpr double kColumnHeight = 2.0;

// Whether line begins with text, case aside, over text's length.
bool BeginsWith(const char* line, const char* text) { return strncasecmp(line, text, std::strlen(text)) == 0; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The netlist's own package libraries, searched in the order listed.
struct LocalLibraries {
  std::vector<std::unique_ptr<CPackageLibrary>> libraries;
};

}  // namespace

void PCBNetlistColumns::Place(double left, double top, double right, double bottom, double* dx, double* dy) {
  *dx = -m_column;
  *dy = -m_row;
  double height = top - bottom;
  double width = right - left;
  if (std::abs(height) >= kEmptyExtent) height = 0.0;
  if (std::abs(width) >= kEmptyExtent) width = 0.0;
  m_row += height;
  if (width > m_widest) m_widest = width;
  if (m_row >= kColumnHeight) {
    m_column += m_widest;
    m_row = 0.0;
    m_widest = 0.0;
  }
}

std::string NetlistLocalLibraryPath(const std::string& named, const char* netlistPath) {
  CPathName path(named.c_str());
  if (!PathIsFile(path) && PathIsRelative(named.c_str()) && netlistPath != nullptr && *netlistPath != '\0')
    path = CPathName(named.c_str(), PathGetDriveDir(netlistPath));
  return static_cast<const char*>(path.GetFullPath());
}

int PCBDesign::ReadNetlist(PCBItemContext* ctx, CManagedFile* file) {
  if (ctx == nullptr || file == nullptr) return 1;
  PCBDesignReportRoute route(this);
  m_sentFootprintProblems.clear();
  m_readErrors.clear();
  PCBDiagReporter& reporter = BoardDiagReporter();
  std::vector<char> buffer(static_cast<std::size_t>(kBoardFileLineSize));
  char* line = buffer.data();
  const int size = kBoardFileLineSize;
  int readCode = 0;

  // 1. The header: the first line that is not empty.
  char* at = file->ReadLine(line, size, &readCode);
  while (at != nullptr && QuotedFields(at).empty()) at = file->ReadLine(line, size, &readCode);
  if (at == nullptr) {
    if (readCode != 0) reporter.ReportInContext(BOARD_MSG_FILE_READIN, file->m_path.GetFullPath());
    else reporter.ReportInContext(BOARD_MSG_NETLIST_HEADER, "");
    return 1;
  }
  if (!BeginsWith(at, kNetlistHeader)) {
    reporter.ReportInContext(BOARD_MSG_NETLIST_HEADER, at);
    return 1;
  }
  long start = 0;
  if (file->Tell(&start) != 0) return 1;

  // 2. The local libraries wherever their lines stand, and the pin names
  // the nets give each component (a footprint that has to be made is made
  // from them).
  LocalLibraries local;
  PCBNetlistPinNames pinNames;
  bool scanLibraries = true;
  bool inNet = false;
  // The rest of a line too long for the buffer is never a line of its own.
  bool rest = false;
  for (;;) {
    char* scan = file->ReadLine(line, size, &readCode);
    if (scan == nullptr) break;
    const bool skip = rest;
    rest = std::strlen(scan) >= static_cast<std::size_t>(size - 1);
    if (skip) continue;
    if (scan[0] == '*') inNet = FirstWordIs(scan, "*net");
    if (inNet && scan[0] == '+') CollectNetlistPinNames(scan, &pinNames);
    if (!scanLibraries || !BeginsWith(scan, "*localLib")) continue;
    const std::vector<std::string> fields = QuotedFields(scan);
    if (fields.size() < 2) continue;
    const CPathName named(NetlistLocalLibraryPath(fields[1], file->m_path.GetFullPath()).c_str());
    if (!PathIsFile(named)) continue;
    auto library = std::make_unique<CPackageLibrary>();
    if (int code = library->Read(named)) {
      // A library that cannot be opened ends the scan for libraries.
      reporter.ReportInContext(static_cast<UINT>(code), named.GetFullPath());
      scanLibraries = false;
      continue;
    }
    local.libraries.push_back(std::move(library));
  }
  if (readCode != 0) {
    reporter.ReportInContext(BOARD_MSG_FILE_READIN, file->m_path.GetFullPath());
    return 1;
  }

  // 3. The footprints of the whole file.
  if (file->Seek(start, SEEK_SET) != 0) return 1;
  std::vector<CPackageLibrary*> source;
  for (const auto& library : local.libraries) source.push_back(library.get());
  if (ResolveFootprints(ctx, file, PCB_COMPONENT_READ_NETLIST, source) == 0) return 1;
  PCBComponentSources& sources = GetComponentSources();

  // 4. The records.
  sources.netlistPinNames = [&pinNames](const char* refdes) {
    auto found = pinNames.find(Upper(refdes != nullptr ? refdes : ""));
    return found != pinNames.end() ? found->second : std::vector<std::string>();
  };
  if (file->Seek(start, SEEK_SET) != 0) {
    sources.netlistPinNames = nullptr;
    return 1;
  }
  int counter = 0;
  bool failed = false;
  int singlePinNets = 0;
  // Components whose footprint was made up because a connection line names
  // a pin it lacks: the load answers for them before anything else.
  int pinMismatches = 0;
  PCBNetlistColumns columns;
  std::unique_ptr<PinIndex> pinIndex;
  // A line too long for the buffer is never read in pieces: it is reported
  // and the record it stands in passed over, at the top or inside one.
  BoardFileLines reader(file, line, size);
  auto checked = [&](char* next) {
    char* at = reader.Checked(next);
    if (reader.TakeOverlong()) failed = true;
    return at;
  };
  at = checked(reader.Next());
  while (at != nullptr) {
    if (FirstWordIs(at, "*component")) {
      auto component = std::make_unique<PCBComponent>();
      int status = 0;
      reporter.SetContext(nullptr);
      const long before = reader.Position();
      char* next = component->ReadComponentRecord(ctx, file, at, size, &status, PCB_COMPONENT_READ_NETLIST, nullptr);
      if (reader.Crossed(before, &next)) {
        // Its lines up to the next record went with the over-long one.
        reader.TakeOverlong();
        failed = true;
        at = checked(next);
        continue;
      }
      if (status == 0 && component->GetBinding() == nullptr) {
        // Its package or a footprint library could not be read: it can be
        // neither drawn nor kept.
        status = BOARD_MSG_COMPONENT_NO_PACKAGE;
        reporter.SetContext((std::string("*component ") + component->GetReadRefdes()).c_str());
        reporter.ReportInContext(BOARD_MSG_COMPONENT_NO_PACKAGE, component->GetReadPackage().c_str());
        AddReadError(status, next);
      }
      if (status != 0) {
        // The component's lines up to the next record go with it.
        next = checked(next);
        while (next != nullptr && next[0] != '*') next = checked(reader.Next());
        at = next;
        continue;
      }
      if (component->GetX() == 0.0 && component->GetY() == 0.0) {
        PCBItemContext walk = *ctx;
        walk.hasExtent = 0;
        walk.extent = PCBRect{};
        component->GrowExtent(&walk);
        double dx = 0.0;
        double dy = 0.0;
        if (walk.hasExtent)
          columns.Place(walk.extent.left, walk.extent.top, walk.extent.right, walk.extent.bottom, &dx, &dy);
        else
          columns.Place(0.0, 0.0, 0.0, 0.0, &dx, &dy);
        component->Translate(dx, dy);
      }
      AddReadItem(&counter, component.release());
      at = checked(next);
    } else if (FirstWordIs(at, "*net")) {
      if (pinIndex == nullptr) {
        // A pin the netlist connects that a component's footprint lacks
        // gets its footprint made up first, while no net holds a pin.
        pinMismatches += FixNetlistPinMismatches(ctx, file);
        // The nets find their pins among the components read so far.
        pinIndex = std::make_unique<PinIndex>(this);
        m_readPinIndex = pinIndex.get();
      }
      PCBItem* net = new PCBNet();
      int status = 0;
      const long before = reader.Position();
      char* next = ReadItem(ctx, &net, file, at, size, "*", &status);
      reporter.SetContext(nullptr);
      if (reader.Crossed(before, &next)) {
        reader.TakeOverlong();
        // A net that read whole up to the over-long line is not kept: its
        // rest is lost with it (a failed one is gone already).
        delete net;
        failed = true;
      } else if (status == 0) {
        AddReadItem(&counter, net);
      } else if (status == static_cast<int>(BOARD_MSG_FILE_SINGLE_PIN_NET)) {
        delete net;
        ++singlePinNets;
      } else {
        failed = true;
      }
      at = checked(next);
    } else if (BeginsWith(at, "*timestamp: netlist")) {
      const char* number = at + std::strlen("*timestamp: netlist");
      const long long stamp = std::strtoll(number, nullptr, 10);
      if (stamp != 0) m_netlistTimestamp = stamp;
      at = checked(reader.Next());
    } else {
      at = checked(reader.Next());
    }
  }
  readCode = reader.Code();

  // 5. The end of the load.
  local.libraries.clear();
  m_readPinIndex = nullptr;
  pinIndex.reset();
  sources.netlistPinNames = nullptr;
  reporter.SetContext(nullptr);
  if (pinMismatches > 0) return BOARD_MSG_NETLIST_PIN_MATCH;
  if (failed) return BOARD_MSG_NET_SYNTAX;
  if (readCode != 0) return 1;
  if (singlePinNets > 0) return BOARD_MSG_FILE_SINGLE_PIN_NET;
  DiagnoseFootprints();
  return 0;
}
