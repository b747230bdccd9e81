// The viewer's command-line usage text: its lines, in the order they are
// shown, go to the message buffer and out in one information box.
#include "zovad/app/usage_text.h"

#include "plot/texts/plot_texts.h"

namespace {

constexpr const char* kUsageLines[] = {
    "Unable to read options list,",
    " please use the following syntax:\n\n",
    "  ZOVAD [/BN<##>] [/BS<##>] [/C<file>] [/D<file>] [/L<file>] [/P<file>] [file]\n\n",
    "where:\n",
    "  /BN<##>     designates the number of read-in buffers\n",
    "  /BS<##>     designates the size of one read-in buffer\n",
    "  /C<file>    designates the 'cmd' file\n",
    "  /L<file>    designates the 'log' file\n",
    "  /P<file>    designates the '.prb' file to read after the\n              global and local .prb files\n",
    "  [file]      designates the 'data' file\n",
};

}  // namespace

int UsageTextShow() {
  for (const char* line : kUsageLines) MessageBufferPrintf("%s", line);
  return MessageBufferShow();
}
