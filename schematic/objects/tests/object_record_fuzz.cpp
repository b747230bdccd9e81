// The fuzz entry of the one-line object record readers.
#include "schematic/objects/tests/object_record_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/name_value_lists.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tool_output.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/wire.h"

namespace object_record_fuzz_impl {

constexpr std::size_t kMaxLine = 4096;

// Writes item through a managed file; the text without its final line end.
template <typename Item>
int WriteThroughFile(Item& item, std::string* written) {
  kstv::testing::TestDir t;
  int code = 0;
  {
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    code = item.Write(&out);
  }
  if (code) return code;
  *written = t.exists("out.txt") ? t.read("out.txt") : std::string();
  if (!written->empty() && written->back() == '\n') written->pop_back();
  return 0;
}

int Attribute(char* text, std::string* written) {
  int err = 0;
  CAttribute a(text, &err);
  if (err) return err;
  char buf[64];
  a.FormatDisplayText(buf, sizeof buf);
  return WriteThroughFile(a, written);
}

int PathAttribute(char* text, std::string* written) {
  CPathAttribute a("", "", "");
  const int err = a.ReadLine(text);
  if (err) return err;
  // The cursor operations walk any path without harm.
  CPathAttribute walk(a);
  int code = 0;
  unsigned long id = 0;
  while (walk.MatchNextName("", &code) || walk.HasMoreLevels()) {
    if (code || !walk.HasMoreLevels()) break;
    walk.CursorNumberIs(1, &code);
    walk.ReadId(&id);
    walk.ReplaceCursorNumber("7");
    walk.StepBack(0);
    break;
  }
  walk.ConvertPathMember();
  char converted[CPathAttribute::kMaxPath + 1];
  ConvertPath(a.GetPath(), converted);
  TruncatePathAtLastLevel(a.GetPath(), converted);
  return WriteThroughFile(a, written);
}

// "tool " and the text form.
int ToolRecord(char* text, std::string* written) {
  CToolOutput tool("fuzz");
  // Room for every pair with its key spelt out; measured before Parse cuts
  // the text up.
  std::vector<char> buf(std::strlen(text) * 2 + 64);
  tool.Parse(text + 5);
  tool.Format(buf.data(), static_cast<unsigned>(buf.size()));
  *written = "tool " + std::string(buf.data());
  return 0;
}

// "hier " and a serialised hierarchy path. Only a path with levels writes a
// text that reads back ("0-" alone is refused by design).
int HierPath(char* text, std::string* written) {
  CHierPath path;
  const char* end = nullptr;
  if (!path.Deserialize(text + 5, &end)) return 1;
  if (path.GetLevelCount() == 0) return 2;
  CString printed;
  path.Format(&printed);
  CHierPath copy;
  copy.CopyFrom(&path);
  copy.Append("X");
  copy.SetTopSeparator('/');
  if (path.Equals(&path) != 1 || copy.Equals(&path) != 0) return 3;
  CString serialised;
  path.Serialize(&serialised);
  *written = "hier " + std::string(serialised.c_str());
  return 0;
}

// Splits "first|line|line..." into the first line and the file text of the
// rest (one line per '|').
std::string RestAsFile(const std::string& all, std::string* first) {
  const std::size_t bar = all.find('|');
  *first = all.substr(0, bar);
  std::string rest = bar == std::string::npos ? std::string() : all.substr(bar + 1);
  for (char& c : rest)
    if (c == '|') c = '\n';
  return rest + "\n";
}

// What a read junction end holds, in the end-line form it was read from.
std::string FormatJunctionEnd(CJunctionEnd& end) {
  char head[160];
  const PinSignal* first = end.Count() ? end.At(0) : nullptr;
  const char* pin = first && first->pinName ? first->pinName : nullptr;
  std::string text;
  switch (end.kind) {
    case 'P':
      std::snprintf(head, sizeof head, "|+ P %lu%s%s", end.id, pin ? " " : "", pin ? pin : "");
      text = head;
      for (int k = 0; k < end.Count(); ++k)
        if (end.At(k) && end.At(k)->signalName) text += std::string("| ") + end.At(k)->signalName;
      return text;
    case 'S':
    case 'b':
      std::snprintf(head, sizeof head, "|+ %c %lu", end.kind, end.id);
      text = head;
      for (int k = 0; k < end.Count(); ++k)
        if (end.At(k) && end.At(k)->signalName) text += std::string("| ") + end.At(k)->signalName;
      return text;
    case 'i':
    case 'p':
      std::snprintf(head, sizeof head, "|+ %c %lu%s%s", end.kind, end.id, pin ? " " : "", pin ? pin : "");
      return head;
    case 'n':
      return std::string("|+ n ") + (pin ? pin : "");
    default:
      std::snprintf(head, sizeof head, "|+ %c %lu", end.kind, end.id);
      return head;
  }
}

// "j x y|+ ...|+ ...": a junction record, its lines after '|'. Written back
// as the ends it read, in end-line form.
int JunctionRecord(char* text, std::string* written) {
  std::string first;
  const std::string rest = RestAsFile(text, &first);
  kstv::testing::TestDir t;
  t.write("junction.sch", rest);
  CManagedFile in(CPathName(t.win("junction.sch").c_str()), "rb");
  std::vector<char> line(first.begin(), first.end());
  line.resize(kMaxLine + 2, '\0');
  CJunction j;
  int err = 0;
  j.Read(&in, line.data(), static_cast<int>(line.size()), &err);
  if (err) return err;
  char head[64];
  std::snprintf(head, sizeof head, "j %d %d", j.GetPosition()->x, j.GetPosition()->y);
  *written = head + FormatJunctionEnd(j.End(0)) + FormatJunctionEnd(j.End(1));
  return 0;
}

// "b id|a ...|s ...": a bus record, its lines after '|'. Written back by the
// bus itself.
int BusRecord(char* text, std::string* written) {
  std::string first;
  const std::string rest = RestAsFile(text, &first);
  kstv::testing::TestDir t;
  t.write("bus.sch", rest);
  CManagedFile in(CPathName(t.win("bus.sch").c_str()), "rb");
  std::vector<char> line(first.begin(), first.end());
  line.resize(kMaxLine + 2, '\0');
  CBusSeg bus;
  int err = 0;
  const char* next = bus.Read(&in, line.data(), static_cast<int>(line.size()), &err);
  if (err || next) return err ? err : 1;  // only records that run to the end of the text
  std::string out;
  if (int code = WriteThroughFile(bus, &out)) return code;
  for (char& c : out)
    if (c == '\n') c = '|';
  *written = out;
  return 0;
}

// "w id|a ...|s ...": a wire record, its lines after '|'. Written back by
// the wire itself.
int WireRecord(char* text, std::string* written) {
  std::string first;
  const std::string rest = RestAsFile(text, &first);
  kstv::testing::TestDir t;
  t.write("wire.sch", rest);
  CManagedFile in(CPathName(t.win("wire.sch").c_str()), "rb");
  std::vector<char> line(first.begin(), first.end());
  line.resize(kMaxLine + 2, '\0');
  CWireSeg wire;
  int err = 0;
  const char* next = wire.Read(&in, line.data(), static_cast<int>(line.size()), &err);
  if (err || next) return err ? err : 1;  // only records that run to the end of the text
  std::string out;
  if (int code = WriteThroughFile(wire, &out)) return code;
  for (char& c : out)
    if (c == '\n') c = '|';
  *written = out;
  return 0;
}

// "block id name x y o|a ...|*symbol ...|*end blocksym": a hierarchical
// block record, its lines after '|'. Written back by the block itself.
int BlockRecord(char* text, std::string* written) {
  std::string first;
  const std::string rest = RestAsFile(text, &first);
  kstv::testing::TestDir t;
  t.write("block.sch", rest);
  CManagedFile in(CPathName(t.win("block.sch").c_str()), "rb");
  std::vector<char> line(first.begin(), first.end());
  line.resize(kMaxLine + 2, '\0');
  CSchPage page;
  int err = 0;
  char* next = nullptr;
  std::unique_ptr<CBlockInstance> block(
      CBlockInstance::ReadRecord(&page, &in, line.data(), static_cast<int>(line.size()), &err, &next));
  if (!block || err || next) return err ? err : 1;  // only records that run to the end of the text
  std::string out;
  if (int code = WriteThroughFile(*block, &out)) return code;
  for (char& c : out)
    if (c == '\n') c = '|';
  *written = out;
  return 0;
}

// A placed part or port record ("part "/"port " header, then its attribute
// lines after '|'), read on an instance of a fixed symbol: pins A, B, hidden
// VCC and the bus pin D[0:3]; type 'p' for parts, 'g' for ports. The header
// is taken apart here the way the page reader does.
template <typename Instance>
int InstanceRecord(char* text, std::string* written, const char* keyword, char type) {
  std::string first;
  const std::string rest = RestAsFile(text, &first);
  unsigned long id = 0;
  char name[101] = "", orientation[2] = "";
  int x = 0, y = 0;
  char word[16] = "";
  if (std::sscanf(first.c_str(), "%15s %lu %100s %d %d %1s", word, &id, name, &x, &y, orientation) != 6 ||
      std::strcmp(word, keyword) != 0)
    return 2801;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol(name, type, {{"REFDES", "U?"}}));
  AddTestPin(symbol.get(), "A", 0, 0);
  AddTestPin(symbol.get(), "B", 0, 10);
  AddTestPin(symbol.get(), "VCC", 10, 0, 'i', 1);
  AddTestPin(symbol.get(), "D[0:3]", 20, 0, 'b');
  kstv::testing::TestDir t;
  t.write("instance.sch", rest);
  CManagedFile in(CPathName(t.win("instance.sch").c_str()), "rb");
  std::vector<char> line(first.begin(), first.end());
  line.resize(kMaxLine + 2, '\0');
  Instance instance(name, symbol.get(), orientation, x, y, id, nullptr);
  int err = 0;
  char* next = instance.Read(&in, line.data(), static_cast<int>(line.size()), &err);
  if (err || next) return err ? err : 1;  // only records that run to the end of the text
  std::string out;
  if (int code = WriteThroughFile(instance, &out)) return code;
  for (char& c : out)
    if (c == '\n') c = '|';
  *written = out;
  return 0;
}

int PartRecord(char* text, std::string* written) { return InstanceRecord<CPartInstance>(text, written, "part", 'p'); }
int PortRecord(char* text, std::string* written) { return InstanceRecord<CPortInstance>(text, written, "port", 'g'); }

// Readers by prefix. The hierarchy path and bill of materials rows go here.
// "g <record>": a page graphic record (box, circle, arc, polyline, text or
// picture around its wrapper's kind and id), written back by the placed
// graphic; no item writes nothing.
int PlacedGraphicRecord(char* text, std::string* written) {
  kstv::testing::TestDir t;
  t.write("graphic.sch", "");
  CManagedFile in(CPathName(t.win("graphic.sch").c_str()), "rb");
  std::vector<char> line(text + 2, text + std::strlen(text));
  line.resize(kMaxLine + 2, '\0');
  CPlacedGraphic graphic;
  int err = 0;
  graphic.Read(&in, line.data(), static_cast<int>(line.size()), &err);
  if (err) return err;
  std::string record;
  if (const int code = WriteThroughFile(graphic, &record)) return code;
  *written = "g " + record;
  return 0;
}

const ObjectRecordReader kReaders[] = {
    {"a", &Attribute},
    {"t", &PathAttribute},
    {"tool ", &ToolRecord},
    {"hier ", &HierPath},
    {"j ", &JunctionRecord},
    {"b ", &BusRecord},
    {"w ", &WireRecord},
    {"block ", &BlockRecord},
    {"g ", &PlacedGraphicRecord},
    {"part ", &PartRecord},
    {"port ", &PortRecord},
};


}  // namespace object_record_fuzz_impl

const ObjectRecordReader* FindObjectRecordReader(const char* line) {
  const ObjectRecordReader* best = nullptr;
  for (const ObjectRecordReader& r : object_record_fuzz_impl::kReaders) {
    const std::size_t n = std::strlen(r.prefix);
    if (std::strncmp(line, r.prefix, n) == 0 && (!best || n > std::strlen(best->prefix))) best = &r;
  }
  return best;
}

int ObjectRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  int broken = 0;
  std::size_t start = 0;
  for (int lines = 0; start < input.size() && lines < 200; ++lines) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.c_str();  // the readers see C strings
    if (line.size() > object_record_fuzz_impl::kMaxLine) continue;
    const ObjectRecordReader* reader = FindObjectRecordReader(line.c_str());
    if (!reader) continue;
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    std::string first;
    if (reader->readAndWrite(text.data(), &first) != 0) continue;
    // What a clean record writes reads back cleanly to the same text.
    std::vector<char> again(first.begin(), first.end());
    again.push_back('\0');
    const ObjectRecordReader* back = FindObjectRecordReader(again.data());
    std::string second;
    if (back != reader || reader->readAndWrite(again.data(), &second) != 0 || second != first) broken = 1;
  }
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ObjectRecordFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
