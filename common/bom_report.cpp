/*
 * Builds a bill of materials from a layout netlist and shows, prints or saves it. Build reads the
 * components, groups equal ones into items, gives each item its text and columns, and sorts the
 * items by that text. The columns and the optional description file are loaded once, by the
 * constructor, from global settings, which must therefore be set before. The output methods work
 * on the items Build left, and all but the database text get their lines through EachItemLine.
 * Items borrow designator texts from the components, so items must be cleared before the
 * components are.
 */
#include "common/bom_report.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/name_value_lists.h"
#include "common/printer_info.h"
#include "common/tempfile.h"
#include "common/textops.h"
#include "common/timestamp.h"
#include "platform/kernel/strings.h"
#include "common/bom_entries.h"

namespace {

// The attributes a component keeps from its netlist record.
const char* const kKeptAttributes[] = {"value", "tolerance"};
// Lines of the netlist and the description file hold at most 98 characters.
constexpr int kLineRoom = 99;
// The first characters a layout netlist's first line shares with its header.
constexpr char kNetlistHeader[] = "*Trazelon Netlist";
// Only "*Tr" is compared, in any case; the rest of the header may differ.
constexpr std::size_t kHeaderCompared = 3;
// Headings and attribute names of the columns keep at most 99 characters.
constexpr std::size_t kColumnTextRoom = 99;
// The column whose value defaults to the package.
constexpr char kPackageColumn[] = "PKGTYPE";
constexpr char kNoPackage[] = "NONE";
// Item lines: count 8, mfgId 16, attributes 32, refdes 16; padded in the
// report, joined by tabs in the list dialog.
constexpr char kReportLineFormat[] = "%-8s%-16s%-32s%-16s";
constexpr char kListLineFormat[] = "%s\t%s\t%s\t%s";
// Has one field more than the item lines, for the item number that Display puts before them.
constexpr char kListHeadingFormat[] = "%s\t%s\t%s\t\t%s\t\t\t%s";
const char* const kHeadings[] = {"Item", "Count", "Mfg ID", "Attributes", "RefDes"};
constexpr std::size_t kListRowRoom = 80;
const int kListTabStops[] = {36, 68, 132, 260};
// The printed report's margins in average character widths, as the suite
// prints its other reports.
constexpr int kPrintLeftMargin = 8;
constexpr int kPrintRightMargin = 6;
constexpr char kDatabaseType[] = "DATABASE";

// A null b matches nothing, not even an empty text.
bool Same(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

std::string LoadText(int id) {
  // Starts empty, so an id without a string gives an empty text.
  char text[1024] = "";
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The file layer's texts, for a program whose own tables do not give them.
void KnowFileCodeTexts() {
  EnsureFileCodeTexts();
}

}  // namespace

// The result is not kept: a malformed column list leaves the report without columns.
CBomReport::CBomReport() { LoadColumns(); }

CBomReport::~CBomReport() {
  // Items first, as their designator lists point into the components.
  ClearItems();
  ClearComponents();
}

void CBomReport::ClearComponents() {
  // Any item still alive would be left with dangling designators, so ClearItems has to come before
  // this; Build sees to it.
  for (CPtrDListNode* n = m_components.GetHead(); n; n = n->next) delete static_cast<CBomEntry*>(n->data);
  m_components.RemoveAll();
  m_netlistRead = 0;
}

void CBomReport::ClearItems() {
  for (CPtrDListNode* n = m_items.GetHead(); n; n = n->next) delete static_cast<CBomItem*>(n->data);
  m_items.RemoveAll();
  m_grouped = 0;
  m_described = 0;
}

// --- columns and descriptions ---------------------------------------------------------------------

int CBomReport::LoadColumns() {
  // Parses a list such as "Val: @value,@tolerance": a heading runs up to "@", the attribute up to
  // ",". This gives value with the heading "Val: " and tolerance with an empty one. Any malformed
  // part drops the whole list and returns 1, before the description file is looked for.
  m_columns.clear();
  const char* p = g_bomAttrs.m_value;
  while (*p == ' ' || *p == '\t') ++p;
  // Tells which kind of token comes next: an entry that starts with "@" has no heading.
  bool attribute = *p == '@';
  std::string heading;
  for (;;) {
    while (*p == ',' || *p == '@') ++p;
    const std::size_t length = std::strcspn(p, ",@");
    std::string token(p, std::min(length, kColumnTextRoom));
    // Moves past the whole token, so characters beyond the first 99 are dropped and not taken for
    // the next token.
    p += length;
    // An empty list and a trailing comma both end here.
    if (token.empty()) {
      m_columns.clear();
      return 1;
    }
    if (!attribute) {
      // A heading must be followed by its attribute.
      if (*p != '@') {
        m_columns.clear();
        return 1;
      }
      heading = token;
      attribute = true;
      continue;
    }
    m_columns.push_back(Column{token, heading});
    // Without this the next attribute would inherit the heading if it had none.
    heading.clear();
    if (*p != ',') break;
    ++p;
    attribute = *p == '@';
  }
  if (g_compDescFile.m_value[0] == '\0') return 0;
  CPathName found;
  // A description file that is not found gives 1 too, but the columns stay loaded.
  if (!FindFileOnPath(nullptr, g_libPath.m_value, g_compDescFile.m_value, ".cdf", found)) return 1;
  return LoadDescriptionFile(found);
}

const char* CBomReport::GetHeading(const char* name) const {
  // An empty heading and a null result differ: empty is a listed column without a heading, null an
  // attribute that is not listed. MapHeading falls back to the name only for null, so a column
  // without a heading prints its value alone.
  for (const Column& c : m_columns)
    if (Same(c.attribute, name)) return c.heading.c_str();
  return nullptr;
}

const char* CBomReport::MapHeading(const char* name) {
  const char* heading = GetHeading(name);
  return heading ? heading : name;
}

int CBomReport::LoadDescriptionFile(const char* path) {
  // Reading stops at the first bad record. The records before it stay loaded and in use, though
  // the result is an error and the user is warned.
  m_descriptions.clear();
  m_descriptionPath = path ? path : "";
  int result = kBomBadFile;
  CManagedFile file(CPathName(m_descriptionPath.c_str()), "r");
  if (file.m_state != MF_STATE_FAILED) {
    char line[kLineRoom];
    int code = 0;
    result = 0;
    while (result == 0 && file.ReadLine(line, sizeof line, &code)) result = ReadDescriptionLine(line);
    // ReadLine also ends the loop when it fails; code tells that from the end of the file.
    if (result == 0 && code != 0) result = kBomBadFile;
    file.Close();
  }
  if (result != 0) MsgBoxWarningId(kBomDescriptionsUnreadable, (" " + m_descriptionPath).c_str());
  return result;
}

// part , package , identification [ , attribute name , attribute value ] ;
// Fields end at ",", ";" or the line end; a run of delimiters counts as one
// and blanks belong to the fields. The value runs from after the name's
// comma (and one more comma, if any) to ";" or the line end.
int CBomReport::ReadDescriptionLine(const char* line) {
  // "RES,0805,RC-10K,value,10k;" describes part RES in package 0805 as RC-10K and gives it the
  // attribute value with 10k.
  const char* p = line;
  // Each call moves p on, so the calls below must stay in the order of the fields.
  auto field = [&p]() {
    while (*p == ',' || *p == ';') ++p;
    const std::size_t length = std::strcspn(p, ",;");
    std::string text(p, length);
    p += length;
    return text;
  };
  const std::string partName = field();
  const std::string packageName = field();
  const std::string identification = field();
  // The first three fields are required; the attribute may be left out, but a name without a value
  // is refused further down.
  if (partName.empty() || packageName.empty() || identification.empty()) return kBomBadRecord;
  const std::string attributeName = field();
  std::string value;
  if (!attributeName.empty()) {
    if (*p != ',') return kBomBadRecord;
    ++p;
    if (*p == ',') ++p;
    // Only ";" ends the value, so it may hold commas: "value,1,5k;" gives "1,5k".
    value.assign(p, std::strcspn(p, ";"));
    if (value.empty()) return kBomBadRecord;
  }

  // Part, package and identification are each looked up in any case and added if new. Names thus
  // stay unique on each level, and several records for one identification add up to one
  // description.
  Part* part = nullptr;
  for (Part& x : m_descriptions)
    if (Same(x.name, partName.c_str())) part = &x;
  if (!part) part = &m_descriptions.emplace_back(Part{partName, {}});
  Package* package = nullptr;
  for (Package& x : part->packages)
    if (Same(x.name, packageName.c_str())) package = &x;
  if (!package) package = &part->packages.emplace_back(Package{packageName, {}});
  Description* description = nullptr;
  for (Description& x : package->descriptions)
    if (Same(x.name, identification.c_str())) description = &x;
  if (!description) description = &package->descriptions.emplace_back(Description{identification, {}});
  // A record without an attribute still enters its identification, which can then match items that
  // have no attributes.
  if (attributeName.empty()) return 0;
  for (auto& [name, old] : description->attributes) {
    if (Same(name, attributeName.c_str())) {
      // For a repeated attribute the last record wins.
      old = value;
      return 0;
    }
  }
  description->attributes.emplace_back(attributeName, value);
  return 0;
}

// --- building ---------------------------------------------------------------------------------------

int CBomReport::ReadNetlist(const char* path) {
  // The old components go at once, so a failed read does not bring them back. After a failure part
  // of the new ones may be in the list, but m_netlistRead stays 0.
  ClearComponents();
  m_netlistPath = path ? path : "";
  CManagedFile file(CPathName(m_netlistPath.c_str()), "r");
  if (file.m_state == MF_STATE_FAILED) {
    MsgBoxWarningId(kBomNetlistUnreadable, m_netlistPath.c_str());
    return kBomBadFile;
  }
  char line[kLineRoom];
  int code = 0;
  if (!file.ReadLine(line, sizeof line, &code)) return kBomBadFile;
  // A first line without "*" is let through; one with "*" must go on as the header does.
  if (line[0] == '*' && strncasecmp(line, kNetlistHeader, kHeaderCompared) != 0) return kBomBadFile;
  // Each pass looks at the line already in the buffer, first the one read above, later the one
  // that ended a component. Reading at the top of the loop would lose every component that
  // directly follows another.
  for (;;) {
    if (std::strstr(line, "*component")) {
      auto* component = new CBomEntry(kKeptAttributes, 2);
      int error = 0;
      component->Read(&file, line, sizeof line, &error);
      if (error != 0) {
        // The list owns a component only after AddTail, so a failed one is deleted here.
        delete component;
        return error == kBomBadRecord ? kBomBadRecord : kBomBadFile;
      }
      m_components.AddTail(component);
      // The line that ended the component is the next record (empty at the
      // end of the file).
      if (line[0] != '\0') continue;
      break;
    }
    if (!file.ReadLine(line, sizeof line, &code)) break;
  }
  // Tells a read error from the normal end of the file, which leaves code at 0.
  if (code != 0) return kBomBadFile;
  m_netlistRead = 1;
  return 0;
}

// Each component joins the first item it equals or starts a new one: R1 and R2 with equal keys and
// attributes and a different C1 give two items, the first with R1 and R2.
void CBomReport::Group() {
  ClearItems();
  for (CPtrDListNode* n = m_components.GetHead(); n; n = n->next) {
    auto* component = static_cast<CBomEntry*>(n->data);
    CBomItem* item = nullptr;
    for (CPtrDListNode* i = m_items.GetHead(); i && !item; i = i->next) {
      auto* candidate = static_cast<CBomItem*>(i->data);
      if (candidate->Differs(*component) == 0) item = candidate;
    }
    if (!item) {
      item = new CBomItem(*component);
      m_items.AddTail(item);
    }
    // Done for a new item too, since its constructor leaves the designator list empty.
    item->AddRefDes(component->GetRefDes());
    component->m_merged = 1;
  }
  // Sorted once at the end, when all designators are in.
  for (CPtrDListNode* i = m_items.GetHead(); i; i = i->next) static_cast<CBomItem*>(i->data)->SortRefDes();
  m_grouped = 1;
}

// A description fits if it holds every attribute of the item with the same value; it may hold
// more. An item with value 10k fits one with value 10k and tolerance 5%, but not the reverse. The
// first fit wins, and an item without attributes takes the package's first description.
const CBomReport::Description* CBomReport::FindDescription(const CBomItem* item) const {
  for (const Part& part : m_descriptions) {
    if (!Same(part.name, item->GetKey1())) continue;
    for (const Package& package : part.packages) {
      if (!Same(package.name, item->GetKey2())) continue;
      for (const Description& d : package.descriptions) {
        bool holdsAll = true;
        for (CPtrDListNode* n = item->GetAttributes()->GetHead(); n && holdsAll; n = n->next) {
          const auto* mine = static_cast<const CStringPair*>(n->data);
          bool found = false;
          for (const auto& [name, value] : d.attributes)
            if (Same(name, mine->name) && Same(value, mine->value)) found = true;
          holdsAll = found;
        }
        if (holdsAll) return &d;
      }
      // Names are unique on each level, so once the package has matched no other can.
      return nullptr;
    }
    return nullptr;
  }
  return nullptr;
}

// A column's value comes from the description, else from the item's own attributes, else, for the
// package column, from the second key. A column without a value is left out for this item. Without
// a description the first key serves as item text.
void CBomReport::Describe(CBomItem* item) {
  const Description* description = FindDescription(item);
  item->SetItemText(description ? description->name.c_str() : item->GetKey1());
  item->m_described = description ? 1 : 0;
  // Keeps a second call from adding the columns twice.
  item->ClearColumns();
  for (const Column& column : m_columns) {
    const char* value = nullptr;
    if (description) {
      for (const auto& [name, v] : description->attributes)
        if (!value && Same(name, column.attribute.c_str())) value = v.c_str();
    }
    if (!value) {
      if (const CStringPair* own = FindStringPair(item->GetAttributes(), column.attribute.c_str())) value = own->value;
    }
    // The package name NONE counts as no package, so the column is left out.
    if (!value && Same(column.attribute, kPackageColumn) && item->GetKey2() && strcasecmp(item->GetKey2(), kNoPackage) != 0)
      value = item->GetKey2();
    if (value) item->AddColumn(column.attribute.c_str(), value);
  }
}

int CBomReport::DescribeAll() {
  for (CPtrDListNode* n = m_items.GetHead(); n; n = n->next) Describe(static_cast<CBomItem*>(n->data));
  m_described = 1;
  return 0;
}

int CBomReport::Build(const char* netlistPath, const char* designName) {
  m_designName = designName ? designName : "";
  // Must come before ReadNetlist, which deletes the components the items point into. After a
  // failed read the report therefore has no items.
  ClearItems();
  const int read = ReadNetlist(netlistPath);
  if (read != 0) return read;
  Group();
  DescribeAll();
  // Sorted after DescribeAll because the item text, set there, is the key.
  m_items.Sort([](const void* a, const void* b) {
    return CompareNatural(static_cast<const CBomItem*>(*static_cast<void* const*>(a))->GetItemText(),
                          static_cast<const CBomItem*>(*static_cast<void* const*>(b))->GetItemText());
  });
  return 0;
}

// --- output ------------------------------------------------------------------------------------------

void CBomReport::EachItemLine(const char* lineFormat,
                              const std::function<void(const std::string&, const char*, bool)>& take) {
  int number = 0;
  for (CPtrDListNode* n = m_items.GetHead(); n; n = n->next) {
    auto* item = static_cast<CBomItem*>(n->data);
    // Formats the item anew, which frees its former lines; the text passed to take is valid only
    // until the next formatting, so take must copy what it keeps.
    item->Format(lineFormat, this);
    // Only an item's first line carries the number; take gets an empty label for the others.
    const std::string label = std::to_string(++number);
    for (CPtrDListNode* l = item->GetLines()->GetHead(); l; l = l->next)
      take(l == item->GetLines()->GetHead() ? label : std::string(), static_cast<const char*>(l->data), !l->next);
  }
}

std::string CBomReport::ReportText() {
  std::string text = LoadText(kBomReportTitle) + "\n" + m_designName + "\n" + CurrentTimeText() + "\n\n";
  char line[128];
  // The first 8 characters are for the item number, which ReportText puts before each item line in
  // the same width, so headings and columns line up.
  std::snprintf(line, sizeof line, "%-8s%-8s%-16s%-32s%-16s\n\n", kHeadings[0], kHeadings[1], kHeadings[2],
                kHeadings[3], kHeadings[4]);
  text += line;
  EachItemLine(kReportLineFormat, [&](const std::string& number, const char* itemLine, bool last) {
    std::snprintf(line, sizeof line, "%-8s%s\n", number.c_str(), itemLine);
    text += line;
    // A blank line sets the items apart.
    if (last) text += "\n";
  });
  return text;
}

std::string CBomReport::DatabaseText() {
  // Fields as they are, joined by commas: the value is the last field and
  // runs to the record's ";", so a comma in it leaves the record readable.
  std::string text;
  for (CPtrDListNode* n = m_items.GetHead(); n; n = n->next) {
    auto* item = static_cast<CBomItem*>(n->data);
    const std::string id = item->GetItemText() ? item->GetItemText() : "";
    // Writes one record for each designator and column: two designators and two columns give four
    // records, such as "RC-10K,R1,value,10k;".
    for (CPtrDListNode* r = item->GetRefDesList()->GetHead(); r; r = r->next) {
      const std::string refdes = r->data ? static_cast<const char*>(r->data) : "";
      // An item without columns still gets a record for each designator, with name and value
      // empty.
      if (item->GetColumns()->GetCount() == 0) {
        text += id + "," + refdes + ",,;\n";
        continue;
      }
      for (CPtrDListNode* c = item->GetColumns()->GetHead(); c; c = c->next) {
        const auto* column = static_cast<const CStringPair*>(c->data);
        text += id + "," + refdes + "," + (column->name ? column->name : "") + "," +
                (column->value ? column->value : "") + ";\n";
      }
    }
  }
  return text;
}

int CBomReport::WriteText(const char* path, const std::string& text) {
  KnowFileCodeTexts();
  const std::string name = path ? path : "";
  // Written beside the target and put in its place only when complete: a
  // failed write leaves an old report as it was.
  std::unique_ptr<CManagedFile> file;
  if (OpenReplacementFile(name.c_str(), "w", &file) != 0) {
    MsgBoxWarningId(kBomCannotWrite, name.c_str());
    return kBomCannotWrite;
  }
  int result = file->Write(text.data(), 1, text.size());
  if (result != 0) {
    DiscardReplacementFile(&file);
  } else {
    result = CommitReplacementFile(&file, name.c_str());
    // The failure to open gets the same code as above, so the user sees the same kind of message
    // for both.
    if (result == FILE_ERR_CANNOT_OPEN) result = kBomCannotWrite;
  }
  // The result doubles as the id of the message text.
  if (result != 0) MsgBoxWarningIdNamed(static_cast<UINT>(result), name.c_str());
  return result;
}

int CBomReport::WriteReport(const char* path) { return WriteText(path, ReportText()); }

int CBomReport::WriteDatabase(const char* path) { return WriteText(path, DatabaseText()); }

int CBomReport::Display(CBomReportUi* parent) {
  CBomListRecord record;
  char row[kListRowRoom + 1];
  std::snprintf(row, sizeof row, kListHeadingFormat, kHeadings[0], kHeadings[1], kHeadings[2], kHeadings[3],
                kHeadings[4]);
  record.rows.emplace_back(row);
  EachItemLine(kListLineFormat, [&](const std::string& number, const char* itemLine, bool) {
    // The item texts take at most 8, 16, 32 and 16 characters, 75 with their three tabs. With one
    // more tab that leaves 4 of the 80 for the number; a longer row is cut.
    std::snprintf(row, sizeof row, "%s\t%s", number.empty() ? " " : number.c_str(), itemLine);
    record.rows.emplace_back(row);
  });
  record.tabStops.assign(std::begin(kListTabStops), std::end(kListTabStops));
  // Without a parent nothing is shown and the result is still 0. The record is local, so the
  // dialog must not use it after returning.
  if (parent) parent->RunListDialog(this, record);
  return 0;
}

int CBomReport::Print() {
  KnowFileCodeTexts();
  CPathName temp;
  if (MakeTempFileName(temp, "bom", nullptr, nullptr, ".bom", false) != 0) {
    MsgBoxWarningId(FILE_ERR_TEMP_FILE, nullptr);
    return FILE_ERR_TEMP_FILE;
  }
  int result = WriteReport(temp);
  // A failed write has already been reported by WriteText and skips the printing.
  if (result == 0 &&
      !AppPrinterInfo().PrintTextFile(temp, nullptr, kBomPrintTitle, kPrintLeftMargin, kPrintRightMargin))
    result = 1;
  // Runs after a failure as well, so the file does not stay behind. PrintTextFile must be done
  // with it when it returns.
  PathDeleteFile(temp);
  return result;
}

int CBomReport::SaveAs(CBomReportUi* parent) {
  if (!parent) return kBomCancelled;
  char prompt[1100];
  // The loaded prompt is itself the format and gets one text, the output type, so it may ask for
  // no more than that.
  std::snprintf(prompt, sizeof prompt, LoadText(kBomSavePrompt).c_str(), g_bomOutputType.m_value);
  std::string path;
  if (parent->RunSaveDialog(prompt, LoadText(kBomSaveCaption).c_str(), &path) != 1) return kBomCancelled;
  // Only "DATABASE", in any case, selects the records; any other type writes the report.
  return strcasecmp(g_bomOutputType.m_value, kDatabaseType) == 0 ? WriteDatabase(path.c_str())
                                                                  : WriteReport(path.c_str());
}
