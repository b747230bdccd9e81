// The index of net boxes the merges search: its answers as the list and the
// boxes change, and merges with it doing exactly what merges walking the
// whole wire and bus lists do. The expected answers of the first test are the
// boxes worked out by hand; the second compares every step of random pages
// with the same steps taken with the index switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/net_box_index.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace net_box_index_test {

struct Seg {
  int x1, y1, x2, y2;
};

template <class Net, class Segment>
Net* MakeNet(CSchPage* page, const std::vector<Seg>& segs, const char* label) {
  Net* net = new Net;
  net->SetId(page->NextObjectId(), nullptr);
  for (const Seg& g : segs) {
    const CSchPoint a(g.x1, g.y1);
    Segment* s = new Segment(&a);
    s->SetEnd(CSchPoint(g.x2, g.y2));
    s->SetId(page->NextObjectId(), nullptr);
    if (label && *label && &g == &segs.front())
      Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    net->AddSegment(s);
  }
  return net;
}

CNetObject* Wire(CSchPage* page, const std::vector<Seg>& segs, const char* label = nullptr) {
  return MakeNet<CWireSeg, CWireConnPoint>(page, segs, label);
}

// The nets of the slots Near answers.
std::vector<CNetObject*> NearNets(CNetBoxIndex& index, const CSchRect& box) {
  std::vector<CNetObject*> out;
  for (int slot : index.Near(box)) out.push_back(index.NetAt(slot));
  return out;
}

TEST(NetBoxIndex, AnswersFollowTheListAndTheBoxes) {
  CSchPage page;
  CPageObjList* list = page.GetWireList();
  // Three short wires far apart, and one long enough to be searched always.
  CNetObject* a = Wire(&page, {{0, 0, 10, 0}});
  CNetObject* b = Wire(&page, {{1000, 1000, 1000, 1010}});
  CNetObject* c = Wire(&page, {{-500, 2000, -490, 2000}});
  CNetObject* wide = Wire(&page, {{-500, 500, 1000, 500}});
  for (CNetObject* w : {a, b, c, wide}) list->AddTail(w);
  CNetBoxIndex index;
  ASSERT_TRUE(index.Follow(list));
  EXPECT_EQ(4, index.GetNetCount());
  struct Case {
    CSchRect box;
    std::vector<CNetObject*> nets;
  } cases[] = {
      {{5, -5, 20, 5}, {a}},                       // overlaps a
      {{10, 0, 10, 0}, {a}},                       // a's end point: edges count
      {{11, 1, 20, 5}, {}},                        // just off a
      {{1010, 1010, 990, 990}, {b}},               // corners in any order
      {{-1000, -1000, 3000, 3000}, {a, b, c, wide}},  // everything, in list order
      {{-500, 500, -500, 500}, {wide}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::to_string(t.box.left) + "," + std::to_string(t.box.top));
    EXPECT_EQ(t.nets, NearNets(index, t.box));
  }

  // A net appended is found once the index follows the list; a net whose
  // box grows is found where it grew to.
  CNetObject* d = Wire(&page, {{20, 0, 30, 0}});
  list->AddTail(d);
  ASSERT_TRUE(index.Follow(list));
  EXPECT_EQ((std::vector<CNetObject*>{a, d}), NearNets(index, {0, 0, 40, 0}));
  const CSchPoint far(1000, 1020);
  auto* grown = new CWireConnPoint(&far);
  grown->SetEnd(CSchPoint(1000, 1900));
  b->AddSegment(grown);
  EXPECT_EQ((std::vector<CNetObject*>{b}), NearNets(index, {990, 1800, 1010, 1850}));

  // A net forgotten (taken off by the page) or destroyed is gone.
  index.Forget(a);
  PtrListRemove(list, a);
  EXPECT_EQ(nullptr, a->GetBoxWatcher());
  PtrListRemove(list, c);
  delete c;
  ASSERT_TRUE(index.Follow(list));
  EXPECT_EQ((std::vector<CNetObject*>{b, wide, d}), NearNets(index, {-1000, -1000, 3000, 3000}));

  // A net taken off without telling: the list no longer agrees and the
  // index is built again, except during a walk over its slots.
  PtrListRemove(list, d);
  {
    CNetBoxIndex::Walk walk(&index);
    EXPECT_FALSE(index.Follow(list));
  }
  ASSERT_TRUE(index.Follow(list));
  EXPECT_EQ((std::vector<CNetObject*>{b, wide}), NearNets(index, {-1000, -1000, 3000, 3000}));
  // A net listed twice cannot be answered for: the list is walked instead.
  list->AddTail(b);
  EXPECT_FALSE(index.Follow(list));
  PtrListRemove(list, b);  // the first node holding b
  ASSERT_TRUE(index.Follow(list));
  EXPECT_EQ((std::vector<CNetObject*>{wide, b}), NearNets(index, {-1000, -1000, 3000, 3000}));

  // Another index taking a net over releases it from this one.
  {
    CNetBoxIndex other;
    CPageObjList second;
    second.AddTail(b);
    ASSERT_TRUE(other.Follow(&second));
    EXPECT_EQ(&other, b->GetBoxWatcher());
    EXPECT_EQ((std::vector<CNetObject*>{wide}), NearNets(index, {-1000, -1000, 3000, 3000}));
  }
  EXPECT_EQ(nullptr, b->GetBoxWatcher());
  index.Reset();
  EXPECT_EQ(nullptr, wide->GetBoxWatcher());
  list->RemoveAll();
  for (CNetObject* w : {a, b, wide, d}) delete w;
}

// ---- random pages: the index against the plain walk ----

// Keeps each report's text and position.
class PlacedReporter : public CKeepingReporter {
 public:
  PlacedReporter() : CKeepingReporter(&CNetObject::SetReporter) {}
  const char* DecorateText(const char* text, const char* a, const char* b, int page, double x1, double y1, double x2,
                           double y2, char* buffer, int size) override {
    std::ostringstream o;
    o << text << " @" << x1 << ',' << y1;
    placed.push_back(o.str());
    return CKeepingReporter::DecorateText(text, a, b, page, x1, y1, x2, y2, buffer, size);
  }
  std::vector<std::string> placed;
};

struct RandomPage {
  CSchPage page;
  CPtrDList edits;                    // what merges outside an edit took off the page
  std::vector<CNetObject*> detached;  // nets taken off the page, deleted at the end
  std::mt19937 gen;
  int span;
  std::ostringstream log;

  explicit RandomPage(unsigned seed) : gen(seed), span(0) { span = Rand(20, 400) * 10; }

  ~RandomPage() {
    // The page destroys the discarded objects of its work set; the rest of
    // what the merges took off is deleted here, once.
    DisownWorkSet();
    std::vector<CSchObject*> gone;
    for (CPtrDListNode* n = edits.GetHead(); n; n = n->next) gone.push_back(static_cast<CSchObject*>(n->data));
    edits.RemoveAll();
    page.ReleaseWorkSet();
    for (CSchObject* o : gone) {
      CConnPoint* s = dynamic_cast<CConnPoint*>(o);
      // A net the wire tool brought back is the page's again.
      if (s ? !s->GetNet() : !IdOf(o)) delete o;
    }
    for (CNetObject* net : detached) delete net;
  }

  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }

  // Objects the work set holds are the page's to destroy.
  void DisownWorkSet() {
    for (CPtrDListNode* n = page.GetEditCopyList()->GetHead(); n; n = n->next) PtrListRemove(&edits, n->data);
  }

  std::vector<CNetObject*> Live(CPageObjList* list) {
    std::vector<CNetObject*> out;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CNetObject* net = static_cast<CNetObject*>(n->data);
      if (list->IsVisible(net, true) && !(net->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED))) out.push_back(net);
    }
    return out;
  }

  static std::vector<CConnPoint*> Segments(CNetObject* net) {
    std::vector<CConnPoint*> out;
    for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
      CConnPoint* s = static_cast<CConnPoint*>(n->data);
      if (!(s->GetFlags() & SCHOBJ_RETIRED)) out.push_back(s);
    }
    return out;
  }

  // A point of the page's grid: often an end or a middle point of a segment
  // already there, so that nets touch, sometimes beyond the span.
  CSchPoint Point() {
    std::vector<CNetObject*> nets = Live(page.GetWireList());
    for (CNetObject* bus : Live(page.GetBusList())) nets.push_back(bus);
    if (!nets.empty() && Rand(0, 2) > 0) {
      std::vector<CConnPoint*> segs = Segments(nets[static_cast<std::size_t>(Rand(0, static_cast<int>(nets.size()) - 1))]);
      if (!segs.empty()) {
        CConnPoint* s = segs[static_cast<std::size_t>(Rand(0, static_cast<int>(segs.size()) - 1))];
        const CSchPoint a = s->GetStart(), b = s->GetEnd();
        switch (Rand(0, 2)) {
          case 0: return a;
          case 1: return b;
          default: {
            const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 10;
            if (steps < 2) return a;
            const int k = Rand(1, steps - 1);
            return CSchPoint(a.x + (b.x - a.x) / steps * k, a.y + (b.y - a.y) / steps * k);
          }
        }
      }
    }
    return CSchPoint(Rand(-span / 100, span / 10) * 10, Rand(-span / 100, span / 10) * 10);
  }

  // A horizontal, vertical or (rarely) diagonal segment from p; now and then
  // a long one that crosses many cells of the index.
  Seg SegmentFrom(const CSchPoint& p) {
    const int len = (Rand(0, 9) == 0 ? Rand(10, span / 10) : Rand(1, 8)) * 10 * (Rand(0, 1) ? 1 : -1);
    switch (Rand(0, 6)) {
      case 0: return {p.x, p.y, p.x + len, p.y + len};
      case 1: case 2: case 3: return {p.x, p.y, p.x + len, p.y};
      default: return {p.x, p.y, p.x, p.y + len};
    }
  }

  std::vector<Seg> Shape() {
    std::vector<Seg> segs{SegmentFrom(Point())};
    for (int extra = Rand(0, 2); extra > 0; --extra) {
      const Seg& last = segs.back();
      segs.push_back(SegmentFrom(CSchPoint(last.x2, last.y2)));
    }
    return segs;
  }

  const char* WireLabel() {
    static const char* const labels[] = {nullptr, nullptr, nullptr, "A", "B", "CLK", "clk"};
    return labels[Rand(0, 6)];
  }
  const char* BusLabel() {
    static const char* const labels[] = {nullptr, nullptr, "D[0-7]", "D[0-3]", "E[0-3]", "A,B"};
    return labels[Rand(0, 5)];
  }

  // ---- the steps ----

  // An unmerged wire or bus on the page, as a page read from a file may hold.
  void Scatter() {
    if (Rand(0, 3))
      page.AddWire(Wire(&page, Shape(), WireLabel()));
    else
      page.AddBus(MakeNet<CBusSeg, CNamedConnPoint>(&page, Shape(), BusLabel()));
  }

  // inWorkSet: the new net is the open edit's, as a tool's new object is,
  // so that cancelling the edit takes it away again.
  void MergeNew(bool inEdit, bool inWorkSet = false) {
    CPtrDList* kept = inEdit ? nullptr : &edits;
    CNetObject* result = nullptr;
    unsigned long id = 0;
    if (Rand(0, 2) || inEdit) {
      CNetObject* wire = Wire(&page, Shape(), WireLabel());
      page.AddWire(wire);
      if (inWorkSet) page.AddEditCopy(wire);
      id = wire->GetId();
      result = page.MergeWires(wire, kept);
    } else {
      CNetObject* bus = page.AddBus(MakeNet<CBusSeg, CNamedConnPoint>(&page, Shape(), BusLabel()));
      if (inWorkSet) page.AddEditCopy(bus);
      id = bus->GetId();
      result = page.MergeBuses(bus, kept);
    }
    log << "merge " << id << " -> " << (result ? result->GetId() : 0) << '\n';
  }

  // A segment drawn with the wire tool: it joins pins, buses and wires.
  void Draw() {
    const Seg g = SegmentFrom(Point());
    const CSchPoint a(g.x1, g.y1);
    auto* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(g.x2, g.y2));
    if (s->AttachToPage(&page, 0) != 0 && !s->GetNet()) {
      PtrListRemove(page.GetEditCopyList(), s);
      delete s;
    }
  }

  // A net's segment end moved in place and the net merged again, as a drag
  // of a current net does.
  void Stretch() {
    std::vector<CNetObject*> nets = Live(Rand(0, 2) ? page.GetWireList() : page.GetBusList());
    if (nets.empty()) return;
    CNetObject* net = nets[static_cast<std::size_t>(Rand(0, static_cast<int>(nets.size()) - 1))];
    if (net->GetEditStamp() != page.GetEditLevel()) return;
    std::vector<CConnPoint*> segs = Segments(net);
    if (segs.empty()) return;
    CConnPoint* s = segs[static_cast<std::size_t>(Rand(0, static_cast<int>(segs.size()) - 1))];
    const Seg g = SegmentFrom(s->GetStart());
    s->SetEnd(CSchPoint(g.x2, g.y2));
    if (s->IsDegenerate()) s->SetEnd(CSchPoint(g.x2 + 10, g.y2));
    net->RecalcBounds();
    CNetObject* result = page.MergeTouchingNets(net, &edits);
    log << "stretch " << net->GetId() << " -> " << (result ? result->GetId() : 0) << '\n';
  }

  // A current net taken off the page.
  void Detach() {
    const bool wires = Rand(0, 2) > 0;
    std::vector<CNetObject*> nets = Live(wires ? page.GetWireList() : page.GetBusList());
    if (nets.empty()) return;
    CNetObject* net = nets[static_cast<std::size_t>(Rand(0, static_cast<int>(nets.size()) - 1))];
    if (net->GetEditStamp() != page.GetEditLevel()) return;
    net->DetachFromPage(&page, 0);
    page.RemoveFromWorkSet(net);
    PtrListRemove(&edits, net);
    detached.push_back(net);
    log << "detach " << net->GetId() << '\n';
  }

  // An edit of its own level merging new wires into what is there, older
  // nets through their edit copies; accepted.
  void Edit() {
    DisownWorkSet();
    {
      CPageEditScope scope(&page);
      scope.BeginLevel();
      for (int n = Rand(1, 4); n > 0; --n) MergeNew(true);
      scope.Accept();
    }
    log << "edit level " << page.GetEditLevel() << '\n';
  }

  // An edit of its own level that is given up: the scope closes without
  // being accepted and the page is as it was before. The commands before
  // it have finished (as the view's commands leave the page, with an empty
  // work set), so that the cancel takes back only what this edit made.
  void Cancel() {
    DisownWorkSet();
    page.ReleaseWorkSet();
    {
      CPageEditScope scope(&page);
      scope.BeginLevel();
      for (int n = Rand(1, 3); n > 0; --n) MergeNew(true, true);
    }
    log << "cancel level " << page.GetEditLevel() << '\n';
  }

  // Segments drawn with the wire tool inside an accepted edit.
  void DrawInEdit() {
    DisownWorkSet();
    {
      CPageEditScope scope(&page);
      scope.BeginLevel();
      for (int n = Rand(1, 2); n > 0; --n) Draw();
      scope.Accept();
    }
    log << "draw level " << page.GetEditLevel() << '\n';
  }

  // Undo or redo as the view commands do: the step, then the work set
  // released.
  void UndoOrRedo(bool undo) {
    DisownWorkSet();
    const int done = undo ? page.Undo(nullptr) : page.Redo(nullptr);
    page.ReleaseWorkSet();
    log << (undo ? "undo " : "redo ") << done << " level " << page.GetEditLevel() << '\n';
  }

  // A new level as the tools raise it for a step of their own: the redo
  // history goes first.
  void RaiseLevel() {
    page.DiscardRedo();
    page.NextLevel();
  }

  void Step() {
    const int pick = Rand(0, 19);
    if (pick < 6)
      MergeNew(false);
    else if (pick < 10)
      Draw();
    else if (pick < 12)
      Stretch();
    else if (pick < 13)
      Detach();
    else if (pick < 16)
      Edit();
    else
      switch (Rand(0, 9)) {
        case 0: case 1: RaiseLevel(); break;
        case 2: case 3: Cancel(); break;
        case 4: case 5: DrawInEdit(); break;
        case 6: case 7: UndoOrRedo(true); break;
        case 8: UndoOrRedo(false); break;
        default: RaiseLevel(); break;
      }
  }

  // ---- the page as it is ----

  // An object's id when it is one of the page's nets (or one taken off),
  // else 0: objects are named by id, which both runs hand out alike.
  unsigned long IdOf(const CSchObject* o) {
    for (CPageObjList* list : {page.GetWireList(), page.GetBusList()})
      for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
        if (n->data == o) return static_cast<const CSchObject*>(n->data)->GetId();
    for (CNetObject* net : detached)
      if (net == o) return net->GetId();
    return 0;
  }

  void Describe(CPageObjList* list, const char* kind) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CNetObject* net = static_cast<CNetObject*>(n->data);
      const char* label = net->GetLabel();
      log << kind << ' ' << net->GetId() << " flags " << net->GetFlags() << " stamp " << net->GetEditStamp()
          << " label " << (label ? label : "-") << '\n';
      for (CConnPoint* s : Segments(net)) {
        const char* shown = GetAttrValueById(s->GetAttributes(), CAttribute::WK_LABEL);
        log << "  s " << s->GetId() << ' ' << s->GetStart().x << ',' << s->GetStart().y << ' ' << s->GetEnd().x << ','
            << s->GetEnd().y << ' ' << (shown ? shown : "-") << (s == net->GetLabelSegment() ? " *" : "") << '\n';
      }
      for (CPtrDListNode* k = net->GetJunctions()->list.GetHead(); k; k = k->next) {
        CJunction* j = static_cast<CJunction*>(k->data);
        log << "  j " << j->GetPosition()->x << ',' << j->GetPosition()->y;
        for (int e = 0; e < 2; ++e) {
          log << " [" << IdOf(j->End(e).object);
          for (int i = 0; i < j->End(e).Count(); ++i)
            if (const PinSignal* p = j->End(e).At(i)) log << ' ' << p->pin << '/' << p->signal;
          log << ']';
        }
        log << '\n';
      }
    }
  }

  void Record(const std::vector<std::string>& reports, std::size_t* reported) {
    for (; *reported < reports.size(); ++*reported) log << "report " << reports[*reported] << '\n';
    Describe(page.GetWireList(), "wire");
    Describe(page.GetBusList(), "bus");
    log << "junctions " << page.GetJunctionList()->GetCount() << " work set " << page.GetEditCopyList()->GetCount()
        << '\n';
  }
};

// Every step of a random page, written down with the page after it.
std::string Play(unsigned seed, bool indexed, int* nets) {
  const int previous = CSchPage::SetNetBoxIndexUse(indexed ? 1 : 0);
  PlacedReporter reporter;
  std::size_t reported = 0;
  std::string text;
  {
    RandomPage random(seed);
    for (int n = random.Rand(0, 150); n > 0; --n) random.Scatter();
    random.Record(reporter.placed, &reported);
    for (int step = 0; step < 60; ++step) {
      random.log << "step " << step << '\n';
      random.Step();
      random.Record(reporter.placed, &reported);
    }
    *nets = random.page.GetWireList()->GetCount() + random.page.GetBusList()->GetCount();
    text = random.log.str();
  }
  CSchPage::SetNetBoxIndexUse(previous);
  return text;
}

TEST(NetBoxIndex, MergesWithTheIndexDoWhatTheWalkOfTheListsDoes) {
  int largest = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    int nets = 0, plainNets = 0;
    const std::string plain = Play(seed, false, &plainNets);
    const std::string indexed = Play(seed, true, &nets);
    largest = std::max(largest, nets);
    if (plain == indexed) continue;
    // The first line that differs, with the step it belongs to.
    std::istringstream a(plain), b(indexed);
    std::string la, lb, step;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb)
      if (la.rfind("step ", 0) == 0) step = la;
    ADD_FAILURE() << step << ": plain walk \"" << la << "\", index \"" << lb << "\"";
  }
  // The pages were large enough for the index to have cells to skip.
  EXPECT_GT(largest, 100);
}

}  // namespace net_box_index_test
}  // namespace
