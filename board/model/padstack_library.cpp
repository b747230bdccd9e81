// Padstack libraries: the writer, the export's writing and the reader.
#include "board/model/padstack_library.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/no_board_window.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/token_reader.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"

const char kPadstackLibraryHeader[] = "*Trazelon PadStack Library Version 6.2 - Format 1.1";

namespace {

// The dialogs' answer for OK.
constexpr int kDialogOk = 1;

// The board file reader's line buffer: lines of up to 1023 characters.
constexpr int kLineSize = 1024;

// A file the table suspended reopens on its next read; only a failed or
// closed one cannot be read.
bool IsUsable(const CManagedFile* file) {
  return file != nullptr && file->m_state != MF_STATE_FAILED && file->m_state != MF_STATE_CLOSED;
}

// The next line of file that is not empty, without its line end, in
// line (size bytes); a line longer than the buffer keeps its beginning and
// the rest is passed over. Null at the end or on an error (*code).
char* ReadWholeLine(CManagedFile* file, char* line, int size, int* code) {
  for (;;) {
    char* at = file->ReadLineCut(line, size, code, true);
    if (at == nullptr) return nullptr;
    // Only an empty line (or one of blanks, whose first word is empty) is
    // passed over: any other first word that is neither the header nor the
    // section (a comment too) ends the library.
    if (at[std::strspn(at, " \t")] == '\0') continue;
    return at;
  }
}

// Whether word equals the header line with its line end over word's own
// length, case aside.
bool IsHeaderWord(const char* word) {
  static const std::string header = std::string(kPadstackLibraryHeader) + "\n";
  const std::size_t length = std::strlen(word);
  return length > 0 && length <= header.size() && strncasecmp(word, header.c_str(), length) == 0;
}

}  // namespace

int WritePadstackLibrary(PCBItemContext* view, CManagedFile* file, const PCBPadstackTable& table) {
  if (view == nullptr || file == nullptr) return -1;
  if (int rc = file->Printf("%s\n", kPadstackLibraryHeader)) return rc;
  return table.WriteSection(view, file);
}

int ExportPadstackLibraryTo(PCBItemContext* view, const char* path) {
  if (view == nullptr || view->design == nullptr || path == nullptr) return -1;
  PCBDesign* design = view->design;
  if (design->GetPadstackDefinitions().Count() == 0) return -1;
  PCBPadstackTable copy;
  design->GetPadstackDefinitions().CopyAllTo(&copy);
  const int rc = WriteReplacementFile(path, "wt", "psl", FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) {
    return WritePadstackLibrary(view, file, copy);
  });
  if (rc != 0) {
    // Told once; the changes stay unsaved, so the close that asked waits.
    BoardDiagReporter().ReportError(static_cast<UINT>(rc > 0 ? rc : FILE_ERR_DISK_FULL), path);
    return rc > 0 ? rc : FILE_ERR_DISK_FULL;
  }
  design->SetPadstacksChanged(0);
  return 0;
}

PadstackLibraryFile::PadstackLibraryFile() = default;

PadstackLibraryFile::~PadstackLibraryFile() {
  if (m_file) m_file->Close();
}

int PadstackLibraryFile::Choose(CCommandDialogs* dialogs, int open) {
  if (dialogs == nullptr) {
    ReportNoBoardWindow();
    return 0;
  }
  CFileChoiceRecord record;
  record.kind = kPadstackLibraryFileKind;
  record.titleId = open ? kTitleLoadPadstackLibrary : kTitleExportPadstackLibrary;
  record.mode = open ? kFileChoiceExisting : kFileChoiceSave;
  record.path = static_cast<const char*>(m_path.GetFullPath());
  if (dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != kDialogOk || record.path.empty()) return 0;
  m_path = CPathName(record.path.c_str());
  return 1;
}

int PadstackLibraryFile::OpenForReading(const char* path) {
  if (m_file) {
    m_file->Close();
    m_file.reset();
  }
  if (path == nullptr || path[0] == '\0') return 1;
  m_path = CPathName(path);
  m_file = std::make_unique<CManagedFile>(m_path, "rt");
  return IsUsable(m_file.get()) ? 0 : 1;
}

int PadstackLibraryFile::ReadInto(PCBItemContext* view, PCBPadstackTable* list, CManagedFile* file, int* status) {
  int dummy = 0;
  int& worst = status != nullptr ? *status : dummy;
  worst = 0;
  if (file == nullptr) file = m_file.get();
  if (view == nullptr || list == nullptr || !IsUsable(file)) return 0;
  char line[kLineSize];
  char word[kLineSize];
  int code = 0;
  char* at = ReadWholeLine(file, line, sizeof line, &code);
  while (at != nullptr) {
    int position = 0;
    GetToken(word, sizeof word, at, &position);
    if (std::strcmp(word, "*padStacks") == 0) {
      int sectionStatus = 0;
      at = list->ReadSection(view, file, at, sizeof line, &sectionStatus);
      if (sectionStatus != 0 && worst == 0) worst = sectionStatus;
      continue;
    }
    if (!IsHeaderWord(word)) break;
    at = ReadWholeLine(file, line, sizeof line, &code);
  }
  if (code != 0 && worst == 0) worst = code;
  return list->Count();
}
