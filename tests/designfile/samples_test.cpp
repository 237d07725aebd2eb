// The sample designs the setup installs open as a user's own designs do:
// each names the palette it was made with, found in the program's Palettes
// folder, and carries nothing of the machine that built it. Also the rule
// for stored palette paths that every design opens with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "designfile/DesignFile.h"
#include "palette/ColorSet.h"
#include "tests/common/test_util.h"
#include "tests/designfile/designfile_fixtures.h"

namespace fs = std::filesystem;
using dftest::Path;

namespace {

// Each test looks up palettes in the build's Palettes folder. SetUp installs the override after
// the base setup, and TearDown clears it before the base teardown, so later tests see no override.
class SamplesTest : public dftest::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    SetPalettesFolderOverride(Path(qmtest::BinDir() / "Palettes"));
  }
  void TearDown() override {
    SetPalettesFolderOverride("");
    DataFolderTest::TearDown();
  }
};

// Searches the raw file bytes for the text. An empty text counts as found, since std::search
// returns the start for an empty pattern.
bool Contains(const std::vector<unsigned char>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace

// English samples are whatever .qx files the SAMPLES folder holds, and they must be nine. Russian
// samples are named 231.qx to 239.qx in the payload folder. Each file must hold no source, build
// or /tmp path, must open, and must name its palette in the Palettes folder.
TEST_F(SamplesTest, EverySampleOpensWithItsPaletteAndNoBuildPath) {
  struct Kind {
    fs::path folder;
    std::vector<std::string> names;
    const char* palette;
  };
  const fs::path payload = QM_SAMPLE_PAYLOAD_DIR;
  std::vector<std::string> english, russian;
  for (const auto& entry : fs::directory_iterator(qmtest::BinDir() / "Design" / "SAMPLES"))
    if (entry.path().extension() == ".qx") english.push_back(entry.path().filename().string());
  for (int id = 231; id <= 239; ++id) russian.push_back(std::to_string(id) + ".qx");
  // A wrong English count stops the test before any file is opened.
  ASSERT_EQ(english.size(), 9u);
  const Kind kinds[] = {{qmtest::BinDir() / "Design" / "SAMPLES", english, "Delica"}, {payload, russian, "Preciosa"}};
  for (const Kind& kind : kinds) {
    for (const std::string& name : kind.names) {
      SCOPED_TRACE(name);
      const fs::path file = kind.folder / name;
      const std::vector<unsigned char> bytes = qmtest::ReadAll(file);
      ASSERT_FALSE(bytes.empty());
      EXPECT_FALSE(Contains(bytes, qmtest::SourceDir().string())) << "the source folder is stored";
      // The folder above the binary folder is searched, so any stored path under it fails.
      EXPECT_FALSE(Contains(bytes, qmtest::BinDir().parent_path().string())) << "the build folder is stored";
      EXPECT_FALSE(Contains(bytes, "/tmp/")) << "a temporary folder is stored";

      CDesignFileContents read;
      CString reason;
      ASSERT_EQ(OpenDesignFile(Path(file), read, reason), kDesignOpenOk) << reason.GetString();
      // Built through Path() as the override is, so for "Delica" both sides read
      // <bin>/Palettes/Delica.pal.
      const CString expected = Path(qmtest::BinDir() / "Palettes" / (std::string(kind.palette) + ".pal"));
      EXPECT_STREQ(read.palettePath.GetString(), expected.GetString());
      EXPECT_GT(read.palette->GetCount(), 0);
      EXPECT_FALSE(read.picturePath.IsEmpty());
      EXPECT_TRUE(fs::exists(read.picturePath.GetString()));
    }
  }
}

// A relative path with either separator, or a bare name, resolves into the Palettes folder only
// when the file is there. A missing file comes back as stored, and so do absolute, drive and share
// paths. Empty stays empty.
TEST_F(SamplesTest, StoredPalettePathsResolveOnlyWhenRelativeAndPresent) {
  const CString palettes = Path(qmtest::BinDir() / "Palettes");
  const struct {
    const char* stored;
    CString expected;
  } cases[] = {
      {"", ""},
      {"Palettes/Delica.pal", palettes + "/Delica.pal"},
      {"Palettes\\Delica.pal", palettes + "/Delica.pal"},
      {"Delica.pal", palettes + "/Delica.pal"},
      {"Palettes/No such palette.pal", "Palettes/No such palette.pal"},
      // Absolute and Windows paths name the palette the design was made with.
      {"/home/someone/Delica.pal", "/home/someone/Delica.pal"},
      {"C:\\Program Files\\Beads\\Palettes\\Delica.pal", "C:\\Program Files\\Beads\\Palettes\\Delica.pal"},
      {"\\\\server\\share\\Delica.pal", "\\\\server\\share\\Delica.pal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_STREQ(ResolveStoredPalettePath(c.stored).GetString(), c.expected.GetString());
  }
}
