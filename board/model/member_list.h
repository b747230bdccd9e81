// The member lists of a container version (a net's connections, segments,
// vias and area fills; a polygon's boundary segments): a pointer list of
// items that forwards item operations to every member and records which
// members it owns and which it borrows from an older version of the same
// container.
//
// Invariant: the members from the head up to and including frontMark are
// borrowed (another version frees them); those after it are owned and freed
// here. So borrowed members go in at the head and owned ones at the tail,
// and a list that borrows every member of another holds them reversed.
//
// The connection list keeps its members in the order they come instead:
// the borrowed ones first, then the owned ones, with the mark on the first
// owned one (no mark: nothing is owned). Append borrows at the tail while
// nothing is owned yet, AppendMarked appends an owned one and marks it when
// it is the first, and removing the marked one hands the mark on to the
// next. BorrowedCount tells both orders apart for the callers that walk a
// list's borrowed part.
//
// One template serves the four lists; the traits give what differs: the
// record keyword of ReadRecords and what a non-empty line without any token
// does there.
#pragma once

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/area_fill_maker.h"
#include "board/model/interaction_options.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"

struct PCBConnectionEnd;
class PCBReportList;
class PCBAreaFill;
class PCBDesign;
class PCBPinSet;
class PolyItemIter;

// 1 while the Shift key is held down: long walks stop early then (the
// user's abort).
int MemberWalkAborted();
// Reports a member list's syntax message with the line it was met on.
void ReportMemberLineError(int status, const char* line);

// What ReadRecords does with a non-empty line that holds no token.
enum PCBNoTokenLine : int {
  PCB_NO_TOKEN_STOP = 0,           // reading stops and the line is returned
  PCB_NO_TOKEN_SYNTAX_ERROR = 1,   // the traits' status; the next line is returned
  PCB_NO_TOKEN_SILENT_STATUS = 2,  // the same, but the status is not reported
};

// Which of the four lists a traits record is for (the operations of one
// list only are kept to it).
enum PCBMemberListKind : int {
  PCB_LIST_CONNECTIONS,
  PCB_LIST_SEGMENTS,
  PCB_LIST_VIAS,
  PCB_LIST_FILLS,
};

// The connections (rats) of a net: no record reader (the net reads them).
struct PCBConnectionListTraits {
  static constexpr int kKind = PCB_LIST_CONNECTIONS;
  static constexpr const char* kKeyword = nullptr;
  static constexpr int kNoTokenLine = PCB_NO_TOKEN_STOP;
  static constexpr int kNoTokenStatus = 0;
};
struct PCBSegmentListTraits {
  static constexpr int kKind = PCB_LIST_SEGMENTS;
  static constexpr const char* kKeyword = "@seg";
  static constexpr int kNoTokenLine = PCB_NO_TOKEN_SYNTAX_ERROR;
  static constexpr int kNoTokenStatus = 10324;  // "@seg : syntax error: " and the line
};
struct PCBViaListTraits {
  static constexpr int kKind = PCB_LIST_VIAS;
  static constexpr const char* kKeyword = "@via";
  static constexpr int kNoTokenLine = PCB_NO_TOKEN_STOP;
  static constexpr int kNoTokenStatus = 0;
};
struct PCBShapeListTraits {
  static constexpr int kKind = PCB_LIST_FILLS;
  static constexpr const char* kKeyword = "@areaFill";
  static constexpr int kNoTokenLine = PCB_NO_TOKEN_SILENT_STATUS;
  static constexpr int kNoTokenStatus = 10258;
};

// Member is the kind of the members (ReadRecords makes new ones of it).
template <class Member, class Traits>
class PCBMemberList {
 public:
  // A list of its own, empty; cursor at the head, nothing borrowed.
  PCBMemberList() : m_items(new CPtrDList) {}
  // Binds to list and takes it over.
  explicit PCBMemberList(CPtrDList* list) : m_items(list != nullptr ? list : new CPtrDList) {
    m_cursor = m_items->GetHead();
  }
  // Deletes the owned members, then the pointer list.
  ~PCBMemberList() {
    DeleteOwned();
    delete m_items;
  }
  PCBMemberList(const PCBMemberList&) = delete;
  PCBMemberList& operator=(const PCBMemberList&) = delete;

  CPtrDList* Items() const { return m_items; }
  int Count() const { return m_items->GetCount(); }
  PCBItem* GetFrontMark() const { return m_frontMark; }

  // Walks from the head; null past the end.
  Member* First() {
    m_cursor = m_items->GetHead();
    return Current();
  }
  Member* Next() {
    if (m_cursor != nullptr) m_cursor = m_cursor->next;
    return Current();
  }
  Member* Current() const { return m_cursor != nullptr ? static_cast<Member*>(m_cursor->data) : nullptr; }

  // Adds a borrowed member: at the head, the first one borrowed carrying
  // the mark; in a connection list, in front of the owned ones.
  void AddBorrowed(Member* item) {
    if constexpr (Traits::kKind == PCB_LIST_CONNECTIONS) {
      if (m_frontMark == nullptr) {
        Append(item);
        return;
      }
      CPtrDListCursor owned{m_items->GetHead()};
      while (owned.node != nullptr && owned.node->data != m_frontMark) owned.node = owned.node->next;
      m_items->InsertBefore(item, owned);
      return;
    }
    m_items->AddHead(item);
    if (m_frontMark == nullptr) m_frontMark = item;
  }
  // Appends an owned member at the tail.
  void AddOwned(Member* item) {
    if constexpr (Traits::kKind == PCB_LIST_CONNECTIONS)
      AppendMarked(item);
    else
      m_items->AddTail(item);
  }

  // Connections: appends a member that the list owns; the first one owned
  // carries the mark.
  void AppendMarked(Member* item) {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    m_items->AddTail(item);
    if (m_frontMark == nullptr) m_frontMark = item;
  }
  // Connections: appends without touching the mark, so borrowed while the
  // list owns nothing yet (after that, AddBorrowed keeps the order).
  void Append(Member* item) {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    m_items->AddTail(item);
  }

  // Removes the cursor's node (the member is not deleted) and moves to the
  // next; the mark moves to the member before a removed marked one (in a
  // connection list, to the one after it).
  void RemoveCurrent() {
    if (m_cursor == nullptr) return;
    if (m_cursor->data == m_frontMark) {
      CPtrDListNode* heir = Traits::kKind == PCB_LIST_CONNECTIONS ? m_cursor->next : m_cursor->prev;
      m_frontMark = heir != nullptr ? static_cast<PCBItem*>(heir->data) : nullptr;
    }
    CPtrDListCursor at{m_cursor};
    m_items->RemoveAt(at);
    m_cursor = at.node;
  }

  // The borrowed members: the ones at the head that another version frees.
  int BorrowedCount() const {
    int borrowed = 0;
    if constexpr (Traits::kKind == PCB_LIST_CONNECTIONS) {
      for (CPtrDListNode* node = m_items->GetHead(); node != nullptr && node->data != m_frontMark; node = node->next)
        ++borrowed;
    } else {
      for (CPtrDListNode* node = m_items->GetHead(); node != nullptr && m_frontMark != nullptr; node = node->next) {
        ++borrowed;
        if (node->data == m_frontMark) break;
      }
    }
    return borrowed;
  }

  // Connections: destroys every member from the head up to, not including,
  // the mark (the borrowed ones), for the list that is left as their last
  // holder; the owned ones stay.
  void DeleteBeforeMark() {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    while (m_items->GetHead() != nullptr && m_items->GetHead()->data != m_frontMark) {
      CPtrDListCursor at{m_items->GetHead()};
      if (m_cursor == at.node) m_cursor = at.node->next;
      delete static_cast<Member*>(at.node->data);
      m_items->RemoveAt(at);
    }
  }

  // Deletes the owned members (from the tail back to the mark; in a
  // connection list from the mark to the tail), then empties the list:
  // afterwards nothing is borrowed or owned.
  void DeleteOwned() {
    if constexpr (Traits::kKind == PCB_LIST_CONNECTIONS) {
      for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
        if (node->data == m_frontMark) {
          for (; node != nullptr; node = node->next) delete static_cast<Member*>(node->data);
          break;
        }
    } else {
      for (CPtrDListNode* node = m_items->GetTail(); node != nullptr; node = node->prev) {
        if (node->data == m_frontMark) break;
        delete static_cast<Member*>(node->data);
      }
    }
    m_items->RemoveAll();
    m_cursor = nullptr;
    m_frontMark = nullptr;
  }

  // Deletes every member, borrowed ones too, and empties the list: for a
  // list that holds the only reference to all its members.
  void DeleteAll() {
    if constexpr (Traits::kKind == PCB_LIST_CONNECTIONS) {
      DeleteBeforeMark();
      DeleteOwned();
      return;
    }
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      delete static_cast<Member*>(node->data);
    m_items->RemoveAll();
    m_cursor = nullptr;
    m_frontMark = nullptr;
  }

  // Replaces every borrowed member by its Clone, appended as owned. A
  // member whose clone fails is left out; -1 then, else 0. The fill list
  // first lets every owned fill, from the tail back to the mark, replace
  // the boundary segments it still borrows (UnshareOutline), and copies
  // each borrowed fill with an outline of its own (CopyWithOwnOutline).
  int TakeOwnership() {
    if constexpr (Traits::kKind == PCB_LIST_CONNECTIONS) {
      // The copies go to the tail, so the head is borrowed until the walk
      // meets the first owned member.
      int result = 0;
      while (m_items->GetHead() != nullptr && m_items->GetHead()->data != m_frontMark) {
        CPtrDListCursor at{m_items->GetHead()};
        Member* borrowed = static_cast<Member*>(at.node->data);
        if (m_cursor == at.node) m_cursor = at.node->next;
        m_items->RemoveAt(at);
        Member* copy = static_cast<Member*>(borrowed->Clone());
        if (copy == nullptr)
          result = -1;
        else
          AppendMarked(copy);
      }
      return result;
    }
    if (m_frontMark == nullptr) return 0;
    if constexpr (Traits::kKind == PCB_LIST_FILLS) {
      for (CPtrDListNode* node = m_items->GetTail(); node != nullptr; node = node->prev) {
        if (node->data == m_frontMark) break;
        if constexpr (std::is_same_v<Member, PCBItem>)
          UnshareFillOutline(MemberOf(node));
        else
          MemberOf(node)->UnshareOutline();
      }
    }
    int result = 0;
    bool last = false;
    while (!last && m_items->GetHead() != nullptr) {
      CPtrDListCursor at{m_items->GetHead()};
      Member* borrowed = static_cast<Member*>(at.node->data);
      last = borrowed == m_frontMark;
      if (m_cursor == at.node) m_cursor = at.node->next;
      m_items->RemoveAt(at);
      Member* copy = nullptr;
      if constexpr (Traits::kKind == PCB_LIST_FILLS) {
        if constexpr (std::is_same_v<Member, PCBItem>) {
          if (CopyFillWithOwnOutline(borrowed, &copy) != 0) copy = nullptr;
        } else if (borrowed->CopyWithOwnOutline(&copy) != 0) {
          copy = nullptr;
        }
      } else {
        copy = static_cast<Member*>(borrowed->Clone());
      }
      if (copy == nullptr)
        result = -1;
      else
        AddOwned(copy);
    }
    m_frontMark = nullptr;
    return result;
  }

  // Every member of this list borrowed, then every member of other owned
  // (ownOther set) or borrowed; null when memory runs out. A fill list
  // first discards each fill's copper: it was poured for the container
  // the fill came from, and the new version pours its own.
  PCBMemberList* CloneList(PCBMemberList* other, int ownOther) {
    auto list = std::make_unique<PCBMemberList>();
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      if constexpr (Traits::kKind == PCB_LIST_FILLS) DiscardFillCopper(MemberOf(node));
      list->AddBorrowed(MemberOf(node));
    }
    if (other != nullptr) {
      for (CPtrDListNode* node = other->m_items->GetHead(); node != nullptr; node = node->next) {
        if constexpr (Traits::kKind == PCB_LIST_FILLS) DiscardFillCopper(MemberOf(node));
        if (ownOther)
          list->AddOwned(MemberOf(node));
        else
          list->AddBorrowed(MemberOf(node));
      }
    }
    return list.release();
  }

  // The unselected members, borrowed.
  PCBMemberList* CopyUnselected() {
    auto list = std::make_unique<PCBMemberList>();
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (!MemberOf(node)->IsSelected()) list->AddBorrowed(MemberOf(node));
    return list.release();
  }

  // A Clone of every selected member, owned; null when a clone fails.
  PCBMemberList* CopySelected() {
    static_assert(Traits::kKind != PCB_LIST_FILLS, "a fill list copies its fills with their outlines");
    auto list = std::make_unique<PCBMemberList>();
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      if (!MemberOf(node)->IsSelected()) continue;
      Member* copy = static_cast<Member*>(MemberOf(node)->Clone());
      if (copy == nullptr) return nullptr;
      list->AddOwned(copy);
    }
    return list.release();
  }

  // Fills: a copy of every selected fill with copies of its boundary
  // segments (CopyFillWithOwnOutline), owned, so that the copy outlives
  // the version it came from; a fill that cannot be copied is left out.
  // Null without a context.
  PCBMemberList* CopySelected(PCBItemContext* ctx) {
    static_assert(Traits::kKind == PCB_LIST_FILLS, "fill lists only");
    if (ctx == nullptr) return nullptr;
    auto list = std::make_unique<PCBMemberList>();
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      if (!MemberOf(node)->IsSelected()) continue;
      PCBItem* copy = nullptr;
      if (CopyFillWithOwnOutline(MemberOf(node), &copy) != 0 || copy == nullptr) continue;
      list->AddOwned(static_cast<Member*>(copy));
    }
    return list.release();
  }

  // Fills: the unselected fills borrowed; each selected one is drawn once
  // more on canvas (which takes it off the screen) and left out. Null
  // without a canvas.
  PCBMemberList* DropSelected(PCBCanvas* canvas) {
    static_assert(Traits::kKind == PCB_LIST_FILLS, "fill lists only");
    if (canvas == nullptr) return nullptr;
    auto list = std::make_unique<PCBMemberList>();
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      if (MemberOf(node)->IsSelected())
        canvas->DrawItem(MemberOf(node));
      else
        list->AddBorrowed(MemberOf(node));
    }
    return list.release();
  }

  // Selected members replaced by their Duplicate (flag, transform), owned;
  // unselected ones borrowed. Stops with what was built when a Duplicate
  // gives no copy. A fill list asks every fill instead (a fill decides
  // itself whether it moves): a copy is owned, a fill that gives none is
  // borrowed, and a non-zero answer ends the walk with what was built.
  PCBMemberList* CopyTransformed(const PCBPlacement* transform, int flag) {
    auto list = std::make_unique<PCBMemberList>();
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* member = MemberOf(node);
      if constexpr (Traits::kKind == PCB_LIST_FILLS) {
        PCBItem* copy = nullptr;
        const int answer = member->Duplicate(flag, transform, &copy);
        if (copy != nullptr)
          list->AddOwned(static_cast<Member*>(copy));
        else
          list->AddBorrowed(member);
        if (answer != 0) break;
        continue;
      }
      if (!member->IsSelected()) {
        list->AddBorrowed(member);
        continue;
      }
      PCBItem* copy = nullptr;
      member->Duplicate(flag, transform, &copy);
      if (copy == nullptr) break;
      list->AddOwned(static_cast<Member*>(copy));
    }
    return list.release();
  }

  // As CopyTransformed with ApplyAttributesIn (ctx, attributes, copy,
  // count) for the selected members: 0 and the new list in *out, or -1
  // when a selected member fails or gives no copy (nothing in *out).
  int CopyWithAttributes(PCBItemContext* ctx, PCBAttributeList* attributes, PCBMemberList** out, int* count) {
    if (out == nullptr) return -1;
    *out = nullptr;
    auto list = std::make_unique<PCBMemberList>();
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* member = MemberOf(node);
      if (!member->IsSelected()) {
        list->AddBorrowed(member);
        continue;
      }
      PCBItem* copy = nullptr;
      if (member->ApplyAttributesIn(ctx, attributes, &copy, count) < 0 || copy == nullptr) return -1;
      list->AddOwned(static_cast<Member*>(copy));
    }
    *out = list.release();
    return 0;
  }

  // Reads the members' records while the status is 0 and the line's first
  // token is the keyword (any case); returns the first line that is not
  // such a record. A member whose read sets a status is deleted and reading
  // stops.
  char* ReadRecords(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
    static_assert(Traits::kKeyword != nullptr, "this list has no records of its own");
    int ignored = 0;
    int& code = status != nullptr ? *status : ignored;
    while (line != nullptr && code == 0) {
      if (line[0] == '\0') return line;
      const char* token = line + std::strspn(line, " \t");
      if (*token == '\0') {
        if (Traits::kNoTokenLine == PCB_NO_TOKEN_STOP || file == nullptr) return line;
        code = Traits::kNoTokenStatus;
        if (Traits::kNoTokenLine == PCB_NO_TOKEN_SYNTAX_ERROR) ReportMemberLineError(code, line);
        int readCode = 0;
        return file->ReadLine(line, size, &readCode);
      }
      std::size_t length = std::strlen(Traits::kKeyword);
      if (strncasecmp(token, Traits::kKeyword, length) != 0 || std::strchr(" \t", token[length]) == nullptr)
        return line;
      std::unique_ptr<Member> member;
      if constexpr (Traits::kKind == PCB_LIST_FILLS && std::is_same_v<Member, PCBItem>) {
        // A net's fills are made by the fill kind; without it the record
        // is left to the caller.
        PCBItem* made = NewAreaFill();
        member.reset(dynamic_cast<Member*>(made));
        if (member == nullptr) {
          delete made;
          return line;
        }
      } else {
        member = std::make_unique<Member>();
      }
      char* next = member->ReadRecord(ctx, file, line, size, &code);
      if (code != 0) return next;
      AddOwned(member.release());
      line = next;
    }
    return line;
  }

  // WriteRecord of each member in order; the first non-zero result.
  int WriteRecords(PCBItemContext* ctx, CManagedFile* file) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      int result = MemberOf(node)->WriteRecord(ctx, file);
      if (result != 0) return result;
    }
    return 0;
  }

  // --- broadcasts: each walks every member from the head ---

  // With a filter, 0 at once when no member passes it; else DrawLit on
  // each: 1 when any drew.
  int DrawLitMembers(PCBItemContext* ctx, const PCBPickFilter* filter) {
    if (filter != nullptr && CountPassingMembers(ctx, filter) == 0) return 0;
    int drawn = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->DrawLit(ctx, filter)) drawn = 1;
    return drawn;
  }
  int RedrawMembers(PCBItemContext* ctx) {
    int drawn = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->Redraw(ctx)) drawn = 1;
    return drawn;
  }
  void GrowExtentMembers(PCBItemContext* ctx) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->AddExtent(ctx);
  }
  // The distance of the last member that became the context's hit item,
  // kPCBNoDistance when none did.
  double PickDistanceMembers(PCBItemContext* ctx, const PCBPoint* point) {
    double best = kPCBNoDistance;
    if (ctx == nullptr) return best;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* member = MemberOf(node);
      PCBItem* hitBefore = ctx->hitItem;
      double bestBefore = ctx->bestDistance;
      double distance = member->DistanceToPoint(ctx, point);
      // Only a member that takes the hit now counts, not one that held it
      // from an earlier pick.
      if (ctx->hitItem == member && (hitBefore != member || ctx->bestDistance != bestBefore)) best = distance;
    }
    return best;
  }
  int CountPickedMembers(PCBItemContext*, const PCBRect* rect) {
    int picked = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->PickInRect(nullptr, rect)) ++picked;
    return picked;
  }
  // NearestPoint of each selected member; a candidate nearer to point than
  // the context's best distance becomes its hit item and best distance,
  // and point ends as the last such candidate.
  void PickNearestMembers(PCBItemContext* ctx, PCBPoint* point) {
    if (ctx == nullptr || point == nullptr) return;
    const PCBPoint asked = *point;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* member = MemberOf(node);
      if (!member->IsSelected()) continue;
      PCBPoint candidate = asked;
      member->NearestPoint(1, &candidate);
      double distance = Distance(asked.x, asked.y, candidate.x, candidate.y);
      if (distance < ctx->bestDistance) {
        ctx->hitItem = member;
        ctx->bestDistance = distance;
        *point = candidate;
      }
    }
  }
  void CollectMemberShapes(PCBItemContext*, PCBShapeList* list, const PCBPlacement* transform) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->AddShapes(0, list, transform);
  }
  void CollectSelectedMemberShapes(PCBItemContext*, PCBShapeList* list, const PCBPlacement* transform) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->AddSelectedShapes(0, list, transform);
  }
  int CountPassingMembers(PCBItemContext* ctx, const PCBPickFilter* filter) {
    int passing = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->PassesFilterIn(ctx, filter)) ++passing;
    return passing;
  }
  void SetMembersSelected(int on) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->SetSelected(on);
  }
  void ClearMembersPicked() {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->ClearPicked();
  }
  int SelectPickedMembers(PCBItemContext* ctx) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->SelectPicked(ctx);
    return 0;
  }
  int CountSelectedMembers(PCBItemContext* ctx) {
    int selected = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->DeselectIfCurrent(ctx)) ++selected;
    return selected;
  }
  int AnyMemberSelected() {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->IsSelected()) return 1;
    return 0;
  }
  void BindMembers(PCBItemContext* ctx) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->ResolvePadstack(ctx);
  }
  // The sum of the members' AddObstacles; the walk stops early while Shift
  // is held down (the user's abort of a long fill).
  int AddMemberObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* fill) {
    int sum = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      if (MemberWalkAborted()) break;
      sum += MemberOf(node)->AddObstacles(ctx, layer, clearance, fill);
    }
    return sum;
  }
  // ApplyAttributesIn on each selected member, adding the accepted
  // attributes to *count; -1 at the first failure, else 0. The list keeps
  // its members: a copy a member answers with is only counted, then freed.
  // A fill fails with any answer but 0.
  int ApplyAttributesToMembers(PCBItemContext* ctx, PCBAttributeList* attributes, int* count) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* member = MemberOf(node);
      if (!member->IsSelected()) continue;
      PCBItem* copy = nullptr;
      int result = member->ApplyAttributesIn(ctx, attributes, &copy, count);
      if (copy != member) delete copy;
      if constexpr (Traits::kKind == PCB_LIST_FILLS) {
        if (result != 0) return -1;
      } else if (result < 0) {
        return -1;
      }
    }
    return 0;
  }
  void TranslateMembers(double dx, double dy) {
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->Translate(dx, dy);
  }

  // --- the operations of one list ---

  // Segments: PCBSegment::WriteDsnWire of each; the first non-zero result.
  int WriteDsnWires(const char* netName, CManagedFile* file, int fixed) {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      int result = MemberOf(node)->WriteDsnWire(netName, file, fixed);
      if (result != 0) return result;
    }
    return 0;
  }
  // Segments: the sum of their lengths (NET_SEG_LENGTH).
  double TotalLength() {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    double total = 0.0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      total += MemberOf(node)->Length();
    return total;
  }
  // Segments: when item is in the list, every segment folds its direction
  // against item into one accumulator (Orientation); a plain vertical (2)
  // or horizontal (3) run goes to *result, which is otherwise left. The
  // accumulator, or 0 when item is not in the list.
  int RelationTo(const Member* item, int* result) {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    if (item == nullptr || !PtrListHolds(m_items, item)) return 0;
    int direction = 1;  // nothing folded yet
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->Orientation(item, &direction);
    if (result != nullptr && (direction == 2 || direction == 3)) *result = direction;
    return direction;
  }

  // Segments: -1 as soon as a selected segment answers the look-up of
  // text (MatchDescription) with an item, which goes to *out when out is
  // given; else 0.
  int FindSelectedHit(const char* text, int unused, PCBItem** out) {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* segment = MemberOf(node);
      if (!segment->IsSelected()) continue;
      PCBItem* hit = nullptr;
      segment->MatchDescription(text, unused, &hit);
      if (hit == nullptr) continue;
      if (out != nullptr) *out = hit;
      return -1;
    }
    return 0;
  }
  // Segments: the list a finished drag leaves: each selected segment
  // replaced by its moved copy (DuplicateSelected), owned, unless the copy
  // came out shorter than a millionth of an inch; each other segment
  // borrowed; then the single-point stubs of the ends dragged alone,
  // owned, at the tail.
  PCBMemberList* DragCopies(const PCBPlacement* transform) {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    auto list = std::make_unique<PCBMemberList>();
    PCBMemberList stubs;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* segment = MemberOf(node);
      Member* copy = nullptr;
      segment->DuplicateSelected(transform, &copy, &stubs);
      if (copy == nullptr) {
        list->AddBorrowed(segment);
        continue;
      }
      std::unique_ptr<Member> owned(copy);
      if (Distance(copy->x1, copy->y1, copy->x2, copy->y2) < 1e-6) continue;
      list->AddOwned(owned.release());
    }
    for (CPtrDListNode* node = stubs.m_items->GetHead(); node != nullptr; node = node->next)
      list->AddOwned(MemberOf(node));
    stubs.m_items->RemoveAll();
    return list.release();
  }

  // Segments, the marks a move reads off the ends that meet at an end
  // point id (tags[0] is the start's, tags[1] the end's): "anchored" (bit
  // 2) stays put, "whole move" (bit 20) goes with its segment, "dragged"
  // (bit 21) is pulled alone and gets a stub. Only while rubber-banding
  // (the environment options' "r") are ends marked at all.
  static constexpr std::uint32_t kEndAnchored = 0x4;
  static constexpr std::uint32_t kEndWholeMove = 0x100000;
  static constexpr std::uint32_t kEndDragged = 0x200000;

  // 1 when a segment on layer has an end at endId marked dragged.
  int HasAttachedEnd(std::uint32_t endId, const PCBLayer* layer) {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* other = MemberOf(node);
      if (other->layer != layer) continue;
      if ((other->tags[0] == endId && (other->startState & kEndDragged)) ||
          (other->tags[1] == endId && (other->endState & kEndDragged)))
        return 1;
    }
    return 0;
  }
  // For every segment other than segment on segment's layer (every
  // segment when none is given) with an end at endId: that end (the start
  // when both are) loses the whole-move mark; a selected segment's end is
  // anchored when flag is 0; an unselected one's is dragged when flag is
  // set, no segment is given and no end at endId on the layer is dragged
  // yet. Nothing unless options holds rubber-banding.
  void MarkEnds(std::uint32_t options, std::uint32_t endId, int flag, const Member* segment) {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    if (!(options & PCB_OPT_RUBBERBANDING)) return;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* other = MemberOf(node);
      if (other == segment) continue;
      if (segment != nullptr && other->layer != segment->layer) continue;
      std::uint32_t* end = nullptr;
      if (other->tags[0] == endId)
        end = &other->startState;
      else if (other->tags[1] == endId)
        end = &other->endState;
      if (end == nullptr) continue;
      *end &= ~kEndWholeMove;
      if (other->IsSelected()) {
        if (flag == 0) *end |= kEndAnchored;
      } else if (flag != 0 && segment == nullptr && !HasAttachedEnd(endId, other->layer)) {
        *end |= kEndDragged;
      }
    }
  }
  // MarkEnds for both ends of every segment (flag: whether it is
  // selected); then each selected segment's end that is anchored while the
  // other end is anchored or moves whole is dragged instead of moving
  // whole, unless an end at its id on the layer is dragged already.
  void UpdateEnds(std::uint32_t options) {
    static_assert(Traits::kKind == PCB_LIST_SEGMENTS, "segment lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* segment = MemberOf(node);
      const int selected = segment->IsSelected() ? 1 : 0;
      MarkEnds(options, segment->tags[0], selected, segment);
      MarkEnds(options, segment->tags[1], selected, segment);
    }
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* segment = MemberOf(node);
      if (!segment->IsSelected()) continue;
      if ((segment->startState & kEndAnchored) && (segment->endState & (kEndAnchored | kEndWholeMove)) &&
          !HasAttachedEnd(segment->tags[0], segment->layer))
        segment->startState = (segment->startState & ~kEndWholeMove) | kEndDragged;
      if ((segment->endState & kEndAnchored) && (segment->startState & (kEndAnchored | kEndWholeMove)) &&
          !HasAttachedEnd(segment->tags[1], segment->layer))
        segment->endState = (segment->endState & ~kEndWholeMove) | kEndDragged;
    }
  }

  // Vias: the sum of AddConnectionShapes of the vias marked connected on
  // layer (first set); stops early while Shift is held down.
  int AddFillConnections(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill) {
    static_assert(Traits::kKind == PCB_LIST_VIAS, "via lists only");
    int sum = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      if (MemberWalkAborted()) break;
      Member* via = MemberOf(node);
      if (via->IsConnectedOn(layer, 0)) sum += via->AddConnectionShapes(ctx, layer, fill);
    }
    return sum;
  }
  // Vias: every via's area-fill block cleared, so that fill generation
  // marks the vias it joins from nothing.
  void ClearPlaneMarks() {
    static_assert(Traits::kKind == PCB_LIST_VIAS, "via lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      for (int order = 0; order < Member::kLayerSlots; ++order) MemberOf(node)->SetFillEntry(order, 0);
  }
  // Vias: the segment ends at each via's node take the via's part in a
  // move: the segment list's MarkEnds for that node, with the via's
  // selection as the flag and no segment of its own, so that a moving via
  // drags the unselected ends it holds and a via that stays anchors the
  // selected ones. options as for MarkEnds.
  template <typename Segments>
  void MarkSegmentEnds(std::uint32_t options, Segments* segments) {
    static_assert(Traits::kKind == PCB_LIST_VIAS, "via lists only");
    if (segments == nullptr) return;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      Member* via = MemberOf(node);
      segments->MarkEnds(options, static_cast<std::uint32_t>(via->GetNode()), via->IsSelected() ? 1 : 0, nullptr);
    }
  }
  // Vias: the design-file line of each; the first non-zero result.
  int WriteDsnVias(const char* netName, CManagedFile* file, PCBItemContext* ctx, int fixed) {
    static_assert(Traits::kKind == PCB_LIST_VIAS, "via lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      int result = MemberOf(node)->WriteDsnVia(netName, file, ctx, fixed);
      if (result != 0) return result;
    }
    return 0;
  }
  // Fills: the plane record of each (PCBAreaFill::WriteDsnPlane, with the
  // view it is written for and the net name); the first non-zero result.
  int WriteDsnPlanes(const char* netName, CManagedFile* file, PCBItemContext* view) {
    static_assert(Traits::kKind == PCB_LIST_FILLS, "fill lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
      int result = 0;
      if constexpr (std::is_same_v<Member, PCBItem>)
        result = WriteFillDsnPlane(MemberOf(node), view, netName, file);
      else
        result = MemberOf(node)->WriteDsnPlane(view, netName, file);
      if (result != 0) return result;
    }
    return 0;
  }
  // Fills: each fill's boundary end marks brought up to date
  // (UpdateEndMarks); the number of fills answering non-zero.
  int UpdateMemberOutlines() {
    static_assert(Traits::kKind == PCB_LIST_FILLS, "fill lists only");
    int changed = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->UpdateEndMarks() != 0) ++changed;
    return changed;
  }
  // Fills: FreeExtent on each.
  void FreeMemberExtents() {
    static_assert(Traits::kKind == PCB_LIST_FILLS, "fill lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      MemberOf(node)->FreeExtent();
  }

  // Connections: the first one with an end on the pin item of id (the id
  // a connection end records), or null.
  Member* FindById(std::int32_t id) const {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->HasPin(id)) return MemberOf(node);
    return nullptr;
  }
  // Connections: 1 when an end of a connection is the pin with pinId.
  int AnyEndOnPin(std::int32_t pinId) const { return FindById(pinId) != nullptr ? 1 : 0; }
  // Connections: how many canvas would draw (none without a canvas).
  int CountDrawable(const PCBCanvas* canvas) const {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    int drawable = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->CanDrawOn(canvas)) ++drawable;
    return drawable;
  }
  // Connections: the number still to be routed (shown as rats).
  int CountUnrouted() const {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    int unrouted = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->shown == 1) ++unrouted;
    return unrouted;
  }
  // Connections: 1 as soon as one is still to be routed, else 0.
  int AnyUnrouted() const {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      if (MemberOf(node)->shown == 1) return 1;
    return 0;
  }
  // Connections: every selected one deselected, its move mark and picks
  // cleared with it (PrepareForEdit); the number deselected.
  int DeselectSelected(PCBItemContext* ctx) {
    static_assert(Traits::kKind == PCB_LIST_CONNECTIONS, "connection lists only");
    int deselected = 0;
    for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next)
      deselected += MemberOf(node)->PrepareForEdit(ctx);
    return deselected;
  }

  // Connections (connection_list.h: defined for the connection list only).
  // A new list chaining the pins of the connections that do not leave the
  // net; a lone pin left over leaves as well.
  PCBMemberList* Rebuild(PCBCanvas* canvas, PCBItem* net, std::vector<PCBConnectionEnd>* leaving);
  // A new list of the shortest links joining the pins of the connections;
  // this list itself when it holds fewer than two.
  PCBMemberList* Optimise(PCBCanvas* canvas, PCBItem* net);
  // The connection ends on the given pins move to those pins' positions.
  int Retarget(PolyItemIter* pins);
  // A record of the unrouted-connections report for each connection still
  // to be routed; 1 when any was added.
  int AddUnroutedEntries(PCBReportList* list, PCBItem* net, PCBDesign* design);
  // Reads the "+" lines of net's record from line; the line after them.
  char* Read(PCBItemContext* ctx, PCBDesign* design, CManagedFile* file, char* line, int size, PCBItem* net,
             int* status);
  // Routed connections drawn plainly, unrouted ones highlighted (or
  // plainly), and both end pins of each entered into a pin set
  // (connection_draw.cpp).
  int DrawRouted(PCBCanvas* canvas);
  int DrawUnrouted(PCBCanvas* canvas, int plain);
  void RegisterEndPins(PCBPinSet* pins);

 private:
  static Member* MemberOf(CPtrDListNode* node) { return static_cast<Member*>(node->data); }

  CPtrDList* m_items;
  CPtrDListNode* m_cursor = nullptr;
  PCBItem* m_frontMark = nullptr;
};

// The members a list holds; none without the list.
template <class Member, class Traits>
int CountOf(const PCBMemberList<Member, Traits>* list) {
  return list != nullptr ? list->Count() : 0;
}
