// The on-line rule check of what a tool just made: nothing unless the
// design's on-line check is on; with violations the tool's prompt counts
// them and they join the design's errors.
#pragma once

class PCBItem;
class PCBTool;

// The number of violations found.
int CheckMadeItem(PCBTool* tool, PCBItem* item);
