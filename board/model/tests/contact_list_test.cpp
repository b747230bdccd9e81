// The contact records of a touching-items search: inserted at the head,
// walked, counted, and deleted with their buffers.
#include <gtest/gtest.h>

#include "board/model/contact.h"

namespace {

TEST(ContactList, RecordsGoInAtTheHeadAndAllGoWithTheirBuffers) {
  PCBContactList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
  PCBContact* records[3];
  for (int i = 0; i < 3; ++i) {
    records[i] = new PCBContact;
    EXPECT_EQ(records[i]->reporter, nullptr);
    EXPECT_EQ(records[i]->words[0] | records[i]->words[1] | records[i]->words[2] | records[i]->words[3], 0);
    records[i]->reporterData.assign(16, static_cast<std::uint8_t>(i));
    records[i]->partnerData.assign(8, 0xFF);
    list.InsertHead(records[i]);
  }
  list.InsertHead(nullptr);  // nothing to take
  EXPECT_EQ(list.Count(), 3);
  // Newest first.
  EXPECT_EQ(list.First(), records[2]);
  EXPECT_EQ(list.Next(), records[1]);
  EXPECT_EQ(list.Next(), records[0]);
  EXPECT_EQ(list.Next(), nullptr);
  list.DeleteAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
  // The list is usable again, and frees what it holds when it goes.
  list.InsertHead(new PCBContact);
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
