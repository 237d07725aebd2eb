// The current design-file container: saving and opening, the checksum
// trailer, safe saving, the sections and their checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/StitchPath.h"
#include "core/ByteStream.h"
#include "designfile/DesignFile.h"
#include "designfile/DesignPreview.h"
#include "designfile/DesignSections.h"
#include "designfile/PrevDesign.h"
#include "image/Image.h"
#include "image/ImageView.h"
#include "platform/base/codepage.h"
#include "tests/designfile/designfile_builders.h"
#include "tests/designfile/designfile_fixtures.h"

namespace fs = std::filesystem;
using dftest::Bytes;
using dftest::ExpectSameDesign;
using dftest::Path;

namespace {

// The program's folders in a test folder; no write limit after the test.
class DesignFileTest : public dftest::DataFolderTest {
 protected:
  // Runs the base teardown, then sets the write limit back to -1, the value this file uses for no
  // limit. Doing it here as well as inside FailedSaveKeepsThePreviousFile means a failed ASSERT
  // part-way through that loop cannot leave a limit in place for later tests.
  void TearDown() override {
    DataFolderTest::TearDown();
    SetDesignFileWriteLimit(-1);
  }

  // A small original picture file.
  CString MakePicture(const char* name) {
    // Writes an 8 x 6 picture filled with one colour into the test folder and returns its path.
    // The tests hand this path to SaveDesignFile as the original picture to store inside the
    // design.
    bool ok = false;
    CImage picture(8, 6, ok, 0x0000FF00);
    EXPECT_TRUE(ok);
    const CString path = Path(folder / name);
    EXPECT_TRUE(picture.SaveFile(path));
    return path;
  }

  // Collects only the .tmp files directly in the folder; directory_iterator does not descend into
  // subfolders. The tests expect none after every save, whether it succeeded or failed.
  std::vector<fs::path> TemporaryFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".tmp") found.push_back(e.path());
    return found;
  }
};

// A design with something in every stored part.
void FillDesign(CPattern& d) {
  // A 20 x 10 non-blank design; every field set below gets a non-default value, so a save and open
  // that dropped or shifted any of them would show as a difference.
  dftest::MakeDesign(d, 20, 10, 5);
  d.m_rowFormats = {CRowFormat{4, kFormatLoom}, CRowFormat{6, kFormatLoom}};
  d.m_stitchPath = 1;
  d.m_pathColor = 3;
  // Runs after m_stitchPath and m_pathColor are set, because it takes both values from the design.
  ApplyStitchPath(d, d.m_stitchPath, d.m_pathColor);
  d.m_angle = 45;
  d.m_propertiesText = "reserved one";
  d.m_fixedLengthText = "reserved two";
  d.m_propertiesByte = 7;
  d.m_beadSectionByte = 9;
  d.m_flagByte = 5;
  d.m_texts[0] = "t1";
  d.m_texts[1] = "t2";
  d.m_texts[2] = "t3";
  d.m_sacredPeyoteDivisor = 4;
  d.m_furtherTexts[2] = "t6";
  // Copies into a fixed-size character array rather than assigning a string, so the text must fit
  // the field.
  std::strcpy(d.m_textBlock.fields[1], "second line");
  d.m_word = 11;
  d.m_intTriple = CIntTriple{1, 2, 3};
  d.m_words[1] = 13;
  d.m_title = "Roses";
  d.m_beadEffect = 2;
  d.m_attr.Author() = "me";
  d.m_attr.Comments() = "many words";
  d.m_symbolSet.m_fontName = "Wingdings";
  d.m_symbolSet.m_bold = 1;
  d.m_symbolSet.m_codes = {66, 67, 68};
  d.m_reservedBlock[0] = 1;
  // Sets non-zero values at two positions far apart, with the rest left as MakeDesign gave them.
  d.m_reservedBlock[219] = 2;
  d.m_reservedBlockByte = 3;
  d.m_pdfData.m_title = "Chart";
  d.m_pdfData.m_gridColoring = 2;
  d.m_pdfData.m_colorListColumns.columns.push_back(CColumnPair{5, 40});
  d.m_pdfOptions.m_unusedValues[3] = 77;
  d.m_pdfOptions.m_richTexts[0].m_bytes = {9, 8, 7};
  // Marks the design modified so SaveThenOpenGivesTheDesignBack can check that a successful save
  // clears the flag.
  d.SetModified(true);
}

// Checks the count with ASSERT first, so the loop never indexes past the end of the shorter
// palette. It then compares each entry's colour, manufacturer name, nickname and symbol.
void ExpectSamePalette(const CColorSet& a, const CColorSet& b) {
  ASSERT_EQ(a.GetCount(), b.GetCount());
  for (int i = 0; i < a.GetCount(); ++i) {
    EXPECT_EQ(a.GetItem(i).GetColorref(), b.GetItem(i).GetColorref());
    EXPECT_EQ(a.GetItem(i).mfgName, b.GetItem(i).mfgName);
    EXPECT_EQ(a.GetItem(i).nickname, b.GetItem(i).nickname);
    EXPECT_EQ(a.GetItem(i).symbol, b.GetItem(i).symbol);
  }
}

// Opens the file as a design stream and passes it to the given section reader. This returns false
// if the open fails, and otherwise whatever the reader returns. It lets the tests feed hand-built
// section bytes straight to one reader.
bool ReadSection(const fs::path& file, const std::function<bool(CDesignFileStream&)>& read) {
  CDesignFileStream stream;
  if (!stream.OpenRead(Path(file))) return false;
  return read(stream);
}

}  // namespace

TEST_F(DesignFileTest, SaveThenOpenGivesTheDesignBack) {
  CPattern design;
  FillDesign(design);
  CColorSet palette;
  dftest::MakePalette(palette, 5);
  palette.SetModified(true);
  CString picturePath = MakePicture("original.bmp");
  CString written;
  // The path asks for a .txt file, but the written path comes back ending in .qx, so the save
  // replaces the extension.
  ASSERT_TRUE(SaveDesignFile(Path(folder / "roses.txt"), design, palette, "C:\\Palettes\\beads.pal", picturePath,
                             nullptr, &written));
  EXPECT_EQ(written, Path(folder / "roses.qx"));
  // A successful save clears the modified flags of both the design and the palette, and records
  // the written path in the design.
  EXPECT_FALSE(design.IsModified());
  EXPECT_FALSE(palette.IsModified());
  CString filePath;
  EXPECT_TRUE(design.GetFilePath(filePath));
  EXPECT_EQ(filePath, written);
  EXPECT_TRUE(TemporaryFiles().empty());

  const std::vector<unsigned char> bytes = dftest::Read(folder / "roses.qx");
  // The file begins with the 34-byte signature.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 34), kCurrentDesignSignature);
  // The last 36 bytes are the trailer: a 32-byte marker (end-36 up to end-4) followed by a 4-byte
  // checksum.
  EXPECT_EQ(std::string(bytes.end() - 36, bytes.end() - 4), kDesignChecksumMarker);

  CDesignFileContents contents;
  CString reason;
  ASSERT_EQ(OpenDesignFile(written, contents, reason), kDesignOpenOk) << reason.GetString();
  // A freshly written file reads back as version 4, with olderFile false.
  EXPECT_EQ(contents.version, 4);
  EXPECT_FALSE(contents.olderFile);
  EXPECT_EQ(contents.signature, kCurrentDesignSignature);
  EXPECT_FALSE(contents.design->IsModified());
  ExpectSameDesign(*contents.design, design);
  ExpectSamePalette(*contents.palette, palette);
  EXPECT_EQ(contents.palettePath, "C:\\Palettes\\beads.pal");
  // The picture comes back byte for byte, extracted into the design folder.
  EXPECT_EQ(fs::path(contents.picturePath.GetString()).parent_path(), folder / "data" / "Design");
  EXPECT_EQ(dftest::Read(contents.picturePath.GetString()), dftest::Read(picturePath.GetString()));
  EXPECT_EQ(contents.params, CDesignParams::ForWriting());
}

TEST_F(DesignFileTest, PictureWithoutAFileIsSavedAsJpeg) {
  CPattern design;
  dftest::MakeDesign(design, 3, 2, 2);
  CColorSet palette;
  dftest::MakePalette(palette, 2);
  bool ok = false;
  CImage picture(5, 4, ok, 0x00336699);
  CString picturePath;
  // The picture path is empty and a picture object is passed, so the save writes that picture to a
  // new .jpg under data and returns its path through picturePath.
  ASSERT_TRUE(SaveDesignFile(Path(folder / "a.qx"), design, palette, "", picturePath, &picture));
  ASSERT_FALSE(picturePath.IsEmpty());
  EXPECT_EQ(fs::path(picturePath.GetString()).extension(), ".jpg");
  EXPECT_EQ(fs::path(picturePath.GetString()).parent_path(), folder / "data");
  // A blank design stores no picture at all.
  CPattern blank;
  // The last argument true makes a blank design.
  dftest::MakeDesign(blank, 3, 2, 2, true);
  CString none;
  ASSERT_TRUE(SaveDesignFile(Path(folder / "b.qx"), blank, palette, "", none, nullptr));
  EXPECT_TRUE(none.IsEmpty());
  // A design that is not blank and has no picture cannot be saved.
  CString missing, reason;
  // Neither a path nor a picture object is given for a non-blank design, so the save fails before
  // any file is created and gives this reason.
  EXPECT_FALSE(SaveDesignFile(Path(folder / "c.qx"), design, palette, "", missing, nullptr, nullptr, &reason));
  EXPECT_FALSE(fs::exists(folder / "c.qx"));
  EXPECT_EQ(reason, "The design has no original picture to store with it.");
}

TEST_F(DesignFileTest, ChecksumTrailer) {
  CPattern design;
  dftest::MakeDesign(design, 4, 4, 3, true);
  CColorSet palette;
  dftest::MakePalette(palette, 3);
  CString none;
  // VerifyDesignChecksum returns 0 when the trailer matches, 1 when the bytes are changed, and 2
  // when the file is missing or shortened, as the checks below show.
  ASSERT_TRUE(SaveDesignFile(Path(folder / "d.qx"), design, palette, "", none, nullptr));
  const CString path = Path(folder / "d.qx");
  EXPECT_EQ(VerifyDesignChecksum(kDesignChecksumMarker, path), 0);
  std::vector<unsigned char> bytes = dftest::Read(folder / "d.qx");
  // Flips one bit at the first byte, at byte 100, and at size-37. Since the trailer starts at
  // size-36, size-37 is the last byte before it, so the checksum covers the body from its first
  // byte to its last.
  for (size_t at : {size_t(0), size_t(100), bytes.size() - 37}) {
    std::vector<unsigned char> changed = bytes;
    changed[at] ^= 0x01;
    dftest::Write(folder / "changed.qx", changed);
    EXPECT_EQ(VerifyDesignChecksum(kDesignChecksumMarker, Path(folder / "changed.qx")), 1) << at;
  }
  // Dropping one byte gives 2 rather than 1: a file that has lost part of its trailer is reported
  // like a missing file.
  dftest::Write(folder / "short.qx", std::vector<unsigned char>(bytes.begin(), bytes.end() - 1));
  EXPECT_EQ(VerifyDesignChecksum(kDesignChecksumMarker, Path(folder / "short.qx")), 2);
  EXPECT_EQ(VerifyDesignChecksum(kDesignChecksumMarker, Path(folder / "missing.qx")), 2);
  // Only the marker and a CRC of nothing (0).
  dftest::Write(folder / "empty.qx", Bytes().chars(kDesignChecksumMarker).u32(0).b);
  // A file of exactly 36 bytes is an empty body with its trailer, and it verifies.
  EXPECT_EQ(VerifyDesignChecksum(kDesignChecksumMarker, Path(folder / "empty.qx")), 0);

  // Appending to a file, read-only or not, gives the same trailer.
  std::vector<unsigned char> body(bytes.begin(), bytes.end() - 36);
  // This is the file without its 36-byte trailer. Making it read-only shows that
  // AppendDesignChecksum can still append to it and leaves the attribute set.
  dftest::Write(folder / "plain.qx", body);
  ASSERT_TRUE(SetReadOnly(Path(folder / "plain.qx")));
  // The appended trailer equals the one SaveDesignFile wrote, byte for byte.
  ASSERT_TRUE(AppendDesignChecksum(kDesignChecksumMarker, Path(folder / "plain.qx")));
  EXPECT_EQ(dftest::Read(folder / "plain.qx"), bytes);
  bool readOnly = false;
  EXPECT_TRUE(IsReadOnly(Path(folder / "plain.qx"), readOnly) && readOnly);
  // Clears the attribute that SetReadOnly set above.
  ClearReadOnly(Path(folder / "plain.qx"));
}

TEST_F(DesignFileTest, FailedSaveKeepsThePreviousFile) {
  CPattern design;
  dftest::MakeDesign(design, 30, 20, 4);
  CColorSet palette;
  dftest::MakePalette(palette, 4);
  CString picturePath = MakePicture("p.bmp");
  const CString target = Path(folder / "keep.qx");
  ASSERT_TRUE(SaveDesignFile(target, design, palette, "", picturePath, nullptr));
  const std::vector<unsigned char> before = dftest::Read(folder / "keep.qx");

  // These changes make the later save's bytes differ from the kept file, and leave state that a
  // failed save must not touch.
  design.m_title = "changed";
  design.SetModified(true);
  // With no file path recorded, a failed save that set one would show in the GetFilePath check
  // below.
  design.ClearFilePath();
  palette.SetModified(true);
  // Writes that stop at the start, inside the beads, inside the picture and
  // palette, and inside the trailer: every one is a failed save.
  for (long long limit : {0LL, 40LL, 2000LL, static_cast<long long>(before.size()) - 300,
                          static_cast<long long>(before.size()) - 20, static_cast<long long>(before.size()) - 1}) {
    // The limits 0, 40, 2000, size-300, size-20 and size-1 stop the write at points from the very
    // start to the last trailer byte. The limit is always set back to -1 before the file is read
    // back.
    SetDesignFileWriteLimit(limit);
    CString reason;
    // The reason names the target file, not a temporary one.
    EXPECT_FALSE(SaveDesignFile(target, design, palette, "", picturePath, nullptr, nullptr, &reason)) << limit;
    EXPECT_EQ(std::string(reason.GetString()), "The file could not be written:\n" + std::string(target.GetString()));
    SetDesignFileWriteLimit(-1);
    // After each failed save, the previous file is unchanged byte for byte, no .tmp file remains,
    // both modified flags are still set, and no path has been recorded.
    EXPECT_EQ(dftest::Read(folder / "keep.qx"), before) << limit;
    EXPECT_TRUE(TemporaryFiles().empty()) << limit;
    EXPECT_TRUE(design.IsModified());
    EXPECT_TRUE(palette.IsModified());
    CString path;
    EXPECT_FALSE(design.GetFilePath(path));
  }
  // A picture file that has gone away fails the save half-way too.
  CString gone = Path(folder / "gone.bmp"), reason;
  // gone.bmp is never created, so the save fails while storing the picture, with its own reason
  // naming the picture's path.
  EXPECT_FALSE(SaveDesignFile(target, design, palette, "", gone, nullptr, nullptr, &reason));
  EXPECT_EQ(std::string(reason.GetString()),
            "The original picture could not be stored with the design:\n" + std::string(gone.GetString()));
  EXPECT_EQ(dftest::Read(folder / "keep.qx"), before);
  EXPECT_TRUE(TemporaryFiles().empty());
  // The same save without a limit succeeds.
  ASSERT_TRUE(SaveDesignFile(target, design, palette, "", picturePath, nullptr));
  EXPECT_NE(dftest::Read(folder / "keep.qx"), before);
}

TEST_F(DesignFileTest, DesignsThatCouldNotBeReadBackAreRefusedWithTheReason) {
  CColorSet palette;
  dftest::MakePalette(palette, 2);
  // The reason of a refused save, empty when the design was saved.
  auto refusal = [&](const std::function<void(CPattern&)>& spoil) {
    // Builds a blank 4 x 3 design, applies one spoiling change, and tries to save it. The file is
    // removed after each try so the next call starts clean. A save succeeds exactly when the file
    // exists and exactly when the reason is empty.
    CPattern design;
    dftest::MakeDesign(design, 4, 3, 2, true);
    spoil(design);
    CString none, reason;
    const bool saved = SaveDesignFile(Path(folder / "bad.qx"), design, palette, "", none, nullptr, nullptr, &reason);
    const bool exists = fs::exists(folder / "bad.qx");
    fs::remove(folder / "bad.qx");
    EXPECT_EQ(saved, exists);
    EXPECT_EQ(saved, reason.IsEmpty());
    return std::string(reason.GetString());
  };
  // Infinite, negative and changed sizes further down all give this same text.
  const std::string sizes = "The sizes of the design do not hold its grid of beads.";
  // Beads are named by column and row as the chart counts them (storage
  // index 5 of 4 x 3 is column 2 of the middle row).
  EXPECT_EQ(refusal([](CPattern& d) { d.m_beads[5].m_colorIndex = -1; }),
            "The bead in column 2, row 2 has no palette color.");
  // Storage runs row by row from the bottom chart row: index = (3 - row) * 4 + (column - 1). So
  // index 0 is column 1, row 3; index 1 is column 2, row 3; index 5 is (3-2)*4+1, column 2, row 2;
  // and index 11 is (3-1)*4+3, column 4, row 1. An x of 1.5 and a NaN y both fall outside the
  // design.
  EXPECT_EQ(refusal([](CPattern& d) { d.m_beads[0].m_x = 1.5; }), "The bead in column 1, row 3 lies outside the design.");
  EXPECT_EQ(refusal([](CPattern& d) { d.m_beads[11].m_y = std::nan(""); }),
            "The bead in column 4, row 1 lies outside the design.");
  // A present value of 2 is refused, as it is when reading in BeadSectionChecks.
  EXPECT_EQ(refusal([](CPattern& d) { d.m_beads[1].m_present = 2; }), "The bead in column 2, row 3 is damaged.");
  EXPECT_EQ(refusal([](CPattern& d) { d.m_beads.clear(); }), "The design has no beads.");
  EXPECT_EQ(refusal([](CPattern& d) { d.m_nominalWidth = std::numeric_limits<double>::infinity(); }), sizes);
  EXPECT_EQ(refusal([](CPattern& d) { d.m_spacer = -0.1; }), sizes);
  EXPECT_EQ(refusal([](CPattern& d) { d.m_actualWidth = 0.2; }), sizes);
  // An unspoiled design is saved with an empty reason.
  EXPECT_EQ(refusal([](CPattern&) {}), "");
  // The texts come from the language pack.
  qmtest::LanguagePack russian(true);
  ASSERT_TRUE(russian.Loaded());
  // The Russian reason comes back in code page 1251 and is converted to UTF-8 before comparing.
  EXPECT_EQ(CodePageToUtf8(refusal([](CPattern& d) { d.m_beads[5].m_colorIndex = -1; }), 1251),
            "У бусинки в столбце 2, ряду 2 нет цвета палитры.");
}

TEST_F(DesignFileTest, ReadOnlyTargetIsReplaced) {
  CPattern design;
  dftest::MakeDesign(design, 2, 2, 2, true);
  CColorSet palette;
  dftest::MakePalette(palette, 2);
  dftest::Write(folder / "ro.qx", {1, 2, 3});
  ASSERT_TRUE(SetReadOnly(Path(folder / "ro.qx")));
  CString none;
  // The read-only target holds three junk bytes. The save replaces it, and the new file verifies
  // with result 0.
  ASSERT_TRUE(SaveDesignFile(Path(folder / "ro.qx"), design, palette, "", none, nullptr));
  EXPECT_EQ(VerifyDesignChecksum(kDesignChecksumMarker, Path(folder / "ro.qx")), 0);
}

TEST_F(DesignFileTest, SectionSizesAndTheBlankLayout) {
  CPattern one;
  dftest::MakeDesign(one, 1, 1, 1, true);
  ASSERT_EQ(one.m_beads.size(), 1u);
  {
    CDesignFileStream out;
    ASSERT_TRUE(out.OpenWrite(Path(folder / "s.bin")));
    ASSERT_TRUE(WriteBeadSection(out, one));
    // 95 bytes for one bead, matching the layout built in BeadSectionChecks: count 4, x and y 16,
    // colour 4, index 4, two flag bytes 2 (30 in all), seven doubles 56 (86), then 1 + 4 + 1 + 3
    // closing bytes.
    EXPECT_EQ(out.GetOffset(), 95u);
    ASSERT_TRUE(WriteRowFormats(out, one));
    // The row-format section adds 8 bytes: the 32-bit words 4 and 0, as the bytes at the end of
    // the file confirm.
    EXPECT_EQ(out.GetOffset(), 95u + 8u);
    ASSERT_TRUE(out.Close());
  }
  const auto bytes = dftest::Read(folder / "s.bin");
  EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 8, bytes.end()), Bytes().u32(4).u32(0).b);

  // A blank design's palette path field follows the body directly.
  CColorSet palette;
  dftest::MakePalette(palette, 1);
  CString none;
  ASSERT_TRUE(SaveDesignFile(Path(folder / "blank.qx"), one, palette, "", none, nullptr));
  unsigned long long body = 0;
  {
    // Writes only the design body to a separate file to find where the body ends. That offset is
    // taken while the writer is still open, inside this scope.
    CPrevDesignFree writer(CPrevDesignFree::kModeWrite, Path(folder / "body.qx"));
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.PatternBody(one, ""));
    ASSERT_TRUE(writer.GetOffset(body));
  }
  CDesignPreview preview;
  ASSERT_TRUE(preview.Load(Path(folder / "blank.qx")));
  // The palette starts one 260-byte path field after the body ends, because the blank design's
  // palette path field sits between them.
  EXPECT_EQ(static_cast<unsigned long long>(preview.m_paletteOffset), body + 260);
  std::vector<BYTE> paletteBytes;
  palette.SaveToBytes(paletteBytes);
  EXPECT_EQ(static_cast<size_t>(preview.m_paletteSize), paletteBytes.size());
}

TEST_F(DesignFileTest, BeadSectionChecks) {
  struct Case {
    const char* name;
    double x, y;
    int index;
    int present;
    std::uint32_t count;
    double nominal, beadSize, spacer, actual;
    bool readable;
  };
  // A NaN nominal size must be refused, since it compares false with everything.
  const double nan = std::nan("");
  const Case cases[] = {
      {"edges", 1.0, 0.0, 0, 1, 1, 0.1, 0.1, 0.0, 0.1, true},
      {"x beyond 1", 1.0000001, 0.0, 0, 1, 1, 0.1, 0.1, 0.0, 0.1, false},
      {"index -1", 0.5, 0.5, -1, 1, 1, 0.1, 0.1, 0.0, 0.1, false},
      {"present 2", 0.5, 0.5, 0, 2, 1, 0.1, 0.1, 0.0, 0.1, false},
      {"no beads", 0.5, 0.5, 0, 1, 0, 0.1, 0.1, 0.0, 0.1, false},
      {"count beyond the file", 0.5, 0.5, 0, 1, 0x7FFFFFFF, 0.1, 0.1, 0.0, 0.1, false},
      {"count beyond an index", 0.5, 0.5, 0, 1, 0xFFFFFFFF, 0.1, 0.1, 0.0, 0.1, false},
      {"grid wider than the design", 0.5, 0.5, 0, 1, 1, 0.1, 0.1, 0.0, 0.05, false},
      {"nominal not a number", 0.5, 0.5, 0, 1, 1, nan, 0.1, 0.0, 0.1, false},
      {"bead plus spacer 0", 0.5, 0.5, 0, 1, 1, 0.1, 0.1, -0.1, 0.1, false},
  };
  for (const Case& c : cases) {
    Bytes b;
    // One bead: count, x, y, cached colour, palette index, present flag and one more byte. The
    // next line adds the sizes, each value written twice, and the line after adds the closing
    // bytes; the u8(6) there is the section byte checked below.
    b.u32(c.count).f64(c.x).f64(c.y).u32(0x123456).i32(c.index).u8(c.present).u8(1);
    b.f64(c.nominal).f64(c.nominal).f64(c.beadSize).f64(c.beadSize).f64(c.spacer).f64(c.actual).f64(c.actual);
    b.u8(0).u32(0).u8(6).zeros(3);
    dftest::Write(folder / "beads.bin", b.b);
    CPattern design;
    dftest::MakeDesign(design, 2, 2, 1);
    const bool ok = ReadSection(folder / "beads.bin", [&](CDesignFileStream& f) {
      // On success the reader stores "p" as the design's file path, as the check below shows.
      return ReadBeadSection(f, design, "p", kBeadRecordCurrent, true);
    });
    EXPECT_EQ(ok, c.readable) << c.name;
    if (ok) {
      ASSERT_EQ(design.m_beads.size(), 1u);
      EXPECT_EQ(design.m_beads[0].m_cachedColor, 0x123456u);
      EXPECT_EQ(design.m_beadSectionByte, 6);
      EXPECT_EQ(design.m_filePath, "p");
    } else if (c.count == 0 || c.count >= 0x7FFFFFFF) {
      // A count of 0, or one too large for the file (0x7FFFFFFF) or for an index (0xFFFFFFFF), is
      // refused before the design's own 2 x 2 = 4 beads are touched.
      EXPECT_EQ(design.m_beads.size(), 4u) << c.name;  // not touched
    } else {
      // Any other refusal comes after the old beads are cleared, so the design is left with none.
      EXPECT_TRUE(design.m_beads.empty()) << c.name;
    }
  }
}

TEST_F(DesignFileTest, PropertiesRepairs) {
  struct Case {
    std::uint32_t angle;
    int step;
    int expectedAngle;
    int expectedStep;
  };
  // An angle of 360 reads back as 0, 359 stays 359, and 0xFFFFFFFF (-1 as an int) becomes 0. A
  // divisor of 0 becomes 2, 12 becomes 9, and 5 stays 5.
  for (const Case& c : {Case{360, 0, 0, 2}, Case{359, 12, 359, 9}, Case{0xFFFFFFFF, 5, 0, 5}}) {
    CPattern design;
    dftest::MakeDesign(design, 2, 2, 1);
    design.m_angle = static_cast<int>(c.angle);
    design.m_sacredPeyoteDivisor = c.step;
    design.m_fixedLengthText = "0123456789012345678901234567890123456789";
    design.m_intTriple = CIntTriple{0, 0, 0};
    std::memset(&design.m_guid, 0, sizeof(GUID));
    {
      CDesignFileStream out;
      ASSERT_TRUE(out.OpenWrite(Path(folder / "p.bin")));
      ASSERT_TRUE(WriteProperties(out, design));
      ASSERT_TRUE(out.Close());
    }
    CPattern back;
    ASSERT_TRUE(ReadSection(folder / "p.bin", [&](CDesignFileStream& f) { return ReadProperties(f, back); }));
    EXPECT_EQ(back.m_angle, c.expectedAngle);
    EXPECT_EQ(back.m_sacredPeyoteDivisor, c.expectedStep);
    // The 40-character text is cut to its first 32 characters on reading.
    EXPECT_EQ(back.m_fixedLengthText, "01234567890123456789012345678901");
    // An all-zero triple is replaced with 180, 50, 50.
    EXPECT_EQ(back.m_intTriple, (CIntTriple{180, 50, 50}));
    static const GUID kZero{};
    // An all-zero GUID is replaced with a non-zero one.
    EXPECT_NE(std::memcmp(&back.m_guid, &kZero, sizeof(GUID)), 0);
  }
}

TEST_F(DesignFileTest, BlobsThatDoNotParseAndSizesBeyondTheFile) {
  CPattern design;
  dftest::MakeDesign(design, 2, 2, 1);
  design.m_attr.Author() = "author";
  design.m_symbolSet.m_fontName = "Symbol";
  {
    CDesignFileStream out;
    ASSERT_TRUE(out.OpenWrite(Path(folder / "p.bin")));
    ASSERT_TRUE(WriteProperties(out, design));
    ASSERT_TRUE(out.Close());
  }
  std::vector<unsigned char> bytes = dftest::Read(folder / "p.bin");
  // Find the attribute blob: its size sits right after the bead effect.
  const size_t attrSizeAt = 4 + 16 + 4 + 1 + 3 * 4 + 4 + 3 * 4 + 160 + 4 + 12 + 8 + 4 + 4;
  // The size sits 245 bytes into the section: 4+16+4+1+12+4+12+160+4+12+8+4+4.
  std::uint32_t attrSize = 0;
  std::memcpy(&attrSize, bytes.data() + attrSizeAt, 4);
  ASSERT_EQ(attrSize, static_cast<std::uint32_t>(design.m_attr.GetStoredSize()));
  // An attribute blob cut short inside: emptied, reading goes on.
  std::vector<unsigned char> unparsable = bytes;
  // The blob keeps its stated size, so the reader can skip it as a whole. Only its contents fail
  // to parse.
  std::memset(unparsable.data() + attrSizeAt + 4, 'x', attrSize);  // no NUL anywhere
  dftest::Write(folder / "u.bin", unparsable);
  CPattern back;
  ASSERT_TRUE(ReadSection(folder / "u.bin", [&](CDesignFileStream& f) { return ReadProperties(f, back); }));
  EXPECT_TRUE(back.m_attr.Author().IsEmpty());
  // The symbol font stored after the blob still reads back, which shows the reader stepped past
  // the blob's full length.
  EXPECT_EQ(back.m_symbolSet.m_fontName, "Symbol");
  // A blob size beyond the file fails the section.
  std::vector<unsigned char> huge = bytes;
  const std::uint32_t tooBig = 0x7FFFFFF0;
  // A size of 0x7FFFFFF0 runs past the end of the file, and the whole section fails.
  std::memcpy(huge.data() + attrSizeAt, &tooBig, 4);
  dftest::Write(folder / "h.bin", huge);
  EXPECT_FALSE(ReadSection(folder / "h.bin", [&](CDesignFileStream& f) { return ReadProperties(f, back); }));
  // A string length beyond the file fails too.
  std::vector<unsigned char> longText = bytes;
  // The four bytes at offset 20, right after the first 20 bytes, hold a string length.
  std::memcpy(longText.data() + 20, &tooBig, 4);
  dftest::Write(folder / "l.bin", longText);
  EXPECT_FALSE(ReadSection(folder / "l.bin", [&](CDesignFileStream& f) { return ReadProperties(f, back); }));
}

TEST_F(DesignFileTest, SectionVersionZeroHasNoPdfOptions) {
  CPattern design;
  design.m_sectionVersion = 0;
  design.m_pdfOptions.m_unusedValues[0] = 5;
  dftest::Write(folder / "nothing.bin", {});
  // With section version 0, ReadPdfOptions reads nothing from the empty file, succeeds, and leaves
  // the options as they were.
  EXPECT_TRUE(ReadSection(folder / "nothing.bin", [&](CDesignFileStream& f) { return ReadPdfOptions(f, design); }));
  EXPECT_EQ(design.m_pdfOptions.m_unusedValues[0], 5);
  design.m_sectionVersion = 4;
  // At version 4 the section is expected, so the empty file fails.
  EXPECT_FALSE(ReadSection(folder / "nothing.bin", [&](CDesignFileStream& f) { return ReadPdfOptions(f, design); }));
}

TEST_F(DesignFileTest, UnknownSignatures) {
  qmtest::LanguagePack pack(false);
  ASSERT_TRUE(pack.Loaded());
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The shown text stops at the first NUL ("ABC") and never goes beyond 34 bytes. The second
  // signature is 35 characters long, so its final 6 is dropped and "200" is shown. The first is
  // exactly 34.
  const Case cases[] = {
      {"Quillmerewise Freeware 26 Jan 2017", "Wrong file version\n<Quillmerewise Freeware 26 Jan 2017>"},
      {"FaldrenwickPro Design  1 March 2006", "Wrong file version\n<FaldrenwickPro Design  1 March 200>"},
      {std::string("ABC\0DEFGHIJKLMNOPQRSTUVWXYZ0123456", 34), "Wrong file version\n<ABC>"},
      // A picture renamed to a design: bytes that are not printable are
      // shown as \xNN, never raw.
      {std::string("\xFF\xD8\xFF\xE0\x01\x10JFIF\x7F\x1B\xC0\xE9 tab\there", 23) + std::string(11, 'z'),
       "Wrong file version\n<\\xFF\\xD8\\xFF\\xE0\\x01\\x10JFIF\\x7F\\x1B\\xC0\\xE9 tab\\x09herezzzzzzzzzzz>"},
  };
  for (const Case& c : cases) {
    // Each file is a 34-byte signature followed by 100 zero bytes, so length is not the reason it
    // is refused.
    dftest::Write(folder / "x.qx", Bytes().chars(c.bytes.substr(0, 34)).zeros(100).b);
    for (int reader = 0; reader < 2; ++reader) {
      CString error = "stale";
      bool opened;
      if (reader == 0) {
        CPrevDesignFree container(CPrevDesignFree::kModeRead, Path(folder / "x.qx"));
        // Both readers are tried, and each must overwrite the preset "stale" with the same text.
        opened = container.Open(&error);
      } else {
        CPrevDesign container(CPrevDesign::kModeRead, Path(folder / "x.qx"));
        opened = container.Open(&error);
      }
      EXPECT_FALSE(opened);
      EXPECT_EQ(std::string(error.GetString()), c.text);
    }
  }
  // Fewer than 34 bytes: false, and the reason says the file is too short.
  dftest::Write(folder / "tiny.qx", Bytes().chars("Quillmerewise").b);
  // A 13-byte file cannot hold the 34-byte signature, so it gets the too-short text instead of the
  // wrong-version one.
  CString error = "stale";
  CPrevDesignFree tiny(CPrevDesignFree::kModeRead, Path(folder / "tiny.qx"));
  EXPECT_FALSE(tiny.Open(&error));
  EXPECT_EQ(std::string(error.GetString()), "The file is empty or too short to hold a design.");
}

TEST_F(DesignFileTest, PathFields) {
  // "/" plus 258 characters is 259 bytes, the most that fits in a 260-byte field with its
  // terminating zero.
  const std::string longest = "/" + std::string(258, 'p');
  const std::string tooLong = "/folder/" + std::string(300, 'q') + "/name.bmp";
  {
    CPrevDesignFree writer(CPrevDesignFree::kModeWrite, Path(folder / "paths.qx"));
    ASSERT_TRUE(writer.Open());
    CString a = longest.c_str(), b = tooLong.c_str(), c = "";
    ASSERT_TRUE(writer.PathField(a) && writer.PathField(b) && writer.PathField(c));
    ASSERT_TRUE(writer.Close());
  }
  // 34 bytes for the signature written on Open, then three 260-byte fields whatever the lengths of
  // their paths.
  EXPECT_EQ(dftest::Read(folder / "paths.qx").size(), 34u + 3 * 260u);
  CPrevDesignFree reader(CPrevDesignFree::kModeRead, Path(folder / "paths.qx"));
  ASSERT_TRUE(reader.Open());
  CString a, b, c = "x";
  // c starts as "x" to show that reading an empty field overwrites it.
  ASSERT_TRUE(reader.PathField(a) && reader.PathField(b) && reader.PathField(c));
  EXPECT_EQ(std::string(a.GetString()), longest);
  // A path too long for the field keeps only its file name.
  EXPECT_EQ(b, "name.bmp");
  EXPECT_TRUE(c.IsEmpty());
}

TEST_F(DesignFileTest, CorruptFilesAreRefusedBeforeReading) {
  CPattern design;
  dftest::MakeDesign(design, 3, 3, 2, true);
  CColorSet palette;
  dftest::MakePalette(palette, 2);
  CString none;
  ASSERT_TRUE(SaveDesignFile(Path(folder / "c.qx"), design, palette, "", none, nullptr));
  auto bytes = dftest::Read(folder / "c.qx");
  ASSERT_GT(bytes.size(), 100u);
  // Flips one bit inside the body while the trailer stays as it was.
  bytes[60] ^= 0x40;
  dftest::Write(folder / "c.qx", bytes);
  CDesignFileContents contents;
  CString reason;
  // The trailer no longer matches, so the file is refused as corrupt before it is parsed.
  EXPECT_EQ(OpenDesignFile(Path(folder / "c.qx"), contents, reason), kDesignOpenCorrupt);
  // Without its trailer the same file is read by the current container only.
  bytes[60] ^= 0x40;
  // The bit is restored and the 36-byte trailer is removed before opening again.
  bytes.erase(bytes.end() - 36, bytes.end());
  dftest::Write(folder / "c.qx", bytes);
  EXPECT_EQ(OpenDesignFile(Path(folder / "c.qx"), contents, reason), kDesignOpenOk);
}

// A picture whose stored name is longer than the file system takes (255
// bytes of UTF-8; a Cyrillic letter of the code page is two) is extracted
// under a shortened name that keeps the extension and the number, so the
// design opens; and a second copy, opened while the first is kept, too.
TEST_F(DesignFileTest, LongPictureNamesAreShortenedToFitTheFileSystem) {
  const UINT codePage = GetAnsiCodePage();
  // Stored names are taken as Windows-1251 and converted to UTF-8 when extracted. The previous
  // code page is put back at the end.
  SetAnsiCodePage(1251);
  CPattern design;
  dftest::MakeDesign(design, 3, 2, 2);
  CColorSet palette;
  dftest::MakePalette(palette, 2);
  CString picturePath = MakePicture("p.bmp");
  const CString saved = Path(folder / "saved.qx");
  ASSERT_TRUE(SaveDesignFile(saved, design, palette, "", picturePath, nullptr));
  const std::vector<unsigned char> picture = dftest::Read(picturePath.GetString());
  const std::vector<unsigned char> bytes = dftest::Read(folder / "saved.qx");
  const std::string storedPath(picturePath.GetString());
  // The picture's path is stored as its bytes in the file. The offset where they are found is the
  // start of that path field.
  const auto field = std::search(bytes.begin(), bytes.end(), storedPath.begin(), storedPath.end());
  ASSERT_NE(field, bytes.end());
  const size_t at = static_cast<size_t>(field - bytes.begin());

  const std::string cyrillic = "\xC6";  // Zhe in Windows-1251
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string name;      // the stored file name, Windows-1251
    std::string start;     // what the extracted names start with (UTF-8)
    std::string extension; // what they end with
  };
  // Each 1251 letter becomes these two UTF-8 bytes, so 127 letters are 254 bytes and 128 are 256,
  // past the 255-byte limit.
  const std::string zhe = "\xD0\x96";
  // 255 plain letters must start with 250 of them. 251 letters plus ".bmp" (255 bytes) must start
  // with 240 and keep .bmp. Every Cyrillic case is checked on its first 120 letters (240 bytes)
  // only.
  const Case cases[] = {
      {repeat("a", 255), repeat("a", 250), ""},
      {repeat("a", 251) + ".bmp", repeat("a", 240), ".bmp"},
      {repeat(cyrillic, 127), repeat(zhe, 120), ""},
      {repeat(cyrillic, 127) + ".bmp", repeat(zhe, 120), ".bmp"},
      {repeat(cyrillic, 128), repeat(zhe, 120), ""},
      {repeat(cyrillic, 128) + ".bmp", repeat(zhe, 120), ".bmp"},
      {repeat(cyrillic, 250), repeat(zhe, 120), ""},
      {repeat(cyrillic, 250) + ".bmp", repeat(zhe, 120), ".bmp"},
      // Only an extension, and longer than a name may be: "Original" and
      // as much of the extension as fits.
      {"." + repeat(cyrillic, 250), "Original", ""},
  };
  for (const Case& c : cases) {
    const std::string stored = "C:\\" + c.name;
    // The stored path must be shorter than the field so that a zero byte still ends it.
    ASSERT_LT(stored.size(), static_cast<size_t>(kPathFieldSize));
    // The old trailer would not match the edited bytes, so it is cut off before the field is
    // rewritten.
    std::vector<unsigned char> changed(bytes.begin(), bytes.end() - 36);
    // Zeroes the whole field before copying, so no bytes of the longer original path are left
    // after the new one.
    std::fill(changed.begin() + static_cast<long>(at), changed.begin() + static_cast<long>(at) + kPathFieldSize, 0);
    std::copy(stored.begin(), stored.end(), changed.begin() + static_cast<long>(at));
    dftest::Write(folder / "long.qx", dftest::WithTrailer(changed));

    std::vector<std::string> names;
    CDesignFileContents contents[2];
    // Both copies are opened before either extracted file is removed. The second extraction
    // therefore finds the first name taken, and the names must differ.
    for (CDesignFileContents& opened : contents) {
      CString reason;
      ASSERT_EQ(OpenDesignFile(Path(folder / "long.qx"), opened, reason), kDesignOpenOk)
          << reason.GetString() << " " << c.name.size();
      const fs::path extracted = fs::path(ToUtf8(opened.picturePath));
      // Each extracted file holds the stored picture byte for byte, whatever name it was given.
      EXPECT_EQ(dftest::Read(extracted), picture) << c.name.size();
      const std::string name = extracted.filename().string();
      EXPECT_LE(name.size(), 255u);
      EXPECT_EQ(name.substr(0, c.start.size()), c.start) << name;
      if (!c.extension.empty()) {
        EXPECT_EQ(extracted.extension().string(), c.extension) << name;
      }
      names.push_back(name);
    }
    EXPECT_NE(names[0], names[1]);
    // Removes both extracted pictures so the next case does not find their names taken.
    for (CDesignFileContents& opened : contents) fs::remove(fs::path(ToUtf8(opened.picturePath)));
  }
  // Puts back the code page that was in use before the test.
  SetAnsiCodePage(codePage);
}
