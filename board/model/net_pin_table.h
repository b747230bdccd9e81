// The pins of a design's live items by the net id each carries, kept while
// a board file is read or a move's nets are brought up to date: every net
// asks for its pins, and a walk of every component for each would grow
// with the square of the board.
//
// The answers are the walk's (the pins of live, not superseded items whose
// net id is the net's, in list order and pin-list order): items appended
// to the design are taken in on the next question, a change of the edit
// level builds the table afresh, and so does any pin that gained a net id
// other than through SetPinNet (the pad items count such gains).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct CPtrDListNode;
class PCBDesign;
class PCBItem;
class PCBItemList;

class PCBNetPinTable {
 public:
  // withPlacement: each pin is handed over with its component's placement
  // as its owner, as the walk of a board already read does (a read hands
  // them over as they are).
  explicit PCBNetPinTable(PCBDesign* design, bool withPlacement = false);

  // Gives pin the net id and keeps the table current.
  void SetPinNet(PCBItem* pin, std::int32_t id);
  // Appends to list the pins that carry id, as the walk finds them.
  void Collect(std::int32_t id, PCBItemList* list);

 private:
  struct Entry {
    std::size_t order;  // place in the walk
    PCBItem* owner;
    PCBItem* pin;
  };
  struct Place {
    std::size_t order;
    PCBItem* owner;
  };

  void Rebuild();
  // Takes in the items the walk now reaches after the last one taken.
  void TakeAppended();
  void Take(PCBItem* item);
  void File(PCBItem* pin, const Place& place, std::int32_t id);

  PCBDesign* m_design;
  bool m_withPlacement = false;
  std::unordered_map<std::int32_t, std::vector<Entry>> m_byNet;
  std::unordered_multimap<PCBItem*, Place> m_places;  // a pin two items share has two
  CPtrDListNode* m_last = nullptr;  // the last list node taken
  std::size_t m_next = 0;           // the next place in the walk
  std::uint64_t m_gains = 0;        // the pad items' count of gains, as accounted for
  std::int32_t m_level = 0;         // the edit level the table was built at
};
