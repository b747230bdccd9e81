// The find-in-design requests waiting for a program to register.
#include "noxlume/model/pending_finds.h"

#include <algorithm>
#include <string>

#include "noxlume/model/message_item.h"
#include "platform/kernel/strings.h"

namespace {

CPendingFindList* g_pendingFinds = nullptr;

// Whether prefix begins name, letters compared as the system compares them.
bool IsPrefixNoCase(const CString& prefix, const char* name) {
  // A null name counts as empty, so only an empty target matches it; an empty target matches every
  // name.
  std::string p = prefix.str();
  std::string n = name ? name : "";
  if (p.size() > n.size()) return false;
  // lstrcmpi compares whole strings, so the name is first cut to the target's length: "tornvik"
  // against "Tornvik;1" becomes "tornvik" against "Tornvik", a match.
  n.resize(p.size());
  return lstrcmpi(p.c_str(), n.c_str()) == 0;
}

}  // namespace

void CPendingFindList::Add(CMessageItem* message, CMwmdiDoc* document) { entries_.push_back({message, document}); }

void CPendingFindList::RemoveDocument(const CMwmdiDoc* document) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [document](const Entry& e) { return e.document == document; }),
                 entries_.end());
}

std::vector<CPendingFindList::Entry> CPendingFindList::TakeMatching(const char* programName) {
  std::vector<Entry> taken;
  std::vector<Entry> kept;
  // Reads each target through the message pointer, so entries must be removed before their
  // messages are freed.
  for (const Entry& e : entries_) (IsPrefixNoCase(e.message->m_strTarget, programName) ? taken : kept).push_back(e);
  // The list is already reduced when the caller gets the taken entries, so adding new ones cannot
  // disturb them.
  entries_ = std::move(kept);
  return taken;
}

void SetPendingFindList(CPendingFindList* list) { g_pendingFinds = list; }
CPendingFindList* GetPendingFindList() { return g_pendingFinds; }
