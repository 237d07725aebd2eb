// Opening a written file with the desktop: the answer of xdg-open may come
// seconds later, and the user is told the path when no program took it,
// however long xdg-open needed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/ShellOpen.h"
#include "platform/base/msgbox.h"
#include "platform/wnd.h"
#include "tests/common/test_util.h"

namespace fs = std::filesystem;

namespace {

struct Box {
  std::string text;
  UINT type;
};

// A stand-in xdg-open first on PATH for the test's life.
class StandInOpener {
 public:
  StandInOpener(const fs::path& dir, const std::string& body) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    {
      std::ofstream script(dir / "xdg-open");
      script << "#!/bin/sh\n" << body << "\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (dir.string() + ":" + saved_).c_str(), 1);
  }
  ~StandInOpener() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

}  // namespace

TEST(ShellOpen, WrittenFileOutcomeDoesNotDependOnHowLongTheDesktopTakes) {
  struct Case {
    const char* name;
    const char* script;
    bool told;
  };
  const Case cases[] = {
      {"fails at once", "exit 3", true},
      {"fails after 3 s", "sleep 3\nexit 3", true},
      {"opens after 3 s", "sleep 3\nexit 0", false},
      {"opens at once", "exit 0", false},
  };
  const fs::path dir = qmtest::MakeTempDir("shell_open_stand_in");
  const fs::path file = dir / "chart 1.pdf";
  std::ofstream(file) << "%PDF";
  std::vector<Box> boxes;
  SetMessageBoxHook([&](const CString& text, const CString&, UINT type) {
    boxes.push_back({text.GetString(), type});
    return IDOK;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    StandInOpener opener(dir, c.script);
    int answer = 0;
    QElapsedTimer clock;
    clock.start();
    QmShellExecuteThen(nullptr, "open", CString(file.string().c_str()), [&](int a) { answer = a; });
    OpenWrittenFile(nullptr, CString(file.string().c_str()));
    // The window is not held while xdg-open searches.
    EXPECT_LT(clock.elapsed(), 1500);
    // The loop runs (a timer ticks) until both outcomes are in.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    const auto allIn = [&] { return answer != 0 && boxes.size() == (c.told ? 1u : 0u); };
    while (!allIn() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Let any late answer arrive.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(answer > 32, !c.told) << answer;
    ASSERT_EQ(boxes.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_NE(boxes[0].text.find(file.string()), std::string::npos) << boxes[0].text;
      EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    }
    if (std::string(c.script).find("sleep") != std::string::npos) {
      EXPECT_GT(ticks, 20);
    }
  }
  SetMessageBoxHook(nullptr);
}
