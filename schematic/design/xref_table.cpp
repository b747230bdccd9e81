// The part cross-reference table (".xrf").
#include "schematic/design/xref_table.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "schematic/design/target_record.h"
#include "schematic/objects/path_attribute.h"

namespace {

void SkipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

// Where the instance path starting at p ends: at the first blank or tab
// outside double quotes.
const char* PathFieldEnd(const char* p) {
  bool quoted = false;
  while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
    if (*p == '"') quoted = !quoted;
    ++p;
  }
  return p;
}

// One line into an entry: false when it ends before the reference field.
bool ParseLine(const char* line, XrefEntry* e) {
  const char* p = line;
  SkipBlanks(p);
  const char* start = p;
  p = PathFieldEnd(p);
  e->path.assign(start, static_cast<size_t>(p - start));
  SkipBlanks(p);
  if (!*p || e->path.empty()) return false;
  start = p;
  while (*p && *p != ' ' && *p != '\t' && *p != ':') ++p;
  e->reference.assign(start, static_cast<size_t>(p - start));
  if (*p == ':') {
    ++p;
    start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    e->gate.assign(start, static_cast<size_t>(p - start));
    e->hasGate = !e->gate.empty();
  }
  SkipBlanks(p);
  start = p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  e->component.assign(start, static_cast<size_t>(p - start));
  SkipBlanks(p);
  start = p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  e->packageType.assign(start, static_cast<size_t>(p - start));
  return true;
}

bool Usable(CManagedFile* f) { return f && f->m_state != MF_STATE_FAILED; }

void ApplyEdits(std::vector<XrefEntry>* entries, const CPtrDList* edits) {
  if (!edits) return;
  for (CPtrDListNode* n = edits->GetHead(); n; n = n->next) {
    const auto* t = static_cast<const CTarget*>(n->data);
    if (t->deleted || !t->path || !t->name) continue;
    for (XrefEntry& e : *entries) {
      if (e.deleted || strcasecmp(e.path.c_str(), t->path) != 0) continue;
      const char* value = t->value ? t->value : "";
      if (strcasecmp(t->name, "PKGREF") == 0) {
        e.reference = value;
      } else if (strcasecmp(t->name, "GATE") == 0) {
        e.gate = value;
        e.hasGate = *value != '\0';
      } else if (strcasecmp(t->name, "COMPONENT") == 0) {
        e.component = value;
      }
    }
  }
}

// The stream opened "w+t" and empty: a stream in that mode already is
// reopened, or what it holds would stay in front of what is written next.
int StartRewrite(CManagedFile* out) {
  if (std::strcmp(out->m_mode, "w+t") == 0)
    if (int err = out->ChangeMode("r+t")) return err;
  return out->ChangeMode("w+t");
}

int WriteEntries(const std::vector<XrefEntry>& entries, CManagedFile* out) {
  if (int err = StartRewrite(out)) return err;
  for (const XrefEntry& e : entries) {
    if (e.deleted) continue;
    if (int err = out->Printf("%s\t%s:%s\t%s\t%s\n", e.path.c_str(), e.reference.c_str(), e.gate.c_str(),
                              e.component.c_str(), e.packageType.c_str()))
      return err;
  }
  return out->Flush();
}

}  // namespace

CXrefTable::CXrefTable(const char* path) {
  CString dir;
  if (path && *path) {
    m_path = CPathName(path);
    // The work copy goes beside an existing source; without one (a new
    // design) into the default temporary place.
    if (PathIsFile(m_path.GetFullPath())) {
      m_source = new CManagedFile(m_path, "rt");
      dir = PathGetDriveDir(m_path.GetFullPath());
    }
  }
  if (OpenTempFile("w+t", &m_work, dir.IsEmpty() ? nullptr : dir.c_str(), nullptr, "xrf", nullptr) != 0)
    m_work = nullptr;
  if (Usable(m_source) && m_work) CopyInto(m_source);
}

CXrefTable::~CXrefTable() {
  Clear();
  delete m_source;
  if (m_work) {
    CPathName work = m_work->m_path;
    m_work->Close();
    delete m_work;
    PathDeleteFile(work.GetFullPath());
  }
}

int CXrefTable::CopyInto(CManagedFile* from) {
  if (int err = StartRewrite(m_work)) return err;
  if (int err = m_work->CopyFrom(from, 0)) return err;
  return m_work->Flush();
}

// The older instance paths of a source into the work copy, line by line.
int CXrefTable::CopyConverted(CManagedFile* from) {
  if (int err = StartRewrite(m_work)) return err;
  if (int err = from->Seek(0, SEEK_SET)) return err;
  char line[1025];
  int error = 0;
  while (from->ReadLine(line, sizeof line, &error)) {
    const char* text = line;
    SkipBlanks(text);
    // The path runs to the first blank outside double quotes, as the
    // loader reads it: a quoted path is of the newer form already.
    const std::string word(text, static_cast<std::size_t>(PathFieldEnd(text) - text));
    const char* rest = text[word.size()] ? text + word.size() + 1 : "";
    char converted[CPathAttribute::kMaxPath + 1];
    // Only a converted path is written in its new form: one already quoted,
    // and one that would grow too long, stays as it was.
    const char* path = ConvertPath(word.c_str(), converted) == 1 ? converted : word.c_str();
    if (int err = m_work->Printf("%s\t%s\n", path, rest)) return err;
  }
  if (error) return error;
  return m_work->Flush();
}

int CXrefTable::Reload(const char* path, int convert) {
  const CPathName target = path && *path ? CPathName(path) : m_path;
  const char* full = target.GetFullPath();
  // Nothing to read is no error: the table just holds no entries.
  const bool missing = target.IsEmpty() || !PathExists(full);
  const bool empty = !missing && PathIsFile(full) && PathGetFileSize(full) <= 0;
  if (missing || empty) {
    delete m_source;
    m_source = nullptr;
    Clear();
    m_path = target;
    if (empty) PathDeleteFile(full);
    return 0;
  }
  if (!m_work) return kXrefNoFile;
  // The file is copied into a fresh work copy first: one that cannot be read
  // leaves the entries and the old work copy as they were, or the next save
  // would write an empty table over the package assignments.
  CManagedFile* fresh = nullptr;
  const CString dir = PathGetDriveDir(m_work->m_path.GetFullPath());
  if (int err = OpenTempFile("w+t", &fresh, dir.IsEmpty() ? nullptr : dir.c_str(), nullptr, "xrf", nullptr))
    return err;
  auto* source = new CManagedFile(target, "rt");
  CManagedFile* old = m_work;
  m_work = fresh;
  // A source that did not open answers the file layer's code on the copy.
  const int rc = convert ? CopyConverted(source) : CopyInto(source);
  CManagedFile* drop = rc ? fresh : old;
  m_work = rc ? old : fresh;
  const CPathName dropPath = drop->m_path;
  drop->Close();
  delete drop;
  PathDeleteFile(dropPath.GetFullPath());
  if (rc) {
    delete source;
    return rc;
  }
  delete m_source;
  m_source = source;
  m_path = target;
  Clear();
  return 0;
}

void CXrefTable::ReleaseSource() {
  delete m_source;
  m_source = nullptr;
}

int CXrefTable::Load() {
  if (!m_work) return kXrefNoFile;
  Clear();
  if (int err = m_work->ChangeMode("r+t")) return err;
  if (int err = m_work->Seek(0, SEEK_SET)) return err;
  char line[1025];
  int error = 0;
  int result = 0;
  while (m_work->ReadLine(line, sizeof line, &error)) {
    XrefEntry e;
    if (!ParseLine(line, &e)) {
      result = kXrefBadFormat;
      break;
    }
    m_entries.push_back(e);
  }
  if (!result && error) result = error;
  for (XrefEntry& e : m_entries) {
    e.referenceCount = 0;
    for (const XrefEntry& other : m_entries)
      if (strcasecmp(e.reference.c_str(), other.reference.c_str()) == 0) ++e.referenceCount;
  }
  m_loaded = 1;
  return result;
}

int CXrefTable::EnsureLoaded() { return m_loaded ? 0 : Load(); }

int CXrefTable::Write(CManagedFile* stream) {
  CManagedFile* out = stream ? stream : m_work;
  if (!out) return kXrefNoFile;
  return WriteEntries(m_entries, out);
}

void CXrefTable::ApplyAttributeChanges(const CPtrDList* edits) {
  EnsureLoaded();
  ApplyEdits(&m_entries, edits);
}

// The autosave copy: the live entries keep edits not saved yet, so the copy
// is made from a copy of them.
int CXrefTable::WriteChanges(const char* path, const CPtrDList* edits) {
  if (int err = EnsureLoaded(); err && err != kXrefBadFormat && err != kXrefNoFile) return err;
  std::vector<XrefEntry> entries = m_entries;
  ApplyEdits(&entries, edits);
  CManagedFile out(CPathName(path), "wt");
  if (!Usable(&out)) return FILE_ERR_CANNOT_OPEN;
  const int rc = WriteEntries(entries, &out);
  const int closed = out.Close();
  return rc ? rc : closed;
}

int CXrefTable::Backup() {
  if (!Usable(m_source)) return 0;
  return m_source->CopyToBackup(g_backup.m_value);
}

int CXrefTable::SaveAs(const char* path) {
  if (!m_work) return kXrefNoFile;
  if (int err = EnsureLoaded(); err && err != kXrefBadFormat) return err;
  int result = Write(nullptr);
  Clear();
  if (result) return result;
  if (path && *path && PathCompare(m_path.GetFullPath(), CPathName(path).GetFullPath()) != 0) {
    delete m_source;
    m_path = CPathName(path);
    m_source = new CManagedFile(m_path, "wt");
  } else if (m_source) {
    if (int err = m_source->ChangeMode("wt")) return err;
  } else {
    if (m_path.IsEmpty()) return 0;
    m_source = new CManagedFile(m_path, "wt");
  }
  if (!Usable(m_source)) return kXrefNoFile;
  if (int err = m_work->Seek(0, SEEK_SET)) return err;
  if (int err = m_source->CopyFrom(m_work, 0)) return err;
  if (int err = m_source->Flush()) return err;
  return m_source->ChangeMode("rt");
}

int CXrefTable::FindByPath(const char* path, std::string* component, std::string* packageType) {
  EnsureLoaded();
  for (const XrefEntry& e : m_entries) {
    if (e.deleted || strcasecmp(e.path.c_str(), path) != 0) continue;
    if (component) *component = e.component;
    if (packageType) *packageType = e.packageType;
    return 0;
  }
  return kXrefNoEntry;
}

const XrefEntry* CXrefTable::EntryOfPath(const char* path) {
  EnsureLoaded();
  for (const XrefEntry& e : m_entries)
    if (!e.deleted && strcasecmp(e.path.c_str(), path) == 0) return &e;
  return nullptr;
}

int CXrefTable::FindByReference(const char* text, std::string* path) {
  EnsureLoaded();
  for (const XrefEntry& e : m_entries) {
    if (e.deleted || strncasecmp(e.reference.c_str(), text, e.reference.size()) != 0) continue;
    const char* rest = text + e.reference.size();
    if (e.hasGate ? strcasecmp(rest, e.gate.c_str()) == 0 : *rest == '\0') {
      if (path) *path = e.path;
      return 0;
    }
  }
  return kXrefNoEntry;
}

int CXrefTable::GetPathsOfReference(const char* reference, std::vector<std::string>* paths) {
  EnsureLoaded();
  paths->clear();
  int limit = -1;
  for (const XrefEntry& e : m_entries) {
    if (e.deleted || strcasecmp(e.reference.c_str(), reference) != 0) continue;
    if (limit < 0) limit = e.referenceCount;
    if (static_cast<int>(paths->size()) >= limit) break;
    paths->push_back(e.path);
  }
  return paths->empty() ? kXrefNoEntry : 0;
}

int CXrefTable::Reassign(const char* path, const char* reference, const char* gate) {
  EnsureLoaded();
  if (!reference && !gate) return kXrefNoEntry;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].deleted || strcasecmp(m_entries[i].path.c_str(), path) != 0) continue;
    XrefEntry copy = m_entries[i];
    m_entries[i].deleted = 1;
    if (reference) copy.reference = reference;
    if (gate) {
      copy.gate = gate;
      copy.hasGate = *gate != '\0';
    }
    m_entries.push_back(copy);
    return 0;
  }
  return kXrefNoEntry;
}

void CXrefTable::Clear() {
  m_entries.clear();
  m_loaded = 0;
}
