// The seed corpus of the JFET stored-text fuzz entry, replayed: what a JFET
// reads writes, reads back and writes the same.
#include <gtest/gtest.h>

#include "parts/kinds/tests/jfet_text_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

TEST(JfetTextFuzzCorpus, EveryInputReadsBackTheSame) {
  kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/jfet_text_corpus", 3, JfetTextFuzzOne);
  kstv::testdriver::ClearMessageBoxLog();
}
