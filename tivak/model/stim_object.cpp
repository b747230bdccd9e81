/*
 * Supplies the base that stimulus objects share: two intrusive doubly linked lists, one ordered by
 * file offset and one by name, plus message display, numeric guards and the pointer to the open
 * library. The list functions take the caller's head (and tail) pointers and keep the links inside
 * the objects, so nothing is allocated or owned here. An object's sort key must not change while
 * it is linked: remove it, change the offset or name, then insert it again.
 */
#include "tivak/model/stim_object.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/framework/cstring.h"
#include "plot/texts/plot_texts.h"
#include "tivak/model/stim_tree.h"

std::int16_t showStimMessages = 1;

namespace {
// Not owned: nothing here deletes it, so it must be reset before the library it points to is
// destroyed.
stimLibraryLink* g_currentLibrary = nullptr;
}  // namespace

void stimMessage(unsigned id, const char* first, const char* second) {
  if (!showStimMessages) return;
  // The format is copied: the text buffer is shared with other lookups.
  const std::string format = GetErrorText(id);
  char text[1024];
  // The looked-up text serves as the format, so it may hold at most two %s conversions. Longer
  // results are cut to 1023 characters.
  std::snprintf(text, sizeof text, format.c_str(), first ? first : "", second ? second : "");
  stimShowText(text);
}

void stimShowText(const char* text) {
  if (showStimMessages) MsgBoxWarning(text, nullptr);
}

// The same tolerance as the digital tree's times.
bool nearlyEqual(double a, double b) { return sameTime(a, b); }

// For example, 1e-21 scales to 1e-9 and is negligible, while 1e-19 scales to 1e-7 and is not.
// Infinity also counts, because y > fx fails when both are infinite.
bool negligible(double x) {
  const double fx = std::fabs(x);
  const double y = fx * 1e12;
  // Written so that NaN counts as negligible too.
  return !(y >= 1e-8) || !(y > fx) || !(y > 0);
}

double expLimited(double x) {
  if (x > 35) x = 35;
  if (x < -35) return 0;
  return std::exp(x);
}

stimLibraryLink* stimCurrentLibrary() { return g_currentLibrary; }
void setStimCurrentLibrary(stimLibraryLink* library) { g_currentLibrary = library; }
std::uint16_t stimLibraryStamp() { return g_currentLibrary ? g_currentLibrary->paramStamp() : 0; }

stimTreeNode* stimTreeNode::root() {
  stimTreeNode* node = this;
  while (node->parent) node = node->parent;
  return node;
}

std::string stimNormalised(const char* text) {
  CString copy(text);
  CStringCollapseSpaces(copy);
  return std::string(copy.c_str());
}

// A name of blanks alone becomes empty here, so the name list treats the object as unnamed.
stimBase::stimBase(const char* name, int kind) : name(stimNormalised(name)), kind(kind) {}

stimBase::~stimBase() {
  if (posPrev) posPrev->posNext = posNext;
  if (posNext) posNext->posPrev = posPrev;
  if (namePrev) namePrev->nameNext = nameNext;
  if (nameNext) nameNext->namePrev = namePrev;
}

void stimBase::copyFilePlace(const stimBase& other) {
  fileStart = other.fileStart;
  fileEnd = other.fileEnd;
  fileLine = other.fileLine;
}

void stimBase::posInsert(stimBase* object, stimBase** head, stimBase** tail) {
  if (object->fileStart < 0) object->fileStart = 0;
  const std::int32_t own = object->fileStart;
  stimBase* first = *head;
  // A first offset of 0 means that no entry has a place yet, since those with offset 0 stay behind
  // the placed ones.
  if (!first || first->fileStart == 0 || (own > 0 && own < first->fileStart)) {
    object->posPrev = nullptr;
    object->posNext = first;
    if (first) first->posPrev = object;
    *head = object;
    if (!*tail) *tail = object;
    return;
  }
  // Walk back from the tail past every object that comes after this one.
  stimBase* after = *tail;
  // With offsets 10, 50, 0 and own 30, the walk passes 0 and 50 and stops at 10. Equal offsets
  // stop it too, so the newcomer follows them.
  if (own > 0)
    while (after != first && (after->fileStart == 0 || after->fileStart > own)) after = after->posPrev;
  object->posPrev = after;
  object->posNext = after->posNext;
  if (after->posNext)
    after->posNext->posPrev = object;
  else
    *tail = object;
  after->posNext = object;
}

void stimBase::posRemove(stimBase* object, stimBase** head, stimBase** tail) {
  if (object->posPrev)
    object->posPrev->posNext = object->posNext;
  else if (*head == object)
    *head = object->posNext;
  if (object->posNext)
    object->posNext->posPrev = object->posPrev;
  else if (*tail == object)
    *tail = object->posPrev;
  // Cleared links keep the destructor from altering former neighbours.
  object->posNext = object->posPrev = nullptr;
}

namespace {
void linkAfter(stimBase* object, stimBase* after) {
  object->namePrev = after;
  object->nameNext = after->nameNext;
  if (after->nameNext) after->nameNext->namePrev = object;
  after->nameNext = object;
}
}  // namespace

void stimBase::nameInsert(stimBase* object, stimBase** head) {
  stimBase* first = *head;
  const bool named = !object->name.empty();
  if (!first || (named && (first->name.empty() || strcasecmp(object->name.c_str(), first->name.c_str()) < 0))) {
    object->namePrev = nullptr;
    object->nameNext = first;
    if (first) first->namePrev = object;
    *head = object;
    return;
  }
  // After the last of the leading named run that does not sort after it
  // (for an unnamed object: after the whole named run).
  stimBase* after = nullptr;
  for (stimBase* p = first; p && !p->name.empty(); p = p->nameNext) {
    if (named && strcasecmp(p->name.c_str(), object->name.c_str()) > 0) break;
    after = p;
  }
  // Reached only when both the object and the head are unnamed; a named object would have gone in
  // front above or found a predecessor.
  if (!after) {
    object->namePrev = nullptr;
    object->nameNext = first;
    first->namePrev = object;
    *head = object;
    return;
  }
  linkAfter(object, after);
}

void stimBase::nameRemove(stimBase* object, stimBase** head) {
  if (object->namePrev)
    object->namePrev->nameNext = object->nameNext;
  else if (*head == object)
    *head = object->nameNext;
  if (object->nameNext) object->nameNext->namePrev = object->namePrev;
  object->nameNext = object->namePrev = nullptr;
}
