// Reading a change-order file into record lists, moving records to the
// discarded list, and the report of a back annotation with its wrapped
// lines.
#include "schematic/changeorders/eco_file.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/timestamp.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// Change-order records are read from a text file into lists, sorted out there and written up in a
// report. Read checks the header, then builds one record after another, always holding the next
// unread line in m_current and m_line. The main and discarded lists own their records, while the
// manual, automatic and invalid lists only refer to them, so a record must be in no more than one
// of the first two. WriteReport appends the lists to a report file, with long descriptions broken
// by WrapEcoReportText.
constexpr char kForward[] = "forwardECO";
constexpr char kBackward[] = "backwardECO";

constexpr int kLineMessage = 31301;  // "Line #%d in %s:  %s"
constexpr int kDiscardedBegin = 31256, kDiscardedEnd = 31257;
constexpr int kAutomaticBegin = 31258, kAutomaticEnd = 31259;
constexpr int kManualBegin = 31260, kManualEnd = 31261;
constexpr int kInvalidBegin = 31262, kInvalidEnd = 31263;

constexpr std::size_t kReportWidth = 80;
constexpr std::size_t kLevelIndent = 8;
constexpr char kReportSeparators[] = ", \t\n";
// The room of a record's description in the report, and of a title.
constexpr int kDescribeRoom = 4096;
constexpr int kTitleRoom = 100;

bool Holds(const CPtrDList& list, void* data) {
  CPtrDListNode* node = nullptr;
  return list.Find(data, node) != 0;
}

// Takes out the first entry for the data only, so a list that may hold duplicates needs repeated
// calls. The data itself isn't deleted.
void Remove(CPtrDList& list, void* data) {
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) {
    if (n->data != data) continue;
    CPtrDListCursor at{n};
    list.RemoveAt(at);
    return;
  }
}

void DestroyAll(CPtrDList& list) {
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) delete static_cast<CEcoItem*>(n->data);
  list.RemoveAll();
}

}  // namespace

// The first line is indented by the level and later ones by 8 more. At level 1 the first line has
// width 72 and the rest 64. A separator stays at the end of its piece, so a piece can be one
// character longer than the width: 100 letters without a separator at level 0 give 81 and then 19.
std::vector<std::string> WrapEcoReportText(const std::string& text, int level) {
  std::vector<std::string> lines;
  // A level beyond the line's width leaves one character a line.
  const std::size_t levels = static_cast<std::size_t>(std::clamp(level, 0, 9));
  std::string indent(kLevelIndent * levels, ' ');
  std::size_t width = std::max<std::size_t>(kReportWidth - indent.size(), 1);
  std::string rest = text;
  while (rest.size() > width) {
    // The break: the last separator from index width back to index 1, else
    // after width + 1 characters.
    std::size_t cut = width + 1;
    for (std::size_t i = width; i >= 1; --i) {
      // strchr also finds the terminator of the separator string, so a zero character in the text
      // has to be ruled out separately.
      if (std::strchr(kReportSeparators, rest[i]) && rest[i] != '\0') {
        cut = i + 1;
        break;
      }
    }
    std::string piece = rest.substr(0, cut);
    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    lines.push_back(indent + piece);
    rest.erase(0, cut);
    if (lines.size() == 1) {
      indent += std::string(kLevelIndent, ' ');
      width = width > kLevelIndent ? width - kLevelIndent : 1;
    }
  }
  if (!rest.empty() && rest.back() == '\n') rest.pop_back();
  lines.push_back(indent + rest);
  return lines;
}

// ---------------------------------------------------------------------------
// CEcoFile

CEcoFile::CEcoFile() = default;

// The three referring lists are left alone, since deleting through them would free records twice.
CEcoFile::~CEcoFile() {
  DestroyAll(mainList);
  DestroyAll(discardedList);
  if (m_file && !m_fileNotOwned) delete m_file;
}

// Returns the result of Suspend, or 0 without a file. A borrowed file is suspended but not
// deleted, and the pointer is cleared in both cases, so a second call does nothing.
int CEcoFile::Close() {
  if (!m_file) return 0;
  const int rc = m_file->Suspend();
  if (!m_fileNotOwned) delete m_file;
  m_file = nullptr;
  return rc;
}

// Moves the other file's main records here without copying and returns how many were moved. A
// record counts as held when stamp and contents both match. Records moved earlier in the same call
// are compared too, so duplicates within the other file are also dropped.
int CEcoFile::MergeFrom(CEcoFile& other) {
  int moved = 0;
  for (CPtrDListNode* n = other.mainList.GetHead(); n != nullptr; n = n->next) {
    auto* record = static_cast<CEcoItem*>(n->data);
    bool held = false;
    for (CPtrDListNode* m = mainList.GetHead(); m != nullptr && !held; m = m->next) {
      auto* mine = static_cast<CEcoItem*>(m->data);
      held = mine->stamp == record->stamp && mine->Compare(record) == 0;
    }
    if (held) {
      // The other file's lists that refer to it must not keep it.
      for (CPtrDList* refs : {&other.manualList, &other.automaticList, &other.invalidList})
        while (Holds(*refs, record)) Remove(*refs, record);
      delete record;
    } else {
      mainList.AddTail(record);
      ++moved;
    }
  }
  // The moved records now belong to this object; left in the other list, they would be deleted
  // again by its destructor.
  other.mainList.RemoveAll();
  return moved;
}

void CEcoFile::SetFile(CManagedFile* file, bool owned) {
  if (m_file && !m_fileNotOwned) delete m_file;
  m_file = file;
  m_fileNotOwned = owned ? 0 : 1;
}

// The new file replaces the present one only after it has opened, so a failed call leaves the old
// file in place.
int CEcoFile::Open(const char* path, const char* mode) {
  if (!path || !*path) return kEcoCannotOpen;
  auto file = std::make_unique<CManagedFile>(CPathName(path), mode);
  if (file->m_state == MF_STATE_FAILED) return kEcoCannotOpen;
  SetFile(file.release(), true);
  return 0;
}

// ---------------------------------------------------------------------------
// CEcoFileReader

CEcoFileReader::CEcoFileReader() = default;

CEcoFileReader::~CEcoFileReader() { DestroyAll(m_groupHeaders); }

void CEcoFileReader::SetReporter(CDiagReporter* reporter, CMessageViewerClient* client) {
  m_reporter = reporter;
  m_client = client;
}

// Returns 1 for no usable file, an empty file, an unknown direction or a wrong first line,
// otherwise the code from reading the second line. That second line is left in m_current as the
// start of the records.
int CEcoFileReader::ReadHeader(const char* direction) {
  if (!m_file || m_file->m_state == MF_STATE_FAILED) return 1;
  int code = 0;
  m_current = ReadEcoLine(m_file, m_line, sizeof m_line, &code, &m_lineCount);
  if (!m_current) return 1;
  const char* firstLine = !direction                        ? nullptr
                          : strcasecmp(direction, kForward) == 0  ? kEcoForwardFirstLine
                          : strcasecmp(direction, kBackward) == 0 ? kEcoBackwardFirstLine
                                                                  : nullptr;
  // The last character of the expected line is left out of the comparison, and case doesn't
  // matter.
  const bool expected = firstLine && strncasecmp(m_line, firstLine, std::strlen(firstLine) - 1) == 0;
  // The records are read after a wrong first line too.
  m_current = ReadEcoLine(m_file, m_line, sizeof m_line, &code, &m_lineCount);
  return expected ? code : 1;
}

void CEcoFileReader::ReportError(int code) {
  if (!m_reporter) return;
  const char* path = m_file ? static_cast<const char*>(m_file->m_path.GetFullPath()) : "";
  // The code's text comes from this library's table: other tables of the
  // program use the same numbers for other texts.
  const std::string text = LoadEcoText(code) + ' ' +
                           FillEcoText(LoadEcoText(kLineMessage), {std::to_string(m_lineCount), path ? path : "", m_line});
  m_reporter->ReportWithEditAction(static_cast<UINT>(code), text.c_str(), m_client, path, m_lineCount);
}

// A header result of 1 doesn't stop the reading, but it stays the return value even if a later
// record reports another code. Larger header codes end the call at once.
int CEcoFileReader::Read(const char* direction, std::uint32_t threshold) {
  if (!direction || !m_file || m_file->m_state == MF_STATE_FAILED) return 1;
  int result = ReadHeader(direction);
  if (result > 1) {
    ReportError(result);
    return result;
  }
  while (m_current) {
    int code = 0;
    if (m_current[0] == '*') {
      CEcoItem scratch;
      char* next = scratch.Read(m_file, m_line, sizeof m_line, &code, &m_lineCount);
      // With a threshold of 100, stamp 100 is skipped and 101 is kept; group headers pass whatever
      // their stamp. The lines after a skipped keyword line don't start with '*' and are passed
      // over one by one below.
      if (code == 0 && (scratch.stamp > threshold || scratch.kind == kEcoGroupHeader)) {
        // A keyword line at the end of the file gives its record an empty
        // payload line.
        if (!next) m_line[0] = '\0';
        if (scratch.kind == kEcoGroupHeader) {
          auto* header = new CEcoGroupHeader(scratch);
          next = header->Read(m_file, m_line, sizeof m_line, &code, &m_lineCount);
          m_groupHeaders.AddTail(header);
          if (header->stamp > m_highestStamp) m_highestStamp = header->stamp;
          if (header->GetGroupNumber() > m_highestGroup) m_highestGroup = header->GetGroupNumber();
        } else {
          CEcoItem* record = nullptr;
          if (scratch.kind == kEcoSynchronized) {
            // This must come before the new record joins the main list, because DiscardUpTo
            // deletes synchronized records with this stamp or a lower one.
            DiscardUpTo(scratch.stamp);
            record = new CEcoSynchronized(scratch);
          } else {
            record = MakeEcoItem(scratch.kind, scratch);
          }
          next = record->Read(m_file, m_line, sizeof m_line, &code, &m_lineCount);
          mainList.AddTail(record);
          if (record->stamp > m_highestStamp) m_highestStamp = record->stamp;
        }
      }
      m_current = next;
    } else {
      m_current = ReadEcoLine(m_file, m_line, sizeof m_line, &code, &m_lineCount);
    }
    if (code) {
      // The first bad record ends the loop. If its payload failed, the record is already in its
      // list and stays there.
      if (result == 0) result = code;
      ReportError(code);
      m_current = nullptr;
    }
  }
  return result;
}

int CEcoFileReader::CountChanges() const {
  int count = 0;
  for (CPtrDListNode* n = mainList.GetHead(); n; n = n->next) {
    const int kind = static_cast<CEcoItem*>(n->data)->kind;
    if (kind != kEcoGroupHeader && kind != kEcoSynchronized) ++count;
  }
  return count;
}

// With stamp 8, items stamped 5 and 8 leave the main list and 9 stays. Synchronized records are
// deleted instead of being kept as discarded.
void CEcoFileReader::DiscardUpTo(std::uint32_t stamp) {
  CPtrDListCursor at{mainList.GetHead()};
  while (at.node) {
    auto* item = static_cast<CEcoItem*>(at.node->data);
    if (item->stamp > stamp) {
      at.node = at.node->next;
      continue;
    }
    // The loop counts on RemoveAt moving the cursor to the following node; only kept items are
    // stepped over by hand.
    mainList.RemoveAt(at);
    if (item->kind == kEcoSynchronized)
      delete item;
    else if (!Holds(discardedList, item))
      discardedList.AddTail(item);
  }
}

// The given list keeps its entries and must not be the main list, whose nodes are removed during
// the walk. Entries no longer in the main list are skipped, so one listed twice moves once.
void CEcoFileReader::DiscardItems(CPtrDList* list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    if (!Holds(mainList, n->data)) continue;
    Remove(mainList, n->data);
    if (!Holds(discardedList, n->data)) discardedList.AddTail(n->data);
  }
}

// The node is a shortcut that saves the search; null or a node holding other data falls back to
// looking the item up. The referring lists let go of the item before it is deleted.
void CEcoFileReader::RemoveItem(CEcoItem* item, CPtrDListNode* node) {
  if (node && node->data == item) {
    CPtrDListCursor at{node};
    mainList.RemoveAt(at);
  } else {
    Remove(mainList, item);
  }
  Remove(manualList, item);
  Remove(automaticList, item);
  Remove(invalidList, item);
  delete item;
}

int CEcoFileReader::Reduce() {
  ResolveDeletes();
  Collapse();
  Reorder();
  return 0;
}

int CEcoFileReader::WriteWrapped(CManagedFile* file, const char* text, int level) {
  if (!file || !text) return 1;
  int rc = 0;
  for (const std::string& line : WrapEcoReportText(text, level)) rc = file->Printf("%s\n", line.c_str());
  return rc;
}

// An empty list writes nothing, not even its heading, and a noteId of 0 means no note. The first
// failed write ends the list.
int CEcoFileReader::WriteList(CManagedFile* file, CPtrDList& list, int beginId, int noteId, int endId) {
  if (list.GetCount() == 0) return 0;
  int rc = file->Printf("%s", LoadEcoText(beginId).c_str());
  if (rc == 0 && noteId) rc = file->Printf("%s", LoadEcoText(noteId).c_str());
  std::vector<char> text(kDescribeRoom);
  for (CPtrDListNode* n = list.GetHead(); n && rc == 0; n = n->next) {
    // A record without a description has no line.
    if (static_cast<CEcoItem*>(n->data)->Describe(text.data(), kDescribeRoom))
      rc = WriteWrapped(file, text.data(), 1);
  }
  if (rc == 0) rc = file->Printf("%s", LoadEcoText(endId).c_str());
  return rc;
}

int CEcoFileReader::WriteReport(const char* path, int titleId, int timeLineId, int manualNoteId,
                                std::time_t time) {
  if (!path || !*path) return 1;
  CManagedFile file(CPathName(path), "a");
  if (file.m_state == MF_STATE_FAILED) return 1;
  std::string title = LoadEcoText(titleId);
  if (title.size() >= static_cast<std::size_t>(kTitleRoom)) title.resize(kTitleRoom - 1);
  const std::string titleLine = title.substr(0, title.find('\n'));
  // The title goes at the head of a new report file only.
  bool needTitle = true;
  // The file was opened for appending, which creates it if missing, so it has to be switched to
  // reading for its first line and back again afterwards. An empty file yields no line and gets
  // the title.
  if (file.ChangeMode("rt") == 0) {
    char first[1024];
    int code = 0;
    if (file.ReadLine(first, sizeof first, &code, false)) needTitle = strcasecmp(first, titleLine.c_str()) != 0;
  }
  int rc = file.ChangeMode("a");
  if (rc == 0 && needTitle) rc = file.Printf("%s", title.c_str());
  if (rc == 0) {
    char when[64];
    FormatTimeText(static_cast<std::int64_t>(time), when, sizeof when);
    rc = file.Printf("%s", FillEcoText(LoadEcoText(timeLineId), {when}).c_str());
  }
  if (rc == 0) rc = WriteList(&file, discardedList, kDiscardedBegin, 0, kDiscardedEnd);
  if (rc == 0) rc = WriteList(&file, automaticList, kAutomaticBegin, 0, kAutomaticEnd);
  if (rc == 0) rc = WriteList(&file, manualList, kManualBegin, manualNoteId, kManualEnd);
  if (rc == 0) rc = WriteList(&file, invalidList, kInvalidBegin, manualNoteId, kInvalidEnd);
  // Suspend and Close both run even after a failed write, and the earliest failure is the one
  // returned.
  const int suspended = file.Suspend();
  const int closed = file.Close();
  return rc ? rc : suspended ? suspended : closed;
}
