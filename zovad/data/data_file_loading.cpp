// Opening and appending data files in a viewer document: obtaining the
// file, checking and converting it, reading its sections, choosing the
// analysis and the sections; every failure leaves the document as it was,
// frees what the call made and gives the file back to the hub.
#include "zovad/data/data_file_loading.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/ipcclient.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "simulator/datafile/data_request.h"
#include "zovad/app/hub_requests.h"
#include "zovad/app/viewer_document.h"
#include "zovad/commands/wait_pointer.h"
#include "zovad/data/csdf_convert.h"
#include "zovad/data/section_list.h"
#include "zovad/data/variable_tables.h"

namespace {

constexpr char kCaption[] = "Kestrava";
constexpr char kRevision1[] = "Invalid zovad data file format\n";
constexpr char kUnknownFormat[] = "ERROR: Unknown data file format.";
constexpr char kNewerRevision[] = "Error: This version of zovad cannot read a BINARY%d data file.\n";
constexpr char kAtByte[] = " Error in trying to read data file at byte %ld\n";
constexpr char kNoMarker1[] = " Unable to read the beginning-of-section marker";
constexpr char kNoMarker2[] = " for the first section\n";
constexpr char kAnalysisFailedOpen[] = "Analysis failed on \"%s\"";
constexpr char kAnalysisFailedAppend[] = "Analysis failed on %s";  // string 5212
constexpr char kUnableToOpen[] = "Unable to open \"%s\"";
constexpr char kAlreadyLoaded[] = "File \"%s\" is already loaded";
constexpr char kAppendLocked[] = "requested \"%s\" already locked by %s";
constexpr char kNoSectionsOfKind[] = "No %s sections in file \"%s\"";
constexpr char kAppendAborted[] = "Append aborted.\n\nThere are no %s sections in\n%s";
constexpr char kSelectOne[] = "You must select at least one section";
constexpr char kLoadingText[] = "Loading data file...\n";
constexpr char kTempPrefix[] = "kwv";
// The letter of an analysis kind bit.
constexpr char kKindLetters[] = "_AD_T";
// Grant modes of the application manager.
constexpr int kReadGrant = 1;
// An append does not request this grant. It only queries whether another program holds the file
// for writing.
constexpr int kWriteGrant = 2;

// --- questions and the status line ------------------------------------------

int DefaultAnalysisType(int kinds) {
  // The bits are tested in button order, so kinds 6 (DC and transient) answers kAnswerDC. With
  // none of the three bits set the answer is 0, which ChooseAnalysis treats as Cancel.
  if (kinds & 1) return kAnswerAC;
  if (kinds & 2) return kAnswerDC;
  if (kinds & 4) return kAnswerTransient;
  return 0;
}

bool DefaultSections(const std::vector<std::string>& lines, std::vector<int>* chosen) {
  // With nothing preselected, three lines give 0, 1, 2. A preselection passes through unchanged.
  if (chosen->empty())
    for (size_t i = 0; i < lines.size(); ++i) chosen->push_back(static_cast<int>(i));
  return true;
}

// Only the default display writes this, so once another StatusLineShow is installed StatusLineText
// keeps returning the last text the default one took.
std::string g_statusText;
void DefaultStatusLine(const char* text) { g_statusText = text ? text : ""; }

AnalysisTypeQuestion g_analysisQuestion = DefaultAnalysisType;
SectionsQuestion g_sectionsQuestion = DefaultSections;
StatusLineShow g_statusLine = DefaultStatusLine;

// --- messages ---------------------------------------------------------------

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // The first pass only measures. For "%s" with "ab" n is 2, the buffer gets 3 bytes to leave room
  // for the ending NUL, and the resize then drops that byte. A formatting error (negative n) gives
  // an empty string.
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

void Box(const std::string& text) { Host().MessageBoxInfo(kCaption, text.c_str(), nullptr); }

// Shows what the message buffer collected, in one box.
void ShowCollected() {
  // An empty buffer must not put up an empty box, because callers come here after successful loads
  // too.
  if (MessageBufferText()[0]) MessageBufferShow();
}

const char* AnalysisWord(char letter) {
  switch (letter) {
    case 'A': return "AC";
    case 'D': return "DC";
    default: return "Transient";
  }
}

// --- the document's state, kept for a failure ------------------------------

struct DocumentState {
  // These are plain pointers that hold no reference. Restore changes no reference count, so a
  // caller that raised one must lower it itself.
  std::vector<DataFileEntry*> dataFiles;
  std::vector<DataSection*> selected;
  char letter;
  std::int32_t analogRows, digitalRows;

  explicit DocumentState(const DUzavuZer& d)
      : dataFiles(d.dataFiles), selected(d.selectedSections), letter(d.analysisLetter),
        analogRows(d.totalAnalogRows), digitalRows(d.totalDigitalRows) {}
  void Restore(DUzavuZer& d) const {
    d.dataFiles = dataFiles;
    d.selectedSections = selected;
    d.analysisLetter = letter;
    d.totalAnalogRows = analogRows;
    d.totalDigitalRows = digitalRows;
  }
};

void TotalsUpdate(DUzavuZer& d) {
  // The sums start from zero over the whole selection instead of being adjusted, so the same code
  // serves a replaced selection and an extended one.
  d.totalAnalogRows = d.totalDigitalRows = 0;
  for (const DataSection* s : d.selectedSections) {
    d.totalAnalogRows += s->totalAnalogRows;
    d.totalDigitalRows += s->totalDigitalRows;
  }
}

// --- files ------------------------------------------------------------------

FILE* OpenStream(const char* path, const char* mode, int) { return kfopen(path, mode); }
int CloseStream(FILE* stream) { return std::fclose(stream); }

// Data-file streams take the suite's path rules (drive table, letter case).
void UseKernelPaths() {
  // OpenAndCheckDataFile installs these before its DatOpen. ConvertEntryTextFile installs none
  // itself and relies on that check having run first.
  DatStreamHooks hooks;
  hooks.open = OpenStream;
  hooks.close = CloseStream;
  DatSetStreamHooks(hooks);
}

DataFileEntry* NewEntry(const char* path, int autoUpdate) {
  // The entry starts outside the program-wide list and with a reference count of 0, so EntryDrop
  // can free it after any failure before a document counts it.
  DataFileEntry* e = new DataFileEntry();
  e->name = path;
  e->autoUpdate = autoUpdate;
  return e;
}

// Closes what the check left open and frees an entry nobody uses.
void EntryDrop(DataFileEntry* entry, bool made) {
  // An entry another document still counts must survive this document's failure.
  if (!entry || entry->referenceCount > 0) return;
  // An entry made by the call may have failed before it was listed, so it is freed without a
  // lookup. One that was not made here is freed only if the list still leads from its name to this
  // very entry.
  if (made || FindDataFileByName(entry->name.c_str(), false) == entry) DataFileEntryFree(entry, true);
}

// Opening step shared by open and append: opens, checks, converts and
// loads an entry whose file is not open yet. 0 loaded, 1 open failed
// (message shown), 2 loading failed (messages shown, the caller's box).
int EntryOpenAndLoad(DUzavuZer& doc, DataFileEntry* entry, const char* path) {
  // Result 0 means that nothing could be opened and nothing was said yet, so the box comes from
  // here. For result 1 the check has already shown its reason.
  const int check = OpenAndCheckDataFile(entry, path);
  if (check == 0) {
    Box(Format(kUnableToOpen, path));
    return 1;
  }
  if (check != 2) return 1;
  // The entry is listed only after its marker was accepted, so a refused file never shows up in
  // searches by other documents. An entry found in the list earlier is not added twice.
  if (FindDataFileByName(path, false) != entry) DataFileListAdd(entry);
  if (entry->textFile) {
    if (ConvertEntryTextFile(entry) != 0) return 1;
    // The text file's grant goes back; the converted file is the one held.
    DataFileGiveBack(entry->textName.c_str());
    int autoUpdate = 0;
    // By now entry->name is the temporary binary file, so the lock is asked for under that name
    // and not under the path the user gave.
    doc.LockDataFile(entry->name.c_str(), &autoUpdate);
  }
  const int loaded = LoadDataFileSections(entry);
  // Messages are shown whatever the result, since loading may collect some and still succeed.
  ShowCollected();
  if (loaded != 0) return 2;
  // An entry has one owned reader, so an earlier one is freed before the new one, made for the
  // file now open, takes its place.
  delete entry->reader;
  entry->reader = MakeDataFileReader(entry);
  return 0;
}

bool EntryHasLetter(const DataFileEntry& e, char letter) {
  return (DataFileAnalysisKinds(e) & AnalysisKindBit(letter)) != 0;
}

// True for exactly one kind bit. 0 and mixtures such as 5 (AC and transient) are false and lead to
// the analysis question.
bool SingleKind(int kinds) { return kinds == 1 || kinds == 2 || kinds == 4; }

}  // namespace

// Passing null puts the default back, so the stored pointer can be called without a test. The two
// setters below work the same way.
void SetAnalysisTypeQuestion(AnalysisTypeQuestion q) { g_analysisQuestion = q ? q : DefaultAnalysisType; }
void SetSectionsQuestion(SectionsQuestion q) { g_sectionsQuestion = q ? q : DefaultSections; }
void SetStatusLineShow(StatusLineShow show) { g_statusLine = show ? show : DefaultStatusLine; }
void StatusLineShowText(const char* text) { g_statusLine(text); }
// The pointer is into g_statusText and holds only until the default display stores another text.
const char* StatusLineText() { return g_statusText.c_str(); }

int OpenAndCheckDataFile(DataFileEntry* entry, const char* path) {
  UseKernelPaths();
  DataFile* file = DatOpen(path, DAT_READ);
  if (!file) return 0;
  MarkerInfo info;
  DataRequestBlock r;
  r.kind = DATA_FIRST_MARKER;
  r.data = &info;
  // The marker alone decides the file's fate. Messages for a refused file collect in the buffer
  // and are shown together at the end, after the file is closed.
  if (DataRequest(&r, file) != DATA_OK) {
    MessageBufferPrintf(kAtByte, 1L);
    MessageBufferPrintf(kNoMarker1);
    MessageBufferPrintf(kNoMarker2);
  } else if (info.revision >= 2 && info.revision <= 8) {
    // The entry owns the open file from here on. This branch and the text branch return early so
    // that the DatClose below reaches refused files only.
    entry->file = file;
    entry->name = path;
    return 2;
  } else if (info.revision == MARKER_KIND_TEXT) {
    // Only the text fields are set. entry->file stays empty until ConvertEntryTextFile has
    // produced a binary file to read.
    entry->textFile = file;
    entry->textName = path;
    return 2;
  } else if (info.revision == 1) {
    MessageBufferPrintf(kRevision1);
  } else if (info.revision > 8 && info.revision < MARKER_KIND_DATA) {
    // The number goes into the format name shown, so a revision of 9 in this range reads BINARY9.
    MessageBufferPrintf(kNewerRevision, info.revision);
  } else {
    MessageBufferPrintf(kUnknownFormat);
  }
  DatClose(file);
  ShowCollected();
  return 1;
}

int ConvertEntryTextFile(DataFileEntry* entry) {
  // The check's handle is closed and cleared first, because the conversion reads the text through
  // a stream of its own.
  DatClose(entry->textFile);
  entry->textFile = nullptr;
  char dir[MAX_PATH] = "";
  char binaryPath[MAX_PATH] = "";
  std::FILE* text = kfopen(entry->textName.c_str(), "rb");
  // The binary file is made exclusively under a fresh name of the
  // temporary folder: nothing of the user's is overwritten.
  if (!text || GetTempPath(sizeof dir, dir) == 0 || GetTempFileName(dir, kTempPrefix, 0, binaryPath) == 0) {
    // The conditions run in order, so a text file that cannot be opened leaves no temporary file
    // behind. If a temporary name could not be had, the open text stream still has to be closed.
    if (text) std::fclose(text);
    Box(Format(kUnableToOpen, entry->textName.c_str()));
    return 1;
  }
  DataFile* binary = DatOpen(binaryPath, DAT_WRITE);
  if (!binary) {
    std::fclose(text);
    // GetTempFileName has already created the file on disk, so it must be removed even though
    // nothing was written.
    kremove(binaryPath);
    Box(Format(kUnableToOpen, binaryPath));
    return 2;
  }
  StatusLineShowText(kCsdfProgressText);
  // The conversion closes both files.
  const int outcome = CsdfConvertDataFile(text, binary, binaryPath);
  if (outcome != 0) return outcome;
  // The file was written through another handle that the conversion closed, so it is opened again
  // for reading.
  entry->file = DatOpen(binaryPath, DAT_READ);
  if (!entry->file) {
    kremove(binaryPath);
    Box(Format(kUnableToOpen, binaryPath));
    return 2;
  }
  // The name changes to the binary file while textName keeps the user's path, so searches by
  // either name find the entry.
  entry->name = binaryPath;
  return 0;
}

// --- the document's steps ---------------------------------------------------

bool DUzavuZer::OpenDataFile(const char* path) {
  const WaitPointer wait;
  if (commandSender != 0 && IsOptimizerProgram(commandSender)) openedForOptimizer = true;
  // Taken before dataFiles is replaced, so that every later failure can put the old files and
  // selection back.
  const DocumentState before(*this);
  DataFileEntry* entry = FindDataFileByName(path, false);
  const bool made = entry == nullptr;
  if (made) {
    int autoUpdate = 0;
    // A refused lock returns before an entry exists, so there is nothing to restore or free.
    if (!LockDataFile(path, &autoUpdate)) return false;
    entry = NewEntry(path, autoUpdate);
  }
  bool ok = true;
  // An entry already open for another document skips opening and loading, and its records are
  // shared as they stand.
  if (!entry->file) {
    const int loaded = EntryOpenAndLoad(*this, entry, path);
    if (loaded == 2) Box(Format(kAnalysisFailedOpen, path));
    ok = loaded == 0;
  }
  if (ok) {
    // ChooseAnalysis and SelectSections work on dataFiles, so the new entry has to be in place
    // before they run.
    dataFiles = {entry};
    ok = ChooseAnalysis(openedForOptimizer);
    // The count rises only after everything succeeded. After a failure a new entry therefore still
    // counts 0 and EntryDrop frees it.
    if (ok) ++entry->referenceCount;
  }
  if (!ok) {
    before.Restore(*this);
    if (dataFiles.empty()) totalAnalogRows = totalDigitalRows = 0;
    StatusLineShowText("");
    EntryDrop(entry, made);
  }
  return ok;
}

bool DUzavuZer::AppendDataFile(std::string* path, DataFileEntry** entryOut, int* previousSections, bool dontAsk,
                               bool checkNames) {
  *entryOut = nullptr;
  *previousSections = static_cast<int>(sections.size());
  // Both names are compared, since a converted file is known to the user by its text path and to
  // the entry by its temporary one.
  for (const DataFileEntry* f : dataFiles)
    if (*path == f->name || (!f->textName.empty() && *path == f->textName)) {
      Box(Format(kAlreadyLoaded, path->c_str()));
      return false;
    }
  const DocumentState before(*this);
  DataFileEntry* entry = FindDataFileByName(path->c_str(), false);
  const bool made = entry == nullptr;
  if (made) {
    BOOL granted = FALSE, isFree = TRUE;
    DWORD holder = 0;
    IpcRequestFile(path->c_str(), kReadGrant, &granted, &holder);
    if (granted) {
      // A read grant alone is not enough: if another program holds the file for writing, the grant
      // just obtained is handed back and the append refused. The holder named in the box comes
      // from whichever of the two calls answered last.
      IpcQueryFileHolder(path->c_str(), kWriteGrant, &isFree, &holder);
      if (!isFree) IpcReleaseFile(path->c_str(), kReadGrant);
    }
    if (!granted || !isFree) {
      Box(Format(kAppendLocked, path->c_str(), HubProgramName(holder).c_str()));
      return false;
    }
    entry = NewEntry(path->c_str(), 0);
  }
  bool ok = true;
  if (!entry->file) {
    const int loaded = EntryOpenAndLoad(*this, entry, path->c_str());
    if (loaded == 2) Box(Format(kAnalysisFailedAppend, path->c_str()));
    ok = loaded == 0;
  }
  // Appended sections must be of the analysis on show. A file with only DC sections is refused
  // while the letter is 'A', before any section question is asked.
  if (ok && !EntryHasLetter(*entry, analysisLetter)) {
    const std::string kind = selectedSections.empty() ? std::string(AnalysisWord(analysisLetter))
                                                      : selectedSections.front()->analysisName;
    Box(Format(kNoSectionsOfKind, kind.c_str(), path->c_str()));
    ok = false;
  }
  if (ok) {
    // SelectSections takes the candidates of an append from dataFiles.back(), so the entry must be
    // last in the list before the call.
    dataFiles.push_back(entry);
    ++entry->referenceCount;
    if (SelectSections(kSelectAppend, AnalysisKindBit(analysisLetter), dontAsk, checkNames) == 0) {
      // The count is taken back before EntryDrop below, which leaves a referenced entry alone.
      --entry->referenceCount;
      ok = false;
    }
  }
  if (!ok) {
    before.Restore(*this);
    EntryDrop(entry, made);
    return false;
  }
  *entryOut = entry;
  return true;
}

bool DUzavuZer::AppendDataFileFinish(const char*, DataFileEntry* entry, int firstNew) {
  if (VariableTablesBuild(*this, firstNew)) return true;
  EntryDrop(entry, false);
  return false;
}

bool DUzavuZer::ChooseAnalysis(bool dontAsk) {
  if (dataFiles.empty()) return false;
  const int kinds = DataFileAnalysisKinds(*dataFiles.front());
  int index = kinds;
  // dontAsk does not suppress this question; it is handed on to SelectSections only.
  if (!SingleKind(kinds)) {
    switch (g_analysisQuestion(kinds)) {
      case kAnswerAC: index = 1; break;
      case kAnswerDC: index = 2; break;
      case kAnswerTransient: index = 4; break;
      default: return false;
    }
    // With kinds 5 (AC and transient) the answer DC gives index 2, and 5 & 2 is 0, so the choice
    // fails.
    if ((kinds & index) == 0) return false;  // a disabled button cannot be the answer
    // The choice is logged only when it was asked for. A file with a single kind writes no
    // *Analysis entry.
    if (g_playback.commandLog) {
      g_playback.commandLog->Printf("*Analysis\n");
      g_playback.commandLog->Printf("%s\n", AnalysisWord(kKindLetters[index]));
    }
  }
  if (SelectSections(kSelectOpen, index, dontAsk, true) == 0) return false;
  if (VariableTablesBuild(*this, 0)) return true;
  selectedSections.clear();
  sections.clear();
  return false;
}

namespace {

// The candidate lines of a selection and the section of each.
struct Candidates {
  // The two vectors run in parallel: line i describes sections[i], whichever file it came from.
  std::vector<std::string> lines;
  std::vector<DataSection*> sections;
};

Candidates CandidatesOf(const std::vector<DataFileEntry*>& files, char letter) {
  Candidates c;
  for (DataFileEntry* f : files) {
    std::vector<int> indexes;
    std::vector<std::string> lines;
    SectionListLines(*f, &indexes, &lines, letter);
    for (size_t i = 0; i < lines.size(); ++i) {
      c.lines.push_back(lines[i]);
      // SectionListLines lists only sections of the wanted letter, so a line's position differs
      // from its section's and indexes translates between them.
      c.sections.push_back(f->sections[static_cast<size_t>(indexes[i])]);
    }
  }
  return c;
}

// Asks until the answer is Cancel or names at least one line.
bool AskSections(const Candidates& c, std::vector<int>* chosen) {
  for (;;) {
    // Each round starts again from the preselection, not from the rejected answer.
    std::vector<int> answer = *chosen;
    if (!g_sectionsQuestion(c.lines, &answer)) return false;
    std::vector<int> valid;
    for (int i : answer)
      if (i >= 0 && i < static_cast<int>(c.lines.size())) valid.push_back(i);
    if (!valid.empty()) {
      *chosen = valid;
      return true;
    }
    Box(kSelectOne);
  }
}

}  // namespace

int DUzavuZer::SelectSections(int purpose, int analysisIndex, bool dontAsk, bool checkNames) {
  // The index is a single kind bit. 3 (AC and DC together) falls on '_' in kKindLetters and is
  // refused, as is anything outside 1 to 4.
  if (dataFiles.empty() || analysisIndex < 1 || analysisIndex > 4 || kKindLetters[analysisIndex] == '_') return 0;
  const char letter = kKindLetters[analysisIndex];
  const std::vector<DataFileEntry*> files =
      purpose == kSelectAgain ? dataFiles : std::vector<DataFileEntry*>{dataFiles.back()};
  const Candidates c = CandidatesOf(files, letter);
  if (c.lines.empty()) {
    Box(Format(kAppendAborted, AnalysisWord(letter), dataFiles.back()->name.c_str()));
    return 0;
  }
  std::vector<int> chosen;
  if (DataFirstLimitedFile(*this)) {
    // Only the last candidate is taken and no question is asked: of three lines, index 2.
    chosen = {static_cast<int>(c.lines.size()) - 1};
  } else if (dontAsk || c.lines.size() == 1) {
    for (size_t i = 0; i < c.lines.size(); ++i) chosen.push_back(static_cast<int>(i));
  } else {
    // The current selection is offered again only when the analysis stays the same. analysisLetter
    // still holds the old letter at this point.
    if (purpose == kSelectAgain && letter == analysisLetter)
      for (size_t i = 0; i < c.sections.size(); ++i)
        for (const DataSection* s : selectedSections)
          if (s == c.sections[i]) chosen.push_back(static_cast<int>(i));
    if (!AskSections(c, &chosen)) return 0;
  }
  const DataSection* reference = nullptr;
  // Appended sections are measured against the first selected section that is not purely digital.
  // Otherwise the first such section taken below becomes the reference.
  if (purpose == kSelectAppend)
    for (const DataSection* s : selectedSections)
      if (s->dataType != kDataDigital) {
        reference = s;
        break;
      }
  // Kept outside the loop so that what one comparison leaves in it reaches the next. A value of 2
  // rejects the section even when it compares as compatible.
  int questionState = 1;
  std::vector<DataSection*> taken;
  for (int line : chosen) {
    DataSection* s = c.sections[static_cast<size_t>(line)];
    const int sectionIndex = s->sectionNumber;
    if (!SectionUsable(*s, sectionIndex)) continue;
    // Digital sections are taken without a comparison and never become the reference.
    if (s->dataType == kDataDigital) {
      taken.push_back(s);
    } else if (!reference) {
      reference = s;
      taken.push_back(s);
    } else if (SectionsCompatible(*reference, *s, &questionState, checkNames ? 1 : 0) == 1 && questionState != 2) {
      taken.push_back(s);
    }
  }
  // Nothing in the document has changed up to here, so a cancelled or fruitless selection leaves
  // it as it was.
  if (taken.empty()) return 0;
  // New sections go behind the old ones, so the count AppendDataFile reported beforehand is the
  // index of the first new one.
  if (purpose == kSelectAppend) selectedSections.insert(selectedSections.end(), taken.begin(), taken.end());
  else selectedSections = taken;
  sections = selectedSections;
  TotalsUpdate(*this);
  StatusLineShowText(kLoadingText);
  analysisLetter = letter;
  return static_cast<int>(taken.size());
}
