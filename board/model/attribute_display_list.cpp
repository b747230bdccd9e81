// The list of an attribute's displays: ownership, copies, comparison, first
// placement and the walk over the "display" lines of the board file.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "board/model/attribute_display.h"
#include "board/model/attribute_messages.h"
#include "board/model/board_diag_reporter.h"
#include "common/managedfile.h"

namespace {

PCBAttributeDisplay* DisplayOf(CPtrDListNode* node) { return static_cast<PCBAttributeDisplay*>(node->data); }

// Whether line holds no token (blanks and tabs only).
bool HoldsNoToken(const char* line) {
  for (const char* p = line; *p != '\0'; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

// 1 when the first token of line is word, ignoring case.
bool FirstTokenIs(const char* line, const char* word) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  const std::size_t length = std::strlen(word);
  if (strncasecmp(p, word, length) != 0) return false;
  char after = p[length];
  return after == '\0' || after == ' ' || after == '\t';
}

}  // namespace

void PCBAttributeDisplay::Place(const PCBPoint* point, int swap) {
  if (point == nullptr || (state & kPCBDisplayPlaced)) return;
  if (std::fabs(x) > 1e-6 || std::fabs(y) > 1e-6) return;
  x = point->x;
  y = point->y;
  if (swap) {
    PCBLayer* first = layers[0];
    layers[0] = layers[1];
    layers[1] = first;
  }
  state |= kPCBDisplayPlaced;
}

int PCBAttributeDisplay::Differs(PCBAttributeDisplay* a, PCBAttributeDisplay* b) {
  if (a == b) return 0;
  if (a == nullptr || b == nullptr) return 1;
  if (a->height != b->height || a->size != b->size || a->lineWidth != b->lineWidth ||
      a->rotation != b->rotation || a->justification != b->justification)
    return 1;
  if (a->layers[0] != b->layers[0] || a->layers[1] != b->layers[1] || a->side != b->side) return 1;
  if ((a->flags & 0x3) != (b->flags & 0x3)) return 1;
  if (a->IsSelected() != b->IsSelected() || a->IsPicked() != b->IsPicked()) return 1;
  return 0;
}

PCBAttributeDisplayList::~PCBAttributeDisplayList() { DeleteAll(); }

PCBAttributeDisplay* PCBAttributeDisplayList::First() {
  m_cursor = m_items.GetHead();
  return Current();
}

PCBAttributeDisplay* PCBAttributeDisplayList::Next() {
  if (m_cursor != nullptr) m_cursor = m_cursor->next;
  return Current();
}

PCBAttributeDisplay* PCBAttributeDisplayList::Last() {
  m_cursor = m_items.GetTail();
  return Current();
}

PCBAttributeDisplay* PCBAttributeDisplayList::Current() const {
  return m_cursor != nullptr ? DisplayOf(m_cursor) : nullptr;
}

void PCBAttributeDisplayList::RemoveAll() {
  m_items.RemoveAll();
  m_cursor = nullptr;
}

void PCBAttributeDisplayList::DeleteAll() {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) delete DisplayOf(node);
  RemoveAll();
}

void PCBAttributeDisplayList::Add(PCBAttributeDisplay* display) {
  if (display != nullptr) m_items.AddTail(display);
}

PCBAttributeDisplayList* PCBAttributeDisplayList::Copy() {
  if (m_items.GetCount() == 0) return nullptr;
  auto list = std::make_unique<PCBAttributeDisplayList>();
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    list->Add(new PCBAttributeDisplay(*DisplayOf(node)));
  return list.release();
}

int PCBAttributeDisplayList::Differs(PCBAttributeDisplayList* a, PCBAttributeDisplayList* b) {
  if (a == b) return 0;
  if (a == nullptr || b == nullptr) return 1;
  CPtrDListNode* left = a->m_items.GetHead();
  CPtrDListNode* right = b->m_items.GetHead();
  for (; left != nullptr && right != nullptr; left = left->next, right = right->next)
    if (PCBAttributeDisplay::Differs(DisplayOf(left), DisplayOf(right))) return 1;
  return left != nullptr || right != nullptr ? 1 : 0;
}

void PCBAttributeDisplayList::Place(const PCBPoint* point, int swap) {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    DisplayOf(node)->Place(point, swap);
}

int PCBAttributeDisplayList::AnySelected() {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    if (DisplayOf(node)->IsSelected()) return 1;
  return 0;
}

char* PCBAttributeDisplayList::Read(PCBItemContext* ctx, CManagedFile* file, char* line, int size,
                                    int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  while (line != nullptr && code == 0) {
    if (HoldsNoToken(line)) {
      code = BOARD_MSG_DISPLAY_NO_TOKEN;
      BoardDiagReporter().ReportInContext(BOARD_MSG_DISPLAY_NO_TOKEN, line);
      int readCode = 0;
      return file->ReadLine(line, size, &readCode);
    }
    if (!FirstTokenIs(line, "display")) return line;
    // A display line that filled the buffer before its end is one syntax error of
    // the display list, never a display and a second line. It is answered
    // as it stands: the caller drops its rest and reports it (a board file
    // reader measures its over-long lines by its own). Another line goes
    // back to the caller, whose section it opens.
    const std::size_t length = std::strlen(line);
    if (size > 2 && length >= static_cast<std::size_t>(size - 1) && line[size - 2] != '\n') {
      code = BOARD_MSG_DISPLAY_SYNTAX;
      return line;
    }
    auto display = std::make_unique<PCBAttributeDisplay>();
    char* next = display->ReadRecord(ctx, file, line, size, &code);
    if (code != 0) return next;
    Add(display.release());
    line = next;
  }
  return line;
}

int PCBAttributeDisplayList::Write(PCBItemContext* ctx, CManagedFile* file) {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) {
    int result = DisplayOf(node)->WriteRecord(ctx, file);
    if (result != 0) return result;
  }
  return 0;
}
