// Jobs, their pages and the design's job list: naming and numbering, the
// "*job" and "@page" records, job files and the job description.
#include "board/model/jobs.h"

#include <strings.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/board_record_reporter.h"
#include "board/model/comment_line.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/layer_messages.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "board/model/selection_filter.h"
#include "board/model/token_reader.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"

namespace {

// The names and the texts are parallel arrays: a new type needs an entry at the same place in
// both, and the count 3 in kTypeTable has to follow.
constexpr const char* kTypeNames[] = {"print", "photoPlot", "drill"};
constexpr UINT kTypeTexts[] = {BOARD_TEXT_JOB_PRINT, BOARD_TEXT_JOB_PHOTOPLOT, BOARD_TEXT_JOB_DRILL};
const PCBEnumTable kTypeTable = {PCB_JOB_PRINT, 3, kTypeNames, kTypeTexts, BOARD_TEXT_INVALID};

// Bits a page's filter word never keeps, and bits it always has.
constexpr std::uint32_t kFilterCleared = 0x400u | 0x2000u | 0x4000u;
constexpr std::uint32_t kFilterSet = 0x1000u | 0x8000u;

// Two angles closer than this are equal.
constexpr double kAngleEqual = 0.000001;

// The room of the display text FindByDisplayName compares.
constexpr int kDisplayRoom = 100;

// The job file reader's line buffer: lines of up to 1023 characters.
constexpr int kJobFileLineSize = 1024;

// The string-table text of id.
std::string Text(unsigned id) { return StringTableText(id, 256); }

// The text of format id filled with the arguments, however long a name or
// a path it takes.
template <typename... Args>
std::string Formatted(UINT id, Args... args) {
  const std::string format = Text(id);
  // The first pass only measures, the second writes into a buffer of exactly that size plus the
  // terminator. The arguments must match the placeholders of the string-table format in number and
  // type, which the compiler cannot check here.
  const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), args...);
  return text.data();
}

// A length as the user reads it: in the design's unit when there is a
// design, else in the current board window's.
std::string Length(PCBDesign* design, double inches) {
  char text[100] = "";
  PCBUnits* units = design != nullptr ? static_cast<PCBUnits*>(&design->GetEnvironment()) : GetBoardUnits();
  units->FormatLength(inches, text, sizeof text);
  return text;
}

bool Given(const char* text) { return text != nullptr && text[0] != '\0'; }

// One comment line of the description: 0, or 1 when the write failed.
int Line(CManagedFile* file, const std::string& text, int indent, const char* prefix, const char* suffix) {
  return WriteCommentLine(file, text.c_str(), indent, prefix, suffix) != 0 ? 1 : 0;
}
// The description's empty line.
int Blank(CManagedFile* file, const char* prefix, const char* suffix) {
  return WriteCommentLine(file, nullptr, 0, prefix, suffix) != 0 ? 1 : 0;
}

// The first token of line (empty when it has none), *position after it.
std::string Token(const char* line, int* position) {
  // The buffer is as long as the whole line, so no token can be cut. Calls that share one position
  // take the words of the line one after another.
  std::vector<char> word(std::strlen(line) + 1);
  GetToken(word.data(), static_cast<int>(word.size()), line, position);
  return word.data();
}

// Reports a missing token with the line and sets the error.
void MissingToken(const char* line, int* error) {
  BoardDiagReporter().ReportInContext(BOARD_MSG_FILE_END_OF_LINE, line);
  *error = BOARD_MSG_FILE_END_OF_LINE;
}

// The next line of the file that is neither empty nor a comment; a line
// longer than the buffer is cut (its tail is no line of its own). A read
// failure becomes the error.
char* NextLine(CManagedFile* file, char* line, int size, int* error) {
  int code = 0;
  // The line buffer is overwritten here, so a caller that still needs the old line has to copy it
  // first.
  char* next = file->ReadLineCut(line, size, &code);
  // An error that is already set wins over a read failure, which lets the readers record a syntax
  // error and still move on to the next line.
  if (code != 0 && *error == 0) *error = code;
  return next;
}

// The rest of line after the first token, blanks and tabs trimmed and
// every run of them made one blank.
std::string RestAsName(const char* line, int position) {
  std::string name;
  bool blank = false;
  for (const char* c = line + position; *c != '\0' && *c != '\r' && *c != '\n'; ++c) {
    if (*c == ' ' || *c == '\t') {
      // A run of blanks is only remembered here and written before the next character, so leading
      // and trailing ones vanish: "  Top   copper " becomes "Top copper".
      blank = !name.empty();
      continue;
    }
    if (blank) name += ' ';
    blank = false;
    name += *c;
  }
  return name;
}

}  // namespace

// --- page file names

PCBPageFileLetter PageFileLetter(char first, int page) {
  // A negative page counts as page 0. Every hundred pages move the letter on by one and go round
  // after "z": from 'x' the span is 3, so page 305 gives 'x' and 5, the same pair as page 5.
  if (page < 0) page = 0;
  PCBPageFileLetter result;
  // The letters from first to "z" go round; a first letter past "z" has
  // only itself.
  const int span = first <= 'z' ? 'z' - first + 1 : 1;
  result.letter = static_cast<char>(first + (page / 100) % span);
  result.number = page % 100;
  return result;
}

std::string PageFileExtension(char first, int page) {
  const PCBPageFileLetter name = PageFileLetter(first, page);
  char text[16];
  // Two digits with a leading zero suffice because number is at most 99: letter 'p' and page 7
  // give "p07".
  std::snprintf(text, sizeof text, "%c%02d", name.letter, name.number);
  return text;
}

std::string PageFileName(const std::string& base, char first, int page) {
  return base + "." + PageFileExtension(first, page);
}

// Looks for two pages whose file names would coincide, which happens once the letters have gone
// round. Each page is compared with the ones before it, and the first clash ends the search; 0
// means that all names differ. The message is filled in only on a clash and only when the caller
// passed a string.
int CheckPageFileNames(const PCBJob& job, const std::string& base, char first, std::string* message) {
  const int count = job.GetPageCount();
  for (int later = 1; later < count; ++later) {
    const PCBJobPage* page = job.GetPage(later);
    const std::string extension = PageFileExtension(first, page->number);
    for (int earlier = 0; earlier < later; ++earlier) {
      const PCBJobPage* other = job.GetPage(earlier);
      if (PageFileExtension(first, other->number) != extension) continue;
      if (message != nullptr) {
        // The pages may stand in any order in the job, so the message is given the lower number
        // first.
        const int low = std::min(page->number, other->number);
        const int high = std::max(page->number, other->number);
        *message = Formatted(BOARD_MSG_JOB_PAGE_FILES_SHARED, job.GetName(), low, high,
                             PageFileName(base, first, page->number).c_str());
      }
      return BOARD_MSG_JOB_PAGE_FILES_SHARED;
    }
  }
  return 0;
}

// --- the job type

PCBJobType::PCBJobType(std::int32_t value) : PCBEnumValue(kTypeTable, value) {}

// --- a page

PCBJobPage::PCBJobPage(const PCBJobPage* other) {
  // Reset supplies the defaults for a null source. From a given page the filter, number and layers
  // are taken over, but not pageFlags.
  Reset();
  if (other != nullptr) {
    filter = other->filter;
    number = other->number;
    layers = other->layers;
  }
}

// The number is left alone, so a reader or the owning job has to set it.
void PCBJobPage::Reset() {
  filter = kDefaultFilter;
  pageFlags &= ~kMirrored;
  layers.clear();
}

// The cleared bits go before the set ones are added, so 0 becomes 0x9000 and 0x7401 becomes
// 0x9001.
void PCBJobPage::SetFilter(std::uint32_t word) { filter = (word & ~kFilterCleared) | kFilterSet; }

// Expects line to hold the "@page" line and consumes lines as long as it knows their keyword. It
// returns the first line that is not the page's own, still unread, so that PCBJob::ReadRecord can
// carry on with it; a null return means there is no further line.
char* PCBJobPage::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  code = 0;
  Reset();
  if (file == nullptr || line == nullptr) return nullptr;
  int position = 0;
  Token(line, &position);
  const std::string value = Token(line, &position);
  if (value.empty()) {
    MissingToken(line, &code);
    return NextLine(file, line, size, &code);
  }
  // Text that is no number gives 0, and AddPage replaces a number of 0 or less with one from the
  // job's counter.
  number = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
  char* at = NextLine(file, line, size, &code);
  while (at != nullptr && code == 0) {
    position = 0;
    const std::string keyword = Token(at, &position);
    // A line without a word ends the page; it goes back as it is.
    if (keyword.empty()) {
      MissingToken(at, &code);
      break;
    }
    if (strcasecmp(keyword.c_str(), "layer") == 0) {
      const std::string name = Token(at, &position);
      if (name.empty()) {
        // With the error set the loop ends after the next line has been fetched; NextLine leaves
        // this code in place.
        MissingToken(at, &code);
      } else {
        layers.push_back(name);
      }
      at = NextLine(file, line, size, &code);
    } else if (strcasecmp(keyword.c_str(), "selFilter") == 0) {
      PCBSelectionFilter read;
      // The reader starts from the page's present filter, and its result passes through SetFilter
      // so that the forced bits hold for a word from a file too.
      read.word = filter;
      at = read.ReadLine(ctx, file, at, size, &code);
      SetFilter(read.word);
    } else if (strcasecmp(keyword.c_str(), "mirrored") == 0) {
      // Older files carry it; printing reads the mirror from elsewhere.
      if (Token(at, &position).empty()) MissingToken(at, &code);
      at = NextLine(file, line, size, &code);
    } else {
      // Any other keyword belongs to the job or to whatever follows it, so the line goes back
      // untouched.
      break;
    }
  }
  return at;
}

// The filter line goes out ahead of the layers, and the mirrored flag is not written. The first
// failed write ends the record, leaving what was written before it in the file.
int PCBJobPage::WriteRecord(PCBItemContext* ctx, CManagedFile* file) const {
  if (file == nullptr) return 1;
  if (file->Printf("%s %d\n", "@page", static_cast<int>(number)) != 0) return 1;
  PCBSelectionFilter word;
  word.word = filter;
  if (word.WriteLine(ctx, file) != 0) return 1;
  for (const std::string& layer : layers)
    if (file->Printf("%s %s\n", "layer", layer.c_str()) != 0) return 1;
  return 0;
}

int PCBJobPage::WriteDescription(PCBDesign* design, CManagedFile* file, int indent, int singlePage,
                                 const char* base, char letter, const char* prefix, const char* suffix) const {
  (void)design;
  if (file == nullptr) return 1;
  bool title = false;
  // With both a base and a letter the page is titled by its file name, with neither by its number.
  // When just one of them is given there is no title and no empty line after it.
  if (Given(base) && letter != 0) {
    const PCBPageFileLetter name = PageFileLetter(letter, number);
    if (Line(file, Formatted(BOARD_TEXT_JOB_FILE, base, name.letter, name.number), indent, prefix, suffix)) return 1;
    title = true;
  } else if (!Given(base) && letter == 0) {
    if (Line(file, Formatted(BOARD_TEXT_JOB_PAGE, static_cast<int>(number)), indent, prefix, suffix)) return 1;
    title = true;
  }
  if (title && Blank(file, prefix, suffix)) return 1;
  // Layers stand 3 deeper than their heading. A page of a whole job described at indent 0 arrives
  // with indent 3, so its heading is at 6 and its layers are at 9.
  const int heading = singlePage ? indent : indent + 3;
  if (Line(file, Text(BOARD_TEXT_JOB_LAYERS), heading, prefix, suffix)) return 1;
  for (const std::string& layer : layers)
    if (Line(file, layer, heading + 3, prefix, suffix)) return 1;
  return Blank(file, prefix, suffix);
}

// --- a job

// The name a new or copied job starts with: the first 79 characters of
// name, made unique in list when asked.
std::string PCBJob::StartName(const std::string& name, const PCBJobList* list, int makeUnique) {
  char buffer[kNameLength + 1];
  std::snprintf(buffer, sizeof buffer, "%s", name.substr(0, kNameLength).c_str());
  // The same buffer size bounds the numbering, so a unique name also stays within kNameLength
  // characters.
  if (list != nullptr && makeUnique) list->MakeUniqueName(buffer, sizeof buffer);
  return buffer;
}

PCBJob::PCBJob(const PCBJobList* list, int makeUnique) {
  Reset();
  m_name = StartName(Text(BOARD_TEXT_NEW_JOB), list, makeUnique);
}

// Copies the pages themselves, so the two jobs share none. Of the flags only the mark and the
// automatic flag come along, and a job that is not a print job keeps the default repaint style.
PCBJob::PCBJob(const PCBJob& other, const PCBJobList* list, int makeUnique) {
  Reset();
  type = other.type;
  flags = other.flags & (kMark | kAutomatic);
  translation = other.translation;
  for (const auto& page : other.m_pages) m_pages.push_back(std::make_unique<PCBJobPage>(page.get()));
  SortPages();
  if (type.Get() == PCB_JOB_PRINT) repaintStyle = other.repaintStyle;
  // Starting at 1 is enough even though the pages are numbered already: AddPage steps past the
  // numbers in use.
  pageCounter = 1;
  m_name = StartName(other.m_name, list, makeUnique);
}

PCBJob::~PCBJob() = default;

// Name, translation and pageCounter are not touched, so a job that is read again keeps them until
// its record replaces them.
void PCBJob::Reset() {
  flags &= ~(kMark | kAutomatic);
  type.Set(PCB_JOB_PRINT);
  m_pages.clear();
  repaintStyle = PCBRepaintStyle{};
  // A job's default paints the current layer in its place.
  repaintStyle.currentLayerLast = 0;
}

// Null or empty text is refused with 1 and the old name stays. Length and uniqueness are not
// checked here; StartName and Import see to them for the names they make.
int PCBJob::SetName(const char* text) {
  if (!Given(text)) return 1;
  m_name = text;
  return 0;
}

// Builds "name (type)" piece by piece within size. The result is 0 when the type part was added, 1
// when the room ran out before it, and 2 when nothing was written to buffer at all.
int PCBJob::GetDisplayName(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0 || m_name.empty()) return 2;
  const std::size_t room = static_cast<std::size_t>(size - 1);
  std::string text = m_name.substr(0, room);
  int answer = 1;
  if (text.size() < room) {
    text += ' ';
    if (text.size() < room) {
      text += '(';
      if (text.size() < room) {
        const std::string label = Text(type.TextId());
        // One character is kept for the closing bracket, so the label is cut rather than the
        // bracket: with size 10, name "Top" and a label "Print" the text is "Top (Pri)".
        text += label.substr(0, room - text.size() - 1);
        text += ')';
        answer = 0;
      }
    }
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return answer;
}

void PCBJob::SetTranslation(const PCBPlacement& t) {
  translation = PCBPlacement{};
  translation.orgx = t.orgx;
  translation.orgy = t.orgy;
  translation.dx = t.dx;
  translation.dy = t.dy;
  translation.s = t.s;
  // A job knows two rotations, none and a quarter turn: 45 becomes 90, and so does any other angle
  // beyond the tolerance, negative ones included.
  translation.a = std::fabs(t.a) > kAngleEqual ? 90.0 : 0.0;
  NormalizeTranslation();
}

void PCBJob::NormalizeTranslation() {
  translation.m = 0;
  translation.isf = 0;
  // Written as a negated range so that a scale that is not a number fails it too. A scale outside
  // the range becomes 1, not the nearest limit: 0.005 gives 1.0.
  if (!(translation.s >= 0.01 && translation.s <= 100.0)) translation.s = 1.0;
}

// The job owns the page once this returns 0; a null page gives 2. A page whose number is taken
// gets another one, so numbers stay unique among pages added here.
int PCBJob::AddPage(PCBJobPage* page) {
  if (page == nullptr) return 2;
  std::int32_t wanted = page->number > 0 ? page->number : pageCounter;
  auto taken = [&](std::int32_t number) {
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [&](const auto& other) { return other.get() != page && other->number == number; });
  };
  while (taken(wanted)) {
    if (wanted == std::numeric_limits<std::int32_t>::max()) {
      // No number above is left: the lowest free one serves (a job never
      // holds anywhere near that many pages, so one is found).
      wanted = 1;
      while (taken(wanted)) ++wanted;
      break;
    }
    // A clash below the counter jumps straight to the counter, later ones go up by one. With pages
    // 1 and 2 present and the counter at 1, a page without a number tries 1, then 2, and gets 3.
    wanted = wanted < pageCounter ? pageCounter : wanted + 1;
  }
  page->number = wanted;
  m_pages.emplace_back(page);
  // The counter holds the number just given, not the one after it; the next page without a number
  // finds it taken and steps on.
  if (wanted > pageCounter) pageCounter = wanted;
  return 0;
}

PCBJobPage* PCBJob::FindPage(std::int32_t number) const {
  for (const auto& page : m_pages)
    if (page->number == number) return page.get();
  return nullptr;
}

int PCBJob::RemovePage(PCBJobPage* page) {
  for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
    if (it->get() != page) continue;
    // Ownership goes back to the caller. Without the release, erase would destroy the page, and
    // its number is still read below.
    it->release();
    m_pages.erase(it);
    // Lowering the counter makes the freed number available again: after page 2 of 1, 2, 3 is
    // removed, the next page without a number becomes 2.
    if (page->number < pageCounter) pageCounter = page->number;
    return 0;
  }
  return 1;
}

// Unlike RemovePage this destroys the pages, so pointers to them held elsewhere become invalid.
// Returns how many went.
int PCBJob::RemovePagesWithoutLayers() {
  int removed = 0;
  for (auto it = m_pages.begin(); it != m_pages.end();) {
    if (!(*it)->layers.empty()) {
      ++it;
      continue;
    }
    // The number has to be read before erase destroys the page.
    if ((*it)->number < pageCounter) pageCounter = (*it)->number;
    it = m_pages.erase(it);
    ++removed;
  }
  return removed;
}

void PCBJob::SortPages() {
  // The stable sort keeps pages with equal numbers in their present order.
  std::stable_sort(m_pages.begin(), m_pages.end(),
                   [](const auto& a, const auto& b) { return a->number < b->number; });
}

PCBJobPage* PCBJob::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<std::size_t>(index)].get();
}

// Expects line to hold the "*job" line and returns the first line that is not part of the job.
// Settings and pages may come in any order, since a page reader hands back the keywords it does
// not know and this loop picks them up.
char* PCBJob::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  code = 0;
  Reset();
  if (file == nullptr || line == nullptr) return nullptr;
  int position = 0;
  if (Token(line, &position).empty()) {
    MissingToken(line, &code);
    return NextLine(file, line, size, &code);
  }
  // The whole rest of the line is the name, so names may contain blanks; runs of them come back as
  // a single one.
  const std::string name = RestAsName(line, position);
  // A "*job" line without a name leaves the name the job was constructed with.
  if (!name.empty()) m_name = name;
  char* at = NextLine(file, line, size, &code);
  while (at != nullptr && code == 0) {
    position = 0;
    const std::string keyword = Token(at, &position);
    if (keyword.empty()) {
      MissingToken(at, &code);
      at = NextLine(file, line, size, &code);
      break;
    }
    if (strcasecmp(keyword.c_str(), "@page") == 0) {
      auto page = std::make_unique<PCBJobPage>();
      at = page->ReadRecord(ctx, file, at, size, &code);
      // AddPage takes the page over. After an error the page is not released and goes away with
      // its pointer at the end of the block.
      if (code == 0) AddPage(page.release());
    } else if (strcasecmp(keyword.c_str(), "type") == 0) {
      const std::string value = Token(at, &position);
      if (!value.empty()) type.SetFromName(value.c_str());
      at = NextLine(file, line, size, &code);
    } else if (strcasecmp(keyword.c_str(), "flags") == 0) {
      const std::string value = Token(at, &position);
      // Only an 'a' anywhere in the word counts. The "-" that WriteRecord puts for a clear flag
      // sets nothing, and Reset has already cleared the bit.
      if (value.find('a') != std::string::npos) flags |= kAutomatic;
      at = NextLine(file, line, size, &code);
    } else if (strcasecmp(keyword.c_str(), "translation") == 0) {
      // The reader tells its syntax errors itself but not a key it does
      // not know, and the line is gone once it read the next.
      const std::string read = at;
      at = translation.Read(file, at, size, &code, &BoardRecordReporter());
      if (code == static_cast<int>(BOARD_MSG_MISSING_KEYWORD)) BoardDiagReporter().ReportInContext(code, read.c_str());
      // The file may carry any scale and mirror, so the limits are applied here as well; the angle
      // is taken as it was read.
      NormalizeTranslation();
    } else if (strcasecmp(keyword.c_str(), "repaintStyle") == 0) {
      code = repaintStyle.Read(at);
      // A syntax error from the repaint style stays in code, and the loop ends after this line has
      // been fetched.
      at = NextLine(file, line, size, &code);
    } else {
      break;
    }
  }
  SortPages();
  // A job may end up without pages this way; its list drops it later through RemoveEmptyJobs.
  RemovePagesWithoutLayers();
  return at;
}

int PCBJob::WriteRecord(PCBItemContext* ctx, CManagedFile* file) const {
  if (file == nullptr) return 1;
  if (file->Printf("%s %s\n", "*job", m_name.c_str()) != 0) return 1;
  if (file->Printf("%s %s\n", "type", type.Name()) != 0) return 1;
  if (file->Printf("%s %s\n", "flags", (flags & kAutomatic) != 0 ? "a" : "-") != 0) return 1;
  if (translation.Write(file) != 0) return 1;
  // Other types have no repaint style line, so reading them back leaves the default from Reset.
  if (type.Get() == PCB_JOB_PRINT && repaintStyle.WriteLine(file) != 0) return 1;
  for (const auto& page : m_pages)
    if (page->WriteRecord(ctx, file) != 0) return 1;
  return 0;
}

// Without a page the text opens with the job's title and type; with one these are left out and
// just the settings follow. Returns 1 at the first line that cannot be written.
int PCBJob::WriteSettings(PCBDesign* design, CManagedFile* file, const PCBJobPage* page, int indent,
                          const char* base, char letter, const char* prefix, const char* suffix) const {
  (void)base;
  (void)letter;
  if (file == nullptr) return 1;
  const int inner = indent + 3;
  if (page == nullptr) {
    if (Line(file, Formatted(BOARD_TEXT_JOB_TITLE, m_name.c_str()), indent, prefix, suffix)) return 1;
    if (Line(file, Formatted(BOARD_TEXT_JOB_TYPE, Text(type.TextId()).c_str()), indent, prefix, suffix)) return 1;
    if ((flags & kAutomatic) != 0 && Line(file, Text(BOARD_TEXT_JOB_AUTOMATIC), inner, prefix, suffix)) return 1;
    if (Blank(file, prefix, suffix)) return 1;
  }
  if (type.Get() == PCB_JOB_PRINT) {
    const UINT id = repaintStyle.currentLayerLast ? BOARD_TEXT_JOB_PAINT_LAST : BOARD_TEXT_JOB_PAINT;
    const std::string fill = Text(PCBRepaintStyle::StyleTextId(repaintStyle.style));
    const std::string passes = Text(PCBRepaintStyle::PassesTextId(repaintStyle.passes));
    if (Line(file, Formatted(id, fill.c_str(), passes.c_str()), inner, prefix, suffix)) return 1;
  }
  const std::string dx = Length(design, translation.dx);
  const std::string dy = Length(design, translation.dy);
  if (Line(file, Formatted(BOARD_TEXT_JOB_ORIGIN, dx.c_str(), dy.c_str()), inner, prefix, suffix)) return 1;
  if (Line(file, Formatted(BOARD_TEXT_JOB_SCALE, translation.s), inner, prefix, suffix)) return 1;
  // Uses the same tolerance as SetTranslation. The centre matters only for a rotated job and is
  // left out otherwise.
  if (std::fabs(translation.a) <= kAngleEqual) {
    if (Line(file, Text(BOARD_TEXT_JOB_NO_ROTATION), inner, prefix, suffix)) return 1;
  } else {
    if (Line(file, Text(BOARD_TEXT_JOB_ROTATED), inner, prefix, suffix)) return 1;
    const std::string x = Length(design, translation.orgx);
    const std::string y = Length(design, translation.orgy);
    if (Line(file, Formatted(BOARD_TEXT_JOB_ROTATION_CENTRE, x.c_str(), y.c_str()), inner, prefix, suffix)) return 1;
  }
  return Blank(file, prefix, suffix);
}

int PCBJob::WriteDescription(PCBDesign* design, CManagedFile* file, const PCBJobPage* page, int indent,
                             const char* base, char letter, const char* prefix, const char* suffix) const {
  if (WriteSettings(design, file, page, indent, base, letter, prefix, suffix) != 0) return 1;
  // With a page given, that page alone is described, at the job's own indent; without one, all
  // pages follow, 3 deeper.
  if (page != nullptr) return page->WriteDescription(design, file, indent, 1, base, letter, prefix, suffix);
  const std::string count = GetPageCount() == 1 ? Text(BOARD_TEXT_JOB_ONE_PAGE)
                                                 : Formatted(BOARD_TEXT_JOB_PAGES, GetPageCount());
  if (Line(file, count, indent + 3, prefix, suffix)) return 1;
  if (Blank(file, prefix, suffix)) return 1;
  for (const auto& each : m_pages) {
    if (each->WriteDescription(design, file, indent + 3, 0, base, letter, prefix, suffix) != 0) return 1;
    if (Blank(file, prefix, suffix)) return 1;
  }
  return 0;
}

// --- the design's jobs

PCBJobList::PCBJobList(const PCBJobList& other) {
  // With no list to check against, the jobs keep their names, except that StartName cuts them to
  // kNameLength characters. Marks are copied too.
  for (const auto& job : other.m_jobs) m_jobs.push_back(std::make_unique<PCBJob>(*job, nullptr, 0));
}

PCBJobList::~PCBJobList() = default;

// The list owns the job only when this returns 0. With 1 (name in use and replace not set) the
// caller still owns it and must dispose of it.
int PCBJobList::AddJob(PCBJob* job, int replace) {
  if (job == nullptr) return 2;
  const std::string name = std::string(job->GetName()).substr(0, kCompareLength);
  PCBJob* found = FindByName(name.c_str());
  // A job that is already in the list must not be added again, or two pointers would own it.
  if (found == job) return 0;
  if (found != nullptr) {
    if (!replace) return 1;
    // The job replaced is destroyed, so pointers to it become invalid, and the new one goes to the
    // end of the list instead of into its place.
    m_jobs.erase(std::find_if(m_jobs.begin(), m_jobs.end(), [&](const auto& each) { return each.get() == found; }));
  }
  m_jobs.emplace_back(job);
  return 0;
}

int PCBJobList::Remove(PCBJob* job) {
  for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
    if (it->get() != job) continue;
    // The caller owns the job from here on; without the release, erase would destroy it.
    it->release();
    m_jobs.erase(it);
    return 0;
  }
  return 1;
}

PCBJob* PCBJobList::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& job : m_jobs)
    if (strcasecmp(job->GetName(), name) == 0) return job.get();
  return nullptr;
}

PCBJob* PCBJobList::FindByDisplayName(const char* text) const {
  if (text == nullptr) return nullptr;
  char shown[kDisplayRoom];
  for (const auto& job : m_jobs) {
    // A result of 2 means shown was not written for this job, so it still holds an earlier text or
    // nothing. Cut texts are compared as they are.
    if (job->GetDisplayName(shown, sizeof shown) == 2) continue;
    if (strcasecmp(shown, text) == 0) return job.get();
  }
  return nullptr;
}

// Changes name in place until no job in the list has it, ignoring case. A name that is free
// already stays as it is.
void PCBJobList::MakeUniqueName(char* name, int size) const {
  if (name == nullptr || size <= 0) return;
  // Kept because numbering rewrites name, while the shorter beginnings must come from the text the
  // caller gave.
  const std::string original = name;
  std::size_t cut = original.size();
  bool single = false;
  while (FindByName(name) != nullptr) {
    // A result of 0 means a new number was put in, and the loop checks that name in turn.
    if (IncrementNameIndex(name, size) == 0) continue;
    // The next number does not fit: a shorter beginning of the name, down
    // to one character, and "j" after that.
    if (cut > 1) {
      // Each cut gets its own round of numbering before the next: "Top" goes on to "To", then "T",
      // and then to "j".
      --cut;
      std::snprintf(name, static_cast<std::size_t>(size), "%s", original.substr(0, cut).c_str());
      continue;
    }
    // "j" taken and too long to number: no unique name fits the buffer.
    if (single) return;
    single = true;
    std::snprintf(name, static_cast<std::size_t>(size), "%s", "j");
  }
}

void PCBJobList::ClearMarks() {
  for (const auto& job : m_jobs) job->flags &= ~PCBJob::kMark;
}

// Jobs that stay also lose their pages without layers; the result counts jobs, not pages.
int PCBJobList::RemoveEmptyJobs() {
  int removed = 0;
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    (*it)->RemovePagesWithoutLayers();
    if ((*it)->GetPageCount() > 0) {
      ++it;
      continue;
    }
    it = m_jobs.erase(it);
    ++removed;
  }
  return removed;
}

PCBJob* PCBJobList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_jobs[static_cast<std::size_t>(index)].get();
}

char* PCBJobList::ReadRecords(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  code = 0;
  if (file == nullptr) return nullptr;
  char* at = line;
  while (at != nullptr && code == 0) {
    int position = 0;
    const std::string keyword = Token(at, &position);
    if (keyword.empty()) {
      MissingToken(at, &code);
      break;
    }
    // The first line that does not open a job goes back to the caller unread.
    if (strcasecmp(keyword.c_str(), "*job") != 0) break;
    auto job = std::make_unique<PCBJob>();
    at = job->ReadRecord(ctx, file, at, size, &code);
    // A job that broke off is dropped with its pointer, while the jobs read before it stay in the
    // list.
    if (code != 0) break;
    // With replace set a later job takes over from an earlier one of the same name, and AddJob
    // does not refuse the pointer, so releasing it loses nothing.
    AddJob(job.release(), 1);
  }
  RemoveEmptyJobs();
  return at;
}

int PCBJobList::WriteRecords(PCBItemContext* ctx, CManagedFile* file) const {
  for (const auto& job : m_jobs)
    if (job->WriteRecord(ctx, file) != 0) return 1;
  return 0;
}

int PCBJobList::ExportMarked(const char* path) const {
  if (!Given(path)) return FILE_ERR_NO_NAME;
  std::unique_ptr<CManagedFile> file;
  // Records are written to a replacement file first; a failed write discards it, and the commit is
  // reached only when every marked job was written.
  if (int rc = OpenReplacementFile(path, "wt", &file)) return rc;
  for (const auto& job : m_jobs) {
    if ((job->flags & PCBJob::kMark) == 0) continue;
    if (job->WriteRecord(nullptr, file.get()) != 0) {
      DiscardReplacementFile(&file);
      return FILE_ERR_DISK_FULL;
    }
  }
  return CommitReplacementFile(&file, path);
}

// Adds the jobs of the file to those present and renames clashing ones rather than replacing them.
// Marks are cleared once the file is open, so afterwards just the imported jobs are marked, while
// a path that cannot be opened leaves the marks as they were.
int PCBJobList::Import(const char* path, int* removed) {
  if (removed != nullptr) *removed = 0;
  if (!Given(path)) return FILE_ERR_NO_NAME;
  CManagedFile file(CPathName(path), "rt");
  if (file.m_state == MF_STATE_FAILED || file.m_state == MF_STATE_CLOSED) return FILE_ERR_CANNOT_OPEN;
  ClearMarks();
  std::vector<char> buffer(static_cast<std::size_t>(kJobFileLineSize));
  char* line = buffer.data();
  int code = 0;
  char* at = NextLine(&file, line, kJobFileLineSize, &code);
  while (at != nullptr && code == 0) {
    int position = 0;
    const std::string keyword = Token(at, &position);
    // A bad line ends the reading quietly; what was read stays.
    if (keyword.empty()) break;
    if (strcasecmp(keyword.c_str(), "*job") != 0) {
      // Lines outside a job are skipped here, unlike in ReadRecords, which stops at them.
      at = NextLine(&file, line, kJobFileLineSize, &code);
      continue;
    }
    auto job = std::make_unique<PCBJob>();
    at = job->ReadRecord(nullptr, &file, at, kJobFileLineSize, &code);
    if (code != 0) break;
    if (FindByName(job->GetName()) != nullptr) {
      // The buffer has the usual room for numbering, or more when the file holds a longer name, so
      // the name is not cut before MakeUniqueName starts.
      std::vector<char> name(std::max<std::size_t>(PCBJob::kNameLength + 1, std::strlen(job->GetName()) + 1));
      std::snprintf(name.data(), name.size(), "%s", job->GetName());
      MakeUniqueName(name.data(), static_cast<int>(name.size()));
      job->SetName(name.data());
    }
    job->flags |= PCBJob::kMark;
    // The list takes the job directly: AddJob would compare names again and could refuse or
    // replace.
    m_jobs.push_back(std::move(job));
  }
  file.Close();
  // This goes over the whole list, so jobs that were empty before the import are removed and
  // counted as well.
  const int gone = RemoveEmptyJobs();
  if (removed != nullptr) *removed = gone;
  return 0;
}

// --- the design's list

void PCBDesign::SetJobList(std::unique_ptr<PCBJobList> jobs) {
  // A null argument becomes an empty list, so m_jobs is not null after this call. The previous
  // list and its jobs are destroyed.
  m_jobs = jobs != nullptr ? std::move(jobs) : std::make_unique<PCBJobList>();
}
