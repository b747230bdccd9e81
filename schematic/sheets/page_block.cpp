// The page block of the design file: its reader (header, sections in any
// order, each record read by its own class), the pass that ties the
// junction records to the objects read, and its writer.
//
// A block starts with "*page n reserved width height <unit><size>" and ends
// at the next line that begins with '*' (the next block or the file's end
// marker) or at the end of the file.
#include <cstdarg>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/diagreport.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/tempfile.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/page_index.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_block.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"

namespace {

// Size of the line buffer that the block reader hands to each record's Read. Printed doubles it,
// so a message that quotes a full line still has room for its own words.
constexpr int kLineSize = 1024;

// Codes of the block reader and writer.
enum : int {
  // These are string-table ids as well as return values: Report passes the code through CodeText,
  // which loads the text of that number. The two kMsg values are loaded as printf formats and are
  // not returned.
  kErrInvalidFormat = 2801,
  kErrJunctionDropped = 2809,
  kErrSymbolMissing = 2814,
  kErrBadPart = 2815,
  kErrNoBlock = 2821,
  kErrNoUnknownSymbol = 2823,
  kErrSymbolsMissing = 2839,
  kErrPinMissing = 2852,
  kErrReconnecting = 2853,
  kErrNoSegments = 2859,
  kErrPinMoved = 2877,
  kErrPinRenamed = 2878,
  kErrUnknownSymbols = 2899,
  kErrTypeChanged = 2941,
  kMsgPartBecamePort = 28819,
  kMsgPortBecamePart = 28820,
};

// A design that lacks a symbol shows this one in its place. ReadInstanceSection looks it up by
// this name and UsesPlaceholder compares against it before a write, so both must keep using the
// same spelling.
const char kPlaceholderSymbol[] = "UNKNOWN";

// Prefix test without regard to case: "@PARTS" matches "@parts", and "*page 3 0" matches "*page".
// A null line, which is what the end of the file gives, answers false, so callers can pass the
// result of a read straight in.
bool StartsNoCase(const char* line, const char* word) {
  return line && strncasecmp(line, word, std::strlen(word)) == 0;
}

// Declared apart from its body because the format attribute belongs on a declaration. With it the
// compiler checks the arguments of each call against the format string.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
  // Holds 2048 bytes. vsnprintf cuts longer text at 2047 characters and still ends it with a null,
  // so an overlong line shortens the message and does no more.
  char buffer[2 * kLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The string-table text of code, a blank and text; code's text alone when
// the table has none.
std::string CodeText(int code, const std::string& text) {
  // Starts empty, so the result is still a valid string when the table has no entry for the code.
  char base[256] = "";
  LoadString(nullptr, static_cast<UINT>(code), base, sizeof base);
  return std::string(base) + (text.empty() ? "" : " " + text);
}

}  // namespace

// Decides from the symbol's type letter which class an instance gets and which page list it goes
// to. Reading and CreateInstance both go through here, so a new letter must be added once. Letters
// not listed, capitals included, give kNone, and both callers then refuse to make an object.
InstanceKind KindOfType(char type) {
  switch (type) {
    case 'p': case 'c': case 'd': case 'i': case 'm': case 'n': case 'r': case 's':
      return InstanceKind::kPart;
    case 'g': case 'h': case 'o':
      return InstanceKind::kPort;
    case 'a': case 'b': case 'k':
      return InstanceKind::kTitleBlock;
    case 'j': case 'v':
      return InstanceKind::kViewpoint;
    case 'e':
      return InstanceKind::kMarker;
    default:
      return InstanceKind::kNone;
  }
}

// Matches KindOfType: a kind that yields an instance has a list here. Null comes back for kNone
// only, which ReadInstanceSection has already turned away by the time it uses the result
// unchecked.
CPageObjList* ListOfKind(CSchPage* page, InstanceKind kind) {
  switch (kind) {
    case InstanceKind::kPart: return page->GetPartList();
    case InstanceKind::kPort: return page->GetPortList();
    case InstanceKind::kTitleBlock: return page->GetTitleBlockList();
    case InstanceKind::kViewpoint: return page->GetViewpointList();
    case InstanceKind::kMarker: return page->GetMarkerList();
    default: return nullptr;
  }
}

// The state of one block read: the file, the line buffer and the reports.
class CPageBlockReader {
 public:
  CPageBlockReader(CSchPage* page, CManagedFile* file) : m_page(page), m_file(file) {}

  int Run(bool partsAndPortsOnly);

 private:
  void Report(int code, const std::string& text, const CSchPoint* at = nullptr);
  // The section readers fetch the first line after their heading with this. From then on each
  // record's Read returns the line that follows the record, so no line is read twice.
  char* NextLine() { return m_file->ReadLine(m_line, kLineSize); }
  char* NextRawLine() { return m_file->ReadLine(m_line, kLineSize, nullptr, true); }
  // The section readers share one contract: they return the first line that is not theirs, or null
  // at the end of the file or after an error. Since null is ambiguous, the caller must look at
  // err.
  char* ReadInstanceSection(const char* keyword, const char* second, int* err, CPtrDList* changed);
  char* ReadConnSection(int* err);
  char* ReadJunctionSection(int* err);
  char* ReadTextSection(int* err);
  char* ReadGraphicsSection(int* err);

  // Neither the page nor the file belongs to the reader; it is made on the stack for one read and
  // deletes neither.
  CSchPage* m_page;
  CManagedFile* m_file;
  // One buffer serves the whole block. A record's Read overwrites it, so anything needed from the
  // current line, such as its first letter, has to be taken before that call.
  char m_line[kLineSize] = "";
};

// Does nothing when no reporter is set, so the return codes must carry the error by themselves.
// The point is passed twice, as both corners of an area of no extent; without one, 0,0 is given.
void CPageBlockReader::Report(int code, const std::string& text, const CSchPoint* at) {
  CDiagReporter* reporter = CSymbolInstance::GetReporter();
  if (!reporter) return;
  std::string design;
  if (CSchematic* s = m_page->GetSchematic()) design = s->GetPathName().GetFullPath().c_str();
  const double x = at ? at->x : 0;
  const double y = at ? at->y : 0;
  reporter->Report(static_cast<UINT>(code), CodeText(code, text).c_str(), design.c_str(), m_page->GetPageNumber(),
                   x, y, x, y, nullptr, 0, nullptr);
}


// Reads part, block or port records until a line starts with neither keyword. The class of each
// object follows from its symbol's type and not from the section, which is how title blocks,
// viewpoints and markers come out of "@parts". Missing symbols and changed types let the reading
// go on; any other error ends it.
char* CPageBlockReader::ReadInstanceSection(const char* keyword, const char* second, int* err, CPtrDList* changed) {
  *err = 0;
  // Kept apart from err so that one missing symbol does not stop the section: the rest is still
  // read and each missing name is reported.
  bool symbolMissing = false;
  CSchematic* design = m_page->GetSchematic();
  char* line = NextLine();
  while (line && (StartsNoCase(line, keyword) || (second && StartsNoCase(line, second)))) {
    if (second && StartsNoCase(line, second)) {
      int blockErr = 0;
      char* next = nullptr;
      CBlockInstance* block = CBlockInstance::ReadRecord(m_page, m_file, line, kLineSize, &blockErr, &next);
      if (!block || blockErr) {
        // ReadRecord may hand back an object along with an error. It is not on the page yet, so it
        // is deleted here; deleting null is harmless.
        delete block;
        *err = blockErr ? blockErr : kErrBadPart;
        return nullptr;
      }
      block->AddToPageList(m_page);
      m_page->SetCurrentLevel(block);
      line = next;
      continue;
    }
    unsigned long id = 0;
    char name[101] = "";
    char orientation[101] = "";
    int x = 0;
    int y = 0;
    // The keyword is skipped and not counted, so a whole record gives 5. For example "part 12 RES
    // 300 200 h" sets id 12, name RES, position 300,200 and orientation h. The widths of 100 leave
    // one byte of each 101-byte array for the closing null.
    if (std::sscanf(line, "%*s %lu %100s %d %d %100s", &id, name, &x, &y, orientation) < 5) {
      *err = kErrBadPart;
      Report(kErrBadPart, line);
      return nullptr;
    }
    const CSchPoint at(x, y);
    CSymbol* symbol = design ? design->FindSymbol(name) : nullptr;
    // A marker may come from the program's own libraries.
    if (!symbol) symbol = GlobalMarkerSymbol(design, name);
    if (!symbol) {
      Report(kErrSymbolMissing, Printed(" %s ", name), &at);
      symbolMissing = true;
      // The instance is built with the placeholder symbol but keeps the name from the record, so
      // the name of the missing symbol is not lost.
      symbol = design ? design->FindSymbol(kPlaceholderSymbol) : nullptr;
      if (!symbol) {
        Report(kErrNoUnknownSymbol, "unable to find symbol representing unknown symbols");
        *err = kErrNoUnknownSymbol;
        return nullptr;
      }
    }
    // With the placeholder in hand, it is the placeholder's own type that decides the class and
    // the list, not the type the missing symbol had.
    const InstanceKind kind = KindOfType(symbol->GetType());
    CSchObject* instance = nullptr;
    switch (kind) {
      case InstanceKind::kPart:
        instance = new CPartInstance(name, symbol, orientation, x, y, id, m_page);
        break;
      case InstanceKind::kTitleBlock:
        instance = new CAnnotationInstance(name, symbol, orientation, x, y, id);
        break;
      case InstanceKind::kViewpoint:
        instance = new CViewpoint(name, symbol, orientation, x, y, id);
        break;
      case InstanceKind::kMarker:
        instance = new CMarker(name, symbol, orientation, x, y, id);
        break;
      case InstanceKind::kPort:
        instance = new CPortInstance(name, symbol, orientation, x, y, id, m_page);
        break;
      default:
        break;
    }
    // Reached when the type letter belongs to no kind. It must come before the record's remaining
    // lines are read, as there is no object to read them and the report still needs the line.
    if (!instance) {
      *err = kErrBadPart;
      Report(kErrBadPart, line);
      return nullptr;
    }
    int readErr = 0;
    // Continues with the lines that belong to this instance and returns the one after them. The
    // header line in the buffer is gone after this call; id, name and position were copied out
    // above.
    line = instance->Read(m_file, m_line, kLineSize, &readErr);
    if (readErr) {
      delete instance;
      *err = readErr;
      return nullptr;
    }
    // A title block stored with id 0 gets a fresh id before it is listed. Other kinds keep the id
    // they were read with, since junction ends refer to them by it.
    if (kind == InstanceKind::kTitleBlock && id == 0) instance->SetId(m_page->NextObjectId(), nullptr);
    ListOfKind(m_page, kind)->AddTail(instance);
    m_page->SetCurrentLevel(instance);

    const bool portSection = std::strcmp(keyword, "port") == 0;
    // True when a port symbol turns up under "@parts" or a symbol of another kind under "@ports",
    // that is, when the library symbol has changed its type since the page was written. A title
    // block under "@parts" is no port and gives false on both sides, so it passes.
    if ((kind == InstanceKind::kPort) != portSection) {
      const CPtrDList* attributes = instance->GetAttributes();
      // The name shown is the one the object had in its old role: the label for a former port, the
      // reference designator for a former part.
      const char* named = GetAttrValueById(const_cast<CPtrDList*>(attributes),
                                           portSection ? CAttribute::WK_LABEL : CAttribute::WK_REFDES);
      char message[512] = "";
      char format[256] = "";
      LoadString(nullptr, portSection ? kMsgPortBecamePart : kMsgPartBecamePort, format, sizeof format);
      std::snprintf(message, sizeof message, format, name, named ? named : "");
      Report(kErrTypeChanged, message, &at);
      // The object now sits in another list than the file says, so the page would be written
      // differently and counts as modified.
      m_page->SetModified(0);
      // Collected for ResolveJunctions, which reconnects these instances if the pass drops a
      // junction. The page's own list holds the object as well.
      if (changed) changed->AddTail(instance);
      if (!*err) *err = kErrTypeChanged;
    }
  }
  // Set after the loop, so it replaces a type-change code. In a full page read both lead to the
  // same result, kErrSymbolsMissing.
  if (symbolMissing) *err = kErrSymbolMissing;
  return line;
}

// Reads wires and buses, told apart by the first letter, "w" or "b". They may come in any mixture,
// and the first other line ends the section.
char* CPageBlockReader::ReadConnSection(int* err) {
  *err = 0;
  char* line = NextLine();
  while (line && (line[0] == 'w' || line[0] == 'b')) {
    // Remembered here because Read reuses the line buffer, and the letter is needed again
    // afterwards to choose the list.
    const bool wire = line[0] == 'w';
    CNetObject* net = nullptr;
    if (wire)
      net = new CWireSeg;
    else
      net = new CBusSeg;
    int readErr = 0;
    char* next = net->Read(m_file, m_line, kLineSize, &readErr);
    if (readErr) {
      delete net;
      *err = readErr;
      return nullptr;
    }
    // A net just read is new to the page, so it is listed without the search
    // for an earlier entry that placing a wire makes (a search over every
    // wire read so far).
    if (wire)
      m_page->AddWire(net);
    else
      m_page->AddBus(net);
    m_page->SetCurrentLevel(net);
    line = next;
  }
  return line;
}

// Reads the junctions without tying them to anything. Their ends may name objects from sections
// that come later in the block, so that work waits for ResolveJunctions at the end of Run.
char* CPageBlockReader::ReadJunctionSection(int* err) {
  *err = 0;
  char* line = NextLine();
  while (line && line[0] == 'j') {
    CJunction* j = new CJunction;
    int readErr = 0;
    char* next = j->Read(m_file, m_line, kLineSize, &readErr);
    if (readErr) {
      delete j;
      *err = readErr;
      return nullptr;
    }
    m_page->GetJunctionList()->AddTail(j);
    m_page->SetCurrentLevel(j);
    line = next;
  }
  return line;
}

// Unlike the other sections, this one is not ended by an unfamiliar first letter: any line up to
// the next "@" or "*" is taken as the start of a graphic record.
char* CPageBlockReader::ReadGraphicsSection(int* err) {
  *err = 0;
  char* line = NextLine();
  while (line && line[0] != '@' && line[0] != '*') {
    CPlacedGraphic* graphic = new CPlacedGraphic;
    int readErr = 0;
    char* next = graphic->Read(m_file, m_line, kLineSize, &readErr);
    if (readErr) {
      delete graphic;
      *err = readErr;
      return nullptr;
    }
    if (graphic->HasItem()) {
      m_page->GetGraphicList()->AddTail(graphic);
      m_page->SetCurrentLevel(graphic);
    } else {
      delete graphic;  // a kind letter the page does not know: skipped
    }
    line = next;
  }
  return line;
}

char* CPageBlockReader::ReadTextSection(int* err) {
  *err = 0;
  char* line = NextLine();
  while (line && line[0] == 's') {
    // A free text of the older layout becomes a placed graphic of its own,
    // written back as a text record of the graphics.
    const int none[4] = {0, 0, 0, 0};
    CTextBoxItem text(std::string(), none, DE_TEXT1);
    int readErr = 0;
    char* next = text.ReadLegacy(m_file, m_line, kLineSize, &readErr);
    if (readErr) {
      *err = readErr;
      return nullptr;
    }
    CPlacedGraphic* graphic = new CPlacedGraphic(&text);
    // The id comes from the page here and not from the record, so the text can be found by id like
    // other objects.
    graphic->SetId(m_page->NextObjectId(), nullptr);
    m_page->GetGraphicList()->AddTail(graphic);
    m_page->SetCurrentLevel(graphic);
    line = next;
  }
  return line;
}

// Reads the header, then hands each section to its reader until a line with "*" or the end of the
// file. Missing symbols and changed types are remembered and reading goes on, while other section
// errors clear the page and return at once. With partsAndPortsOnly the header values, the
// remaining sections and the junction pass are left out.
int CPageBlockReader::Run(bool partsAndPortsOnly) {
  m_page->SetFlags(PAGE_READING);
  const int pageNumber = m_page->GetPageNumber();
  char* line = NextLine();
  if (!StartsNoCase(line, "*page")) {
    Report(kErrInvalidFormat, Printed("looking for \"*page\", str = %s\n", line ? line : ""));
    m_page->SetFlags(PAGE_HAS_ERRORS);
    return kErrInvalidFormat;
  }
  if (!partsAndPortsOnly) {
    int number = 0;
    int reserved = 0;
    int width = 0;
    int height = 0;
    char word[101] = "";
    // For example "*page 2 0 1100 850 iB" gives width 1100, height 850, unit "i" and size letter
    // "B". Fewer than five values is a format error.
    if (std::sscanf(line, "%*s %d %d %d %d %100s", &number, &reserved, &width, &height, word) < 5) {
      Report(kErrInvalidFormat, Printed(" reading page %d, line: %s\n", pageNumber, line));
      m_page->SetFlags(PAGE_HAS_ERRORS);
      return kErrInvalidFormat;
    }
    // Kept although the reader makes no use of it, because WriteBlock puts the same number back
    // into the header.
    m_page->SetHeaderWord(reserved);
    int status = 0;
    // Any unit other than "m" is taken as "i". If the last word has just one letter, word[1] is
    // its closing null and ValidateSizeLetter gets 0.
    m_page->SetStoredSize(width, height, word[0] == 'm' ? 'm' : 'i',
                          CSchPage::ValidateSizeLetter(word[0] ? word[1] : 0, &status));
  }
  line = NextRawLine();

  int result = 0;
  bool partsRead = false;
  bool portsRead = false;
  CPtrDList changed;
  while (line && line[0] != '*') {
    // The sections may come in either order, so the short read can stop only once both have been
    // seen. If one is absent it runs to the end of the block.
    if (partsAndPortsOnly && partsRead && portsRead) break;
    int err = 0;
    std::string section;
    if (StartsNoCase(line, "@parts")) {
      section = "@parts";
      partsRead = true;
      line = ReadInstanceSection("part", "block", &err, &changed);
    } else if (StartsNoCase(line, "@ports")) {
      section = "@ports";
      portsRead = true;
      line = ReadInstanceSection("port", nullptr, &err, &changed);
    } else if (partsAndPortsOnly) {
      // Steps over a line of a section that is not wanted. Lines of such sections pass through
      // here one at a time until the next "@parts" or "@ports".
      line = NextRawLine();
      continue;
    } else if (StartsNoCase(line, "@conn")) {
      section = "@conn";
      line = ReadConnSection(&err);
    } else if (StartsNoCase(line, "@junction")) {
      section = "@junction";
      line = ReadJunctionSection(&err);
    } else if (StartsNoCase(line, "@attributes")) {
      section = "@attributes";
      line = NextLine();
      // A section without records is allowed: the line is then already the next heading and goes
      // round the loop unchanged.
      if (line && line[0] == 'a') {
        CPtrDList* attributes = m_page->GetAttributes();
        line = ReadAttributeRecords(attributes, m_file, m_line, kLineSize, &err, 0);
      }
    } else if (StartsNoCase(line, "@graphics")) {
      section = "@graphics";
      line = ReadGraphicsSection(&err);
    } else if (StartsNoCase(line, "@text")) {
      section = "@text";
      line = ReadTextSection(&err);
    } else {
      Report(kErrInvalidFormat, Printed("reading page %d, unknown subsection keyword,  line : %s\n", pageNumber, line));
      m_page->Clear();
      m_page->SetFlags(PAGE_HAS_ERRORS);
      return kErrInvalidFormat;
    }
    // Reading the instances alone, a symbol that changed its kind is not
    // fixed up: the instances read are not the page's, so it is a section
    // error like any other.
    if (err == kErrSymbolMissing || (err == kErrTypeChanged && !partsAndPortsOnly)) {
      // The section was read to its end, so line already holds the next heading and the loop
      // simply goes on.
      result = kErrSymbolsMissing;
      continue;
    }
    if (err) {
      Report(err, Printed("reading page %d, %s subsection,  line : %s\n", partsAndPortsOnly ? 0 : pageNumber,
                          section.c_str(), m_line));
      m_page->Clear();
      m_page->SetFlags(PAGE_HAS_ERRORS);
      return err;
    }
  }
  std::uint32_t flags = result ? std::uint32_t(PAGE_HAS_ERRORS) : 0u;
  if (!partsAndPortsOnly) {
    // Has to wait until the last section is read, since junction ends refer to parts, ports, wires
    // and buses by id.
    const int resolved = m_page->ResolveJunctions(&changed);
    if (resolved) {
      flags |= PAGE_HAS_ERRORS;
      // A missing symbol keeps precedence: if the page has both troubles, the caller gets
      // kErrSymbolsMissing and the dropped junctions show in the reports and the flag.
      if (!result) result = resolved;
    }
    m_page->SetFlags(flags);
    // Needs the markers and their attributes, so it follows the reading; a later change of a
    // marker's colour attribute needs another call.
    m_page->ApplyMarkerColours();
  } else {
    m_page->SetFlags(flags);
  }
  return result;
}

// OpenBlock answers nonzero on failure. A block of length 0 counts as no block, so a page that was
// not stored yet gives kErrNoBlock and no format error.
int CSchPage::ReadBlock() {
  CManagedFile* stream = nullptr;
  long length = 0;
  if (!m_pageLoc || m_pageLoc->OpenBlock(&length, &stream) || !stream || length == 0) return kErrNoBlock;
  return ReadBlockFrom(stream);
}

namespace {

// Reading a page is no edit of its design: the objects the reader puts on
// the page (a bus enters through the page's add operation) must not mark
// the design changed, nor its simulation results out of date.
class CDesignStateKeeper {
 public:
  // Takes the state of the design and of its top design, as a change in a lower design can reach
  // the top. With no design there is nothing to keep and both pointers stay null.
  explicit CDesignStateKeeper(CSchematic* design) : m_design(design), m_top(design ? design->Top() : nullptr) {
    if (!m_design) return;
    m_design->GetModState(&m_state);
    m_top->GetModState(&m_topState);
    m_simState = m_top->simState;
  }
  // Runs on whichever way the read returns, after its result is known. Changes made to the
  // modified state during the read, such as the SetModified for a changed symbol type, are
  // therefore undone at design level.
  ~CDesignStateKeeper() {
    if (!m_design) return;
    m_top->SetModState(m_topState);
    m_design->SetModState(m_state);
    m_top->simState = m_simState;
  }
  // A copy would put the saved state back a second time, perhaps over changes made in between.
  CDesignStateKeeper(const CDesignStateKeeper&) = delete;
  CDesignStateKeeper& operator=(const CDesignStateKeeper&) = delete;

 private:
  CSchematic* m_design;
  CSchematic* m_top;
  CDesignModState m_state;
  CDesignModState m_topState;
  std::int32_t m_simState = 0;
};

}  // namespace

int CSchPage::ReadBlockFrom(CManagedFile* file) {
  if (!file) return kErrNoBlock;
  // Must be made before the reader runs, as it saves the state on construction and restores it
  // when this method returns.
  CDesignStateKeeper keep(m_schematic);
  CPageBlockReader reader(this, file);
  const int result = reader.Run(false);
  // Two codes leave a usable page: symbols replaced by the placeholder, and junctions dropped. Any
  // other code means the block was not taken in, and it is stored so that WriteBlock refuses to
  // replace the good block on disk. A later successful read sets it back to 0.
  const bool emptied = result && result != kErrSymbolsMissing && result != kErrJunctionDropped;
  m_blockReadError = emptied ? result : 0;
  return result;
}

int CSchPage::ReadPartsAndPortsFrom(CManagedFile* file) {
  if (!file) return kErrNoBlock;
  CDesignStateKeeper keep(m_schematic);
  CPageBlockReader reader(this, file);
  // A section error empties the page and its code is answered, so that the
  // caller never mistakes the empty page for the page's instances.
  return reader.Run(true);
}

int CSchPage::ReadPartsAndPorts() {
  CManagedFile* stream = nullptr;
  long length = 0;
  if (!m_pageLoc || m_pageLoc->OpenBlock(&length, &stream) || !stream || length == 0) return kErrNoBlock;
  return ReadPartsAndPortsFrom(stream);
}

// Makes an object that is on no page and has no id; the caller owns it. Null is returned for a
// null symbol or a type letter of no kind.
CSchObject* CSchPage::CreateInstance(const char* name, CSymbol* symbol, CSchematic* schematic) {
  if (!symbol) return nullptr;
  switch (KindOfType(symbol->GetType())) {
    case InstanceKind::kPart: {
      // A part comes with its package: type, first gate, pin numbers and
      // a designator, as a part placed from the library does.
      auto* part = new CPartInstance(name, symbol);
      // Without a schematic there are no libraries to search, so the part comes back with no
      // package assigned.
      if (schematic) {
        CPackageLibraryList libraries;
        CollectPackageLibraries(schematic, &libraries);
        part->AssignPackage(&libraries);
      }
      return part;
    }
    case InstanceKind::kTitleBlock:
      return new CAnnotationInstance(name, symbol);
    case InstanceKind::kPort:
      return new CPortInstance(name, symbol);
    case InstanceKind::kViewpoint:
      return new CViewpoint(name, symbol);
    case InstanceKind::kMarker:
      return new CMarker(name, symbol);
    default:
      return nullptr;
  }
}

CSchObject* CSchPage::NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation,
                                         int mirror, const CSchPoint& position) {
  // The cast relies on CreateInstance making nothing but classes derived from CSymbolInstance; a
  // class added there must keep to that. Null stays null through the cast, so the test below still
  // works.
  auto* instance = static_cast<CSymbolInstance*>(CreateInstance(name, symbol, m_schematic));
  if (!instance) return nullptr;
  instance->SetId(id, nullptr);
  instance->SetPlacement(position, rotation, mirror);
  // The classes that keep placed geometry of their own (the pins of a
  // part) bring it to the new place.
  const int none[2] = {0, 0};
  // A move by 0,0 changes no position. It must come after SetPlacement, since it is what carries
  // the new position, rotation and mirror over to that geometry.
  instance->Move(none);
  return instance;
}

// ---------------------------------------------------------------- junctions

namespace {

// The page's objects by id for the junction ends: the first object of an id
// in list order wins, as a walk of the lists would find it. Made once per
// pass, so that tying every junction stays linear in the page's size.
class CEndObjects {
 public:
  // Parts, viewpoints and markers share one map because a pin end may lie on any of them. Ports,
  // buses and wires have their own, so an id found in two of these groups is still looked up in
  // the right one.
  explicit CEndObjects(CSchPage* page) {
    for (CPageObjList* list : {page->GetPartList(), page->GetViewpointList(), page->GetMarkerList()}) Enter(&m_pinned, list);
    Enter(&m_ports, page->GetPortList());
    Enter(&m_buses, page->GetBusList());
    Enter(&m_wires, page->GetWireList());
  }
  // The letter of the end selects the map. An unknown letter or an id not on the page gives null,
  // and ResolveJunctions then drops the junction.
  CSchObject* Find(const CJunctionEnd& end) const {
    switch (end.kind) {
      case 'P': case 'p': case 'i':
        return Lookup(m_pinned, end.id);
      case 'S': case 's':
        return Lookup(m_ports, end.id);
      case 'b':
        return Lookup(m_buses, end.id);
      case 'w':
        return Lookup(m_wires, end.id);
      default:
        return nullptr;
    }
  }

 private:
  using Map = std::unordered_map<unsigned long, CSchObject*>;
  static void Enter(Map* map, CPageObjList* list) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      // emplace leaves an existing entry alone, which is what makes the first object of an id win.
      // Assigning with [] would let the last one win.
      map->emplace(o->GetId(), o);
    }
  }
  static CSchObject* Lookup(const Map& map, unsigned long id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
  }
  Map m_pinned;
  Map m_ports;
  Map m_buses;
  Map m_wires;
};

}  // namespace

// Ties each junction read to the objects its two ends name and turns pin and signal names into
// indexes. A junction with an end that cannot be tied is reported, detached and deleted. If any
// was dropped, the affected parts are reconnected afterwards. Returns 0 or kErrJunctionDropped;
// reconnect may be null.
int CSchPage::ResolveJunctions(CPtrDList* reconnect) {
  CPtrDList ownReconnect;
  if (!reconnect) reconnect = &ownReconnect;
  CPtrDList recheck;
  int result = 0;
  const std::string design = m_schematic ? m_schematic->GetPathName().GetFullPath().c_str() : std::string();
  auto report = [&](int code, const std::string& text, const CSchPoint& at) {
    if (CDiagReporter* reporter = CSymbolInstance::GetReporter())
      reporter->Report(static_cast<UINT>(code), CodeText(code, text).c_str(), design.c_str(), GetPageNumber(), at.x,
                       at.y, at.x, at.y, nullptr, 0, nullptr);
  };

  // Holds plain pointers, so objects must not be deleted while the loop runs. The loop deletes
  // junctions only, and these are not in the maps.
  const CEndObjects objects(this);
  CPtrDListNode* node = m_junctions.GetHead();
  while (node) {
    // Taken now because the node may be removed from the list below.
    CPtrDListNode* following = node->next;
    CJunction* j = static_cast<CJunction*>(node->data);
    const CSchPoint at = *j->GetPosition();
    bool failed = false;
    bool pinReported = false;
    // A failure at the first end leaves the second one untied. Work already done on the first end
    // is undone in the clean-up.
    for (int e = 0; e < 2 && !failed; ++e) {
      CJunctionEnd& end = j->End(e);
      CSchObject* object = objects.Find(end);
      end.object = object;
      if (!object) {
        failed = true;
        break;
      }
      switch (end.kind) {
        case 'P': case 'p': case 'i': {
          CPartBase* part = dynamic_cast<CPartBase*>(object);
          const char* pinName = end.Count() > 0 && end.At(0) ? end.At(0)->pinName : nullptr;
          // Enters the junction at the pin with the stored name and returns the pin's index. This
          // happens before the checks below, so a junction that then fails them is already on the
          // part's list and has to be taken off again.
          const int pin = part ? part->AddJunctionForPin(j, pinName) : -1;
          int atIndex = -1;
          int problem = 0;
          // A negative index means there is no such pin. Otherwise the pin must lie where the
          // junction is: no pin at that point means it moved, and another index there means it was
          // renamed. If the name gives pin 2 but the point gives pin 3, kErrPinRenamed is
          // reported. Ends of kind "i" are excused from both position checks.
          if (pin < 0)
            problem = kErrPinMissing;
          else if (!part->FindPinAt(at, &atIndex) && end.kind != 'i')
            problem = kErrPinMoved;
          else if (end.kind != 'i' && atIndex != pin)
            problem = kErrPinRenamed;
          if (problem) {
            report(problem, Printed("pin %s on symbol %s", pinName ? pinName : "", part ? part->GetSymbolName() : ""),
                   at);
            pinReported = true;
            // A part may lose several junctions; the test keeps it in the list once, so it is
            // reconnected and reported once.
            if (!PtrListHolds(reconnect, object)) reconnect->AddTail(object);
            failed = true;
            break;
          }
          if (end.kind == 'P') {
            for (int k = 0; k < end.Count(); ++k) {
              PinSignal* pair = end.At(k);
              if (!pair) continue;
              // For a pin name beginning with "*" the signals go by their order, so the third pair
              // gets signal 2. Otherwise the signal's place within the pin's name counts.
              const int signal = pinName && pinName[0] == '*'
                                     ? k
                                     : FindSignalInName(pinName, pair->signalName ? pair->signalName : "");
              pair->pin = pin;
              pair->signal = signal;
            }
          } else {
            // Ends of kind "p" and "i" carry no signals: one pair with the pin and signal -1
            // replaces what was read.
            end.ResetEntries();
            end.Append(pin, -1);
          }
          break;
        }
        case 'S': case 's': {
          object->AddConnection(j);
          if (end.kind == 'S') {
            int found = 0;
            const char* label = object->GetPinName(-1, &found);
            for (int k = 0; k < end.Count(); ++k) {
              PinSignal* pair = end.At(k);
              if (!pair) continue;
              const int index = label ? FindSignalInName(label, pair->signalName ? pair->signalName : "") : -1;
              pair->pin = 0;
              // A signal the port's label does not hold falls back on its position among the
              // pairs. A port end therefore does not drop the junction, unlike a bus end.
              pair->signal = index >= 0 ? index : k;
            }
          } else {
            end.ResetEntries();
            end.Append(0, -1);
          }
          break;
        }
        case 'b': {
          CNetObject* bus = static_cast<CNetObject*>(object);
          const char* label = bus->GetLabel();
          for (int k = 0; k < end.Count() && !failed; ++k) {
            PinSignal* pair = end.At(k);
            // An end written without signal lines names no member.
            if (!pair || !pair->signalName) continue;
            // A signal must be a member of the bus label. A bus without a label has no members, so
            // an end that names a signal there fails and the junction goes.
            const int index = label ? FindSignalInName(label, pair->signalName) : -1;
            if (index < 0) failed = true;
            pair->pin = -1;
            pair->signal = index;
          }
          // With both ends on one bus the junction is entered for the first end only; a second
          // entry would remain after a single removal. The wire case below has the same test.
          if (!failed && !(e == 1 && j->End(0).object == object)) object->AddConnection(j);
          break;
        }
        case 'w':
          if (!(e == 1 && j->End(0).object == object)) object->AddConnection(j);
          end.ResetEntries();
          end.Append(-1, -1);
          break;
        default:
          failed = true;
          break;
      }
    }
    // Undoes what the ends have done so far. The junction has to leave the page's list, the
    // connection lists and the parts' junction lists before it is deleted, or those would hold a
    // dangling pointer.
    if (failed) {
      // A pin problem was already reported with its own code, so the general report is left out
      // for it.
      if (!pinReported) report(kErrJunctionDropped, std::string(), at);
      CPtrDListCursor cursor{node};
      m_junctions.RemoveAt(cursor);
      for (int e = 0; e < 2; ++e) {
        CSchObject* object = j->End(e).object;
        if (!object) continue;
        if (CPtrDList* connections = object->GetConnectionList()) PtrListRemove(connections, j);
        if (CPartBase* part = dynamic_cast<CPartBase*>(object))
          if (part->GetJunctions()) PtrListRemove(&part->GetJunctions()->list, j);
        // Wires and buses that lost this junction are noted once each, so that the dots of their
        // other junctions can be worked out anew.
        if (j->End(e).kind == 'w' || j->End(e).kind == 'b')
          if (!PtrListHolds(&recheck, object)) recheck.AddTail(object);
      }
      delete j;
      result = kErrJunctionDropped;
    }
    node = following;
  }

  // Runs after the loop, since reconnecting can change the lists the loop walks. If no junction
  // was dropped, the instances with a changed type stay as they are.
  if (result) {
    for (CPtrDListNode* n = reconnect->GetHead(); n; n = n->next) {
      CSchObject* object = static_cast<CSchObject*>(n->data);
      // The old connections go first, so that Reconnect starts afresh from what lies at the
      // object's place.
      object->Disconnect(this, 0);
      object->Reconnect(this);
      // The report names the object by its reference designator, or by its label when it has none,
      // as a port does.
      const char* name = GetAttrValueById(object->GetAttributes(), CAttribute::WK_REFDES);
      if (!name) name = GetAttrValueById(object->GetAttributes(), CAttribute::WK_LABEL);
      report(kErrReconnecting, name ? name : "", *object->GetPosition());
    }
    for (CPtrDListNode* n = recheck.GetHead(); n; n = n->next) {
      CSchObject* net = static_cast<CSchObject*>(n->data);
      CPtrDList* connections = net->GetConnectionList();
      for (CPtrDListNode* c = connections ? connections->GetHead() : nullptr; c; c = c->next)
        static_cast<CJunction*>(c->data)->UpdateDot();
    }
  }
  // Comes last, when the list holds just the junctions that stay on the page.
  for (CPtrDListNode* n = m_junctions.GetHead(); n; n = n->next) static_cast<CJunction*>(n->data)->UpdateDot();
  return result;
}

// ------------------------------------------------------------ marker colours

int CMarkerColourTable::Enter(const char* value, bool* overflow) {
  // Cleared on entry, so the caller learns about this call alone. A bad value also yields the
  // first colour but is no overflow, and it takes no entry in the table.
  if (overflow) *overflow = false;
  if (!value) return FirstColour();
  std::string key;
  int colour = 0;
  int red = 0, green = 0, blue = 0;
  // Three numbers are packed with red lowest: "255 128 0" gives 255 + 128 * 256 + 0 = 33023. The
  // key is printed again from the numbers, so extra blanks or leading zeros in the value do not
  // make a second entry.
  if (std::sscanf(value, "%d %d %d", &red, &green, &blue) == 3) {
    if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) return FirstColour();
    key = Printed("%d %d %d", red, green, blue);
    colour = red + green * 256 + blue * 65536;
  } else {
    // Only names here: number forms other than "r g b" are no colour, and
    // no name holds a blank (ParseColor would read three words as numbers).
    if (std::strpbrk(value, "/0123456789 \t")) return FirstColour();
    // ParseColor answers an unknown name with DARKGREEN's colour.
    const COLORREF named = ParseColor(value);
    if (named == ParseColor("") && strcasecmp(value, "DARKGREEN") != 0) return FirstColour();
    key = value;
    // Names are stored in capitals, so "red" and "Red" share one entry.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    colour = static_cast<int>(GetRValue(named) + GetGValue(named) * 256 + GetBValue(named) * 65536);
  }
  // Searched before the limit is tested: a colour already entered is still found when the table is
  // full.
  for (const Entry& e : m_entries)
    if (e.text == key) return e.colour;
  if (Count() >= kMaxEntries) {
    if (overflow) *overflow = true;
    return FirstColour();
  }
  m_entries.push_back({key, colour});
  return colour;
}

// Builds a new table at each call, so when there are more colours than it can hold, those of the
// first markers in the list win. Later ones get the first colour, with one warning for the page
// however many are affected. Markers without a colour attribute are left as they are.
void CSchPage::ApplyMarkerColours() {
  CMarkerColourTable table;
  bool warned = false;
  for (CPtrDListNode* n = m_markers.GetHead(); n; n = n->next) {
    CSchObject* marker = static_cast<CSchObject*>(n->data);
    const char* value = GetAttrValueById(marker->GetAttributes(), CAttribute::WK_COLOR);
    if (!value) continue;
    bool overflow = false;
    const int colour = table.Enter(value, &overflow);
    if (overflow && !warned) {
      warned = true;
      if (CDiagReporter* reporter = CSymbolInstance::GetReporter())
        reporter->Report(0, "Too many colors defined.", nullptr, GetPageNumber(), 0, 0, 0, 0, nullptr, 1, nullptr);
    }
    if (CMarker* m = dynamic_cast<CMarker*>(marker)) m->SetColour(colour, nullptr);
  }
}

// ------------------------------------------------------------------ writing

namespace {

// Looks at the name of the symbol and not of the instance, because an instance with a missing
// symbol still carries its original name.
bool UsesPlaceholder(CPageObjList* list) {
  CPtrDListNode* cursor = nullptr;
  for (CSchObject* o = list->FirstVisible(&cursor); o; o = list->NextVisible(&cursor)) {
    CSymbol* symbol = o->GetSymbol();
    if (symbol && strcasecmp(symbol->GetName(), kPlaceholderSymbol) == 0) return true;
  }
  return false;
}

// Writes the visible objects in list order and stops at the first error. nets may be true for
// lists of wires or buses only, because of the cast below.
int WriteList(CPageObjList* list, CManagedFile* file, CSchPage* page, bool nets) {
  CPtrDListNode* cursor = nullptr;
  for (CSchObject* o = list->FirstVisible(&cursor); o; o = list->NextVisible(&cursor)) {
    if (nets) {
      CNetObject* net = static_cast<CNetObject*>(o);
      if (!net->GetSegments()->GetHead()) {
        if (CDiagReporter* reporter = CSymbolInstance::GetReporter())
          reporter->ReportId(kErrNoSegments, 0, nullptr, nullptr, page->GetPageNumber(), 0, 0, 0, 0, nullptr, 0,
                             nullptr);
        // A net without segments has no geometry to store. It is reported and left out, and the
        // rest of the list is still written.
        continue;
      }
    }
    if (int err = o->Write(file)) return err;
  }
  return 0;
}

}  // namespace

// Writes the header and the sections in a fixed order, although the reader takes them in any. Once
// a write fails, the steps after it are skipped and that first error is returned.
int CSchPage::WriteBlock(CManagedFile* file, long* bytes) {
  if (!file) return kErrNoBlock;
  // A page emptied by a read error would overwrite its block with nothing.
  if (m_blockReadError) return m_blockReadError;
  // The lists are searched only on a page flagged at reading. Writing is refused while a
  // placeholder is in use, as the page does not have its real symbols.
  if (m_flags & PAGE_HAS_ERRORS) {
    for (CPageObjList* list : {&m_parts, &m_ports, &m_viewpoints, &m_markers})
      if (UsesPlaceholder(list)) return kErrUnknownSymbols;
  }
  // The byte count needs a stream that can tell its position (read and
  // write); a write-only stream may be given when no count is wanted.
  CSchematic::ResetOptParamPass();
  long start = 0;
  if (bytes)
    if (int err = file->Tell(&start)) return err;
  // The header has to suit the reader's sscanf: unit and size letter are printed without a blank
  // between them, so they come back as one word.
  const char unit = m_units == 'm' ? 'm' : 'i';
  int err = file->Printf("*page %d %d %d %d %c%c%s", GetPageNumber(), m_headerWord, m_userWidth, m_userHeight, unit,
                         m_sizeLetter, "\n");
  if (!err) err = file->Printf("@ports%s", "\n");
  if (!err) err = WriteList(&m_ports, file, this, false);
  if (!err) err = file->Printf("@parts%s", "\n");
  // Title blocks, viewpoints and markers go under "@parts" too. They need no section of their own
  // because the reader tells them apart by symbol type.
  for (CPageObjList* list : {&m_parts, &m_titleBlocks, &m_viewpoints, &m_markers})
    if (!err) err = WriteList(list, file, this, false);
  if (!err) err = file->Printf("@conn%s", "\n");
  if (!err) err = WriteList(&m_wires, file, this, true);
  if (!err) err = WriteList(&m_buses, file, this, true);
  if (!err) err = file->Printf("@junction%s", "\n");
  if (!err) err = WriteList(&m_junctions, file, this, false);
  if (!err) err = file->Printf("@attributes%s", "\n");
  if (!err && m_attributes) err = WriteAttributes(m_attributes, file, 0x08);
  if (!err) err = file->Printf("@graphics%s", "\n");
  if (!err) err = WriteList(&m_graphics, file, this, false);
  // Flushed before the position is taken, so that write errors show up here and not after the
  // length has been handed out.
  if (!err) err = file->Flush();
  if (err) return err;
  // Set on success only; the length is the difference of the two positions, so the block may start
  // anywhere in the file.
  if (bytes) {
    long end = 0;
    if (int tellErr = file->Tell(&end)) return tellErr;
    *bytes = end - start;
  }
  return 0;
}

// With a file, the block goes into it. Without one, the page is written to a temporary file of its
// own, which then becomes the page's block in the schematic.
int CSchPage::Write(CManagedFile* file, long* bytes) {
  // Done before the instance-view test, so a view of one occurrence, which writes no block, still
  // passes its records on to the schematic.
  if (!file) HandOverTargetRecords();
  if (IsInstanceView()) {
    // An assignment, not an added bit: the other flags are cleared. The method reports success
    // with a length of 0.
    m_flags = PAGE_READING;
    if (bytes) *bytes = 0;
    return 0;
  }
  if (file) return WriteBlock(file, bytes);
  if (!m_schematic || !m_pageLoc) return kErrNoBlock;
  CManagedFile* pageFile = nullptr;
  const std::string prefix = Printed("pg%d", GetPageNumber());
  if (int err = OpenTempFile("w+b", &pageFile, nullptr, nullptr, prefix.c_str(), nullptr)) return err;
  long length = 0;
  if (int err = WriteBlock(pageFile, &length)) {
    // The page file goes for good; the page's block stays where it was.
    const std::string path = static_cast<const char*>(pageFile->m_path.GetFullPath());
    // The path was copied into a string above because the file object that holds it is deleted
    // before the file can be removed.
    pageFile->Close();
    delete pageFile;
    PathDeleteFile(path.c_str());
    return err;
  }
  // Reached only when the whole block was written, so a failed write leaves the schematic pointing
  // at the old block. From here on the schematic has the file and it must not be deleted here.
  m_schematic->SetPageBlock(GetPageNumber(), pageFile, length, nullptr, 2);
  // Replaces the flags, so an error flag from reading is gone once the page is stored in its own
  // file.
  m_flags = PAGE_SPOOLED;
  pageFile->Suspend();
  return 0;
}
