// Print, photoplot and drill jobs: what a board's outputs are made of. A
// design keeps a list of jobs; a job has a name, a type, its output
// settings (repaint style for printing, plot origin, centre of rotation,
// rotation, scale) and numbered pages, and each page names the layers it
// shows and the classes of objects it outputs. The photoplot command writes
// one file per photoplot page, the drill command one file per drill page,
// the print command one printed page per page.
//
// The list is kept in the board file as consecutive "*job" records (each
// page an "@page" sub-record) and can be written to and read from job files
// (".job", the same records). A job also describes itself in comment lines
// for the output logs and the photoplot file headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/enum_value.h"
#include "board/model/repaint_style.h"
#include "platform/kernel/wintypes.h"

class CManagedFile;
class PCBDesign;
class PCBItemContext;
class PCBJobList;

// The jobs' texts (jobs.kres; "Invalid" is the layers' 26452).
enum PCBJobText : UINT {
  BOARD_TEXT_NEW_JOB = 26407,            // "New Job"
  BOARD_TEXT_JOB_FILE = 26424,           // "File:  %s.%c%02d"
  BOARD_TEXT_JOB_TITLE = 26425,          // "Job Title:  %s"
  BOARD_TEXT_JOB_TYPE = 26426,           // "Job Type:   %s"
  BOARD_TEXT_JOB_LAYERS = 26427,         // "Layers:"
  BOARD_TEXT_JOB_PAGES = 26428,          // "There are %i pages in this job"
  BOARD_TEXT_JOB_ONE_PAGE = 26429,       // "There is 1 page in this job"
  BOARD_TEXT_JOB_PAGE = 26430,           // "Job Page:  %d"
  BOARD_TEXT_JOB_ORIGIN = 26431,         // "Plot Origin:         (%s, %s)"
  BOARD_TEXT_JOB_PAINT = 26432,          // "Paint Style:         %s, %s"
  BOARD_TEXT_JOB_PAINT_LAST = 26433,     // "Paint Style:         %s, %s, Current Layer Last"
  BOARD_TEXT_JOB_ROTATION_CENTRE = 26434,  // "Center of Rotation:  (%s, %s)"
  BOARD_TEXT_JOB_SCALE = 26435,          // "Scale:               %gx"
  BOARD_TEXT_JOB_AUTOMATIC = 26441,      // "Automatically generated"
  BOARD_TEXT_JOB_PRINT = 26456,          // "Print"
  BOARD_TEXT_JOB_DRILL = 26457,          // "Drill"
  BOARD_TEXT_JOB_ROTATED = 26462,        // "Rotated 90 degrees"
  BOARD_TEXT_JOB_NO_ROTATION = 26463,    // "No Rotation"
  BOARD_TEXT_JOB_PHOTOPLOT = 26464,      // "Photoplot"
  BOARD_MSG_JOB_PAGE_FILES_SHARED = 26465,  // "Job '%s' cannot be output: pages %d and %d ..."
  // What the output commands say of the job they run.
  BOARD_TEXT_JOB_NO_PAGES = 10658,       // "Job '%s' has no pages defined"
  BOARD_TEXT_PLOTTING = 27406,           // "Plotting..."
  BOARD_TEXT_PLOTTING_PAGE = 27424,      // "Plotting page %d (%d of %d)..."
};

// --- page file names

// The letter and number of a job page's file: the page's file is
// "<base>.<letter><number as two digits>" (page 7 of a photoplot job
// "x.g07"). From page 100 on, the letter moves one on for every full
// hundred and the number is the page number modulo 100; a letter moved past
// "z" starts again at the first letter (page 2050 from "g": "g50"). The
// photoplot files start at "g", the drill files at "d". A page number
// below 0 is taken as 0.
struct PCBPageFileLetter {
  char letter = 0;
  int number = 0;
};
PCBPageFileLetter PageFileLetter(char first, int page);
// "<letter><two digits>" of PageFileLetter ("g50").
std::string PageFileExtension(char first, int page);
// base, ".", and PageFileExtension ("board.g07").
std::string PageFileName(const std::string& base, char first, int page);

class PCBJob;
// Whether every page of job has a file of its own, checked before an
// output writes any page: the letters go round, so a photoplot job's page
// 2000 (a drill job's 2300) would land on page 0's file and overwrite it.
// 0 when no two pages share a file; else BOARD_MSG_JOB_PAGE_FILES_SHARED
// with *message (when given) naming the job, the two pages (lower number
// first) and the file they would share, PageFileName(base, first, page).
int CheckPageFileNames(const PCBJob& job, const std::string& base, char first, std::string* message);

// --- the job type

enum PCBJobTypeValue : std::int32_t {
  PCB_JOB_INVALID = 0,
  PCB_JOB_PRINT = 1,      // "print", shown "Print"
  PCB_JOB_PHOTOPLOT = 2,  // "photoPlot", shown "Photoplot"
  PCB_JOB_DRILL = 3,      // "drill", shown "Drill"
};

class PCBJobType : public PCBEnumValue {
 public:
  explicit PCBJobType(std::int32_t value = PCB_JOB_PRINT);
  PCBJobType(const PCBJobType&) = default;
  PCBJobType& operator=(const PCBJobType&) = default;
};

// --- a page

class PCBJobPage {
 public:
  // Every object class (bits 0 to 9), the enable bit 12 and bit 15.
  static constexpr std::uint32_t kDefaultFilter = 0x93ffu;
  // The page flags' mirrored mark, read by printing.
  static constexpr std::uint32_t kMirrored = 0x1u;

  // A page as Reset leaves it, number 0; with other, a copy of its filter,
  // its number and its layer names (the page flags stay 0).
  explicit PCBJobPage(const PCBJobPage* other = nullptr);

  // Filter 0x93ff, the mirrored mark cleared, no layer names.
  void Reset();
  // Stores word in the page's normal form: bits 10, 13 and 14 cleared,
  // bits 12 and 15 set.
  void SetFilter(std::uint32_t word);

  // The "@page" record at line: the number, then "layer", "selFilter" and
  // "mirrored" lines. Answers the first line that is not the page's (null
  // at the end of the file); *error 0 or the message (10258 for a missing
  // token, the selection filter reader's own).
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error);
  // "@page <number>", the "selFilter" line, one "layer <name>" line per
  // layer. 0, or 1 at the first failed write.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) const;
  // The page's part of a job description (comment lines at indent, each
  // with prefix and suffix): its file name when base and letter are both
  // given, else its number when neither is; then its layers. 0, or 1 at the
  // first failed write.
  int WriteDescription(PCBDesign* design, CManagedFile* file, int indent, int singlePage, const char* base,
                       char letter, const char* prefix, const char* suffix) const;

  std::vector<std::string> layers;
  std::uint32_t pageFlags = 0;
  std::uint32_t filter = kDefaultFilter;
  std::int32_t number = 0;
};

// --- a job

class PCBJob {
 public:
  // The flags: the job dialogs' transient mark, and "made by a generator"
  // (the record's "a").
  static constexpr std::uint32_t kMark = 0x1u;
  static constexpr std::uint32_t kAutomatic = 0x2u;
  // The longest name a new or copied job takes.
  static constexpr int kNameLength = 79;

  // A print job named "New Job" without pages; with a list and makeUnique
  // the name is first made unique in that list. The job is not appended.
  explicit PCBJob(const PCBJobList* list = nullptr, int makeUnique = 0);
  // A copy of other (type, mark and automatic bits, translation, pages
  // sorted by number; the repaint style for a print job, else the
  // defaults; page counter 1), its name made unique in list when given
  // with makeUnique. The copy is not appended.
  PCBJob(const PCBJob& other, const PCBJobList* list, int makeUnique);
  PCBJob(const PCBJob&) = delete;
  PCBJob& operator=(const PCBJob&) = delete;
  ~PCBJob();

  // Flags cleared, a print job without pages, the default repaint style;
  // name, translation and page counter stay.
  void Reset();
  // 1 for a null or empty text (nothing changes), else 0.
  int SetName(const char* text);
  const char* GetName() const { return m_name.c_str(); }
  // "<name> (<type label>)" in at most size - 1 characters: 0 when the
  // ")" was written, 1 when the room ran out before it, 2 without a name
  // or a buffer.
  int GetDisplayName(char* buffer, int size) const;
  // The translation cleared, then orgx, orgy, dx, dy and the scale of t;
  // the angle 90 when t's differs from 0, else 0; then normalised.
  void SetTranslation(const PCBPlacement& t);
  // Mirror and the two integers 0; a scale outside 0.01 to 100 (or no
  // number) becomes 1.
  void NormalizeTranslation();

  // 2 for a null page; else the page takes its number (Algorithms: its own
  // when free and positive, else the counter or the next free number above
  // it), is appended (the job owns it) and 0 is answered.
  int AddPage(PCBJobPage* page);
  PCBJobPage* FindPage(std::int32_t number) const;
  // Unlinks page, which the caller then owns; the page counter falls to
  // its number when that is lower. 0 when it was found, 1 when not.
  int RemovePage(PCBJobPage* page);
  // Deletes every page without layers; answers how many.
  int RemovePagesWithoutLayers();
  // Ascending page numbers.
  void SortPages();
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  PCBJobPage* GetPage(int index) const;

  // The "*job" record at line; answers the first line that is not the
  // job's (null at the end of the file), *error 0 or the message.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error);
  // 0, or 1 at the first failed write.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) const;
  // The job's description as comment lines (WriteCommentLine with prefix
  // and suffix): with a page, the settings and that page; without, the
  // title, the settings and every page. base and letter name the page files
  // (both or neither). 0, or 1 at the first failed write.
  int WriteDescription(PCBDesign* design, CManagedFile* file, const PCBJobPage* page, int indent,
                       const char* base, char letter, const char* prefix, const char* suffix) const;
  // The settings part of the description (title and type without a page,
  // paint style for a print job, origin, scale, rotation, a blank line).
  int WriteSettings(PCBDesign* design, CManagedFile* file, const PCBJobPage* page, int indent, const char* base,
                    char letter, const char* prefix, const char* suffix) const;

  PCBJobType type;
  PCBRepaintStyle repaintStyle;
  std::uint32_t flags = 0;
  // Centre of rotation (orgx, orgy), plot origin (dx, dy), angle and scale.
  PCBPlacement translation;
  // The highest page number given so far.
  std::int32_t pageCounter = 1;

 private:
  static std::string StartName(const std::string& name, const PCBJobList* list, int makeUnique);

  std::string m_name;
  std::vector<std::unique_ptr<PCBJobPage>> m_pages;
};

// --- the design's jobs

class PCBJobList {
 public:
  // The longest name part AddJob compares.
  static constexpr int kCompareLength = 99;

  PCBJobList() = default;
  // A deep copy (names unchanged).
  PCBJobList(const PCBJobList& other);
  PCBJobList& operator=(const PCBJobList&) = delete;
  ~PCBJobList();

  // 2 for a null job. The job (its first 99 characters) is looked up by
  // name: itself found, 0; none found, appended (the list owns it), 0;
  // another of the name with replace, that one deleted and the job
  // appended, 0; without replace 1, and the caller keeps the job.
  int AddJob(PCBJob* job, int replace);
  // Unlinks job (the caller then owns it): 0, or 1 when it was not here.
  int Remove(PCBJob* job);
  // The first job of the name (case aside), or null.
  PCBJob* FindByName(const char* name) const;
  // The first job whose display text (into 100 characters) is text, case
  // aside, or null.
  PCBJob* FindByDisplayName(const char* text) const;
  // Changes name (a buffer of size bytes) in place until no job has it.
  void MakeUniqueName(char* name, int size) const;
  void ClearMarks();
  // Every job's pages without layers deleted, then every job without
  // pages; answers how many jobs went.
  int RemoveEmptyJobs();
  int GetCount() const { return static_cast<int>(m_jobs.size()); }
  PCBJob* GetAt(int index) const;

  // Consecutive "*job" records from line; answers the first line of
  // another record (null at the end of the file), *error 0 or the message.
  char* ReadRecords(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error);
  // Every job's record in list order: 0, or 1 at the first failed write.
  int WriteRecords(PCBItemContext* ctx, CManagedFile* file) const;

  // A job file: the marked jobs' records, written beside path and renamed
  // into place once all reached the disk. 0, or the file error (a failed
  // write leaves path as it was).
  int ExportMarked(const char* path) const;
  // Reads a job file into the list: the marks cleared, each job read
  // appended and marked (its name made unique when the list has it), then
  // the empty jobs removed (*removed: how many, when given). Reading ends
  // quietly at a bad line; the jobs read before it stay. 0, or the file
  // error when the file does not open.
  int Import(const char* path, int* removed);

 private:
  std::vector<std::unique_ptr<PCBJob>> m_jobs;
};
