/*
 * Matches the nets and components of two loaded netlists and turns their differences into
 * change-order records. LoadNetlists must have succeeded first, because CompareNetlists returns 1
 * unless both netlists are there. A Matching object lives for one comparison, while the links
 * themselves (partner, score, flags) sit on the nets and components, where Generate reads them.
 * Nets with identical pins are paired first; then net and component passes alternate, since a
 * component's score counts its matched nets and a component linked to another reference designator
 * changes how its pins compare in the next net pass. In both kinds of pass a better match may
 * displace a weaker one, whose loser is queued again.
 */
#include "board/changeorders/board_eco_list.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <new>
#include <unordered_map>

#include "board/model/board_diag_reporter.h"
#include "common/abortdlg.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/wintypes.h"
#include "schematic/changeorders/eco_item.h"

namespace {

constexpr int kWarningTitle = 1067;       // "Netlist Compare Warning:"
constexpr int kAmbiguousComponents = 1068;
constexpr int kAmbiguousNets = 1069;

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Folds case so that hash lookups by type and reference designator agree with SameText, which
// ignores case as well.
std::string Key(const std::string& text) {
  std::string key = text;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Component pool order: more net entries first, then the component order.
bool ComponentPoolBefore(const NetlistComponent* a, const NetlistComponent* b) {
  if (a->NetCount() != b->NetCount()) return a->NetCount() > b->NetCount();
  return a->Compare(*b) < 0;
}

// Net pool order: more pins first, then the net order.
bool NetPoolBefore(const NetlistNet* a, const NetlistNet* b) {
  if (a->PinCount() != b->PinCount()) return a->PinCount() > b->PinCount();
  return a->Compare(*b) < 0;
}

// Clears only this net's side. The old net still points here afterwards, so the caller has to give
// it a new partner.
void ClearNetLink(NetlistNet* net) {
  net->partner = nullptr;
  net->score = 0;
  net->flags &= ~(NetlistNet::kRenamed | NetlistNet::kAttributesDiffer);
  net->previousName.reset();
}

// Undoes what linking a component did to it, before it is linked anew or
// left alone.
void ClearComponentLink(NetlistComponent* component) {
  // As with nets, the old component's own partner pointer is left alone; Link overwrites or clears
  // it.
  component->TakeBackReplacements();
  component->SetPartnerRefdes(nullptr);
  component->SetPartnerFootprint(nullptr);
  component->partner = nullptr;
  component->score = 0;
  component->flags &= ~static_cast<std::uint32_t>(NetlistComponent::kSameFootprint | NetlistComponent::kSameValue |
                                                   NetlistComponent::kSameTolerance);
}

bool StandsIn(const std::vector<NetlistNet*>& nets, const NetlistNet* net) {
  return std::find(nets.begin(), nets.end(), net) != nets.end();
}

}  // namespace

// The working data of one comparison.
struct BoardEcoList::Matching {
  // CompareNetlists fills this struct by position, so adding or moving a field means changing that
  // initializer too.
  BoardEcoList* list;
  LayoutNetlist* oldNetlist;
  LayoutNetlist* newNetlist;
  // The candidate pool: the old components in pool order, whether each is
  // still in the pool, and its position there by component, type and
  // reference designator.
  std::vector<NetlistComponent*> pool;
  // A component leaves the pool by having its entry set to 0, never by erasure, so the positions
  // stored in the three maps stay valid.
  std::vector<char> inPool;
  std::unordered_map<const NetlistComponent*, int> poolIndex;
  std::unordered_map<std::string, std::vector<int>> poolByType;
  std::unordered_map<std::string, std::vector<int>> poolByRefdes;
  // The old nets that ExactNets could not pair, filled once. Nets matched later stay in it, so a
  // following pass can still move them to a better partner.
  std::vector<NetlistNet*> unmatchedOld;

  void BuildPool() {
    for (const auto& component : oldNetlist->components) pool.push_back(component.get());
    // Positions are recorded only after this sort. The stable sort keeps equal components in
    // netlist order, which makes the choice among tied candidates repeatable.
    std::stable_sort(pool.begin(), pool.end(), ComponentPoolBefore);
    inPool.assign(pool.size(), 1);
    for (int i = 0; i < static_cast<int>(pool.size()); ++i) {
      poolIndex[pool[i]] = i;
      poolByType[Key(pool[i]->GetType())].push_back(i);
      poolByRefdes[Key(pool[i]->GetRefdes())].push_back(i);
    }
  }

  // Matches each new net with the old net of identical pins: both lists
  // stand in net order, so one walk finds them. 1 when stopped.
  int ExactNets() {
    const auto& olds = oldNetlist->nets;
    const int oldCount = olds.Count();
    // next[i]: the first old net at or after i not matched yet.
    std::vector<int> next(static_cast<std::size_t>(oldCount) + 1);
    // Each entry starts as its own root, meaning free. Matching old net 2 sets next[2] to 3, so a
    // search from 2 lands on 3. The extra last entry is never matched and ends a search at
    // oldCount, inside the vector.
    for (int i = 0; i <= oldCount; ++i) next[static_cast<std::size_t>(i)] = i;
    auto firstFree = [&](int i) {
      int root = i;
      while (next[static_cast<std::size_t>(root)] != root) root = next[static_cast<std::size_t>(root)];
      // Points the entries just walked straight at the root, so that later searches over the same
      // run of matched nets are short.
      while (next[static_cast<std::size_t>(i)] != root) {
        const int up = next[static_cast<std::size_t>(i)];
        next[static_cast<std::size_t>(i)] = root;
        i = up;
      }
      return root;
    };
    const int n = newNetlist->nets.Count();
    int start = 0;
    int k = 0;
    for (const auto& ownNet : newNetlist->nets) {
      ++k;
      // Moves from 5 to 10 percent: with 200 new nets, the 100th gives 5 + 500 / 200 = 7.
      if (list->ReportProgress(5 + 5 * k / std::max(n, 1)) || list->StopRequested()) return 1;
      NetlistNet* net = ownNet.get();
      int i = firstFree(start);
      while (i < oldCount && olds.At(i)->ComparePins(*net) < 0) i = firstFree(i + 1);
      // Only a match moves start. A new net without a twin leaves it where it was, so the next new
      // net searches from the same place.
      if (i >= oldCount || olds.At(i)->ComparePins(*net) != 0) continue;
      NetlistNet* old = olds.At(i);
      net->flags |= NetlistNet::kIdentical;
      old->flags |= NetlistNet::kIdentical;
      net->partner = old;
      old->partner = net;
      net->score = old->score = net->PinCount();
      next[static_cast<std::size_t>(i)] = i + 1;
      start = i + 1;
      if (net->name != old->name) {
        // A rename counts only when at least one of the two names was given by a person or tool
        // rather than made up automatically.
        if (!IsAutomaticNetName(net->name.c_str()) || !IsAutomaticNetName(old->name.c_str())) {
          net->flags |= NetlistNet::kRenamed;
          net->previousName = old->name;
        } else {
          // One made-up name is as good as another: the net keeps the old.
          net->previousName = old->name;
          net->name = old->name;
        }
      }
      // The flag goes on the new net alone, which is where ChangeNetAttributes looks for it.
      if (net->AttributesDiffer(*old)) net->flags |= NetlistNet::kAttributesDiffer;
    }
    for (const auto& old : olds)
      if (!(old->flags & NetlistNet::kIdentical)) unmatchedOld.push_back(old.get());
    std::stable_sort(unmatchedOld.begin(), unmatchedOld.end(), NetPoolBefore);
    return 0;
  }

  // One pass matching the new nets left by pins in common. 1 when stopped.
  int CommonPinPass(int startPercent) {
    // Nets matched by an earlier pass are included again, because component links made since then
    // may give them more pins in common with another old net.
    std::vector<NetlistNet*> sequence;
    for (const auto& net : newNetlist->nets)
      if (!(net->flags & NetlistNet::kIdentical)) sequence.push_back(net.get());
    std::stable_sort(sequence.begin(), sequence.end(), NetPoolBefore);
    // The starting size is the base for the percentage. Displaced nets make the sequence grow, and
    // min(k, n) keeps the result within startPercent + 20: from 10 with 4 nets, k = 2 gives 20,
    // and k = 6 gives 30.
    const std::size_t n = sequence.size();
    // Walks by index and rereads the size each time, since the insertion below can move the
    // vector's storage and add work for this same pass.
    for (std::size_t k = 0; k < sequence.size(); ++k) {
      const int percent = startPercent + static_cast<int>(20 * std::min(k, n) / std::max<std::size_t>(n, 1));
      if (list->ReportProgress(percent) || list->StopRequested()) return 1;
      NetlistNet* net = sequence[k];
      int best = -1;
      std::vector<NetlistNet*> candidates;
      for (NetlistNet* old : unmatchedOld) {
        const int d = net->PinsInCommon(*old);
        if (d < 1) continue;
        // An old net that is already held can be taken only with strictly more pins in common:
        // held with 3, it goes to a net sharing 4 but not to another sharing 3. The next line
        // applies the same test to the new net's own link, and ignores that link if the old net no
        // longer points back.
        const bool oldFree = !old->partner || old->partner->score < d;
        const bool netFree = !net->partner || net->score < d || net->partner->partner != net;
        if (!oldFree || !netFree) continue;
        if (d > best) {
          best = d;
          candidates.clear();
        }
        if (d == best) candidates.push_back(old);
      }
      if (candidates.empty()) continue;
      // Among equal counts a candidate of the same name wins. The rotation brings it to the front
      // and keeps the others in order; without one, the first in pool order is taken.
      auto same = std::find_if(candidates.begin(), candidates.end(),
                               [&](const NetlistNet* c) { return SameText(c->name, net->name); });
      if (same != candidates.end()) std::rotate(candidates.begin(), same, same + 1);
      NetlistNet* chosen = candidates.front();
      if (chosen->partner && chosen->partner != net) {
        NetlistNet* displaced = chosen->partner;
        ClearNetLink(displaced);
        // The displaced net goes right behind the current one, so it looks for another partner in
        // this pass.
        sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(k) + 1, displaced);
      }
      // Frees the old net held until now. Otherwise two old nets would name this net as partner,
      // and the abandoned one would look taken.
      if (net->partner && net->partner->partner == net && net->partner != chosen) {
        net->partner->partner = nullptr;
        net->partner->score = 0;
      }
      net->partner = chosen;
      chosen->partner = net;
      net->score = chosen->score = best;
      // A net may have been marked renamed by an earlier link, so a partner of the same name has
      // to clear the mark and the previous name, both of which RenameNets reads.
      if (SameText(chosen->name, net->name)) {
        net->flags &= ~NetlistNet::kRenamed;
        chosen->flags &= ~NetlistNet::kRenamed;
        net->previousName.reset();
      } else {
        net->flags |= NetlistNet::kRenamed;
        net->previousName = chosen->name;
      }
      if (net->AttributesDiffer(*chosen)) {
        net->flags |= NetlistNet::kAttributesDiffer;
        chosen->flags |= NetlistNet::kAttributesDiffer;
      }
      // A tie is reported only when the name did not settle it and the common pins are all the
      // pins of both nets.
      if (candidates.size() >= 2 && !SameText(net->name, chosen->name) && best == net->PinCount() &&
          best == chosen->PinCount()) {
        bool first = true;
        for (std::size_t c = 1; c < candidates.size(); ++c) {
          if (candidates[c]->ComparePins(*chosen) != 0) continue;
          // The chosen net is named once, ahead of the first alternative. With B and C tied behind
          // the chosen A, the warnings name A, B and C in turn.
          if (first) list->Warn(kAmbiguousNets, net->name, chosen->name);
          first = false;
          list->Warn(kAmbiguousNets, net->name, candidates[c]->name);
        }
      }
    }
    return 0;
  }

  // The match score of a new component against an old one.
  static int Score(const NetlistComponent& own, const NetlistComponent& old) {
    // Equal footprint, value, tolerance and reference designator are worth n points each, so they
    // weigh more the more nets the component has. With 3 nets they give at most 12.
    const int n = own.NetCount();
    int d = 0;
    if (SameText(own.description.GetFootprint(), old.description.GetFootprint())) d += n;
    if (own.CompareValue(old) == 0) d += n;
    if (own.CompareTolerance(old) == 0) d += n;
    if (SameText(own.GetRefdes(), old.GetRefdes())) d += n;
    // Each net whose partner the old component also stands in adds about 5 points times the share
    // of its pins matched, in integer division. A net of 4 pins with all 4 in common gives 21 / 4
    // = 5, with 2 in common 11 / 4 = 2.
    for (const NetlistNet* entry : own.nets)
      if (entry->partner && entry->score > 0 && StandsIn(old.nets, entry->partner))
        d += (5 * entry->score + 1) / std::max(entry->PinCount(), 1);
    return d;
  }

  // One pass matching the new components with the pool. 1 when stopped.
  int ComponentPass(int startPercent, bool warn) {
    std::vector<NetlistComponent*> sequence;
    for (const auto& component : newNetlist->components) sequence.push_back(component.get());
    std::stable_sort(sequence.begin(), sequence.end(), ComponentPoolBefore);
    const std::size_t n = sequence.size();
    for (std::size_t k = 0; k < sequence.size(); ++k) {
      const int percent = startPercent + static_cast<int>(15 * std::min(k, n) / std::max<std::size_t>(n, 1));
      if (list->ReportProgress(percent) || list->StopRequested()) return 1;
      NetlistComponent* own = sequence[k];
      auto ofType = poolByType.find(Key(own->GetType()));
      // Components are matched only within one type. Without an old component of that type this
      // one stays unlinked, and Generate adds it as new.
      if (ofType == poolByType.end()) continue;

      // Starting below zero lets a score of 0 qualify, so components without nets, which score 0
      // everywhere, can still be paired.
      int best = -1;
      std::vector<NetlistComponent*> candidates;
      auto consider = [&](int index) {
        if (!inPool[static_cast<std::size_t>(index)]) return;
        NetlistComponent* old = pool[static_cast<std::size_t>(index)];
        const int d = Score(*own, *old);
        // Taking either side from an existing link needs a strictly higher score, so equal scores
        // leave earlier links as they are.
        const bool oldFree = !old->partner || old->score < d;
        const bool ownFree = !own->partner || own->score < d || own->partner->partner != own;
        if (!oldFree || !ownFree) return;
        if (d > best) {
          best = d;
          candidates.clear();
        }
        if (d == best) candidates.push_back(old);
      };
      // An old component that shares no matched net with this one and has
      // another reference designator scores at most 3 n: the components
      // that share nets (or the reference designator) are scored first,
      // and the whole pool of the type only when none of them beats that
      // and such a score could still take this component from a partner
      // it holds.
      std::vector<int> related;
      // Collects the old components on the partners of this component's nets, the only ones that
      // can earn net points.
      for (const NetlistNet* entry : own->nets) {
        if (!entry->partner) continue;
        for (const auto& pin : entry->partner->pins) {
          if (!pin->component) continue;
          auto found = poolIndex.find(pin->component);
          if (found != poolIndex.end()) related.push_back(found->second);
        }
      }
      auto sameRefdes = poolByRefdes.find(Key(own->GetRefdes()));
      if (sameRefdes != poolByRefdes.end()) related.insert(related.end(), sameRefdes->second.begin(), sameRefdes->second.end());
      // Sorting by position removes duplicates from several shared nets and restores pool order,
      // so ties fall the same way as in a scan of the whole type.
      std::sort(related.begin(), related.end());
      related.erase(std::unique(related.begin(), related.end()), related.end());
      for (int index : related)
        if (SameText(pool[static_cast<std::size_t>(index)]->GetType(), own->GetType())) consider(index);
      // With 4 nets the limit is 12. A related score of 13 ends the search, but 12 does not, since
      // an unrelated component could tie with it and belongs among the candidates.
      const int unrelatedBest = 3 * own->NetCount();
      const bool held = own->partner && own->partner->partner == own && own->score >= unrelatedBest;
      if (best <= unrelatedBest && !held) {
        // The list of the type contains the related components too, so the search starts afresh;
        // keeping the earlier candidates would list them twice.
        best = -1;
        candidates.clear();
        for (int index : ofType->second) consider(index);
      }
      if (candidates.empty()) continue;
      auto same = std::find_if(candidates.begin(), candidates.end(),
                               [&](const NetlistComponent* c) { return SameText(c->GetRefdes(), own->GetRefdes()); });
      if (same != candidates.end()) std::rotate(candidates.begin(), same, same + 1);
      NetlistComponent* chosen = candidates.front();
      Link(own, chosen, best, sequence, k);
      // Only the second component pass warns, since links made in the first can still change.
      if (warn && candidates.size() >= 2 && !SameText(own->GetRefdes(), chosen->GetRefdes())) {
        bool first = true;
        for (std::size_t c = 1; c < candidates.size(); ++c) {
          // Tied candidates whose nets compare equal to the chosen one's raise no warning.
          if (chosen->CompareNets(*candidates[c]) == 0) continue;
          if (first) list->Warn(kAmbiguousComponents, own->GetRefdes(), chosen->GetRefdes());
          first = false;
          list->Warn(kAmbiguousComponents, own->GetRefdes(), candidates[c]->GetRefdes());
        }
      }
    }
    return 0;
  }

  // Makes own and old partners at score d and first unties whatever either was linked to. A
  // displaced component is put into sequence just after position k.
  void Link(NetlistComponent* own, NetlistComponent* old, int d, std::vector<NetlistComponent*>& sequence,
            std::size_t k) {
    if (old->partner && old->partner != own) {
      NetlistComponent* displaced = old->partner;
      ClearComponentLink(displaced);
      sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(k) + 1, displaced);
    }
    // The same pair has scored higher, for instance after a net pass matched more of its nets. Its
    // flags and replaced names still hold, so only the score changes.
    if (old->partner == own) {
      own->score = old->score = d;
      return;
    }
    // Has to come before ClearComponentLink, which nulls own->partner and with it the only way
    // from here to the former partner.
    if (own->partner && own->partner->partner == own) {
      own->partner->partner = nullptr;
      own->partner->score = 0;
      own->partner->flags &= ~static_cast<std::uint32_t>(NetlistComponent::kSameFootprint | NetlistComponent::kSameValue |
                                                          NetlistComponent::kSameTolerance);
    }
    ClearComponentLink(own);
    if (!SameText(own->GetRefdes(), old->GetRefdes())) {
      own->SetPartnerRefdes(old->GetRefdes().c_str());
      // The pins of this component now compare equal with the old ones in
      // the later net passes.
      own->ReplacePinRefdes(old->GetRefdes().c_str());
    } else if (d == own->PinTotal() && d == old->PinTotal()) {
      // Once out of the pool, the old component is skipped by consider, so no other new component
      // can take it in a later pass.
      inPool[static_cast<std::size_t>(poolIndex[old])] = 0;
    }
    // Sets or clears the bit on both sides, so that nothing remains from an earlier partner.
    auto setBoth = [&](std::uint32_t bit, bool on) {
      if (on) {
        own->flags |= bit;
        old->flags |= bit;
      } else {
        own->flags &= ~bit;
        old->flags &= ~bit;
      }
    };
    const bool sameFootprint = SameText(own->description.GetFootprint(), old->description.GetFootprint());
    if (!sameFootprint) own->SetPartnerFootprint(old->description.GetFootprint().c_str());
    setBoth(NetlistComponent::kSameFootprint, sameFootprint);
    setBoth(NetlistComponent::kSameValue, own->CompareValue(*old) == 0);
    setBoth(NetlistComponent::kSameTolerance, own->CompareTolerance(*old) == 0);
    own->partner = old;
    old->partner = own;
    own->score = old->score = d;
    setBoth(NetlistComponent::kSameOtherAttributes, own->CompareOtherAttributes(*old) == 0);
  }
};

BoardEcoList::BoardEcoList() = default;

BoardEcoList::~BoardEcoList() = default;

int BoardEcoList::ReportProgress(int percent) {
  // The dialog hears only of changed percentages. Between changes a stop is noticed through
  // StopRequested, which is why the loops ask both.
  if (percent == m_lastPercent) return 0;
  m_lastPercent = percent;
  return m_progress && m_progress->SetPercent(percent) == CAbortDlg::kUserStopped ? 1 : 0;
}

int BoardEcoList::StopRequested() { return m_progress && CAbortDlg::PollAbort() ? 1 : 0; }

void BoardEcoList::Warn(int formatId, const std::string& first, const std::string& second) {
  char format[512] = {};
  LoadString(nullptr, static_cast<UINT>(formatId), format, sizeof format);
  const std::string text = FillEcoText(format, {first, second});
  char title[128] = {};
  LoadString(nullptr, kWarningTitle, title, sizeof title);
  // The kept text has the title in front, while the reporter gets the title's id and the text
  // separately.
  m_warnings.push_back(std::string(title) + " " + text);
  BoardDiagReporter().ReportError(kWarningTitle, text.c_str());
}

int BoardEcoList::LoadNetlists(const char* oldPath, const char* newPath, std::vector<std::string>* libraries) {
  // The records are destroyed through the main list alone; the other three lists are just emptied.
  // This has to happen before RemoveAll, while the nodes can still be walked.
  for (CPtrDListNode* node = mainList.GetHead(); node; node = node->next) delete static_cast<CEcoItem*>(node->data);
  mainList.RemoveAll();
  manualList.RemoveAll();
  automaticList.RemoveAll();
  invalidList.RemoveAll();
  m_old.reset();
  m_new.reset();
  try {
    m_old = std::make_unique<LayoutNetlist>();
    m_new = std::make_unique<LayoutNetlist>();
  } catch (const std::bad_alloc&) {
    m_old.reset();
    m_new.reset();
    return 1;
  }
  // The new netlist is read only if the old one loaded. After a failure both pointers are null, so
  // a later CompareNetlists returns 1 at once.
  int rc = m_old->Load(oldPath, libraries);
  if (rc == 0) rc = m_new->Load(newPath, libraries);
  if (rc != 0) {
    // A netlist that did not read whole is not compared.
    m_old.reset();
    m_new.reset();
  }
  return rc;
}

int BoardEcoList::CompareNetlists(std::uint32_t groupStamp, int* counter, NetNameFunction makeName) {
  if (!m_old || !m_new) return 1;
  m_warnings.clear();
  // No real percentage equals -1, so the first report always reaches the dialog.
  m_lastPercent = -1;
  for (LayoutNetlist* netlist : {m_old.get(), m_new.get()}) {
    for (const auto& component : netlist->components) {
      // Links point from one netlist into the other and decide what a pass may take, so those of
      // an earlier comparison have to go before matching begins.
      component->ResetMatch();
      component->partner = nullptr;
      component->score = 0;
    }
    netlist->nets.ResetMatches();
  }
  Matching matching{this, m_old.get(), m_new.get(), {}, {}, {}, {}, {}, {}};
  matching.BuildPool();
  if (ReportProgress(5) || StopRequested() || matching.ExactNets()) return 1;
  if (ReportProgress(10) || StopRequested()) return 1;
  // When every old net found an identical twin, nothing is left to pair by common pins, and the
  // pass is skipped here and below.
  if (!matching.unmatchedOld.empty() && matching.CommonPinPass(10)) return 1;
  if (ReportProgress(30) || StopRequested() || matching.ComponentPass(30, false)) return 1;
  if (ReportProgress(45) || StopRequested()) return 1;
  if (!matching.unmatchedOld.empty() && matching.CommonPinPass(45)) return 1;
  if (ReportProgress(65) || StopRequested() || matching.ComponentPass(65, true)) return 1;
  if (ReportProgress(80) || StopRequested()) return 1;
  if (!matching.unmatchedOld.empty() && matching.CommonPinPass(80)) return 1;
  if (ReportProgress(100) || StopRequested()) return 1;
  // Comes after the last question about stopping and ahead of the other records, which belong
  // under this header.
  if (InsertGroupHeader(groupStamp)) return 1;
  const int rc = Generate(counter, makeName);
  // Runs even when Generate failed, so the records already added are put in order too; rc keeps
  // the failure.
  SortForApply();
  return rc;
}

int BoardEcoList::Generate(int* counter, NetNameFunction makeName) {
  // Components only the old netlist has go; their nets of two pins or
  // fewer go with them, so no pin is taken off those.
  for (const auto& old : m_old->components) {
    if (old->partner) continue;
    if (DelComp(old->GetRefdes().c_str())) return 1;
    old->flags |= NetlistComponent::kHandled;
    // For nets that are not identical, a handled old net counts as gone: DeletePins and RenameNets
    // pass it over, and AddNetsAndPins creates a net instead of adding pins to it.
    for (NetlistNet* net : old->nets)
      if (net->PinCount() <= 2) net->flags |= NetlistNet::kHandled;
  }
  // Pin removals name the old nets, so they are generated before any net is renamed.
  if (int rc = m_new->nets.DeletePins(this, &m_old->nets)) return rc;
  for (const auto& own : m_new->components) {
    if (!own->partner || !own->partnerRefdes || SameText(*own->partnerRefdes, own->GetRefdes())) continue;
    if (AddRefRename(own->partnerRefdes->c_str(), own->GetRefdes().c_str())) return 1;
  }
  // Names have to be final before RenameNets writes them. If both names are automatic the net
  // returns to the old one and its rename is dropped.
  m_new->nets.AssignAutoNames(counter, makeName);
  if (int rc = m_new->nets.RenameNets(this)) return rc;
  // New components are added ahead of AddNetsAndPins, whose pins may belong to them.
  for (const auto& own : m_new->components) {
    if (own->partner) continue;
    const ComponentDescription& d = own->description;
    if (AddComp(d.GetType().c_str(), d.GetFootprint().c_str(), d.GetRefdes().c_str())) return 1;
    own->flags |= NetlistComponent::kHandled;
    for (const auto& attribute : d.GetAttributes())
      if (AddAttrToComp(d.GetRefdes().c_str(), attribute.name.c_str(), attribute.value.c_str())) return 1;
  }
  // One missing bit is enough to have a linked component's footprint and attributes compared one
  // by one below.
  constexpr std::uint32_t kAllSame = NetlistComponent::kSameFootprint | NetlistComponent::kSameValue |
                                     NetlistComponent::kSameTolerance | NetlistComponent::kSameOtherAttributes;
  for (const auto& own : m_new->components) {
    NetlistComponent* old = own->partner;
    if (!old || (own->flags & kAllSame) == kAllSame) continue;
    const ComponentDescription& mine = own->description;
    const ComponentDescription& theirs = old->description;
    if (!SameText(mine.GetFootprint(), theirs.GetFootprint()) &&
        ChangeFootprint(mine.GetRefdes().c_str(), mine.GetFootprint().c_str(), mine.GetType().c_str()))
      return 1;
    // If the old component has A=1 and B=2 and the new one B=3 and C=4, this loop changes B and
    // adds C, and the next one deletes A. Values that differ only in case count as equal.
    for (const auto& attribute : mine.GetAttributes()) {
      const ComponentDescription::Attribute* other = theirs.FindAttribute(attribute.name.c_str());
      if (!other) {
        if (AddAttrToComp(mine.GetRefdes().c_str(), attribute.name.c_str(), attribute.value.c_str())) return 1;
      } else if (!SameText(other->value, attribute.value)) {
        if (ChangeCompAttrVal(mine.GetRefdes().c_str(), attribute.name.c_str(), attribute.value.c_str())) return 1;
      }
    }
    for (const auto& attribute : theirs.GetAttributes())
      if (!mine.FindAttribute(attribute.name.c_str()) &&
          DelAttrFromComp(theirs.GetRefdes().c_str(), attribute.name.c_str()))
        return 1;
  }
  if (int rc = m_new->nets.AddNetsAndPins(this, &m_old->nets, counter, makeName)) return rc;
  return m_new->nets.ChangeNetAttributes(this, &m_old->nets);
}

int BoardEcoList::StampSynchronized() {
  SetTimeStamp(0);
  CEcoItem* marker = nullptr;
  try {
    marker = new CEcoSynchronized();
  } catch (const std::bad_alloc&) {
    return 1;
  }
  // The marker carries the stamp just given to the list, so the two agree.
  marker->stamp = GetTimeStamp();
  CPtrDListNode* head = mainList.GetHead();
  try {
    // A group header has to stay the first record, so the marker goes behind it and otherwise to
    // the very front.
    if (head && static_cast<CEcoItem*>(head->data)->kind == kEcoGroupHeader) {
      CPtrDListCursor at{head};
      mainList.InsertAfter(marker, at);
    } else {
      mainList.AddHead(marker);
    }
  } catch (const std::bad_alloc&) {
    // Until the insertion succeeds the marker belongs to this method; afterwards it belongs to the
    // main list, whose records LoadNetlists destroys.
    delete marker;
    return 1;
  }
  return 0;
}

int BoardEcoList::WriteIfNotEmpty(const char* header) {
  // The marker from StampSynchronized counts as a record, so once that has succeeded the list is
  // written even if it holds nothing else.
  if (mainList.GetCount() <= 0) return 0;
  return Write(header);
}
