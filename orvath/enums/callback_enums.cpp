// DME_callBackStatus and DME_callBackAction: their member tables and the
// walk over the answers an action allows.
#include "orvath/enums/callback_enums.h"

#include <bit>

#include "orvath/library/library_state.h"
#include "platform/kernel/strings.h"

namespace {

// Answers the questions about callback actions and statuses from two constant tables. A status
// keeps its value and its row index in step: changes to it end in setByIndex, which sets both. An
// action holds only its value, which is also its row number, and EnumRow turns a number outside
// the table into the last row. The two meet in the mask of allowed answers: firstValidResponse and
// nextValidResponse pick single bits from an action's mask and store them as statuses.
struct StatusRow {
  int value;  // a single bit; 0 for the invalid member
  const char* fileString;
  int messageID;
};

// Row i holds the value 1 << i, and determineIndex relies on that: it finds the row by counting
// shifts and never reads the table. A new answer must take the next bit and stand before the
// invalid row.
const StatusRow kStatusRows[] = {
    {1, "Okay", 502},
    {2, "Cancel", 501},
    {4, "Keep", 534},
    {8, "Overwrite", 503},
    {16, "Rename", 504},
    {0, "invalid", 1},
};
// Both the row of the invalid member and the number of valid rows before it, so it serves as a
// loop bound as well as an index.
constexpr int kInvalidStatusRow = 5;

// One action's attributes. The two message ids are string table entries: the first for its title,
// the second for the format message with inserts.
struct ActionRow {
  const char* fileString;
  int messageID;
  int formatMessageID;
  int severity;             // a DME_severityLevel value
  unsigned validResponses;  // a mask of DME_callBackStatus values
  int messageViewer;        // bit 0: the message viewer shows it
};

// Indexed by the action's value, so the rows must keep the order of DME_callBackAction::eType,
// with invalid last. The masks add up status values: 3 is Okay and Cancel, 7 adds Keep, 23 adds
// Rename to that, 30 is Cancel, Keep, Overwrite and Rename, and 22 is the same without Overwrite.
const ActionRow kActionRows[] = {
    {"DeterminingDependencies", 512, 525, 0, 3, 0},
    {"NumberOfFilesToProcess", 516, 529, 0, 3, 0},
    {"CopyingFile", 510, 523, 0, 3, 0},
    {"MovingFile", 514, 527, 0, 3, 0},
    {"CopyingFileWithRename", 511, 524, 0, 3, 0},
    {"MovingFileWithRename", 515, 528, 0, 3, 0},
    {"FileExistsAtDestination", 513, 526, 1, 30, 1},
    {"OtherFileGoingHere", 517, 530, 1, 22, 1},
    {"CannotAccessDir", 505, 518, 2, 3, 1},
    {"CannotWriteFile", 509, 522, 2, 3, 1},
    {"CannotReadFile", 508, 521, 2, 3, 1},
    {"CannotMoveFile", 507, 520, 2, 3, 1},
    {"CannotDeleteFile", 506, 519, 2, 3, 1},
    {"FilesNotDeletedError", 535, 536, 1, 1, 1},
    {"FilesNotDeletedCancel", 537, 538, 1, 1, 1},
    {"LockSourceFile", 543, 544, 0, 7, 0},
    {"LockTargetFile", 545, 546, 0, 23, 0},
    {"UnlockSourceFile", 547, 548, 0, 1, 0},
    {"UnlockTargetFile", 549, 550, 0, 1, 0},
    {"SearchingLibrary", 551, 600, 0, 1, 0},
    {"ScanningDependencies", 556, 559, 0, 1, 0},
    {"GettingLibDependencies", 557, 560, 0, 1, 0},
    {"LocalizingLibrary", 558, 561, 0, 1, 0},
    {"BeginningCopy", 562, 568, 0, 1, 1},
    {"BeginningArchive", 563, 569, 0, 1, 1},
    {"BeginningMove", 584, 586, 0, 1, 1},
    {"BeginningRestore", 585, 587, 0, 1, 1},
    {"WritingArchive", 564, 570, 0, 1, 0},
    {"ReadingArchive", 565, 571, 0, 1, 0},
    {"DoneReadingArchive", 566, 572, 0, 1, 0},
    {"DeletingSourceFiles", 567, 573, 0, 1, 0},
    {"CannotFindSymbol", 576, 575, 1, 1, 1},
    {"ErrorReadingFile", 578, 577, 2, 1, 1},
    {"ErrorWritingFile", 580, 579, 2, 1, 1},
    {"DeterminingLibSymbols", 582, 583, 0, 1, 0},
    {"DeletingFile", 592, 594, 0, 1, 0},
    {"OverwritingFile", 593, 595, 0, 1, 0},
    {"Finished", 574, 581, 0, 1, 1},
    {"SimulationStale", 588, 589, 1, 1, 1},
    {"SimulationMayBeStale", 590, 591, 1, 1, 1},
    {"DeletingGlobalLibFile", 596, 597, 0, 7, 0},
    {"CopyingGlobalLibFile", 598, 599, 0, 7, 0},
    {"DeterminingLibModels", 601, 602, 0, 1, 0},
    {"FinishedArchive", 603, 607, 0, 1, 1},
    {"FinishedCopy", 604, 608, 0, 1, 1},
    {"FinishedMove", 605, 609, 0, 1, 1},
    {"FinishedRestore", 606, 610, 0, 1, 1},
    {"DoneWritingArchive", 611, 612, 0, 1, 0},
    {"MovingGlobalLibFile", 613, 614, 0, 7, 0},
    {"FilenameTooLong", 615, 616, 1, 22, 1},
    {"FilenameInvalid", 617, 618, 1, 22, 1},
    {"CannotFindPackage", 619, 620, 1, 1, 1},
    {"LibraryMayBeCorrupt", 621, 622, 1, 1, 1},
    {"invalid", 1, 1, 4, 0, 0},
};

}  // namespace

// --- DME_callBackStatus ----------------------------------------------------------

const char* const DME_callBackStatus::fileKeyword = "callBackStatus";
const int DME_callBackStatus::numValidMembersStatic = kInvalidStatusRow;

// The base stores the raw value; validate then finds the row and replaces a value that is no
// single known bit by 0.
DME_callBackStatus::DME_callBackStatus(int v) : designManagerDLLenum(v) { validate(); }

DME_callBackStatus& DME_callBackStatus::operator=(const int& v) {
  m_value = v;
  validate();
  return *this;
}

// Copies the value alone; validate works out the index again from it.
DME_callBackStatus& DME_callBackStatus::operator=(const DME_callBackStatus& other) {
  m_value = other.m_value;
  validate();
  return *this;
}

int DME_callBackStatus::begin() const { return Okay; }
int DME_callBackStatus::end() const { return invalid; }
const char* DME_callBackStatus::getFileString() const { return EnumRow(kStatusRows, m_index).fileString; }
int DME_callBackStatus::getIndex() const { return m_index; }
int DME_callBackStatus::getMessageID() const { return EnumRow(kStatusRows, m_index).messageID; }
// Tests the index, not the value: begin is 1 and end is 0 here, so the inherited range test would
// accept no value at all.
int DME_callBackStatus::isValid() const { return m_index >= 0 && m_index < kInvalidStatusRow; }
int DME_callBackStatus::numValidMembers() const { return numValidMembersStatic; }

// The one place that writes index and value together. An index outside 0 to 4 selects the invalid
// row, whose value is 0.
void DME_callBackStatus::setByIndex(int i) {
  m_index = i >= 0 && i < kInvalidStatusRow ? i : kInvalidStatusRow;
  m_value = kStatusRows[m_index].value;
}

void DME_callBackStatus::setFirst() { setByIndex(0); }

// Steps by row because the values double instead of rising by one: from Overwrite (8, row 3) to
// Rename (16, row 4), then to invalid, where it stays.
void DME_callBackStatus::setNext() { setByIndex(isValid() ? m_index + 1 : kInvalidStatusRow); }

void DME_callBackStatus::validate() { setByIndex(determineIndex(m_value)); }

// Compares the value with 1, 2, 4, 8 and 16 in turn: 8 matches after three shifts and gives row 3.
// A combination such as 3 matches none and gives the invalid row, so a status can't hold a mask.
int DME_callBackStatus::determineIndex(int value) {
  if (value < 1) return kInvalidStatusRow;
  int bit = 1;
  for (int index = 0; index < kInvalidStatusRow; ++index, bit <<= 1)
    if (value == bit) return index;
  return kInvalidStatusRow;
}

// --- DME_callBackAction ----------------------------------------------------------

const char* const DME_callBackAction::fileKeyword = "callBackAction";

int DME_callBackAction::validate(int v) { return v >= 0 && v <= invalid ? v : invalid; }
int DME_callBackAction::begin() const { return DeterminingDependencies; }
int DME_callBackAction::end() const { return invalid; }
const char* DME_callBackAction::getFileString() const { return EnumRow(kActionRows, m_value).fileString; }
int DME_callBackAction::getMessageID() const { return EnumRow(kActionRows, m_value).messageID; }

DME_callBackAction& DME_callBackAction::operator=(const int& v) {
  m_value = validate(v);
  return *this;
}

DME_callBackAction& DME_callBackAction::operator=(const DME_callBackAction& other) {
  m_value = validate(other.m_value);
  return *this;
}

int DME_callBackAction::getFormatMessageID() const { return EnumRow(kActionRows, m_value).formatMessageID; }

int DME_callBackAction::getFormatMessage(char* buffer, int size) const {
  // LoadString takes a size of 0 as a request for a pointer to the text instead of a copy, so such
  // calls must not reach it.
  if (!buffer || size <= 0) return 0;
  return LoadString(OrvathModuleHandle(), static_cast<UINT>(getFormatMessageID()), buffer, size);
}

void DME_callBackAction::getSeverityLevel(DME_severityLevel& out) const {
  out = EnumRow(kActionRows, m_value).severity;
}

unsigned DME_callBackAction::getValidResponses() const { return EnumRow(kActionRows, m_value).validResponses; }

int DME_callBackAction::sendToMessageViewer() const { return EnumRow(kActionRows, m_value).messageViewer & 1; }

int DME_callBackAction::numberOfValidResponses() const { return std::popcount(getValidResponses()); }

void DME_callBackAction::firstValidResponse(DME_callBackStatus& answer) const {
  answer = 0;
  const unsigned mask = getValidResponses();
  // For the mask 22 (binary 10110) this gives 2, Cancel. An empty mask gives 0, the invalid
  // member.
  answer = static_cast<int>(mask & (~mask + 1));  // the lowest set bit
}

// Example with the mask 22: after Keep (4, bit length 3) the bits from 8 upward remain, leaving
// 16, Rename. After Rename nothing remains and the answer turns invalid. An invalid answer has bit
// length 0 and so yields the first answer again: a loop must stop at the invalid member before it
// asks for the next.
void DME_callBackAction::nextValidResponse(DME_callBackStatus& answer) const {
  // The bits at the answer's bit length and above.
  const unsigned width = std::bit_width(static_cast<unsigned>(answer.value()));
  // Shifting a 32-bit value by 32 or more is undefined, hence the guard.
  const unsigned above = width >= 32 ? 0u : getValidResponses() & (~0u << width);
  answer = static_cast<int>(above & (~above + 1));
}
