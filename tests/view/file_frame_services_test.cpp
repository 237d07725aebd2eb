// What the design view's file operations hand the main window through the
// frame services it was given: an opened design goes to the top of the
// recent designs, the picture unpacked from it becomes a temporary file of
// the main window, and the undo folder is emptied; a design that fails to
// read leaves the recent list. Without services the view opens the same.
#include <fstream>

#include "controls/RecentFiles.h"
#include "design/CommonUndo.h"
#include "image/Image.h"
#include "platform/wnd/host.h"
#include "tests/view/file_fixture.h"
#include "view/DesignIO.h"
#include "view/FramePorts.h"
#include "view/TabView.h"

using namespace filetest;

namespace {

class CRecordingFrame : public IFrameServices {
 public:
  explicit CRecordingFrame(const fs::path& undoFolder) : undo(Path(undoFolder)) {}
  CRecentFiles* GetRecentDesigns() override { return &recent; }
  void AddTempFile(const char* path) override { temps.emplace_back(path); }
  CCommonUndo* GetUndoFolder() override { return &undo; }
  IProgress* GetReadProgress() override { return nullptr; }

  CRecentFiles recent{"RecentDesignsFrameServicesTest", 40000, 16};
  std::vector<std::string> temps;
  CCommonUndo undo;
};

// A design of 6 x 4 beads with its original picture, written as the view
// saves it.
CString WriteDesignWithPicture(const fs::path& folder) {
  CPattern design;
  MakeDesign(design, 6, 4, 3, false);
  CColorSet palette;
  MakePalette(palette, 3);
  bool ok = false;
  CImage picture(40, 30, ok, RGB(10, 200, 30));
  EXPECT_TRUE(ok);
  CString picturePath = Path(folder / "gone.bmp");
  CString written, message;
  EXPECT_TRUE(SaveDesignForView(Path(folder / "d.qx"), design, palette, "my.pal", picturePath, &picture, written,
                                message))
      << message.GetString();
  return written;
}

class FrameServicesTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    frame = new CFrameWnd();
    ASSERT_TRUE(frame->Create(nullptr, "Design", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
    view = static_cast<CTabView*>(RUNTIME_CLASS(CTabView)->CreateObject());
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 440), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    view->OnInitialUpdate();
    frame->ShowWindow(SW_SHOW);
    QmPumpMessages(50);
  }
  CTabView* view = nullptr;
};

}  // namespace

TEST_F(FrameServicesTest, AnOpenedDesignIsHandedToTheMainWindow) {
  const CString path = WriteDesignWithPicture(folder);
  fs::create_directories(folder / "undo");
  CRecordingFrame services(folder / "undo");
  std::ofstream(folder / "undo" / "step1.bin") << "step";
  view->SetFrameServices(&services);

  ASSERT_TRUE(view->OpenDesignFile(path));
  ASSERT_EQ(services.recent.GetCount(), 1);
  EXPECT_EQ(services.recent.GetEntry(0).path, path);
  // The picture unpacked beside the design goes when the main window closes.
  ASSERT_EQ(services.temps.size(), 1u);
  EXPECT_EQ(services.temps[0], view->GetOriginalPath().GetString());
  EXPECT_FALSE(fs::exists(folder / "undo" / "step1.bin"));

  // A file that cannot be read leaves the list (after its message).
  const CString missing = Path(folder / "missing.qx");
  services.recent.AddFile(missing, *view->GetPatternView(), "missing");
  ASSERT_EQ(services.recent.GetCount(), 2);
  EXPECT_FALSE(view->OpenDesignFile(missing));
  EXPECT_EQ(boxes.size(), 1u);
  ASSERT_EQ(services.recent.GetCount(), 1);
  EXPECT_EQ(services.recent.GetEntry(0).path, path);
  view->SetFrameServices(nullptr);
}

TEST_F(FrameServicesTest, WithoutServicesTheDesignOpensAlike) {
  const CString path = WriteDesignWithPicture(folder);
  ASSERT_TRUE(view->OpenDesignFile(path));
  EXPECT_EQ(view->GetPattern()->GetColumnCount(), 6u);
  EXPECT_FALSE(view->GetOriginalPath().IsEmpty());
  EXPECT_FALSE(view->OpenDesignFile(Path(folder / "missing.qx")));
  EXPECT_EQ(view->GetPattern()->GetColumnCount(), 6u);
}
