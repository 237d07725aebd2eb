// The services that the view and the dialogs install for the lower levels:
// what is installed is what the accessors hand out.
#include <gtest/gtest.h>

#include "core/DialogServices.h"
#include "core/FrameServices.h"
#include "core/Registry.h"
#include "platform/base/codepage.h"

TEST(NeighbourServices, ColumnChoiceDialogHook) {
  CColumnListOptions options;
  EXPECT_EQ(options.rememberSelection, 0);
  EXPECT_EQ(options.highlightShortage, 1);
  EXPECT_EQ(options.allowUsageChange, 0);
  EXPECT_EQ(options.usageChangeLocked, 1);
  CColumnLayout columns = {{0, 80}, {3, 40}};
  EXPECT_FALSE(RunSelectColumnsDialog(columns, options, nullptr));
  SetSelectColumnsDialog([](CColumnLayout& c, CColumnListOptions& o, CWnd*) {
    c.erase(c.begin());
    o.rememberSelection = 1;
    return true;
  });
  EXPECT_TRUE(RunSelectColumnsDialog(columns, options, nullptr));
  EXPECT_EQ(columns.size(), 1u);
  EXPECT_EQ(options.rememberSelection, 1);
  SetSelectColumnsDialog(nullptr);
}

TEST(NeighbourServices, BuildDate) {
  const bool wasRussian = IsRussianInterface();
  SetRussianInterface(false);
  CString en;
  GetBuildDateText(en);
  EXPECT_EQ(en.GetLength() >= 10, true);
  EXPECT_EQ(en.Find("  "), -1);
  SetRussianInterface(true);
  CString ru;
  GetBuildDateText(ru);
  EXPECT_NE(ru, en);  // the month is translated
  SetRussianInterface(wasRussian);
}
