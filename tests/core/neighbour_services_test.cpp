// The program's build date as the lower levels show it: one blank between
// its parts, the month translated under the Russian interface. (The
// column-choice hook of the same file is tested where it is used: the
// colour list's "Columns..." in tests/controls, the installed dialog in
// tests/dialogs.)
#include <gtest/gtest.h>

#include "core/DialogServices.h"
#include "core/Registry.h"
#include "platform/base/codepage.h"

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
