// The tool interface table and its ini section.
#include "schematic/design/tool_interfaces.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "common/ptrlist.h"
#include "common/settings.h"
#include "common/textops.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/objects/tool_output.h"

namespace {

// Builds the tool interface table from the ini section and the built-in rows, looks rows up by
// name and writes changed layout rows back. BuildToolTables makes the one shared table, and Load
// fills it by running each key's value through Parse. SaveToolTables stores changed rows through
// Format and then frees the table, so row and name pointers taken from it end there. Parse and
// Format both work from kItemWords, which keeps the read and written forms alike.
constexpr const char* kSection = "INTERFACES";
// The key list is read into a buffer of this size; keys beyond it are not
// seen.
constexpr int kKeyRoom = 1024;

// The separator texts by their number in the ini file.
const char* const kRefPinSeparators[] = {".", "/", "-", " "};
// Bounds both the number check and the search through the separators, so it has to match the
// array's length.
constexpr int kSeparatorCount = 4;

// The items of a row's value, in their written order.
enum class Item { kExt, kEcoExt, kMapFile, kMapFile1, kMapFile2, kParExt, kRefPinSep, kRdbExt };
struct ItemWord {
  const char* word;
  Item item;
};
const ItemWord kItemWords[] = {
    {"EXT", Item::kExt},           {"ECOEXT", Item::kEcoExt},   {"MAPFILE", Item::kMapFile},
    {"MAPFILE1", Item::kMapFile1}, {"MAPFILE2", Item::kMapFile2}, {"PAREX", Item::kParExt},
    {"REFPINSEP", Item::kRefPinSep}, {"RDBEXT", Item::kRdbExt},
};

// The built-in rows, appended after the ini rows in this order.
struct BuiltInRow {
  const char* name;
  std::int32_t kind;
  const char* ext;
  const char* netlist;
  const char* alias;
  const char* output;
  const char* data;
  const char* textData;
};
const BuiltInRow kBuiltInRows[] = {
    {"SORVAN", kToolSimulator, ".cir", ".net", ".als", ".out", ".dat", ".csd"},
    {"XILINX", kToolFpga, ".xnf", ".xnf", ".als", ".pot", ".pdt", ".ptt"},
    {"SENDRIK", kToolSignalIntegrity, ".pcr", ".pnt", ".pas", ".pot", ".pdt", ".ptt"},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Gives the address of the row's own string for an item. The separator has no such string and
// yields null, so callers must deal with kRefPinSep before they dereference the result.
std::string* TextField(CToolInterface& row, Item item) {
  switch (item) {
    case Item::kExt: return &row.ext;
    case Item::kEcoExt: return &row.ecoExt;
    case Item::kMapFile: return &row.mapFile;
    case Item::kMapFile1: return &row.mapFile1;
    case Item::kMapFile2: return &row.mapFile2;
    case Item::kParExt: return &row.parExt;
    case Item::kRdbExt: return &row.rdbExt;
    case Item::kRefPinSep: break;
  }
  return nullptr;
}

// The separator number of a value: 0 to 3, or -1 for any other text.
int SeparatorNumber(const std::string& value) {
  // At most three digits keep atoi in range. "003" gives 3, while "12" and "0003" give -1.
  if (value.empty() || value.size() > 3) return -1;
  for (char c : value)
    if (c < '0' || c > '9') return -1;
  const int number = std::atoi(value.c_str());
  return number < kSeparatorCount ? number : -1;
}

// The whole value of a key: the buffer grows until the value fits, so no
// item is ever cut at a buffer's end.
std::string ReadWholeValue(CSettingRegistry& registry, const char* key) {
  // A value that fills the buffer can't be told from a cut one, so it is read again with four
  // times the room: 1022 characters are accepted at 1024, 1023 go on to 4096. If even the last
  // size, 1048576, is filled, the answer is an empty string, the same as for a null reply.
  for (int room = 1024; room <= (1 << 20); room *= 4) {
    std::string value(static_cast<std::size_t>(room), '\0');
    if (registry.GetSuiteIniString(kSection, key, value.data(), room, 0) == nullptr) return std::string();
    const std::size_t length = std::strlen(value.c_str());
    if (length + 1 < static_cast<std::size_t>(room)) return value.substr(0, length);
  }
  return std::string();
}

CToolInterfaceList* g_toolInterfaces = nullptr;

}  // namespace

CToolInterface::CToolInterface(const char* name, std::int32_t kind) : name(name ? name : ""), kind(kind) {}

// Fields whose key word is absent keep their values, and a repeated key word overwrites the
// earlier value. The modified mark is left alone, so a freshly loaded row isn't written back.
void CToolInterface::Parse(const char* text) {
  if (text == nullptr) return;
  const char* at = text;
  for (;;) {
    while (IsBlank(*at)) ++at;
    if (*at == '\0') return;
    const char* wordStart = at;
    while (*at != '\0' && !IsBlank(*at) && *at != ':') ++at;
    const std::string word(wordStart, at);
    // Between key word and value: blanks, or the first colon with blanks
    // either side.
    while (IsBlank(*at)) ++at;
    if (*at == ':') ++at;
    while (IsBlank(*at)) ++at;
    const char* valueStart = at;
    while (*at != '\0' && !IsBlank(*at)) ++at;
    const std::string value(valueStart, at);
    // A key word without a value ends the text.
    if (value.empty()) return;
    // The word is empty when an item starts with a colon: in "EXT:.net :foo" the second item is
    // dropped and parsing goes on behind it.
    const ItemWord* known = nullptr;
    for (const ItemWord& w : kItemWords)
      if (strcasecmp(w.word, word.c_str()) == 0) known = &w;
    // An unknown key word is skipped with its value.
    if (known == nullptr || word.empty()) continue;
    if (known->item == Item::kRefPinSep) {
      // Another number leaves the separator as it was.
      const int number = SeparatorNumber(value);
      if (number >= 0) SetRefPinSepNumber(number);
    } else {
      *TextField(*this, known->item) = value;
    }
  }
}

std::string CToolInterface::Format() const {
  std::string out;
  for (const ItemWord& w : kItemWords) {
    std::string value;
    if (w.item == Item::kRefPinSep) {
      // The separator is written as its number because the text of number 3 is a blank, which
      // Parse would take for a gap between items.
      const int number = GetRefPinSepNumber();
      if (number >= 0) value = std::to_string(number);
    } else {
      // The cast only serves to share TextField with Parse; the string is copied and the row stays
      // unchanged.
      value = *TextField(const_cast<CToolInterface&>(*this), w.item);
    }
    if (!value.empty()) out += std::string(w.word) + ":" + value + " ";
  }
  return out;
}

void CToolInterface::SetExt(const char* text) {
  const char* t = text ? text : "";
  if (strcasecmp(ext.c_str(), t) == 0) return;
  ext = t;
  // Save passes over rows without this mark. SetRefPinSepNumber and direct writes to the fields
  // don't set it.
  modified = 1;
}

void CToolInterface::SetEcoExt(const char* text) {
  const char* t = text ? text : "";
  if (strcasecmp(ecoExt.c_str(), t) == 0) return;
  ecoExt = t;
  modified = 1;
}

const char* CToolInterface::GetMapFile(int index) const {
  switch (index) {
    case 0: return mapFile.c_str();
    case 1: return mapFile1.c_str();
    case 2: return mapFile2.c_str();
    default: return nullptr;
  }
}

// All layout rows share one section, and the signal-integrity row uses the simulator row's name
// instead of its own. For other kinds the pointer leads into the row's name and lives no longer
// than that.
const char* CToolInterface::GetOptionSection() const {
  if (kind == kToolLayoutFormat) return "PCB";
  if (kind == kToolSignalIntegrity) return "SORVAN";
  return name.c_str();
}

int CToolInterface::GetRefPinSepNumber() const {
  // This compares pointers, not texts, so refPinSep must come from the separator table, as
  // SetRefPinSepNumber ensures.
  for (int i = 0; i < kSeparatorCount; ++i)
    if (refPinSep == kRefPinSeparators[i]) return i;
  return -1;
}

void CToolInterface::SetRefPinSepNumber(int number) {
  refPinSep = number >= 0 && number < kSeparatorCount ? kRefPinSeparators[number] : nullptr;
}

void CToolInterfaceList::Load() {
  // Destroys the old rows, so pointers from an earlier FindByName no longer hold after a reload.
  rows.clear();
  CSettingRegistry& registry = CSettingRegistry::Get();
  char keys[kKeyRoom] = {};
  const int length = registry.GetSuiteIniKeys(kSection, keys, sizeof keys, 0);
  // The keys lie end to end, each closed by a null, and an empty one ends the list: for "A", "BC"
  // and the end, the offsets are 0, 2 and 5.
  for (int at = 0; at < length && at < kKeyRoom && keys[at] != '\0';
       at += static_cast<int>(strnlen(keys + at, static_cast<std::size_t>(kKeyRoom - at))) + 1) {
    const char* key = keys + at;
    // A last key without a null inside the buffer was cut off, so it is dropped rather than looked
    // up under a partial name.
    if (strnlen(key, static_cast<std::size_t>(kKeyRoom - at)) == static_cast<std::size_t>(kKeyRoom - at)) break;
    auto row = std::make_unique<CToolInterface>(key, kToolLayoutFormat);
    row->Parse(ReadWholeValue(registry, key).c_str());
    rows.push_back(std::move(row));
  }
  for (const BuiltInRow& b : kBuiltInRows) {
    auto row = std::make_unique<CToolInterface>(b.name, b.kind);
    row->ext = b.ext;
    row->netlistExt = b.netlist;
    row->aliasExt = b.alias;
    row->outputExt = b.output;
    row->dataExt = b.data;
    row->textDataExt = b.textData;
    rows.push_back(std::move(row));
  }
}

// The list keeps ownership of the row it returns.
CToolInterface* CToolInterfaceList::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& row : rows)
    if (strcasecmp(row->name.c_str(), name) == 0) return row.get();
  return nullptr;
}

void CToolInterfaceList::Save() const {
  CSettingRegistry& registry = CSettingRegistry::Get();
  for (const auto& row : rows) {
    // Built-in rows are never written, even when marked modified; the next Load gives them their
    // fixed values again.
    if (row->kind == kToolSimulator || row->kind == kToolSignalIntegrity || row->kind == kToolFpga) continue;
    if (!row->modified) continue;
    registry.WriteSuiteIniString(kSection, row->name.c_str(), row->Format().c_str(), 0);
  }
}

CToolInterfaceList* GetToolInterfaceList() { return g_toolInterfaces; }

void BuildToolTables() {
  ProgramFpgaSettings().Load();
  // Changes in an earlier table are lost here unless SaveToolTables ran first.
  delete g_toolInterfaces;
  g_toolInterfaces = new CToolInterfaceList;
  g_toolInterfaces->Load();
}

void SaveToolTables() {
  if (g_toolInterfaces == nullptr) return;
  g_toolInterfaces->Save();
  delete g_toolInterfaces;
  // With the pointer back at null, a second call returns at once and ListKnownViews adds nothing.
  g_toolInterfaces = nullptr;
}

void ListKnownViews(CPtrDList* views) {
  if (views == nullptr || g_toolInterfaces == nullptr) return;
  // The list receives the rows' own name pointers, so whoever empties it must not free them.
  for (const auto& row : g_toolInterfaces->rows) views->AddTail(const_cast<char*>(row->name.c_str()));
}

void CToolInterface::FillTarget(CToolOutput* target) const {
  if (!target) return;
  // The target is filled through the written form, so Parse gets a writable copy, which is
  // released here. Kind and the five extensions aren't part of that text and are set separately
  // afterwards.
  char* text = StrDup(Format().c_str());
  target->Parse(text);
  std::free(text);
  target->kind = kind;
  const char* extensions[5] = {netlistExt, aliasExt, outputExt, dataExt, textDataExt};
  // An empty extension becomes null, so an ini row, which has none of the five, clears every slot.
  // For "XILINX" slot 0 gets ".xnf" and slot 1 ".als".
  for (int i = 0; i < 5; ++i) target->outputExt[i] = *extensions[i] ? extensions[i] : nullptr;
}
