// The fuzz entries of the alias reader, the template expander and the
// name-map reader.
#include "schematic/netlist/tests/netlist_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/netlist/alias_table.h"
#include "common/name_map.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_run_state.h"

namespace {

// An input longer than this is answered with 0 without being run, just like one that kept every
// promise; one of exactly 65536 bytes still runs.
constexpr std::size_t kInputLimit = 65536;

// The result starts with one empty line, so it is never empty and lines[0] exists even for an
// input of no bytes. "a\nb\n" gives "a", "b" and "". Null bytes are dropped, because the callers
// pass lines on through c_str(), which would end at the first one.
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\0')
      lines.back() += c;
  }
  return lines;
}

// The search stops at the size the callee was told, so a terminator that lies in the guard bytes
// behind it does not count.
bool Terminated(const char* buffer, std::size_t size) { return std::memchr(buffer, '\0', size) != nullptr; }

}  // namespace

int AliasFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > kInputLimit) return 0;
  kstv::testing::TestDir dir;
  dir.write("work/f.als", std::string(reinterpret_cast<const char*>(data), size));
  CAliasTable table;
  {
    // The file object ends with this inner scope, so the table has to answer from what it read,
    // not from the file.
    CManagedFile file(CPathName(dir.win("work/f.als").c_str()), "rt");
    table.ReadFile(&file);
  }
  int broken = 0;
  std::vector<std::string> expressions = Lines(data, size);
  // These well-formed expressions are put to the table whatever the input holds; an empty input
  // still translates six, its one empty line and these five.
  expressions.insert(expressions.end(), {"V(OUT)", "V(OUT,IN)", "I(R1)", "V(R1:2)", "VB(Q1,Q2)"});
  for (const std::string& expression : expressions) {
    for (int size : {8, 256}) {
      // Sixteen '#' bytes follow the part the callee may use. With size 8, out[8] to out[23] must
      // still be '#' afterwards.
      std::vector<char> out(static_cast<std::size_t>(size) + 16, '#');
      const int code = table.TranslateOutputVariable(expression.c_str(), out.data(), size);
      if (code != 0 && code != 2404 && code != 2407 && code != 2414) broken = 1;
      if (!Terminated(out.data(), static_cast<std::size_t>(size))) broken = 1;
      for (std::size_t i = static_cast<std::size_t>(size); i < out.size(); ++i)
        if (out[i] != '#') broken = 1;
      // With 2404 or 2414 the output must be the empty string; with 2407 it need only be
      // terminated.
      if ((code == 2404 || code == 2414) && out[0] != '\0') broken = 1;
    }
    char node[64];
    table.FindNode(expression.c_str(), node, sizeof node);
  }
  return broken;
}

int TemplateFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > kInputLimit) return 0;
  const std::vector<std::string> lines = Lines(data, size);
  // The run state is shared between calls, so it is reset here to keep one input from affecting
  // the next.
  NetlistRunState().Reset();
  CNetlistNetList nets;
  CNetlistPartList parts;
  parts.push_back(std::make_unique<CNetlistPart>());
  CNetlistPart* block = parts.back().get();
  block->attributes.emplace_back("REFDES", "HB1");
  block->attributes.emplace_back("MODEL", "@MODEL");
  parts.push_back(std::make_unique<CNetlistPart>());
  CNetlistPart* part = parts.back().get();
  part->parent = block;
  part->path.Append("HB1");
  part->attributes.emplace_back("TEMPLATE", lines[0].c_str());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t equals = line.find('=');
    // This check also guards line[0] below: a line that holds '=' has at least one character.
    if (equals == std::string::npos) continue;
    // "%1=N1" makes a pin named "1" on a net named N1. Each such line appends a net of its own,
    // even when two lines give the same net name.
    if (line[0] == '%') {
      auto group = std::make_unique<CNetlistPinGroup>();
      auto member = std::make_unique<CNetlistPin>();
      member->name = line.substr(1, equals - 1);
      CNetlistNet* net = nets.Append();
      net->AddPin(member.get());
      net->AddName(line.substr(equals + 1).c_str());
      net->nodeName = line.substr(equals + 1);
      // Moving the unique_ptr hands over ownership but leaves the pin at its address, so the
      // pointer given to AddPin stays good.
      group->members.push_back(std::move(member));
      part->pinGroups.push_back(std::move(group));
    } else {
      part->attributes.emplace_back(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str());
    }
  }
  int broken = 0;
  for (int outSize : {64, 4096}) {
    std::vector<char> out(static_cast<std::size_t>(outSize) + 16, '#');
    bool quotes = false;
    const int code = part->ExpandTemplate(lines[0].c_str(), out.data(), outSize, nullptr, &quotes);
    if (code != 0 && code != 2407 && code != 2408 && code != 2409) broken = 1;
    if (!Terminated(out.data(), static_cast<std::size_t>(outSize))) broken = 1;
    for (std::size_t i = static_cast<std::size_t>(outSize); i < out.size(); ++i)
      if (out[i] != '#') broken = 1;
    // The expansion must leave the shared stack empty whatever code it returned, or the next
    // expansion would start inside an unfinished one.
    if (!NetlistRunState().expansionStack.empty()) broken = 1;
    std::string device, alias;
    // The pins are resolved from whatever text the expansion left, also after an error code.
    const int pins = part->ResolvePins(out.data(), &device, &alias, &parts, &nets);
    if (pins != 0 && pins != 2404 && pins != 2407 && pins != 2527 && pins != 2528) broken = 1;
  }
  std::string call, entry;
  part->MakeSubcircuitCall(&call, &parts, &nets, "SUB");
  part->MakeAliasEntry(&entry, false);
  return broken;
}

int NameMapFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > kInputLimit) return 0;
  kstv::testing::TestDir dir;
  dir.write("work/f.xmp", std::string(reinterpret_cast<const char*>(data), size));
  CNameMap map;
  map.Load("f.xmp", dir.win("work").c_str());
  int broken = 0;
  for (const std::string& line : Lines(data, size)) {
    std::size_t start = 0;
    while (start < line.size()) {
      std::size_t end = line.find_first_of(" \t,", start);
      if (end == std::string::npos) end = line.size();
      // Two separators in a row give an empty word: "a,,b" is looked up as "a", "" and "b". Find
      // and FindPattern must return something for it too.
      const std::string word = line.substr(start, end - start);
      if (!map.Find(word.c_str())) broken = 1;
      map.Map(word.c_str());
      if (!map.FindPattern(word.c_str())) broken = 1;
      start = end + 1;
    }
  }
  return broken;
}

#ifdef KSTV_LIBFUZZER
#ifndef KSTV_NETLIST_FUZZ_ENTRY
#define KSTV_NETLIST_FUZZ_ENTRY AliasFuzzOne
#endif
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices a failure by the process dying, so a broken promise is turned into an abort.
  if (KSTV_NETLIST_FUZZ_ENTRY(data, size) != 0) abort();
  return 0;
}
#endif
