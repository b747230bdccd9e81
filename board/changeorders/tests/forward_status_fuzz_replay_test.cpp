// The seed corpus of the forward status fuzz entry, replayed: each status
// line read replaces the link's record whole, reads without a file leave
// it, and the status written reads back as the rule for a pending status
// says.
#include <gtest/gtest.h>

#include "board/changeorders/tests/forward_status_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace forward_status_fuzz_replay_test {

TEST(ForwardStatusFuzzCorpus, EachLineReplacesTheRecordAndWritesBack) {
  kstv::testing::ReplayFuzzCorpus("board/changeorders/tests/forward_status_corpus", 5, ForwardStatusFuzzOne);
}

}  // namespace forward_status_fuzz_replay_test
