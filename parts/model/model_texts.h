// The string-table ids of a part's own messages (device.kres).
#pragma once

constexpr unsigned kTextWriteModelMemory = 12051;  // out of memory in writeModel()
constexpr unsigned kTextParseParam = 12056;        // cannot parse line in device::parseParam
