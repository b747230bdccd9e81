// The board's footprint problems: reporting them to the message viewer with
// the request that resolves each, the components that share one, the
// replacements the user chose (the assignment table), and the look for
// wanted footprints that have since appeared in the libraries.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/document_link.h"
#include "board/model/footprint.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/update_dialog_records.h"
#include "common/msgbox.h"

namespace {

// The new-footprint questions and their end (footprint_problems.kres).
constexpr unsigned kNetlistFootprintsMissing = 10187;
constexpr unsigned kNewFootprintAvailable = 27034;   // "New footprint %s is available, ..."
constexpr unsigned kSynthesizedAvailable = 27035;    // "Once synthesized footprint %s is now available ..."
constexpr unsigned kNewFootprintCaption = 27036;     // "New Footprint Available"
constexpr unsigned kAllProblemsResolved = 27241;     // "All footprint problems have been resolved."

// Room of a question's text.
constexpr int kTextRoom = 512;

// The string-table text of formatId (one "%s") filled with name.
std::string Formatted(unsigned formatId, const char* name) {
  // The table text itself is the format, so a translated string must keep exactly the one "%s". A
  // null name prints as nothing, and snprintf cuts whatever would pass 1023 characters.
  const std::string format = StringTableText(formatId, kTextRoom);
  char text[1024] = "";
  std::snprintf(text, sizeof text, format.c_str(), name != nullptr ? name : "");
  return text;
}

// The question of "DLG_YES_NO_ACCEPT_ALL" about name: OK, No or OK To All.
int AskNewFootprint(CCommandDialogs* dialogs, unsigned textId, const char* name) {
  // The callers compare the returned answer with PCB_ANSWER_OK_TO_ALL and PCB_ANSWER_OK and treat
  // whatever else comes back as No.
  PCBYesNoAllRecord record;
  record.caption = StringTableText(kNewFootprintCaption, kTextRoom);
  record.message = Formatted(textId, name);
  return dialogs->RunDialog(PCBYesNoAllRecord::kTemplate, &record);
}

// Footprint and package names and refdes are compared without regard to case here, so "sot23" and
// "SOT23" are one key. A null b matches nothing, not even an empty a.
bool SameName(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }

}  // namespace

// The result says whether a problem exists, whatever the two switches are. CheckNewFootprints
// passes (0, 1) to use this as a silent query.
bool PCBDesign::ReportFootprintProblems(int sendRecords, int quiet) {
  std::vector<std::string> names[4];
  for (PCBComponent* component : ComponentSnapshot())
    component->CollectFootprintProblems(&names[0], &names[1], &names[2], &names[3]);
  const bool problems = !names[0].empty() || !names[1].empty() || !names[2].empty() || !names[3].empty();
  if (problems && quiet == 0) MsgBoxWarningId(kNetlistFootprintsMissing, nullptr);
  // Kinds count from 1 and the lists from 0: a name found in names[2] is reported as kind 3.
  if (problems && sendRecords != 0)
    for (int kind = 1; kind <= 4; ++kind)
      for (const std::string& name : names[kind - 1])
        BoardDiagReporter().ReportFootprintError(GetPath().c_str(), kind, name.c_str(), nullptr);
  return problems;
}

// Matches are appended to out, and the result is whether out holds anything at the end, so a
// caller who wants an answer about this name alone passes an empty list.
bool PCBDesign::CollectItemsWithProblem(int kind, const char* name, std::vector<PCBItem*>* out) {
  if (out == nullptr) return false;
  for (PCBComponent* component : ComponentSnapshot()) {
    // The designators gathered here are dropped; what counts is that the match is nonzero.
    std::vector<std::string> refdes;
    if (component->MatchesFootprintProblem(kind, name, &refdes) != 0) out->push_back(component);
  }
  return !out->empty();
}

// The first designator alone decides the key. With {"U1", "U2"} and U1 on SO8 the pair is (SO8,
// replacement), and U2 is not looked up.
bool PCBDesign::SetAssignment(const std::vector<std::string>& refdes, const char* replacement) {
  if (refdes.empty() || replacement == nullptr) return false;
  auto* component = dynamic_cast<PCBComponent*>(FindComponentByRefdes(refdes.front().c_str()));
  if (component == nullptr || component->GetFootprint() == nullptr) return false;
  const std::string key = component->GetFootprint()->GetFootprintName();
  for (auto& pair : m_assignments)
    if (SameName(pair.first, key.c_str())) {
      // A key has one pair at most: choosing again for the same footprint overwrites the earlier
      // choice, while the key keeps its first spelling.
      pair.second = replacement;
      return true;
    }
  m_assignments.emplace_back(key, replacement);
  return true;
}

// The pointer returned leads into m_assignments and holds until the table changes, so copy the
// text before calling something that sets or removes assignments.
const char* PCBDesign::GetAssignment(const char* key) const {
  if (key == nullptr) return nullptr;
  for (const auto& pair : m_assignments)
    if (SameName(pair.first, key)) return pair.second.c_str();
  return nullptr;
}

// Kind and package must both match. As with GetAssignment, the result points into the stored entry
// and must be copied to outlive a change of m_newFootprints.
const char* PCBDesign::PendingNewFootprintName(int kind, const char* package) const {
  for (const NewFootprintEntry& entry : m_newFootprints)
    if (entry.kind == kind && SameName(entry.package, package)) return entry.name.c_str();
  return nullptr;
}

// One entry is kept for a kind and package. Recording it again replaces both the designators and
// the name; an empty refdes list is accepted, an empty package or name is not.
bool PCBDesign::RecordNewFootprint(int kind, const char* package, const std::vector<std::string>& refdes,
                                   const char* name) {
  if (package == nullptr || package[0] == '\0' || name == nullptr || name[0] == '\0') return false;
  for (NewFootprintEntry& entry : m_newFootprints)
    if (entry.kind == kind && SameName(entry.package, package)) {
      entry.refdes = refdes;
      entry.name = name;
      return true;
    }
  m_newFootprints.push_back({kind, package, refdes, name});
  return true;
}

// Here name is the replacement's name, and the footprints to be replaced are the keys whose pair
// wants it. The result counts replaced keys, not components: with pairs (A, X) and (B, X), name X
// gives keys A and B and at best returns 2.
int PCBDesign::UpdateComponentsToFootprint(PCBItemContext* ctx, const char* name, PCBFootprint* footprint, int force,
                                           PCBDocumentLink* document) {
  if (name == nullptr || footprint == nullptr) return 0;
  // The name is kept apart: the replacements drop the pairs it came from.
  const std::string wanted = name;
  // The keys are copied out first, because ReplaceFootprintOfComponents removes pairs from
  // m_assignments on success and would invalidate a walk over it.
  std::vector<std::string> keys;
  for (const auto& pair : m_assignments)
    if (SameName(pair.second, wanted.c_str())) keys.push_back(pair.first);
  // Without a pair, force makes the name its own key. That is how a synthesized footprint gives
  // way to the library footprint of the same name.
  if (keys.empty()) {
    if (force == 0) return 0;
    keys.push_back(wanted);
  }
  int replaced = 0;
  for (const std::string& key : keys) {
    std::vector<std::string> refdes;
    // Components are picked by the footprint attribute they show, not by their binding, and the
    // snapshot is taken afresh for each key because the previous replacement may have changed
    // them.
    for (PCBComponent* component : ComponentSnapshot()) {
      const std::string shown = AttributeValueOf(component, nullptr, PCBKey::FOOTPRINT);
      const std::string designator = AttributeValueOf(component, nullptr, PCBKey::REFDES);
      if (!designator.empty() && SameName(shown, key.c_str())) refdes.push_back(designator);
    }
    // std::unique drops neighbours only, so the sort must use the same case-blind order: "r1",
    // "R2", "R1" puts r1 and R1 side by side and one of them remains.
    std::sort(refdes.begin(), refdes.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    refdes.erase(std::unique(refdes.begin(), refdes.end(),
                             [](const std::string& a, const std::string& b) { return SameName(a, b.c_str()); }),
                 refdes.end());
    // The first refusal, for instance for lacking pins, ends the loop. Keys done before it stay
    // done and counted; the pairs of the others stay in the table.
    if (!ReplaceFootprintOfComponents(ctx, refdes, footprint, key.c_str(), document)) break;
    ++replaced;
  }
  return replaced;
}

void PCBDesign::CheckNewFootprints(PCBItemContext* ctx, int force, CCommandDialogs* dialogs,
                                   PCBDocumentLink* document) {
  // These early returns come before a flag is touched, so a later call still finds
  // PCB_DESIGN_LIBRARIES_CHANGED as it was.
  if (m_footprintCheckBusy || ctx == nullptr || ctx->canvas == nullptr || IsFootprintLibrary() != 0) return;
  // A window that cannot ask yet (the program gives a new window its
  // dialogs once it is open) leaves the check, and the libraries-changed
  // bit, to the next call that can.
  if (dialogs == nullptr) return;
  if (document != nullptr && document->IsViewBusy() != 0) return;
  if ((m_flags & PCB_DESIGN_CHECKS_SUSPENDED) != 0) return;
  // Blocks a nested call while questions and updates run. Both ways out below must clear it, or no
  // later check would run.
  m_footprintCheckBusy = true;
  // With no pairs to look for, or no library change and no force, only synthesized footprints are
  // checked. The libraries-changed bit is not cleared here, so a pair added later is still looked
  // up on the next call.
  if (m_assignments.empty() || (force == 0 && (m_flags & PCB_DESIGN_LIBRARIES_CHANGED) == 0)) {
    CheckSynthesizedFootprints(ctx, dialogs, document);
    m_footprintCheckBusy = false;
    return;
  }
  m_flags &= ~PCB_DESIGN_LIBRARIES_CHANGED;
  int updated = 0;
  bool toAll = false;
  // Several pairs may want one footprint: (A, X) and (B, x) lead to a single question.
  std::vector<std::string> asked;
  std::vector<std::pair<std::string, PCBFootprint*>> accepted;
  // The table is copied: nothing changes it while the questions run, and
  // the updates after them do.
  const FootprintAssignments pairs = m_assignments;
  for (const auto& pair : pairs) {
    const std::string& value = pair.second;
    if (std::any_of(asked.begin(), asked.end(), [&](const std::string& v) { return SameName(v, value.c_str()); }))
      continue;
    asked.push_back(value);
    int error = 0;
    PCBFootprint* loaded = LoadLibraryFootprint(value.c_str(), &error);
    // A footprint not in the libraries, or one that failed to load, is passed over without a
    // message, and its pair stays for a later check.
    if (loaded == nullptr || error != 0) continue;
    const int answer = AskNewFootprint(dialogs, kNewFootprintAvailable, value.c_str());
    // Footprints accepted earlier in this loop are not lost: their updates were put off, so their
    // pairs are still in m_assignments, where UpdateAllAvailableFootprints finds them. It covers
    // the synthesized ones too, hence toAll skips both steps below.
    if (answer == PCB_ANSWER_OK_TO_ALL) {
      updated += UpdateAllAvailableFootprints(ctx, document);
      toAll = true;
      break;
    }
    if (answer == PCB_ANSWER_OK) accepted.emplace_back(value, loaded);
  }
  if (!toAll) {
    for (const auto& [name, footprint] : accepted) updated += UpdateComponentsToFootprint(ctx, name.c_str(), footprint, 0, document);
    updated += CheckSynthesizedFootprints(ctx, dialogs, document);
  }
  // The closing message needs at least one replacement and a board with no footprint problem left.
  if (updated > 0 && !ReportFootprintProblems(0, 1)) MsgBoxInfoId(kAllProblemsResolved, 0, nullptr);
  m_footprintCheckBusy = false;
}

int PCBDesign::CheckSynthesizedFootprints(PCBItemContext* ctx, CCommandDialogs* dialogs, PCBDocumentLink* document) {
  if (dialogs == nullptr) return 0;
  std::vector<std::pair<std::string, PCBFootprint*>> found;
  // Names are copied rather than footprints kept, since a replacement can delete a synthesized
  // footprint and its name with it.
  std::vector<std::string> names;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next) {
    auto* footprint = static_cast<PCBFootprint*>(n->data);
    if (footprint->synthesized != 0) names.emplace_back(footprint->GetFootprintName());
  }
  for (const std::string& name : names) {
    // A name that some pair wants is left to the assignment path, so it is not asked about twice.
    const bool wanted = std::any_of(m_assignments.begin(), m_assignments.end(),
                                    [&](const auto& pair) { return SameName(pair.second, name.c_str()); });
    if (wanted) continue;
    int error = 0;
    PCBFootprint* loaded = LoadLibraryFootprint(name.c_str(), &error);
    if (loaded != nullptr && error == 0) found.emplace_back(name, loaded);
  }
  int updated = 0;
  for (const auto& [name, footprint] : found) {
    const int answer = AskNewFootprint(dialogs, kSynthesizedAvailable, name.c_str());
    if (answer == PCB_ANSWER_OK_TO_ALL) {
      updated += UpdateAllAvailableFootprints(ctx, document);
      break;
    }
    // No pair wanted these names when they were gathered, so force is 1: without it
    // UpdateComponentsToFootprint would find no key and return 0.
    if (answer == PCB_ANSWER_OK) updated += UpdateComponentsToFootprint(ctx, name.c_str(), footprint, 1, document);
  }
  if (updated > 0) CompactHistory(ctx != nullptr ? ctx->canvas : nullptr);
  return updated;
}

// Takes whatever the libraries can supply, without asking: first the values of the assignment
// table, then synthesized footprints under their own names.
int PCBDesign::UpdateAllAvailableFootprints(PCBItemContext* ctx, PCBDocumentLink* document) {
  int updated = 0;
  std::vector<std::string> tried;
  auto wasTried = [&](const std::string& name) {
    return std::any_of(tried.begin(), tried.end(), [&](const std::string& t) { return SameName(t, name.c_str()); });
  };
  // The loop ends because each pass adds a new value to tried. A value that cannot be loaded keeps
  // its pair but is not chosen again.
  for (;;) {
    // The first pair whose value was not tried yet; an update changes the
    // table, so the scan starts again after each.
    const std::string* next = nullptr;
    for (const auto& pair : m_assignments)
      if (!wasTried(pair.second)) {
        next = &pair.second;
        break;
      }
    if (next == nullptr) break;
    // Copied because next points into a pair that the update below may erase.
    const std::string value = *next;
    tried.push_back(value);
    int error = 0;
    PCBFootprint* loaded = LoadLibraryFootprint(value.c_str(), &error);
    if (loaded != nullptr && error == 0) updated += UpdateComponentsToFootprint(ctx, value.c_str(), loaded, 0, document);
  }
  std::vector<std::string> names;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next) {
    auto* footprint = static_cast<PCBFootprint*>(n->data);
    // Names already tried as assignment values are left out, so they are not loaded and replaced a
    // second time.
    if (footprint->synthesized != 0 && !wasTried(footprint->GetFootprintName()))
      names.emplace_back(footprint->GetFootprintName());
  }
  for (const std::string& name : names) {
    int error = 0;
    PCBFootprint* loaded = LoadLibraryFootprint(name.c_str(), &error);
    if (loaded != nullptr && error == 0) updated += UpdateComponentsToFootprint(ctx, name.c_str(), loaded, 1, document);
  }
  return updated;
}
