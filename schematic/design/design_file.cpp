// The design file: header reader and writer, save, autosave and copies.
#include "schematic/design/design_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/diagreport.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/design_seams.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/design/xref_table.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/sheets/page.h"

namespace {

CDiagReporter* g_designReporter = nullptr;

constexpr int kLineSize = 1024;
// The line that ends a design file whose index holds no page.
constexpr char kEndMarker[] = "*end";
// Page blocks are copied in large pieces: the bytes and the stamp do not
// depend on the piece size, and a design of many pages is copied whole on
// every save.
constexpr size_t kCopyPiece = 64 * 1024;

bool StartsWithNoCase(const char* line, const char* keyword, size_t count) {
  return strncasecmp(line, keyword, count) == 0;
}

// Tokens separated by blank, tab or newline; a token in double quotes may
// hold blanks.
int CountTokens(const char* line) {
  int count = 0;
  const char* p = line;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    if (*p == '\0') return count;
    ++count;
    if (*p == '"') {
      const char* close = std::strchr(p + 1, '"');
      p = close != nullptr ? close + 1 : p + std::strlen(p);
    } else {
      while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') ++p;
    }
  }
}

// Copies the page block of count bytes at source's position to dest,
// feeding its bytes to sum when given, when it is one whole block as the
// page reader takes it: it begins with "*page", and its file goes on with
// the next block ('*') or ends (lines the reader skips may stand between).
// *whole is false (and nothing more is copied) when it is not; *endsOpen is
// set for a block whose last line has no line end, which nothing may
// follow. 0 or the file layer's code.
int CopyPageBlock(CManagedFile* source, CManagedFile* dest, long count, CStampSum* sum, bool* whole,
                  bool* endsOpen) {
  *whole = false;
  *endsOpen = false;
  static const char kBlockStart[] = "*page";
  constexpr size_t kStartLength = sizeof kBlockStart - 1;
  if (count < static_cast<long>(kStartLength)) return 0;
  std::vector<char> buffer(kCopyPiece);
  bool first = true;
  char last = '\0';
  while (count > 0) {
    const size_t want = static_cast<size_t>(count) < kCopyPiece ? static_cast<size_t>(count) : kCopyPiece;
    size_t got = 0;
    if (int rc = source->Read(buffer.data(), 1, want, &got)) return rc;
    if (got == 0) return 0;  // the block runs past the end of its file
    if (first && (got < kStartLength || strncasecmp(buffer.data(), kBlockStart, kStartLength) != 0)) return 0;
    first = false;
    if (int rc = dest->Write(buffer.data(), 1, got)) return rc;
    if (sum != nullptr) sum->Update(buffer.data(), got);
    last = buffer[got - 1];
    count -= static_cast<long>(got);
  }
  // Lines the page reader skips (empty ones, comments, the end-of-file mark
  // of old text files) may stand between blocks and after the last.
  return ReadBlockEnd(source, last, whole, endsOpen);
}

// Appends the whole of source (from its start) to dest.
int AppendAll(CManagedFile* source, CManagedFile* dest) {
  if (int rc = source->Seek(0, SEEK_SET)) return rc;
  std::vector<char> buffer(kCopyPiece);
  for (;;) {
    size_t got = 0;
    if (int rc = source->Read(buffer.data(), 1, buffer.size(), &got)) return rc;
    if (got == 0) return 0;
    if (int rc = dest->Write(buffer.data(), 1, got)) return rc;
  }
}

// Closes, frees and deletes a temporary file.
void DropTemp(CManagedFile** file) {
  if (*file == nullptr) return;
  const std::string name = static_cast<const char*>((*file)->m_path.GetFullPath());
  (*file)->Close();
  delete *file;
  *file = nullptr;
  PathDeleteFile(name.c_str());
}

CPathName WithExt(const CPathName& path, const char* ext) {
  CPathName out = path;
  PathChangeExt(out, ext);
  return out;
}

bool SamePath(const CPathName& a, const CPathName& b) {
  return !a.IsEmpty() && !b.IsEmpty() && PathCompare(a.GetFullPath(), b.GetFullPath()) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Services: what an editor without loaded pages does

int IDesignFileServices::IsPageModified(const CPageLoc* loc) {
  return loc->page != nullptr && loc->page->IsModified() ? 1 : 0;
}

int IDesignFileServices::WritePage(CPageLoc*, CManagedFile*, long*) { return DESIGN_ERR_TEMP_PAGE; }

int IDesignFileServices::RequestFile(const char*) { return 0; }

void IDesignFileServices::ReleaseFile(const char*) {}

namespace {

CXrefTable* TableOf(CSchematic* design) { return design != nullptr ? design->Top()->xrefTable : nullptr; }

}  // namespace

int IDesignFileServices::ReadXref(const CPathName& xref, int convertOld) {
  CXrefTable* table = TableOf(design);
  if (table == nullptr) return 0;
  // No file (or an empty one, which the table drops): a new table.
  if (!PathIsFile(xref)) {
    table->Clear();
    return 0;
  }
  const int rc = table->Reload(xref.GetFullPath(), convertOld);
  return rc == kXrefNoFile ? 0 : rc;
}

int IDesignFileServices::BackupXref(const CPathName&) {
  CXrefTable* table = TableOf(design);
  return table != nullptr ? table->Backup() : 0;
}

int IDesignFileServices::SaveXref(const CPathName& xref) {
  CXrefTable* table = TableOf(design);
  return table != nullptr ? table->SaveAs(xref.GetFullPath()) : 0;
}

int IDesignFileServices::CopyXref(const CPathName& xref, const CPtrDList* edits) {
  CXrefTable* table = TableOf(design);
  if (table == nullptr) return 0;
  return table->WriteChanges(xref.GetFullPath(), edits);
}

void IDesignFileServices::ShowWarning(int code, const char* more) {
  ReportDesignDiag(code, more, 1, design != nullptr ? design->Top()->diagRecord : nullptr);
}

// ---------------------------------------------------------------------------
// Reporting

CDiagReporter* SetDesignFileReporter(CDiagReporter* reporter) {
  CDiagReporter* previous = g_designReporter;
  g_designReporter = reporter;
  return previous;
}

int ReportDesignDiag(int code, const char* detail, int warning, CMessageViewerClient* client) {
  if (g_designReporter == nullptr) return 0;
  const char* argument = detail != nullptr && detail[0] != '\0' ? detail : nullptr;
  return g_designReporter->ReportId(static_cast<UINT>(code), 0, argument, nullptr, -1, 0, 0, 0, 0, client,
                                    warning, nullptr);
}

int ReportDesignText(int code, const char* text, int warning, CMessageViewerClient* client) {
  if (g_designReporter == nullptr) return 0;
  return g_designReporter->Report(static_cast<UINT>(code), text, nullptr, -1, 0, 0, 0, 0, client, warning,
                                  nullptr);
}

// ---------------------------------------------------------------------------
// The design

CDesignFile::CDesignFile(CSchematic* design) : m_design(design) { m_defaultServices.design = design; }

CDesignFile::CDesignFile(bool top) {
  if (!top) m_ownedParent = new CSchematic;
  m_ownedDesign = new CSchematic(nullptr, m_ownedParent);
  m_design = m_ownedDesign;
  m_defaultServices.design = m_design;
}

CDesignFile::~CDesignFile() {
  delete m_ownedDesign;
  delete m_ownedParent;
}

bool CDesignFile::TopLevel() const { return m_design->IsTopLevel(); }

bool CDesignFile::KeepsXref() const { return m_design->xrefTable != nullptr; }

const CPathName& CDesignFile::GetPath() const { return m_design->GetPathName(); }

CManagedFile* CDesignFile::GetFile() const { return m_design->file; }

std::vector<std::string> CDesignFile::LibraryNames() const {
  std::vector<std::string> names;
  if (m_design->libraryNames == nullptr) return names;
  for (CPtrDListNode* n = m_design->libraryNames->GetHead(); n != nullptr; n = n->next)
    names.emplace_back(static_cast<const char*>(n->data));
  return names;
}

void CDesignFile::StoreLibraryNames(const std::vector<std::string>& names) {
  if (m_design->libraryNames == nullptr) m_design->libraryNames = new CPtrDList;
  CPtrDList* list = m_design->libraryNames;
  for (CPtrDListNode* n = list->GetHead(); n != nullptr; n = n->next) std::free(n->data);
  list->RemoveAll();
  for (const std::string& name : names) list->AddTail(strdup(name.c_str()));
}

void CDesignFile::SetServices(IDesignFileServices* services) {
  m_services = services != nullptr ? services : &m_defaultServices;
  m_services->design = m_design;
}

void CDesignFile::BindFile(CManagedFile* newFile) {
  CManagedFile*& file = m_design->file;
  if (file != nullptr && file != newFile) {
    file->Close();
    delete file;
  }
  file = newFile;
}

CMessageViewerClient* CDesignFile::DesignRecord() const {
  return m_design != nullptr ? m_design->Top()->diagRecord : nullptr;
}

int CDesignFile::Fail(const char* section, const char* line, int code, const char* path) {
  char detail[1600];
  std::snprintf(detail, sizeof detail, "in %s section in file %s, line:'%s'", section,
                path != nullptr ? path : m_readPath.c_str(), line != nullptr ? line : "");
  ReportDesignDiag(code, detail, 0, DesignRecord());
  return DESIGN_ERR_FORMAT;
}

int CDesignFile::RefuseIndex(const CPageLoc* loc) {
  // The line named is the index line as the design's file holds it.
  char line[kLineSize + 64];
  const long offset = loc->ownsStream ? loc->offset : loc->offset - m_design->headerLength;
  std::snprintf(line, sizeof line, "pageloc %d %ld %ld %s", loc->pageNumber, offset, static_cast<long>(loc->length),
                loc->title != nullptr ? loc->title : "");
  return Fail("@index", line, DESIGN_ERR_FORMAT, GetPath().GetFullPath());
}

int CDesignFile::Read(const CPathName& designPath) {
  if (designPath.IsEmpty()) return DESIGN_ERR_FORMAT;
  auto* opened = new CManagedFile(designPath, "rb");
  if (opened->m_state == MF_STATE_FAILED) {
    delete opened;
    return FILE_ERR_CANNOT_OPEN;
  }
  const bool hadFile = m_design->file != nullptr;
  BindFile(opened);
  CSchematic::ResetOptParamPass();
  // Binding the file makes the design known to the message viewer.
  m_design->TellViewerOfFile(opened->m_path.GetFullPath(), hadFile);
  int result = ReadHeader(opened, designPath.GetFullPath());
  if (result != 0) return result;
  if (TopLevel()) m_design->ApplyStatusRecords();

  // The page index now points at absolute positions in this file.
  m_design->pageIndex.Rebase(m_design->headerLength, opened);
  m_design->fileState |= 1;
  if (KeepsXref()) result = m_services->ReadXref(WithExt(designPath, "xrf"), m_design->versionMajor < 7);
  if (m_design->versionMajor < 7 && TopLevel()) {
    for (CPtrDListNode* n = m_design->targets->GetHead(); n != nullptr; n = n->next)
      static_cast<CTarget*>(n->data)->ConvertOldPath();
  }
  if (TopLevel()) ReadAliasFile(WithExt(designPath, "als"));
  const int libs = LoadLibraries();
  if (result == 0) result = libs;
  m_design->UpdateImplSeparator();
  return result;
}

void CDesignFile::ReadAliasFile(const CPathName& aliasPath) {
  if (m_design->aliasTable == nullptr) return;
  // A design read again keeps nothing of the aliases it had before.
  m_design->aliasTable->Clear();
  if (PathGetFileSize(aliasPath.GetFullPath()) <= 0) return;
  CManagedFile aliases(aliasPath, "rt");
  if (aliases.m_state != MF_STATE_FAILED) m_design->aliasTable->ReadFile(&aliases);
  aliases.Close();
}

int CDesignFile::ReadHeader(CManagedFile* in, const char* pathForMessages) {
  m_readPath = pathForMessages != nullptr ? pathForMessages : "";
  char line[kLineSize];
  int code = 0;
  auto next = [&]() -> bool { return in->ReadLine(line, sizeof line, &code) != nullptr; };

  // *version
  if (!next()) return Fail("*version", "");
  unsigned long stamp = 0;
  if (std::sscanf(line, "*version %d.%d %lu", &m_design->versionMajor, &m_design->versionMinor, &stamp) != 3)
    return Fail("*version", line);
  m_design->headerStamp = static_cast<std::uint32_t>(stamp);
  if (m_design->versionMajor > kDesignVersionMajor) {
    char detail[200];
    std::snprintf(detail, sizeof detail, "Current version is %d.%d, schematic last modified by version %d.%d",
                  kDesignVersionMajor, kDesignVersionMinor, m_design->versionMajor, m_design->versionMinor);
    ReportDesignDiag(DESIGN_WARN_NEWER, detail, 1, DesignRecord());
  }

  // The "lib" records (the library list writes them again) up to 'u'.
  for (;;) {
    if (!next()) return Fail("*version", line);
    if (line[0] == 'u') break;
    if (CountTokens(line) < 3) return Fail("*version", line);
  }
  char* end = nullptr;
  const char* digits = line + 1;
  while (*digits == ' ' || *digits == '\t') ++digits;
  if (*digits < '0' || *digits > '9') return Fail("*version", line);
  m_design->nextObjectId = static_cast<std::uint32_t>(std::strtoul(digits, &end, 10));

  // Name counters, up to the first '@' line.
  if (m_design->nameCounters.Read(in, line, sizeof line, &code) == nullptr) return Fail("*version", line);

  // @libraries
  std::vector<std::string> libraryNames;
  if (StartsWithNoCase(line, "@libraries", 10)) {
    for (;;) {
      if (!next()) return Fail("@libraries", line);
      if (line[0] == '@') break;
      libraryNames.emplace_back(line);
    }
  }
  StoreLibraryNames(libraryNames);

  // @analysis: the design's analysis set reads its section; a malformed
  // line is reported with its text and skipped, and the design still loads.
  if (StartsWithNoCase(line, "@analysis", 9)) {
    if (m_design->analyses == nullptr) m_design->analyses = new CAnalysisSet;
    if (m_design->analyses->Read(in, line, sizeof line, &code, g_designReporter) == nullptr)
      return Fail("@analysis", line, DESIGN_ERR_ANALYSIS);
  }

  // @sendrik: a top-level design's alone, but a file saved at the top may
  // be opened as a child: the section is then read and never written. A
  // line that cannot be taken is reported and its option keeps its default.
  CSendrikSettings dropped;
  CSendrikSettings* sendrik =
      TopLevel() && m_design->extractionSettings != nullptr ? m_design->extractionSettings : &dropped;
  *sendrik = CSendrikSettings();
  if (StartsWithNoCase(line, "@sendrik", 8)) {
    int bad = 0;
    std::string badLine;
    const bool ended = sendrik->Read(in, line, sizeof line, &bad, &badLine) == nullptr;
    if (bad || ended) Fail("@sendrik", bad ? badLine.c_str() : line, DESIGN_ERR_SENDRIK);
    if (ended) return Fail("@sendrik", line);
  }

  // @targets: the records belong to the design (flag 16); a child keeps
  // those of its own file apart.
  if (StartsWithNoCase(line, "@targets", 8)) {
    if (!next()) return Fail("@targets", line);
    CPtrDList* list = m_design->targets;
    if (!TopLevel()) {
      if (m_design->childTargets == nullptr) m_design->childTargets = new CPtrDList;
      list = m_design->childTargets;
    }
    int error = 0;
    if (ReadTargetRecords(list, in, line, sizeof line, &error, TARGET_NOT_IN_FILE) == nullptr) {
      return Fail("@targets", line);
    }
  }

  // @attributes
  if (!StartsWithNoCase(line, "@attributes", 11)) return Fail("@attributes", line);
  CDesignAttrList& designAttributes = m_design->designAttributes;
  designAttributes.Clear();
  for (;;) {
    if (!next()) return Fail("@attributes", line);
    if (line[0] != 'a') break;
    const char* eq = std::strchr(line, '=');
    if (eq == nullptr) return Fail("@attributes", line);
    // The name is the last blank-separated word before '='.
    const char* nameEnd = eq;
    while (nameEnd > line && nameEnd[-1] == ' ') --nameEnd;
    const char* nameStart = nameEnd;
    while (nameStart > line && nameStart[-1] != ' ') --nameStart;
    const std::string name(nameStart, static_cast<size_t>(nameEnd - nameStart));
    designAttributes.AddTail(new CDesignAttr(name.c_str(), eq + 1, 0));
  }

  // @translators: a pair of a known name replaces its value.
  if (StartsWithNoCase(line, "@translators", 11)) {
    for (;;) {
      if (!next()) return Fail("@translators", line);
      if (line[0] != 'a') break;
      // An attribute record: 'a', a blank, the interface name, '=', the
      // translator.
      const char* eq = std::strchr(line, '=');
      if (eq == nullptr) return Fail("@translators", line);
      const char* nameStart = line + 1;
      while (*nameStart == ' ' || *nameStart == '\t') ++nameStart;
      const std::string name(nameStart, static_cast<size_t>(eq - nameStart));
      m_design->translators.Set(name.c_str(), eq + 1);
    }
  }

  // @setup
  if (StartsWithNoCase(line, "@setup", 6)) {
    static const char* const kKeys[] = {"unconnectedPins", "connectViaLabel", "connectViaLocalLabels",
                                        "NoStim4ExtIFPortsWarnings", "AutoGenStim4ExtIFPorts"};
    for (;;) {
      if (!next()) return Fail("@setup", line);
      if (line[0] == '@') break;
      const size_t keyLen = std::strcspn(line, " \t\r\n\v\f");
      const std::string key(line, keyLen);
      const int value = line[keyLen] != '\0' ? std::atoi(line + keyLen + 1) : 0;
      for (int i = 0; i < 5; ++i) {
        if (strcasecmp(key.c_str(), kKeys[i]) != 0) continue;
        const std::uint32_t bit = 1U << i;
        m_design->setupFlags = value != 0 ? (m_design->setupFlags | bit) : (m_design->setupFlags & ~bit);
      }
    }
  }

  // @index
  if (!StartsWithNoCase(line, "@index", 6)) return Fail("@index", line);
  m_design->pageIndex.Clear();
  for (;;) {
    if (!next()) return Fail("@index", line);
    if (line[0] == '@') break;
    if (!StartsWithNoCase(line, "pageloc", 7)) return Fail("@index", line);
    int number = 0;
    long offset = 0;
    long length = 0;
    char title[kLineSize] = "";
    const int got = std::sscanf(line + 7, "%d %ld %ld %1023[^\r\n]", &number, &offset, &length, title);
    // A block lies inside the file: no negative place or size.
    if (got < 3 || offset < 0 || length < 0 || offset > 0x7fffffffL || length > 0x7fffffffL)
      return Fail("@index", line);
    m_design->pageIndex.AddTail(new CPageLoc(number, offset, length, got >= 4 ? title : ""));
  }

  // @status, then the first page block.
  if (!StartsWithNoCase(line, "@status", 7)) return Fail("@status", line);
  m_design->statusRecords.Clear();
  long position = 0;
  if (in->Tell(&position) != 0) return Fail("@status", line);
  m_design->headerLength = static_cast<std::int32_t>(position);
  if (!next()) return Fail("@status", line);
  while (line[0] != '*' && line[0] != '@') {
    // The first page block starts after the last record.
    if (in->Tell(&position) != 0) return Fail("@status", line);
    m_design->headerLength = static_cast<std::int32_t>(position);
    auto* record = new CStatusRecord;
    int status = 0;
    const char* more = record->Read(in, line, sizeof line, &status, m_readPath.c_str(), &code);
    if (record->Valid())
      m_design->statusRecords.AddTail(record);
    else
      delete record;
    if (more == nullptr) return Fail("@status", line);
  }
  return 0;
}

void CDesignFile::HeaderTargets(CPtrDList* out, bool asSaved) const {
  CSchematic* d = m_design;
  if (!TopLevel()) {
    // A save hands the pending records to the parent.
    for (CPtrDListNode* n = d->childTargets ? d->childTargets->GetHead() : nullptr; n != nullptr; n = n->next)
      out->AddTail(n->data);
    if (!asSaved) {
      for (CPtrDListNode* n = d->pendingTargets.GetHead(); n != nullptr; n = n->next) out->AddTail(n->data);
    }
    return;
  }
  // The records as merging the pending ones leaves them: withdrawn records
  // go, new ones follow the kept ones.
  for (CPtrDListNode* n = d->targets->GetHead(); n != nullptr; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    if (t->deleted && PtrListHolds(&d->pendingTargets, t)) continue;
    out->AddTail(t);
  }
  for (CPtrDListNode* n = d->pendingTargets.GetHead(); n != nullptr; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    if (!t->deleted && !PtrListHolds(d->targets, t)) out->AddTail(t);
  }
}

int CDesignFile::WriteHeader(long* length, CManagedFile* stream, const CPtrDList* extraTargets, bool asSaved) {
  CManagedFile* out = stream != nullptr ? stream : m_design->file;
  if (out == nullptr || out->m_state == MF_STATE_FAILED) return DESIGN_ERR_WRITE_OPEN;
  if (out->ChangeMode("w+b") != 0) {
    char detail[1200];
    std::snprintf(detail, sizeof detail, "to schematic file %s!",
                  static_cast<const char*>(out->m_path.GetFullPath()));
    ReportDesignDiag(DESIGN_ERR_WRITE_OPEN, detail, 0, DesignRecord());
    return DESIGN_ERR_WRITE_OPEN;
  }
  const char* nl = "\n";
  int rc = out->Printf("*version %d.%d %lu%s", kDesignVersionMajor, kDesignVersionMinor,
                       static_cast<unsigned long>(m_design->headerStamp), nl);
  if (rc == 0) rc = libraries.WriteLibRecords(out);
  if (rc == 0) rc = out->Printf("u %lu%s", static_cast<unsigned long>(m_design->nextObjectId), nl);
  if (rc == 0) rc = m_design->nameCounters.Write(out);
  if (rc == 0) rc = out->Printf("@libraries%s", nl);
  for (const std::string& name : LibraryNames())
    if (rc == 0) rc = out->Printf("%s%s", name.c_str(), nl);
  if (rc == 0 && m_design->analyses != nullptr) rc = m_design->analyses->Write(out);
  if (rc == 0 && TopLevel() && m_design->extractionSettings != nullptr)
    rc = m_design->extractionSettings->Write(out);
  if (rc == 0) rc = out->Printf("%s%s", "@targets", nl);
  CPtrDList records;
  HeaderTargets(&records, asSaved);
  if (rc == 0) rc = WriteTargetRecords(&records, out);
  if (rc == 0) rc = WriteTargetRecords(const_cast<CPtrDList*>(extraTargets), out);
  if (rc == 0) rc = out->Printf("@attributes%s", nl);
  for (CPtrDListNode* n = m_design->designAttributes.GetHead(); n != nullptr && rc == 0; n = n->next) {
    const auto* a = static_cast<const CDesignAttr*>(n->data);
    rc = out->Printf("a %s=%s\n", a->name, a->value);
  }
  if (rc == 0) rc = out->Printf("@translators%s", nl);
  for (CPtrDListNode* n = m_design->translators.GetHead(); n != nullptr && rc == 0; n = n->next) {
    const auto* t = static_cast<const CDesignAttr*>(n->data);
    rc = out->Printf("a %s=%s\n", t->name, t->value);
  }
  if (rc != 0) return rc;
  out->Printf("%s%s", "@setup", nl);
  static const char* const kKeys[] = {"unconnectedPins", "connectViaLabel", "connectViaLocalLabels",
                                      "NoStim4ExtIFPortsWarnings", "AutoGenStim4ExtIFPorts"};
  for (int i = 0; i < 5; ++i) out->Printf("%s %d%s", kKeys[i], (m_design->setupFlags & (1U << i)) != 0 ? 1 : 0, nl);
  rc = out->Printf("@index%s", nl);
  long running = 0;
  for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr && rc == 0; n = n->next)
    rc = static_cast<CPageLoc*>(n->data)->WriteLine(out, running, &running);
  if (rc == 0) rc = out->Printf("@status%s", nl);
  // The change time travels in the 'c' record: without it a reopened design
  // would take its netlist and simulation results for current.
  CSchematic* top = m_design->Top();
  if (CStatusRecord* change = m_design->statusRecords.Find('c')) {
    change->time = top->changeTime;
    if (rc == 0) rc = m_design->statusRecords.Write(out);
  } else {
    if (rc == 0) rc = m_design->statusRecords.Write(out);
    if (rc == 0 && (top->simState == SIM_STALE || top->netlistStale)) {
      CStatusRecord written;
      written.Set(top->changeTime, nullptr, "c", 0, "", 0);
      rc = written.Write(out);
    }
  }
  if (rc != 0) return rc;
  long position = 0;
  if (int tell = out->Tell(&position)) return tell;
  *length = position;
  return 0;
}

int CDesignFile::WritePageFile(CPageLoc* loc) {
  CManagedFile* pageFile = nullptr;
  if (OpenTempFile("w+b", &pageFile, nullptr, nullptr, "pag", nullptr) != 0) return DESIGN_ERR_TEMP_PAGE;
  long written = 0;
  if (m_services->WritePage(loc, pageFile, &written) != 0 || written <= 0) {
    DropTemp(&pageFile);
    return DESIGN_ERR_TEMP_PAGE;
  }
  if (loc->ownsStream) DropTemp(&loc->stream);
  loc->stream = pageFile;
  loc->ownsStream = 1;
  loc->offset = 0;
  loc->length = static_cast<int32_t>(written);
  return 0;
}

int CDesignFile::SpoolPages(CManagedFile** spoolOut) {
  *spoolOut = nullptr;
  CManagedFile* spool = nullptr;
  if (OpenTempFile("w+b", &spool, nullptr, nullptr, "upd", nullptr) != 0) return DESIGN_ERR_TEMP;
  int rc = 0;
  // The stamp is summed on the way: the spool is never read twice.
  CStampSum sum;
  // A block copied unless it is the one whole block its index line names
  // would make the saved file read otherwise (or not at all): the save is
  // refused, naming the line.
  const CPageLoc* endsOpen = nullptr;
  for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr && rc == 0; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    long length = 0;
    CManagedFile* stream = nullptr;
    if ((rc = loc->OpenBlock(&length, &stream)) != 0) break;
    if (stream == nullptr || length == 0) {
      // A page never written: its page code writes it to a page file of its
      // own, which the entry then owns.
      if ((rc = WritePageFile(loc)) != 0) break;
      if ((rc = loc->OpenBlock(&length, &stream)) != 0) break;
    }
    if (endsOpen != nullptr) {
      rc = RefuseIndex(endsOpen);
      break;
    }
    bool whole = false;
    bool open = false;
    if ((rc = CopyPageBlock(stream, spool, length, &sum, &whole, &open)) != 0) break;
    if (!whole) {
      rc = RefuseIndex(loc);
      break;
    }
    if (open) endsOpen = loc;
    rc = spool->Flush();
  }
  if (rc != 0) {
    DropTemp(&spool);
    return rc;
  }
  m_design->headerStamp = sum.Value();
  if ((rc = spool->Flush()) != 0) {
    DropTemp(&spool);
    return rc;
  }
  *spoolOut = spool;
  return 0;
}

int CDesignFile::WriteWhole(CManagedFile* out, CManagedFile* spool, long* headerLen, const CPtrDList* extraTargets,
                            bool asSaved) {
  long length = 0;
  if (int rc = WriteHeader(&length, out, extraTargets, asSaved)) return rc;
  if (int rc = AppendAll(spool, out)) return rc;
  // The reader looks for a line beginning with '*' after the status
  // records: without a page block to begin one, the file ends with the end
  // marker.
  if (m_design->pageIndex.GetHead() == nullptr) {
    if (int rc = out->Printf("%s%s", kEndMarker, "\n")) return rc;
  }
  if (int rc = out->Flush()) return rc;
  *headerLen = length;
  return 0;
}

int CDesignFile::Save(const CPathName& target) {
  const int dirtyAtStart = m_design->autosaveDirty;
  CManagedFile*& file = m_design->file;
  const bool sameFile = file != nullptr && SamePath(target, file->m_path);
  // Each design header read or save starts a new pass over optimizer
  // parameter parts.
  CSchematic::ResetOptParamPass();
  if (m_design->instanceView) {
    m_design->MergePendingTargets();
    m_design->fileState = 1;
    return 0;
  }
  if (target.IsEmpty()) return DESIGN_ERR_WRITE_OPEN;
  CPathName newPath = target;
  if (PathGetExt(newPath).IsEmpty()) PathChangeExt(newPath, "sch");
  if (PathIsFile(newPath) && PathIsReadOnly(newPath) > 0) return DESIGN_ERR_WRITE_OPEN;

  m_design->autosaveDirty = 0;
  CManagedFile* spool = nullptr;
  if (int rc = SpoolPages(&spool)) {
    m_design->autosaveDirty = dirtyAtStart;
    return rc;
  }
  // The offsets the entries had, for a save that fails half-way.
  std::vector<int32_t> oldOffsets;
  for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr; n = n->next)
    oldOffsets.push_back(static_cast<CPageLoc*>(n->data)->offset);
  auto restoreOffsets = [&]() {
    size_t i = 0;
    for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr; n = n->next)
      static_cast<CPageLoc*>(n->data)->offset = oldOffsets[i++];
  };

  if (sameFile && (m_design->fileState & 4) == 0 && file->m_state != MF_STATE_FAILED) {
    if (KeepsXref()) {
      if (int rc = m_services->BackupXref(WithExt(target, "xrf"))) m_services->ShowWarning(rc, "Cannot back up xrf file");
    }
    if (file->CopyToBackup(g_backup.m_value) != 0) {
      // The old file stays as it is; the new design goes to a file of its own.
      CManagedFile* temp = nullptr;
      int rc = OpenTempFile("w+b", &temp, nullptr, nullptr, "sch", nullptr);
      long length = 0;
      if (rc == 0) rc = WriteWhole(temp, spool, &length, nullptr, true);
      restoreOffsets();
      DropTemp(&spool);
      m_design->autosaveDirty = dirtyAtStart;
      if (rc != 0) {
        DropTemp(&temp);
        return rc != 0 ? rc : DESIGN_ERR_TEMP;
      }
      const std::string tempName = static_cast<const char*>(temp->m_path.GetFullPath());
      if ((rc = temp->Close()) != 0) {
        delete temp;
        PathDeleteFile(tempName.c_str());
        return rc;
      }
      delete temp;
      m_services->ShowWarning(DESIGN_WARN_BACKUP, tempName.c_str());
      return DESIGN_WARN_BACKUP;
    }
  }

  // The new file is written beside the target under a fresh name and takes
  // the target's name only when complete: a failed save leaves the old file,
  // the page files and the index as they were. The header holds the records
  // as merged; the lists merge only once the file is in place.
  long length = 0;
  // 2804 when the target is read-only or no such file can be made or renamed.
  int rc = WriteReplacementFile(newPath, "w+b", "sch", DESIGN_ERR_WRITE_OPEN,
                                [&](CManagedFile* out) { return WriteWhole(out, spool, &length, nullptr, true); });
  if (rc != 0) {
    restoreOffsets();
    DropTemp(&spool);
    m_design->autosaveDirty = dirtyAtStart;
    return rc;
  }
  DropTemp(&spool);
  m_design->MergePendingTargets();

  // The design now lives in the new file.
  m_design->pageIndex.DropSpoolFiles();
  // The old stream goes first: the path's new file is then this design's alone.
  BindFile(nullptr);
  BindFile(new CManagedFile(newPath, "rb"));
  m_design->headerLength = static_cast<std::int32_t>(length);
  m_design->pageIndex.Rebase(length, file);
  m_design->fileState = 1;
  if (file->m_state == MF_STATE_FAILED) {
    m_design->fileState = 8;
    m_design->autosaveDirty = dirtyAtStart;
    return FILE_ERR_REOPEN;
  }
  file->Suspend();

  const CPathName newXref = WithExt(newPath, "xrf");
  if (KeepsXref()) rc = m_services->SaveXref(newXref);
  if (!sameFile && rc == 0) {
    for (std::string* name : {&m_design->autosaveName, &m_design->autosaveXrefName}) {
      if (!name->empty() && PathIsFile(name->c_str()) && m_services->RequestFile(name->c_str()) == 0) {
        m_services->ReleaseFile(name->c_str());
        PathDeleteFile(name->c_str());
      }
      name->clear();
    }
  }
  return rc;
}

int CDesignFile::Autosave(const char* copyExt, const char* xrefExt, int force, const CPtrDList* targetsCopy,
                          const CPtrDList* xrefCopy) {
  if (!force && m_design->autosaveDirty == 0) return 0;
  CSchematic* parent = m_design->GetParent();
  if (m_design->instanceView && parent != nullptr && parent != m_design) {
    // Shown as an instance, the design's changes are occurrence records of
    // its parent: the parent's copy carries those of the modified pages.
    m_design->autosaveDirty = 0;
    CPtrDList records;
    CPtrDList edits;
    for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr; n = n->next) {
      auto* loc = static_cast<CPageLoc*>(n->data);
      if (loc->page == nullptr || !m_services->IsPageModified(loc)) continue;
      for (CPtrDListNode* t = loc->page->GetPendingTargets()->GetHead(); t != nullptr; t = t->next)
        records.AddTail(t->data);
      for (CPtrDListNode* t = loc->page->GetPendingTargetsAux()->GetHead(); t != nullptr; t = t->next)
        edits.AddTail(t->data);
    }
    CDesignFile parentFile(parent);
    parentFile.SetServices(m_services);
    const int rc = parentFile.Autosave(copyExt, xrefExt, force, &records, &edits);
    m_services->design = m_design;
    if (rc != 0) m_design->autosaveDirty = 1;
    return rc;
  }
  if (m_design->autosaveName.empty()) {
    if (!GetPath().IsEmpty()) {
      m_design->autosaveName = static_cast<const char*>(WithExt(GetPath(), copyExt + (copyExt[0] == '.' ? 1 : 0)).GetFullPath());
    } else {
      CPathName temp;
      if (MakeTempFileName(temp, nullptr, nullptr, nullptr, copyExt + (copyExt[0] == '.' ? 1 : 0), false) != 0)
        return DESIGN_ERR_TEMP;
      m_design->autosaveName = static_cast<const char*>(temp.GetFullPath());
    }
  }
  if (m_design->autosaveXrefName.empty()) {
    CPathName name(m_design->autosaveName.c_str());
    m_design->autosaveXrefName = static_cast<const char*>(WithExt(name, xrefExt + (xrefExt[0] == '.' ? 1 : 0)).GetFullPath());
  }
  // Another open design holding either name keeps it: nothing is written.
  if (int rc = m_services->RequestFile(m_design->autosaveName.c_str())) return rc;
  if (int rc = m_services->RequestFile(m_design->autosaveXrefName.c_str())) {
    m_services->ReleaseFile(m_design->autosaveName.c_str());
    return rc;
  }
  const int rc = WriteCopy(CPathName(m_design->autosaveName.c_str()), CPathName(m_design->autosaveXrefName.c_str()), targetsCopy,
                           xrefCopy);
  if (rc == 0) m_design->autosaveDirty = 0;
  m_services->ReleaseFile(m_design->autosaveName.c_str());
  m_services->ReleaseFile(m_design->autosaveXrefName.c_str());
  return rc;
}

int CDesignFile::WriteCopy(const CPathName& copyPath, const CPathName& xrefCopyPath, const CPtrDList* targetsCopy,
                           const CPtrDList* xrefCopy) {
  CManagedFile* spool = nullptr;
  if (OpenTempFile("w+b", &spool, nullptr, nullptr, "upd", nullptr) != 0) return DESIGN_ERR_TEMP;
  std::vector<long> lengths;
  int rc = 0;
  // A page written here ends with its line end; a block copied may not.
  const CPageLoc* endsOpen = nullptr;
  for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr && rc == 0; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    if (endsOpen != nullptr) {
      rc = RefuseIndex(endsOpen);
      break;
    }
    long before = 0;
    if ((rc = spool->Tell(&before)) != 0) break;
    if (m_services->IsPageModified(loc)) {
      long written = 0;
      rc = m_services->WritePage(loc, spool, &written);
    } else {
      long length = 0;
      CManagedFile* stream = nullptr;
      if ((rc = loc->OpenBlock(&length, &stream)) != 0) break;
      if (stream == nullptr) {
        rc = DESIGN_ERR_TEMP_PAGE;
        break;
      }
      bool whole = false;
      bool open = false;
      rc = CopyPageBlock(stream, spool, length, nullptr, &whole, &open);
      if (rc == 0 && !whole) rc = RefuseIndex(loc);
      if (open) endsOpen = loc;
    }
    long after = 0;
    if (rc == 0) rc = spool->Tell(&after);
    lengths.push_back(after - before);
  }
  if (rc != 0) {
    DropTemp(&spool);
    return rc;
  }
  // The copy's index and stamp describe the copy's blocks; the design keeps
  // its own.
  std::vector<std::pair<int32_t, int32_t>> kept;
  size_t i = 0;
  for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr; n = n->next, ++i) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    kept.emplace_back(loc->offset, loc->length);
    loc->offset = 0;
    loc->length = static_cast<int32_t>(lengths[i]);
  }
  const std::uint32_t keptStamp = m_design->headerStamp;
  m_design->headerStamp = FileChecksum(spool);
  long length = 0;
  // The copy replaces an older copy only once it is complete.
  rc = WriteReplacementFile(copyPath, "w+b", "sch", DESIGN_ERR_WRITE_OPEN, [&](CManagedFile* copy) {
    return WriteWhole(copy, spool, &length, targetsCopy, false);
  });
  if (rc == DESIGN_ERR_WRITE_OPEN) rc = DESIGN_ERR_TEMP;
  m_design->headerStamp = keptStamp;
  i = 0;
  for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr; n = n->next, ++i) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    loc->offset = kept[i].first;
    loc->length = kept[i].second;
  }
  DropTemp(&spool);
  if (rc == 0 && KeepsXref()) rc = m_services->CopyXref(xrefCopyPath, xrefCopy);
  return rc;
}

int CDesignFile::CreateFile(const CPathName& target) {
  m_design->fileState = 4;
  CPathName newPath = target.IsEmpty() ? CPathName(".sch") : target;
  if (PathGetExt(newPath).IsEmpty() && !target.IsEmpty()) PathChangeExt(newPath, "sch");
  auto* probe = new CManagedFile(newPath, "rb");
  if (probe->m_state != MF_STATE_FAILED) {
    // An existing (empty) file: bound, not overwritten.
    BindFile(probe);
    return DESIGN_ERR_OPEN;
  }
  // The file is made by the first save, never by the open: an empty file
  // left on disk would make the next open of its path fail (2803). The
  // design keeps the unopened path as its name; a path that could never
  // be written (no such folder) is refused now.
  const CString folder = PathGetDriveDir(newPath);
  if (!folder.IsEmpty() && !PathIsDirectory(folder)) {
    delete probe;
    return DESIGN_ERR_WRITE_OPEN;
  }
  BindFile(probe);
  return KeepsXref() ? m_services->ReadXref(WithExt(newPath, "xrf"), 0) : 0;
}

// ---------------------------------------------------------------------------
// The local library entries

void CDesignFile::MarkModified() { m_design->MarkNeedsSave(); }

int CDesignFile::LoadLibraries() { return libraries.Load(LibraryNames(), GetPath(), DesignRecord()); }

int CDesignFile::UsesLibrary(const char* name) const {
  if (name == nullptr || name[0] == '\0') return 0;
  for (const std::string& entry : LibraryNames()) {
    if (PathCompare(LibraryEntryName(entry.c_str()).c_str(), name) == 0) return 1;
  }
  return 0;
}

int CDesignFile::CopyLibraryNames(std::vector<std::string>* out) const {
  const std::vector<std::string> libraryNames = LibraryNames();
  out->insert(out->end(), libraryNames.begin(), libraryNames.end());
  return 0;
}

int CDesignFile::SetLibraryNames(const std::vector<std::string>* names) {
  const std::vector<std::string> none;
  const std::vector<std::string>& given = names != nullptr ? *names : none;
  const std::vector<std::string> libraryNames = LibraryNames();
  bool differs = given.size() != libraryNames.size();
  for (size_t i = 0; !differs && i < given.size(); ++i)
    differs = strcasecmp(given[i].c_str(), libraryNames[i].c_str()) != 0;
  if (!differs) return 0;
  MarkModified();
  StoreLibraryNames(given);
  return 0;
}

int CDesignFile::AddLibraryPair(const CPathName* symbolLibrary, const CPathName* packageLibrary) {
  if (symbolLibrary == nullptr && packageLibrary == nullptr) return -1;
  const CPathName* named = symbolLibrary != nullptr ? symbolLibrary : packageLibrary;
  const std::string base = static_cast<const char*>(PathGetBaseName(named->GetFullPath()));
  const char* exts = symbolLibrary == nullptr ? "[,.plb]" : packageLibrary == nullptr ? "[.slb]" : "[.slb,.plb]";
  std::vector<std::string> libraryNames = LibraryNames();
  libraryNames.push_back("\"" + base + "\" " + exts);
  StoreLibraryNames(libraryNames);
  // The libraries are opened at once, so that their symbols and packages
  // are found before the design is read again.
  int result = 0;
  if (symbolLibrary != nullptr) result = libraries.Add(LOCAL_SYMBOL_LIBRARY, *symbolLibrary);
  if (packageLibrary != nullptr) {
    const int rc = libraries.Add(LOCAL_PACKAGE_LIBRARY, *packageLibrary);
    if (result == 0) result = rc;
  }
  MarkModified();
  return result;
}

int CDesignFile::AddLibrary(const char* name) {
  std::vector<std::string> libraryNames = LibraryNames();
  libraryNames.push_back(std::string(name != nullptr ? name : "") + " [.slb]");
  StoreLibraryNames(libraryNames);
  MarkModified();
  return 0;
}

int CDesignFile::RemoveLibrary(const char* name) {
  std::vector<std::string> libraryNames = LibraryNames();
  if (libraryNames.empty()) return -1;
  for (size_t i = 0; i < libraryNames.size(); ++i) {
    if (strcasecmp(LibraryEntryName(libraryNames[i].c_str()).c_str(), name != nullptr ? name : "") != 0) continue;
    libraryNames.erase(libraryNames.begin() + static_cast<long>(i));
    StoreLibraryNames(libraryNames);
    MarkModified();
    break;
  }
  return 0;
}

int CDesignFile::DetachLibraries(const CPathName* symbolLibrary, const CPathName* packageLibrary) {
  int given = 0;
  if (symbolLibrary != nullptr) {
    libraries.Remove(LOCAL_SYMBOL_LIBRARY, *symbolLibrary);
    ++given;
  }
  if (packageLibrary != nullptr) {
    libraries.Remove(LOCAL_PACKAGE_LIBRARY, *packageLibrary);
    ++given;
  }
  return given;
}
