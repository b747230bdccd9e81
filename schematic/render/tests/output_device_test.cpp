/*
 * Checks that setting the line colour returns the colour it replaces, initially 0.
 */
#include <gtest/gtest.h>

#include "schematic/render/tests/recording_device.h"

TEST(RecordingDevice, SettersAnswerThePreviousValue) {
  CRecordingDevice device;
  EXPECT_EQ(0u, device.SetLineColor(0x123456));
  EXPECT_EQ(0x123456u, device.SetLineColor(0));
}
