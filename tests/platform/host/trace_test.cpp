// The in-memory trace capture: every line, or only the lines with a given beginning, and nested
// captures handing the lines back to the outer one when they end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/trace.h"

namespace {

TEST(TraceCapture, KeepsEveryLineOrOnlyTheLinesWithItsBeginning) {
  host::TraceCapture all;
  {
    host::TraceCapture camera("camera mode ");
    host::trace("DMA %s start", "VIF1");
    host::trace("camera mode %d -> %d", 5, 3);
    host::trace("camera preset %d", 8);
    EXPECT_EQ(camera.lines(), std::vector<std::string>{"camera mode 5 -> 3"});
  }
  // The outer capture saw nothing while the inner one was current, and gets every line again.
  EXPECT_TRUE(all.lines().empty());
  host::trace("DMA %s start", "GIF");
  host::trace("camera mode %d -> %d", 3, 1);
  EXPECT_EQ(all.lines(), (std::vector<std::string>{"DMA GIF start", "camera mode 3 -> 1"}));
  EXPECT_EQ(all.linesStartingWith("camera"), std::vector<std::string>{"camera mode 3 -> 1"});
}

}  // namespace
