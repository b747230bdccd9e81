// Hierarchical blocks: the private symbol, the record up to "*end blocksym",
// the slot answers of the block object, its outline and handles. The pins
// and the connection rules are in block_pins.cpp.
#include "schematic/objects/block_instance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/text_item.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_dialog_seam.h"

namespace {

constexpr int kOutlineElement = 10;  // SYMBOLS
constexpr int kRefDesElement = 9;
constexpr int kDefaultDisplay = 13;  // the table's own display code
constexpr int kErrNoSymbol = 2858;
constexpr int kErrBadBlock = 2870;
constexpr int kWarnDuplicatePin = 2903;
constexpr int kNoViews = 3240;
constexpr int kSecondButton = 501;  // a dialog ended with its second button
// Room the caller gives for a view name.
constexpr std::size_t kViewRoom = 100;
constexpr char kEndLine[] = "*end blocksym";
constexpr std::size_t kEndLength = 13;
constexpr std::size_t kTokenLimit = 100;

std::string EntryNameFor(unsigned long id) {
  char name[32];
  std::snprintf(name, sizeof name, "blocksym%lu", id);
  return name;
}

bool IsEndLine(const char* line) {
  if (!line || std::strlen(line) < kEndLength) return false;
  return lstrcmpi(std::string(line, kEndLength).c_str(), kEndLine) == 0;
}

// The blank-separated tokens of line, each cut to kTokenLimit characters.
std::vector<std::string> Tokens(const char* line) {
  std::vector<std::string> out;
  const char* p = line;
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
    out.emplace_back(start, std::min<std::size_t>(static_cast<std::size_t>(p - start), kTokenLimit));
  }
  return out;
}

bool ParseInt(const std::string& text, long min, long max, long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end || v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

// ---- construction ----

CBlockInstance::CBlockInstance() : CPartInstance("", nullptr) {
  m_symbol = new CSymbol("");
  m_symbol->SetEntryName(EntryNameFor(m_id).c_str());
  m_symbol->AddGraphic(new CBoxItem(0, 0, 40, 100, kOutlineElement));
  m_symbol->SetSize(40, 100);
  EnsureAttributes();

  CAttribute* refdes = new CAttribute(CAttribute::WK_REFDES, "HB?", kRefDesElement);
  refdes->SetAttrFlags(refdes->GetAttrFlags() | CAttribute::kFromSymbol);
  m_symbol->ReplaceAttribute(refdes, 0);
  AddFront(m_attributes, refdes);

  CAttribute* part = new CAttribute(CAttribute::WK_PART, "", 0);
  part->SetAttrFlags(part->GetAttrFlags() | CAttribute::kFromSymbol);
  m_symbol->ReplaceAttribute(part, 0);

  CAttribute* pkgref = new CAttribute(CAttribute::WK_PKGREF, "HB?", kDefaultDisplay);
  pkgref->SetAttrFlags(pkgref->GetAttrFlags() & ~CAttribute::kSharedMask);
  Append(m_attributes, pkgref);
  RecomputeBounds();
}

CBlockInstance::CBlockInstance(const char* name, const char* orientation, int x, int y, unsigned long id,
                               CSchPage* page)
    : CPartInstance("", nullptr, orientation, x, y, id, page) {
  SetSymbolName(name ? name : "");
  m_symbol = new CSymbol("");
  m_symbol->SetEntryName(EntryNameFor(id).c_str());
}

CBlockInstance::CBlockInstance(const CBlockInstance& other) : CPartInstance("", nullptr) {
  m_symbol = new CSymbol("");
  if (other.m_symbol) {
    m_symbol->AssignResolved(*other.m_symbol, 0);
    m_symbol->SetEntryName(other.m_symbol->GetEntryName());
  }
  RebuildPinTable();
}

CBlockInstance::~CBlockInstance() {
  // The own attributes first; the shared ones belong to the symbol, which
  // goes next.
  if (m_attributes) DeleteObjects(m_attributes);
  delete m_symbol;
  m_symbol = nullptr;
}

// Shared attributes of a copied instance list point at the other block's
// symbol; they are swapped for this block's own symbol attributes of the
// same name (or dropped when it has none), so that no block refers into
// another block's symbol.
void CBlockInstance::RepointSharedAttributes() {
  if (!m_attributes) return;
  std::vector<CAttribute*> shared;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if ((a->GetAttrFlags() & CAttribute::kSharedMask) && !a->IsPathAttribute()) shared.push_back(a);
  }
  for (CAttribute* a : shared) RemoveItem(m_attributes, a);
  if (m_symbol) m_symbol->AddMissingAttributes(m_attributes);
}

CGraphicItem* CBlockInstance::GetOutlineItem() { return m_symbol ? m_symbol->FindBodyBox(0) : nullptr; }

// ---- slots ----

const char* CBlockInstance::GetDescription(char* buf, int len) {
  if (!buf || len <= 0) return buf;
  const char* refdes = GetAttrValueById(m_attributes, CAttribute::WK_REFDES);
  const int room = len - 7 > 0 ? len - 7 : 0;
  std::snprintf(buf, static_cast<std::size_t>(len), "Block %.*s", room, refdes ? refdes : "");
  return buf;
}

void CBlockInstance::SetId(unsigned long id, CSchematic* design) {
  CPartInstance::SetId(id, design);
  const std::string entry = EntryNameFor(id);
  if (m_symbol) m_symbol->SetEntryName(entry.c_str());
  if (!m_symbolName || !*m_symbolName) SetSymbolName(entry.c_str());
}

CSchObject* CBlockInstance::Clone() {
  CBlockInstance* copy = new CBlockInstance(*this);
  copy->CopyInstanceFrom(this);
  copy->RepointSharedAttributes();
  return copy;
}

int CBlockInstance::GetShapeHandles(CSchPoint** points, int** codes) {
  CGraphicItem* box = MakeShapeItem();
  if (!box) return 0;
  const int n = box->GetHandles(points, codes);
  delete box;
  return n;
}

int CBlockInstance::HasShapeItem() { return 1; }

CGraphicItem* CBlockInstance::MakeShapeItem() {
  return new CBoxItem(m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom, kOutlineElement);
}

int CBlockInstance::SetShapeFromItem(CGraphicItem* item, int) {
  const CBoxItem* box = dynamic_cast<CBoxItem*>(item);
  if (!box) return 0;
  CBoxItem copy(box->GetCorner1().x, box->GetCorner1().y, box->GetCorner2().x, box->GetCorner2().y,
                kOutlineElement);
  ResizeTo(copy, m_page);
  return 1;
}

CSchObject* CBlockInstance::HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) {
  if ((m_flags & SCHOBJ_RETIRED) || !p) return nullptr;
  CSchRect b = m_bounds;
  b.Normalize();
  b.Inflate(tolerance);
  if (!CBox::Contains(b, *p)) return nullptr;
  if (hits) {
    SchHitRecord* record = new SchHitRecord;
    record->object = this;
    MakeHitRecord(record, p);
    hits->AddTail(record);
  }
  if (out) *out = 0;
  return this;
}

int CBlockInstance::HitDistance(const CSchPoint* p) { return BoundsDistance(p); }
int CBlockInstance::IsBlock() { return 1; }
int CBlockInstance::HasDefaultImplementation() { return 1; }
int CBlockInstance::RebindSymbol(CSchematic*, CSchPage*, int) { return 0; }

// ---- record ----

int CBlockInstance::Write(CManagedFile* stream) {
  if (!m_symbol) return kErrNoSymbol;
  if (int err = stream->Printf("block ")) return err;
  if (int err = WriteRecordBody(stream)) return err;
  if (int err = m_symbol->WriteText(stream, nullptr)) return err;
  return stream->Printf("*end blocksym%s", "\n");
}

char* CBlockInstance::ReadInstanceRecord(CSchPage* page, CManagedFile* file, char* line, int size, int* err) {
  int local = 0;
  if (!err) err = &local;
  *err = 0;
  char* next = CSymbolInstance::Read(file, line, size, err);
  if (!next && *err) return nullptr;

  int symbolErr = 0;
  if (next && m_symbol) next = m_symbol->ReadText(file, next, size, &symbolErr);
  if (IsEndLine(next)) {
    next = file->ReadLine(line, size);
  } else {
    *err = kErrBadBlock;
    ReportSymbolProblem(kErrBadBlock, page ? page->GetSchematic() : nullptr, page, 0);
  }
  if (!*err) *err = symbolErr;

  if (m_symbol) {
    // The symbol was still empty when the attribute lines were read; its
    // attributes (the shared REFDES among them) join the instance now.
    m_symbol->AddMissingAttributes(m_attributes);
    UpdatePinPositions();
    RecomputeBounds();
  }
  if (!FindAttrById(m_attributes, CAttribute::WK_PKGREF, 0)) {
    const char* refdes = GetAttrValueById(m_attributes, CAttribute::WK_REFDES);
    CAttribute* pkgref = new CAttribute(CAttribute::WK_PKGREF, refdes ? refdes : "", kDefaultDisplay);
    pkgref->SetAttrFlags(pkgref->GetAttrFlags() & ~CAttribute::kSharedMask);
    Append(EnsureAttributes(), pkgref);
  }
  return next;
}

CBlockInstance* CBlockInstance::ReadRecord(CSchPage* page, CManagedFile* file, char* line, int size, int* err,
                                           char** next) {
  int local = 0;
  if (!err) err = &local;
  *err = 0;
  *next = nullptr;
  if (!line) return nullptr;
  const std::vector<std::string> t = Tokens(line);
  long x = 0, y = 0;
  unsigned long id = 0;
  bool good = t.size() >= 6 && lstrcmpi(t[0].c_str(), "block") == 0;
  if (good) {
    char* end = nullptr;
    id = std::strtoul(t[1].c_str(), &end, 10);
    good = *end == '\0' && ParseInt(t[3], -kSchCoordinateLimit, kSchCoordinateLimit, &x) &&
           ParseInt(t[4], -kSchCoordinateLimit, kSchCoordinateLimit, &y);
  }
  if (!good) {
    *err = kErrBadBlock;
    if (CDiagReporter* reporter = GetReporter()) {
      char description[1024] = "";
      if (page && page->GetSchematic()) page->GetSchematic()->GetHierDescription(description, sizeof description);
      reporter->ReportId(kErrBadBlock, 0, line, description, page ? page->GetPageNumber() : -1, 0, 0, 0, 0, nullptr,
                         0, nullptr);
    }
    // The rest of the broken record is passed over up to its end line, so
    // that what follows it stays readable; without an end line nothing is
    // passed over.
    long start = 0;
    const bool marked = file->Tell(&start) == 0;
    char* rest = file->ReadLine(line, size);
    while (rest && !IsEndLine(rest)) rest = file->ReadLine(line, size);
    if (rest) {
      rest = file->ReadLine(line, size);
    } else if (marked && file->Seek(start, SEEK_SET) == 0) {
      rest = file->ReadLine(line, size);
    }
    *next = rest;
    return nullptr;
  }
  CBlockInstance* block = new CBlockInstance(t[2].c_str(), t[5].c_str(), static_cast<int>(x), static_cast<int>(y),
                                             id, page);
  *next = block->ReadInstanceRecord(page, file, line, size, err);
  return block;
}

// ---- edit copies ----

CSchObject* CBlockInstance::NewEditCopy(CSchPage* page) {
  CBlockInstance* copy = new CBlockInstance;
  CSymbol* own = copy->m_symbol;
  if (copy->CPartInstance::CopyFrom(page, *this)) {
    copy->m_symbol = own;
    delete copy;
    return nullptr;
  }
  // The instance copy took this block's symbol pointer; the copy keeps its
  // own symbol, made a resolved copy of this one.
  copy->m_symbol = own;
  if (m_symbol) {
    own->AssignResolved(*m_symbol, 0);
    own->SetEntryName(m_symbol->GetEntryName());
  }
  if (CPartPinTable* pins = copy->m_pins)
    for (int i = 0; i < pins->GetCount() && i < own->GetPinCount(); ++i) (*pins)[i].symbolPin = own->GetPin(i);
  copy->RepointSharedAttributes();
  return copy;
}

// ---- turning the drawing into a library symbol ----

int CBlockInstance::MakeBlockSymbol(void** out) {
  if (!out) return 0;
  CSymbol* symbol = new CSymbol("");
  if (m_symbol) symbol->AssignResolved(*m_symbol, 0);
  CBoxItem* box = dynamic_cast<CBoxItem*>(symbol->FindBodyBox(0));
  if (box) {
    const CSchRect old = box->GetNormalizedRect();
    bool top = false, bottom = false;
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
      CSymbolPin* pin = symbol->GetPin(i);
      const CSchPoint at = pin->GetLocalPosition();
      CSchPoint shift;
      char direction = 0;
      if (at.x == old.left) {
        direction = 'h';
        shift = CSchPoint(10, 0);
      } else if (at.x == old.right) {
        direction = 'u';
        shift = CSchPoint(-10, 0);
      } else if (at.y == old.top) {
        direction = 'd';
        shift = CSchPoint(0, 10);
        top = true;
      } else if (at.y == old.bottom) {
        direction = 'v';
        shift = CSchPoint(0, -10);
        bottom = true;
      } else {
        continue;
      }
      pin->SetShape('n');
      pin->SetDirection(direction);
      CTextItem* text = pin->GetNameText();
      const CSchPoint* p = text->GetPosition();
      text->SetPosition(CSchPoint(p->x + shift.x, p->y + shift.y));
    }
    CSchRect r = old;
    r.left += 10;
    r.right -= 10;
    if (top) r.top += 10;
    if (bottom) r.bottom -= 10;
    CBoxItem shrunk(r.left, r.top, r.right, r.bottom, box->GetDisplayElement());
    box->CopyFrom(shrunk);
  }
  *out = symbol;
  return 1;
}

// ---- dialogs and the lower level ----

int CBlockInstance::EditSymbolViews(CSchPage* page) {
  if (!m_symbol) return 0;
  char description[128];
  const int result = m_symbol->EditImplementations(0, GetDescription(description, sizeof description));
  if (result == 0 && page) page->SetModified(1);
  return result;
}

int CBlockInstance::SetBlockImplementation(CSchPage* page) {
  if (!m_symbol) return 0;
  CImplementationRecord record;
  const char* current = m_symbol->GetDefaultImplementation();
  record.name = current ? current : "";
  const int answer = GetPartDialogs()->EditImplementation(&record, nullptr);
  // Ended with its second button: the symbol's list of views is edited
  // instead.
  if (answer == kSecondButton) return EditSymbolViews(page);
  if (answer != 1) return 0;
  m_symbol->SetDefaultImplementation(record.name.c_str());
  if (page) page->SetModified(1);
  return 0;
}

// Marks the page and its schematic modified.
static void MarkModified(CSchPage* page) {
  if (!page) return;
  page->SetModified(1);
  if (CSchematic* s = page->GetSchematic()) s->SetModified(1);
}

int CBlockInstance::EditImplementation(CString* text, CSchPage* page, CPtrDList** lists, char* out) {
  if (!m_symbol) return 2871;
  const int answer = CPartInstance::EditImplementation(text, page, lists, out);
  if (answer != kNoViews) return answer;

  // The block has no lower level yet: ask for one.
  CSchematic* schematic = page ? page->GetSchematic() : nullptr;
  CImplementationRecord record;
  if (page) {
    CPathName design;
    page->GetDesignPath(&design);
    record.fullPath = design.GetFullPath().c_str();
    record.givenPath = record.fullPath;
  }
  if (schematic) {
    const char* family = schematic->GetAttrValue("FAMILY");
    const char* impl = schematic->GetAttrValue("IMPL");
    record.family = family ? family : "";
    record.view = impl ? impl : "";
  }
  CPtrDList views;
  ListKnownViews(&views);
  if (GetPartDialogs()->EditImplementation(&record, &views) != 1) return answer;
  MarkModified(page);

  // A new lower level is a schematic file: a name without extension gets
  // ".sch", so that the file made for it is one.
  std::string named = record.name;
  const std::size_t base = named.find_last_of("\\/:");
  if (!named.empty() && named.find('.', base == std::string::npos ? 0 : base + 1) == std::string::npos) named += ".sch";
  CPathName file;
  ResolveImplementationFile(named.c_str(), &file);
  const std::string full = file.GetFullPath().c_str();
  if (text) *text = full.c_str();
  // Kept by name alone when it lies beside the page's schematic.
  std::string kept = full;
  if (schematic && !schematic->GetPathName().GetFullPath().IsEmpty() &&
      lstrcmpi(PathGetDriveDir(full.c_str()).c_str(),
               PathGetDriveDir(schematic->GetPathName().GetFullPath().c_str()).c_str()) == 0)
    kept = PathGetFileName(full.c_str()).c_str();

  std::string viewName;
  const bool exists = !full.empty() && PathExists(full.c_str());
  if (exists && m_symbol->GetPinCount() == 0) {
    CPtrDList* ports = nullptr;
    CSchematic* child = nullptr;
    if (IsSchematicFileName(record.name.c_str())) {
      CHierPath path;
      if (GetSchematicList()->Open(file, schematic, kept.c_str(), &path, &child, 0) == 0 && child) {
        ports = child->GetInterfacePins();
        const char* impl = child->GetAttrValue("IMPL");
        viewName = impl ? impl : "";
      }
    } else if (IsXnfFileName(record.name.c_str())) {
      ports = ReadXnfExternalPins(full.c_str());
      viewName = "XILINX";
    }
    if (ports) {
      BuildPinsFromPortList(ports);
      Draw(nullptr);
      DeletePinSpecs(ports);
      delete ports;
    }
    if (child) GetSchematicList()->Release(&child, 1);
  }
  if (viewName.empty()) viewName = record.view;
  // Set Up Block without the implementation group names no target: a
  // netlist file is still the XILINX view (as its ports would have named
  // it), never a view without a name that nothing looks up.
  if (viewName.empty() && IsXnfFileName(record.name.c_str())) viewName = "XILINX";

  if (IsXilinxName(viewName.c_str()) || IsXnfFileName(record.name.c_str())) {
    m_symbol->SetImplementation(viewName.c_str(), kept.c_str());
    ReplaceHiddenAttribute(CAttribute::WK_IMPL, viewName.c_str(), page);
    // A dialog that offered no family leaves the block's own family alone.
    if (!exists && !record.family.empty())
      ReplaceHiddenAttribute(CAttribute::WK_FAMILY, record.family.c_str(), page);
    if (out) std::strcpy(out, viewName.substr(0, kViewRoom - 1).c_str());
  } else {
    m_symbol->SetDefaultImplementation(record.name.c_str());
    if (out) std::strcpy(out, "DEFAULT");
  }
  return 0;
}

void CBlockInstance::ReplaceHiddenAttribute(int index, const char* value, CSchPage* page) {
  if (CAttribute* old = FindAttrById(m_attributes, index, 0)) DeleteAttribute(old, page, 0);
  CAttribute* a = new CAttribute(index, value ? value : "", 0);
  int shown = 0, element = 0, size = 100;
  char orientation = 'h', hAlign = 'l', vAlign = 'b';
  a->GetDisplayProps(&shown, &element, &orientation, &hAlign, &vAlign, &size);
  a->SetDisplayProps(0, 0, orientation, hAlign, vAlign, size);
  a->SetAttrFlags((a->GetAttrFlags() | CAttribute::kInstance) & ~CAttribute::kSharedMask);
  Append(EnsureAttributes(), a);
}

int CBlockInstance::EditBlockPin(void* blockPin, int* cancelled) {
  if (cancelled) *cancelled = 0;
  CSymbolPin* pin = static_cast<CSymbolPin*>(blockPin);
  if (!pin || !m_symbol) return 0;
  CSymbolPin kept(pin->GetName(), 'i', nullptr);
  kept.AssignFrom(*pin);
  for (;;) {
    const int answer = GetPartDialogs()->EditBlockPin(pin, m_symbol);
    if (answer == 1) {
      // Two pins of a block never share a name, whichever of them comes
      // first.
      bool shared = false;
      for (int i = 0; i < m_symbol->GetPinCount() && !shared; ++i) {
        CSymbolPin* other = m_symbol->GetPin(i);
        shared = other != pin && lstrcmpi(other->GetName(), pin->GetName()) == 0;
      }
      if (!shared) {
        CollectConnected(nullptr);
        return 1;
      }
      MsgBoxWarningId(kWarnDuplicatePin, pin->GetName());
      continue;
    }
    // Cancel (the dialog edits the pin's attributes over itself, so that
    // is the only other answer): the pin as it was, attributes and all.
    pin->AssignFrom(kept);
    return 0;
  }
}

int CBlockInstance::EditSymbolDialog() {
  if (!m_symbol) return 0;
  char description[128];
  const int changed = m_symbol->EditPins(0, GetDescription(description, sizeof description));
  if (changed && m_page) m_page->SetModified(0);
  return changed;
}

int CBlockInstance::ProcessChildView(const char* view, char* buffer, int size) {
  if (!view || !buffer) return -1;
  const char* impl = m_symbol ? m_symbol->GetImplementation(view) : nullptr;
  if (!impl && m_symbol) impl = m_symbol->GetDefaultImplementation();
  if (!impl || impl[0] == '*') return 0;
  CSchematic* child = nullptr;
  const int opened = OpenChild(m_page ? m_page->GetSchematic() : nullptr, view, &child);
  if (opened || !child) {
    // A schematic handed back with an error (the definition being edited)
    // is let go again.
    ReleaseChild(&child);
    return opened;
  }
  const int result = child->ProcessView(view, buffer, size, 1);
  ReleaseChild(&child);
  return result;
}
