// The logic synthesis tool's result read back as schematic pages: every part
// of its connectivity netlist becomes a placed part, laid out in rows on as
// many new pages as needed, and every pin a net reaches gets a port symbol
// with the net's name, so that the pages connect by name. The design's own
// connectivity file (".cnl") names, in its "@signatures" section, the nets
// that become global ports.
//
// An import is all or nothing: any fault of the input (an overlong word, a
// record the file ends in before its ';', a pin reference without ':', an
// unknown part or part type) is reported and the pages of the run are taken
// out again.
// The pages of an earlier import from the same source give way only once
// the new pages stand.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tokenizer.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"

namespace {

constexpr int kImportError = 2005;      // "Back Annotation Error: "
constexpr int kNoPage = 2006;           // "Unable to create page for adding parts"
constexpr int kNotDone = 2007;          // "Back annotation not done."
constexpr int kCannotDelete = 2008;     // "Unable to delete page "
constexpr int kLocalNet = 2435;         // a net that gets a local port
constexpr int kNoCnlFile = 2495;        // "Unable to open .cnl file"
constexpr int kPartNotFound = 3220;     // "Part not found"
constexpr int kPageFull = 2900;
constexpr int kStarting = 29418;        // "Starting back annotation..."
constexpr int kEnded = 29419;           // "Back annotation ended."
constexpr int kDeletingPage = 29420;    // "Deleting page %d"
constexpr int kAdding = 29458;          // "Adding %s as %s"

constexpr int kLineRoom = 1024;
constexpr std::size_t kWordRoom = 99;    // words of record lines, names, third words
constexpr std::size_t kValueRoom = 1023;

CIntSetting g_autoPlaceX("AUTOPLACEX", 200, nullptr, 1);
CIntSetting g_autoPlaceY("AUTOPLACEY", 200, nullptr, 1);
CStringSetting g_autoPortGlobal("AutoPortGlobal", "global", nullptr, 1);
CStringSetting g_autoPortLocal("AutoPortLocal", "offpage", nullptr, 1);

bool StartsWith(const char* line, const char* keyword) {
  return strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

// The blank- and tab-separated words of a line.
std::vector<std::string> Words(const char* line) {
  CTokenizer tokens(line, " \t\r\n", 1);
  std::vector<std::string> words;
  for (int i = 0; i < tokens.GetCount(); ++i) words.emplace_back(static_cast<const char*>(tokens.GetTokenText(i)));
  return words;
}

class CCnlBackAnnotator : public CBackAnnotator {
 public:
  CCnlBackAnnotator(CSchematic* design, CManagedFile* input, const char* format)
      : CBackAnnotator(design, input, format) {}

  int Run(int* fullyApplied) override;
  bool UsesCrossReference() const override { return false; }

 private:
  struct Entry {
    std::string name;    // the part's name in the netlist
    std::string refdes;  // the designator it was given
    CSchPage* page;
  };
  struct Header {
    std::string name, value;
  };

  char* ReadHeader(char* line, int size, int* error);
  char* ReadParts(char* line, int size, int* error);
  char* ReadConnections(char* line, int size, int* error);
  int ClassifyNet(const std::string& net, std::string* port);

  // The first error sticks: a part placed well after a failed one does not
  // make the import good again.
  void Fail(int code, const std::string& text) {
    Report(code, text);
    if (!m_outcome) m_outcome = kImportError;
  }
  void Report(int code, const std::string& text) {
    SchDiagReporter().ReportId(static_cast<UINT>(code), 0, text.c_str(), nullptr, -1, 0, 0, 0, 0, Client(), 0,
                               nullptr);
  }
  void Info(int code, const std::string& text) {
    SchDiagReporter().Info(static_cast<UINT>(code), text.empty() ? nullptr : text.c_str(), Client());
  }
  CMessageViewerClient* Client() const { return m_design ? m_design->Top()->diagRecord : nullptr; }
  CSchPage* AddPage();
  // Writes each page from first on to the design's page store and unloads
  // it; a page that fails is reported and its code becomes the outcome.
  void StorePages(int first);
  void SupplyNets();
  std::string Supply(const std::string& value) const {
    if (strcasecmp(value.c_str(), "(POWER)") == 0) return m_power;
    if (strcasecmp(value.c_str(), "(GROUND)") == 0) return m_ground;
    return value;
  }

  std::vector<Entry> m_parts;
  std::vector<Header> m_header;
  std::string m_title;
  std::unique_ptr<CManagedFile> m_signatures;
  std::vector<int> m_earlierPages;  // pages of an earlier import from the same source
  int m_outcome = 0;
  std::string m_power = "$G_DPWR", m_ground = "$G_DGND";
};

void CCnlBackAnnotator::SupplyNets() {
  CSchematic* top = m_design->Top();
  if (!top || !top->analyses) return;
  char power[128] = "", ground[128] = "";
  top->analyses->GetImplSupplyNodes(power, sizeof power, ground, sizeof ground);
  if (*power) m_power = power;
  if (*ground) m_ground = ground;
}

CSchPage* CCnlBackAnnotator::AddPage() {
  CSchPage* page = m_design->NewPage(m_design->GetPageCount() + 1, m_title.c_str());
  if (!page) return nullptr;
  for (const Header& h : m_header) {
    if (CAttribute* a = FindAttrByName(page->GetAttributes(), h.name.c_str(), 0)) a->SetValue(h.value.c_str());
    else Append(page->GetAttributes(), new CAttribute(h.name.c_str(), h.value.c_str()));
  }
  return page;
}

char* CCnlBackAnnotator::ReadHeader(char* line, int size, int* error) {
  *error = 0;
  char* read = nullptr;
  int code = 0;
  while ((read = m_input->ReadLine(line, size, &code)) != nullptr)
    if (StartsWith(read, "*HEADER*") || StartsWith(read, "*END HEADER*")) break;
  if (!read) {
    Report(kImportError, "Missing *HEADER* section");
    *error = kImportError;
    return nullptr;
  }
  if (!StartsWith(read, "*END HEADER*")) {
    while ((read = m_input->ReadLine(line, size, &code)) != nullptr && !StartsWith(read, "*END HEADER*")) {
      const char* end = read;
      while (*end && *end != ' ' && *end != '\t') ++end;
      Header h{std::string(read, static_cast<std::size_t>(end - read)), *end ? std::string(end + 1) : std::string()};
      m_header.push_back(h);
    }
    // The file may end inside the header: the header is what was read, and
    // the run goes on to find no sections after it. A read that failed is
    // no end of the file.
    if (!read && code) {
      *error = code;
      return nullptr;
    }
  }
  std::string createdBy, database;
  bool hasCreatedBy = false, hasDatabase = false;
  for (const Header& h : m_header) {
    if (!hasCreatedBy && strcasecmp(h.name.c_str(), "CreatedBy") == 0) createdBy = h.value, hasCreatedBy = true;
    if (!hasDatabase && strcasecmp(h.name.c_str(), "Database") == 0) database = h.value, hasDatabase = true;
  }
  if (!hasCreatedBy || !hasDatabase) {
    Report(kImportError, hasCreatedBy ? "Missing Database line" : "Missing CreatedBy line");
    *error = kImportError;
    return nullptr;
  }
  m_title = "Back annotated from " + createdBy + " : " + database;

  // The pages an earlier import from the same source made: noted here,
  // taken out only when this import stands.
  const int count = m_design->GetPageCount();
  for (int i = 1; i <= count; ++i) {
    CSchPage* page = nullptr;
    const int loaded = m_design->GetPage(i, &page, 0);
    if (loaded != 0 || !page) {
      *error = loaded ? loaded : kCannotDelete;
      Report(*error, std::to_string(i));
      return nullptr;
    }
    CAttribute* by = FindAttrByName(page->GetAttributes(), "CreatedBy", 0);
    CAttribute* base = FindAttrByName(page->GetAttributes(), "Database", 0);
    if (by && base && by->GetValue() && base->GetValue() && strcasecmp(by->GetValue(), createdBy.c_str()) == 0 &&
        strcasecmp(base->GetValue(), database.c_str()) == 0)
      m_earlierPages.push_back(i);
  }
  // At the end of the file the last line read stands for the header's end.
  return read ? read : line;
}

char* CCnlBackAnnotator::ReadParts(char* line, int size, int* error) {
  *error = 0;
  CSchPoint at(g_autoPlaceX.m_value, g_autoPlaceY.m_value);
  CSchPage* page = AddPage();
  if (!page) {
    Fail(kNoPage, "");
    return nullptr;
  }
  int code = 0;
  char* read = nullptr;
  while ((read = m_input->ReadLine(line, size, &code)) != nullptr) {
    if (StartsWith(read, "*END PARTS*")) return read;
    if (*read == '*') continue;
    const std::vector<std::string> head = Words(read);
    if (head.size() < 2 || head.size() > 4) {
      Fail(kImportError, read);
      continue;
    }
    bool overlong = false;
    for (const std::string& w : head) overlong = overlong || w.size() > kWordRoom;
    if (overlong) {
      Fail(kImportError, read);
      return read;
    }
    const std::string name = head[0], type = head[1];
    bool closed = head.size() == 4 && head[3].find(';') != std::string::npos;
    CSymbol* symbol = m_design->FindSymbol(type.c_str());
    if (!symbol) {
      Fail(kPartNotFound, type);
      return read;
    }
    auto part = std::make_unique<CPartInstance>(type.c_str(), symbol);
    CPackageLibraryList libraries;
    CollectPackageLibraries(m_design, &libraries);
    part->AssignPackage(&libraries, head.size() >= 3 ? head[2].c_str() : nullptr);
    part->SetId(m_design->NextObjectId(), m_design);
    const char* assigned = GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES);
    if (!assigned || !*assigned) {
      Fail(kImportError, "Could not assign refdes " + name);
      return read;
    }
    const std::string refdes = assigned;
    Info(0, NetlistText(kAdding, {refdes.c_str(), type.c_str()}));
    CPartInstance* placed = part.get();
    int placing = page->PlaceInRow(part.get(), &at, g_autoPlaceX.m_value, g_autoPlaceY.m_value);
    if (placing == kPageFull) {
      page = AddPage();
      if (!page) {
        Fail(kNoPage, "");
        return nullptr;
      }
      at = CSchPoint(g_autoPlaceX.m_value, g_autoPlaceY.m_value);
      placing = page->PlaceInRow(part.get(), &at, g_autoPlaceX.m_value, g_autoPlaceY.m_value);
    }
    if (placing == 0) part.release();  // the page holds it now
    // The attribute lines up to the record's end.
    bool faulty = placing != 0;
    while (!closed) {
      read = m_input->ReadLine(line, size, &code);
      if (!read || StartsWith(read, "*END PARTS*")) {
        Fail(kImportError, "Part record not closed by ';': " + name);
        return read;
      }
      if (*read == '*') continue;  // a comment line, inside a record as anywhere in the section
      const char* first = read;
      while (*first == ' ' || *first == '\t') ++first;
      if (*first == ';') break;
      const std::vector<std::string> words = Words(read);
      if (words.size() < 2 || words[0].size() > kWordRoom || words[1].size() > kValueRoom ||
          (words.size() > 2 && words[2].size() > kWordRoom)) {
        Fail(kImportError, read);
        faulty = true;
        if (words.size() > 2 && words[2][0] == ';') break;
        continue;
      }
      closed = words.size() > 2 && words[2][0] == ';';
      if (placing != 0) continue;
      const std::string value = Supply(words[1]);
      CAttribute* added = nullptr;
      if (CAttribute* own = FindAttrByName(placed->GetAttributes(), words[0].c_str(), 0)) {
        added = own->CloneAttribute();
        if (added) {
          added->SetAttrFlags(added->GetAttrFlags() & ~((1u << 3) | (1u << 4)));
          added->SetValue(value.c_str());
        }
      }
      if (!added) added = new CAttribute(words[0].c_str(), value.c_str());
      placed->AddAttribute(added);
    }
    if (placing != 0) {
      Fail(placing, read ? read : "");
      continue;
    }
    if (!FindAttrById(placed->GetAttributes(), CAttribute::WK_MODEL, 0))
      placed->AddAttribute(new CAttribute(CAttribute::WK_MODEL, "*IGNORE*", 13));
    if (!faulty) m_parts.push_back({name, refdes, page});
  }
  if (code) *error = code;
  return read;
}

int CCnlBackAnnotator::ClassifyNet(const std::string& net, std::string* port) {
  if (strcasecmp(net.c_str(), "(POWER)") == 0 || strcasecmp(net.c_str(), "(GROUND)") == 0) {
    *port = Supply(net);
    return 0;
  }
  if (!m_signatures) return kLocalNet;
  if (const int sought = m_signatures->Seek(0, SEEK_SET)) return sought;
  char line[kLineRoom];
  int code = 0;
  bool inSection = false;
  while (char* read = m_signatures->ReadLine(line, sizeof line, &code)) {
    if (!inSection) {
      inSection = strcasecmp(read, "@signatures") == 0;
      continue;
    }
    const std::vector<std::string> words = Words(read);
    if (words.empty() || words[0].back() != '*') continue;
    const std::string& word = words[0];
    const bool twoStars = word.size() >= 2 && word[word.size() - 2] == '*';
    const std::string named = word.substr(0, word.size() - (twoStars ? 2 : 1));
    if (strcasecmp(named.c_str(), net.c_str()) != 0) continue;
    if (twoStars) {
      *port = named;
    } else {
      const std::string next = words.size() > 1 ? words[1] : std::string();
      *port = next.substr(0, next.find_first_of(" ,"));
    }
    return 0;
  }
  return code ? code : kLocalNet;
}

char* CCnlBackAnnotator::ReadConnections(char* line, int size, int* error) {
  *error = 0;
  CSymbol* global = m_design->FindSymbol(g_autoPortGlobal.m_value);
  CSymbol* local = m_design->FindSymbol(g_autoPortLocal.m_value);
  if (!global || !local) {
    Fail(kImportError, std::string("Missing port symbol ") + (local ? g_autoPortGlobal.m_value : g_autoPortLocal.m_value));
    return nullptr;
  }
  int code = 0;
  char* read = nullptr;
  std::string net, portName;
  CSymbol* portSymbol = nullptr;
  bool inRecord = false;
  while ((read = m_input->ReadLine(line, size, &code)) != nullptr) {
    // Inside a record every line is words, the section's end line too: its
    // words that begin with '*' are passed over and the others read, so a
    // record ends only at its ';'.
    if (!inRecord && StartsWith(read, "*END CONNECTIONS*")) break;
    if (!inRecord && *read == '*') continue;
    for (const std::string& word : Words(read)) {
      if (word[0] == ';') {
        inRecord = false;
        break;
      }
      if (word[0] == '*') continue;
      if (word.size() > kWordRoom) {
        Fail(kImportError, word.substr(0, 64));
        continue;
      }
      if (!inRecord) {
        net = word;
        const int kind = ClassifyNet(net, &portName);
        if (kind == 0) {
          portSymbol = global;
        } else if (kind == kLocalNet) {
          portSymbol = local;
          portName = net;
        } else {
          Fail(kImportError, "Invalid external net name " + net);
          break;
        }
        inRecord = true;
        continue;
      }
      const std::size_t colon = word.find(':');
      if (colon == std::string::npos) {
        Fail(kImportError, "Missing ':' in " + word);
        continue;
      }
      const std::string partName = word.substr(0, colon), pin = word.substr(colon + 1);
      if (pin.empty()) {
        Fail(kImportError, "Missing pinname in " + partName);
        continue;
      }
      const Entry* entry = nullptr;
      for (const Entry& e : m_parts)
        if (!entry && strcasecmp(e.name.c_str(), partName.c_str()) == 0) entry = &e;
      if (!entry) {
        Fail(kImportError, "Referenced part not found: " + partName);
        continue;
      }
      auto port = std::make_unique<CPortInstance>(portSymbol->GetName(), portSymbol);
      port->SetId(m_design->NextObjectId(), m_design);
      const int attached = entry->page->PlacePortAtPin(port.get(), portName.c_str(), entry->refdes.c_str(), pin.c_str());
      if (attached != 0) {
        Fail(attached, "");
        continue;
      }
      port.release();  // the page holds it now
    }
  }
  if (inRecord) Fail(kImportError, "Net record not closed by ';': " + net);
  if (code) *error = code;
  return read;
}

int CCnlBackAnnotator::Run(int* /*fullyApplied*/) {
  if (!m_design || !m_input) return kNotDone;
  Info(kStarting, "");
  char cnl[1024] = "";
  int openCode = 0;
  if (m_design->MakePath(".cnl", cnl, sizeof cnl)) {
    m_signatures = std::make_unique<CManagedFile>(CPathName(cnl), "rt", &openCode);
    if (openCode || m_signatures->m_access == MF_ACCESS_OPEN_FAILED) m_signatures.reset();
  }
  const int firstNew = m_design->GetPageCount() + 1;
  SupplyNets();
  char line[kLineRoom];
  int error = 0;
  if (!m_signatures) {
    Report(kNoCnlFile, "");
    m_outcome = kImportError;
  } else if (!ReadHeader(line, sizeof line, &error)) {
    m_outcome = error ? error : kImportError;
  } else {
    int code = 0;
    char* read = nullptr;
    while (!m_outcome && (read = m_input->ReadLine(line, sizeof line, &code)) != nullptr) {
      if (std::strcmp(read, "*PARTS*") == 0 || strcasecmp(read, "*PARTS*") == 0) {
        ReadParts(line, sizeof line, &error);
      } else if (StartsWith(read, "*CONNECTIONS*")) {
        ReadConnections(line, sizeof line, &error);
      }
      if (error && !m_outcome) m_outcome = error;
    }
    if (code && !m_outcome) m_outcome = code;
  }
  if (m_outcome) {
    for (int i = m_design->GetPageCount(); i >= firstNew; --i) m_design->DeletePage(i);
    Report(kNotDone, "");
    return kNotDone;
  }
  // The new pages stand: the earlier import's pages give way now, each
  // announced in page order under the number it had, then deleted from the
  // last one down so that the numbers noted stay right.
  for (const int earlier : m_earlierPages) {
    char text[64] = "";
    std::snprintf(text, sizeof text, NetlistText(kDeletingPage, {}).c_str(), earlier);
    Info(0, text);
  }
  for (auto it = m_earlierPages.rbegin(); it != m_earlierPages.rend(); ++it) {
    if (m_design->DeletePage(*it) != 0) {
      Report(kCannotDelete, std::to_string(*it));
      m_outcome = kCannotDelete;
    }
  }
  StorePages(firstNew - static_cast<int>(m_earlierPages.size()));
  Info(kEnded, "");
  m_design->SetModified(1);
  m_design->MarkNeedsSave();
  return m_outcome;
}

void CCnlBackAnnotator::StorePages(int first) {
  const int count = m_design->GetPageCount();
  const std::string pages = std::to_string(count);
  for (int i = first; i <= count; ++i) {
    CSchPage* page = nullptr;
    int code = m_design->GetPage(i, &page, 0);
    if (code == 0 && page) {
      // The pages were made while the earlier import's pages still stood:
      // they, and their title blocks, show the count the design has now.
      page->SetAttrById(CAttribute::WK_PAGECOUNT, pages.c_str());
      CObjFilterIter blocks(page->GetTitleBlockList(), 1);
      for (CSchObject* o = blocks.First(); o; o = blocks.Next()) {
        auto* block = dynamic_cast<CAnnotationInstance*>(o);
        if (block) block->SetAttributeValue(CAttribute::WK_PAGECOUNT, pages.c_str());
      }
      code = page->Write(nullptr, nullptr);
    }
    m_design->UnloadPage(i);
    if (code == 0) continue;
    Report(code, "page " + std::to_string(i));
    m_outcome = code;
  }
}

}  // namespace

std::unique_ptr<CBackAnnotator> MakeCnlBackAnnotator(CSchematic* design, CManagedFile* input, const char* format) {
  return std::make_unique<CCnlBackAnnotator>(design, input, format);
}
