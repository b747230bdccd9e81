// The SciCards netlist: a dated head line, the page line, and per package
// its part line, its package type line and one line per distinct pin with
// the net on it. The format has no nets section.
#include <strings.h>

#include <cstring>

#include "common/settings.h"
#include "common/timestamp.h"
#include "platform/kernel/namespace.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/netlist/layout_netlist_writers.h"
#include "schematic/netlist/netlist_messages.h"

namespace {

constexpr int kErrors = 2402;  // "ERC:"
constexpr char kMonths[12][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr char kNoConnectNet[] = "$D_NC";

// Fails when empty, longer than limit, holding one of \ : { } , ^ . | or
// made of digits only.
bool FailsSciCardsRule(const char* name, std::size_t limit) {
  const std::size_t n = name ? std::strlen(name) : 0;
  if (n == 0 || n > limit || std::strpbrk(name, "\\:{},^.|")) return true;
  return std::strspn(name, "0123456789") == n;
}

// Whether the part's package lists pin numbers but names no pins: pins
// that belong to no gate.
bool HasOnlyNumberedPins(const CNetlistPart& part) {
  if (!part.package) return false;
  const char* pkgtype = part.FindAttribute("PKGTYPE");
  const CPkgType* type = part.package->FindPkgTypeOrFirst(pkgtype ? pkgtype : "");
  if (!type) return false;
  std::size_t names = 0, total = 0;
  for (const auto& block : type->pinouts) {
    names += block->pins.size();
    for (const auto& pin : block->pins) total += pin->numbers.size();
  }
  if (type->sharedPins)
    for (const auto& pin : type->sharedPins->pins) total += pin->numbers.size();
  return total > 1 && names == 0;
}

}  // namespace

CScicardsNetlistWriter::CScicardsNetlistWriter(const CToolOutput* target, const char* path)
    : CLayoutNetlistWriter(target, path) {}

int CScicardsNetlistWriter::CheckRefDes(const char* name) { return FailsSciCardsRule(name, 32) ? kErrors : 0; }
int CScicardsNetlistWriter::CheckNetName(const char* name) { return FailsSciCardsRule(name, 16) ? 1 : 0; }

int CScicardsNetlistWriter::WriteHeader(CManagedFile* file, const CNetlistPortList*) {
  const CTimeStamp now;
  const char* month = now.m_mon >= 0 && now.m_mon < 12 ? kMonths[now.m_mon] : "???";
  return Putf(file, "H1 %-2d-%-3s-%-2d %-2d.%-2d\n", now.m_mday, month, now.m_year, now.m_hour, now.m_min);
}

int CScicardsNetlistWriter::BeginParts(CManagedFile* file) {
  char cwd[1024] = "";
  if (!GetCurrentDirectory(sizeof cwd, cwd)) cwd[0] = '\0';
  return Putf(file, "L1 1 page1 %s\n", std::strchr(cwd, ':') ? "." : cwd);
}

int CScicardsNetlistWriter::WriteParts(CManagedFile* file, CLayoutPackageTree* packages) {
  ForEachPackage(packages, file);
  return writeError ? writeError : errorCell;
}

void CScicardsNetlistWriter::WritePackage(const CLayoutPackage& package, CManagedFile* file) {
  if (package.parts.empty()) return;
  const CNetlistPart& first = *package.parts.front();
  const bool numbered = HasOnlyNumberedPins(first) && g_useSciCardsP2.m_value;
  Putf(file, numbered ? "P2 %s %s\n" : "P1 %s %s\n", package.componentText.c_str(), package.refDes.c_str());
  if (const char* pkgtype = first.FindAttribute("PKGTYPE")) {
    char mapped[1024] = "";
    MapPackage(pkgtype, mapped, sizeof mapped);
    Putf(file, "P4 %s %s\n", package.refDes.c_str(), mapped);
  }
  // Each pin once, in natural order of its number, with the net it met
  // first; a pin the gates put on two different nets is an error at the
  // part, which leaves the run's result and the file as they are.
  std::map<std::string, std::string, CNaturalLess> pins;
  for (const CNetlistPart* part : package.parts)
    for (const auto& group : part->pinGroups)
      for (const auto& member : group->members) {
        const CNetlistNet* net = member->connection ? member->connection->net : nullptr;
        const std::string name = net && !net->nodeName.empty() ? net->nodeName : "???";
        if (strcasecmp(name.c_str(), kNoConnectNet) == 0) continue;
        auto [at, added] = pins.try_emplace(member->pinNumber, name);
        if (!added && strcasecmp(at->second.c_str(), name.c_str()) != 0) {
          NetlistMessages().ReportId(kErrors, member->pinNumber.c_str(), part->x, part->y, part->page, nullptr,
                                     part->identifier.c_str(), 0);
        }
      }
  for (const auto& [number, net] : pins)
    Putf(file, "N1 %s %s %s\n", package.refDes.c_str(), number.c_str(), net.c_str());
}
