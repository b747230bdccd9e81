// The netlist diagnostics collector, the small shared records and the
// ".zovad" lines of the markers.
#include "schematic/netlist/netlist_messages.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"

namespace {

// Turns netlist diagnostics into reporter items and folds marker expressions into ".zovad" lines.
// WarnId, Warn, ReportId and Report end in Send, which fills in page, design name and object from
// the collector's state; Info calls the reporter directly, and ReportFind writes to the viewer
// document without it. The collector and the reporter override held here (null: none) serve the
// whole program, so a design has to be bound before items can reach its document. Text
// substitution, the name lookup and the naming stack are independent helpers.
CDiagReporter* g_reporter = nullptr;

constexpr int kDesignNameRoom = 1023;
constexpr int kZovadLineLimit = 112;  // a token that would reach this starts a "+" line
constexpr char kProgramName[] = "Tornvik";

// Looked up again for each item, so a change through SetReporter takes effect at once.
CDiagReporter* Reporter() { return g_reporter ? g_reporter : &SchDiagReporter(); }

// The reporter's value for "no position".
double Coordinate(int v) { return v == -1 ? HUGE_VAL : static_cast<double>(v); }

// The buffer starts empty, so a load that writes nothing gives an empty text.
std::string StringText(int id) {
  char text[1024] = "";
  AppLoadText(static_cast<UINT>(id), text, sizeof text);
  return text;
}

}  // namespace

CNetlistMessages& NetlistMessages() {
  // Never destroyed: designs that go at program exit still unbind it.
  static CNetlistMessages* const collector = new CNetlistMessages;
  return *collector;
}

// The answer is the stored override itself, null when none was set, so handing it back later
// restores the earlier state. The reporter is not owned and must outlive its use here.
CDiagReporter* CNetlistMessages::SetReporter(CDiagReporter* reporter) {
  CDiagReporter* previous = g_reporter;
  g_reporter = reporter;
  return previous;
}

CDiagReporter* CNetlistMessages::GetReporter() { return Reporter(); }

void CNetlistMessages::Info(int id, const char* text) {
  Reporter()->Info(static_cast<UINT>(id), text, GetDocument());
}

// Only the binding and the flag are reset; currentPage and designName keep their values.
void CNetlistMessages::Clear() {
  schematic = nullptr;
  warnings = 0;
}

// The design is held as a plain pointer and followed for each item, so it must be unbound before
// it is destroyed.
void CNetlistMessages::Bind(CSchematic* design) {
  schematic = design;
  warnings = 0;
}

CMessageViewerClient* CNetlistMessages::GetDocument() const {
  return schematic ? schematic->Top()->diagRecord : nullptr;
}

void CNetlistMessages::Send(int id, const char* text, bool withStringText, int x, int y, int page,
                            const char* design, const char* objectName, int isWarning) {
  if (page == -1) page = currentPage;
  // A copy is cut, not designName itself, and it has to live until the reporter returns because
  // object may point into it.
  std::string name = design ? design : designName;
  if (name.size() > static_cast<std::size_t>(kDesignNameRoom)) name.resize(kDesignNameRoom);
  const char* object = objectName && *objectName ? objectName : name.c_str();
  CDiagReporter* reporter = Reporter();
  const UINT help = static_cast<UINT>(id);
  if (withStringText)
    reporter->ReportId(help, 0, text, object, page, Coordinate(x), Coordinate(y), Coordinate(x), Coordinate(y),
                       GetDocument(), isWarning, nullptr);
  else
    reporter->Report(help, text ? text : "", object, page, Coordinate(x), Coordinate(y), Coordinate(x),
                     Coordinate(y), GetDocument(), isWarning, nullptr);
}

void CNetlistMessages::WarnId(int id, const char* text, int x, int y, int page, const char* design,
                              const char* objectName) {
  Send(id, text, true, x, y, page, design, objectName, 1);
  warnings = 1;
}

void CNetlistMessages::Warn(int id, const char* text, int x, int y, int page, const char* design,
                            const char* objectName) {
  Send(id, text, false, x, y, page, design, objectName, 1);
  warnings = 1;
}

// Any isWarning other than 1 goes out as 0, an error; a 2 does not become a warning.
void CNetlistMessages::ReportId(int id, const char* text, int x, int y, int page, const char* design,
                                const char* objectName, int isWarning) {
  Send(id, text, true, x, y, page, design, objectName, isWarning == 1 ? 1 : 0);
}

void CNetlistMessages::Report(int id, const char* text, int x, int y, int page, const char* design,
                              const char* objectName, int isWarning) {
  Send(id, text, false, x, y, page, design, objectName, isWarning == 1 ? 1 : 0);
}

void CNetlistMessages::ReportFind(int id, const char* name, const char* findCommand, int isWarning) {
  CMessageViewerClient* document = GetDocument();
  // Past this test schematic is known to be non-null, which the use of Top() below relies on.
  if (!document) return;
  std::string text = StringText(id);
  text += ' ';
  text += name ? name : "";
  const CSchematic* top = schematic->Top();
  const std::string file = top->GetPathName().IsEmpty() ? std::string()
                                                         : std::string(top->GetPathName().GetFullPath());
  CMessageViewerItem item(text.c_str(), isWarning == 1 ? MV_WARNING : MV_ERROR, static_cast<UINT>(id), findCommand,
                          file.c_str(), kProgramName, 1);
  document->Display(item);
}

std::string FillText(const char* format, std::initializer_list<const char*> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = format ? format : ""; *p; ++p) {
    // The format never goes through printf, so a lone '%' is copied as it stands: "100% of %s"
    // with "R1" gives "100% of R1". A null argument adds nothing but still uses up its place.
    if (p[0] == '%' && p[1] == 's') {
      if (next != args.end()) {
        if (*next) out += *next;
        ++next;
      }
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string NetlistText(int id, std::initializer_list<const char*> args) {
  return FillText(StringText(id).c_str(), args);
}

// ---- small records ----

CNameValue::CNameValue(CAttribute* attribute) {
  // A null attribute leaves an empty, unprotected pair.
  if (!attribute) return;
  name = attribute->GetName();
  value = attribute->GetValue() ? attribute->GetValue() : "";
  isProtected = attribute->IsProtected() != 0;
}

// With duplicate names the first entry wins. The answer points into the table and holds only while
// that entry is unchanged.
const char* FindByName(const CNameValueList& table, const char* name) {
  if (!name) return nullptr;
  for (const CNameValue& entry : table)
    if (strcasecmp(entry.name.c_str(), name) == 0) return entry.value.c_str();
  return nullptr;
}

void CNamingStack::Push(const char* name, int first, int second) {
  m_saved.push_back({m_name, m_first, m_second});
  m_name = name ? name : "";
  if (m_name.size() > static_cast<std::size_t>(kDesignNameRoom)) m_name.resize(kDesignNameRoom);
  m_first = first;
  // Zero keeps the outer level's value: after Push("A", 1, 5) and Push("B", 2, 0) Second() is
  // still 5.
  if (second != 0) m_second = second;
}

void CNamingStack::Pop() {
  if (m_saved.empty()) return;
  m_name = m_saved.back().name;
  m_first = m_saved.back().first;
  m_second = m_saved.back().second;
  m_saved.pop_back();
}

// ---- zovad lines ----

int WriteZovadLines(const CZovadMarkerList& markers, CSchematic* schematic, CManagedFile* file) {
  if (!schematic || !file) return 0;
  const CAnalysisSet* analyses = schematic->Top()->analyses;
  const bool textFormat = analyses && analyses->GetZovadTextFormat() != 0;
  for (const auto& marker : markers) {
    char translated[4096];
    if (!marker || !schematic->MarkerZovadOutputs(marker->expression.c_str(), translated, sizeof translated))
      continue;
    // A leading '-' becomes a blank, which the token loop below then skips.
    if (translated[0] == '-') translated[0] = ' ';
    std::string rebuilt;
    int lineLength = 0;
    for (const char* p = translated; *p;) {
      while (*p == ' ' || *p == '\n') ++p;
      if (!*p) break;
      const char* end = p;
      while (*end && *end != ' ' && *end != '\n') ++end;
      const int length = static_cast<int>(end - p);
      // Tokens are never split. With 100 counted so far, a token of 11 stays and raises the count
      // to 112; one of 12 starts a new line, whose count begins with the '+', the token and its
      // blank.
      if (lineLength + length >= kZovadLineLimit) {
        rebuilt += "\n+";
        lineLength = length + 2;
      } else {
        lineLength += length + 1;
      }
      rebuilt.append(p, static_cast<std::size_t>(length));
      rebuilt += ' ';
      p = end;
    }
    file->Printf(textFormat ? ".zovad/CSDF %s\n" : ".zovad %s\n", rebuilt.c_str());
  }
  return 0;
}

// The list owns its records, so clearing it destroys them; the list itself stays with the caller.
void FreeZovadMarkerRecords(CZovadMarkerList* markers) {
  if (markers) markers->clear();
}
