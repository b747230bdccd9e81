// The net class record, its design-file and report forms.
#include "board/model/net_class.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/model/board_diag_reporter.h"
#include "board/model/item_iter.h"
#include "board/model/layer_messages.h"
#include "board/model/pcb_item_list.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"

namespace {

// Numbers the classes made without a name, for the whole run of the program.
std::int32_t g_unnamedClasses = 0;

constexpr int kWordSize = 100;

// The line's first two blank- or tab-separated words; a word too long for
// its buffer counts as missing, so that a cut name never names another net.
int Words(const char* line, char* first, char* second) {
  int position = 0;
  first[0] = second[0] = '\0';
  const int a = GetToken(first, kWordSize, line, &position);
  if (a <= 0 || a >= kWordSize) return 0;
  const int b = GetToken(second, kWordSize, line, &position);
  if (b <= 0 || b >= kWordSize) return 1;
  return 2;
}

// Inserts text before the first entry that does not sort before it, case
// ignored; one already there (case ignored) is dropped. True when inserted.
bool InsertSortedNoCase(std::vector<std::string>* list, const std::string& text) {
  auto at = list->begin();
  while (at != list->end() && strcasecmp(at->c_str(), text.c_str()) < 0) ++at;
  if (at != list->end() && strcasecmp(at->c_str(), text.c_str()) == 0) return false;
  list->insert(at, text);
  return true;
}

}  // namespace

PCBNetClass::PCBNetClass(const char* name) { SetName(name); }

void PCBNetClass::SetName(const char* text) {
  if (text == nullptr || *text == '\0') {
    char automatic[32];
    std::snprintf(automatic, sizeof automatic, "netclass%d", static_cast<int>(g_unnamedClasses));
    // The counter wraps as a signed 32-bit number would, without the
    // undefined step.
    g_unnamedClasses = static_cast<std::int32_t>(static_cast<std::uint32_t>(g_unnamedClasses) + 1u);
    m_name = automatic;
    return;
  }
  m_name = text;
}

int PCBNetClass::AddNetName(const char* name) {
  if (name == nullptr) return 1;
  return InsertSortedNoCase(&m_nets, name) ? 0 : 1;
}

char* PCBNetClass::ReadRecord(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  BoardDiagReporter().SetContext("@netclass");
  int readCode = 0;
  auto fail = [&]() {
    BoardDiagReporter().ReportInContext(BOARD_MSG_END_OF_LINE, line);
    code = BOARD_MSG_END_OF_LINE;
    return file->ReadLine(line, size, &readCode);
  };
  char first[kWordSize];
  char second[kWordSize];
  if (Words(line, first, second) < 2) return fail();
  m_name = second;
  char* next = file->ReadLine(line, size, &readCode);
  while (next != nullptr) {
    if (next[0] == '*' || next[0] == '@') return next;
    const int words = Words(next, first, second);
    if (words == 0 || strcasecmp(first, "net") != 0) return next;
    if (words < 2) return fail();
    AddNetName(second);
    next = file->ReadLine(line, size, &readCode);
  }
  if (readCode != 0) code = readCode;
  return nullptr;
}

int PCBNetClass::WriteRecord(CManagedFile* file) const {
  if (file == nullptr) return 1;
  if (int rc = file->Printf("%s %s\n", "@netclass", m_name.c_str())) return rc;
  for (const std::string& net : m_nets)
    if (int rc = file->Printf("net %s\n", net.c_str())) return rc;
  return 0;
}

int PCBNetClass::WriteDsn(CManagedFile* file) const {
  if (file == nullptr) return 1;
  if (int rc = file->Printf("    (class %s\n", m_name.c_str())) return rc;
  for (const std::string& net : m_nets)
    if (int rc = file->Printf("      %s\n", net.c_str())) return rc;
  return file->Printf("    )\n");
}

int PCBNetClass::AddReportLines(std::vector<std::string>* lines) const {
  if (lines == nullptr) return 0;
  for (const std::string& net : m_nets) InsertSortedNoCase(lines, "  " + net + "\n");
  lines->insert(lines->begin(), "(class " + m_name + "\n");
  lines->push_back(")\n\n");
  return 0;
}

int PCBNetClass::AllNetsExist(const PCBItemList* nets) const {
  if (nets == nullptr) return 0;
  // The board's own search of its net list by name, case ignored.
  ItemIter search(const_cast<PCBItemList*>(nets));
  for (const std::string& name : m_nets)
    if (search.FindByName(name.c_str()) == nullptr) return 0;
  return 1;
}
