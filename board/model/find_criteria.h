// The find command's criteria as the design's match walks ask them: the
// find command (in the editor) implements the match test.
#pragma once

class PCBItem;
class PCBItemQuery;

class PCBFindCriteria {
 public:
  virtual ~PCBFindCriteria() = default;
  // Non-zero when item matches the criteria; query is the command's item
  // query, which the test may use for its scratch lists.
  virtual int Matches(PCBItem* item, PCBItemQuery* query) = 0;
};
