// The file dialog's list writes sizes, types and dates in the interface
// language, whatever the machine's locale is.
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QTreeView>
#include <fstream>

#include "tests/common/test_util.h"
#include "tests/platform/wnd_bars_fixture.h"

using namespace barstest;
namespace fs = std::filesystem;

namespace {

// FromUtf8 reads the path's narrow string as UTF-8 and turns it into the CString that the dialog's
// structures take.
CString Cp(const fs::path& p) { return FromUtf8(p.string()); }

// The texts of the list row whose name is `name` (name, size, type, date).
QStringList RowTexts(const QString& name) {
  // The Qt dialog behind the CFileDialog has no direct handle here, so every live widget is
  // searched for a QFileDialog. A dialog with no named tree view, or one without a model, is
  // passed over.
  for (QWidget* w : QApplication::allWidgets()) {
    auto* fd = qobject_cast<QFileDialog*>(w);
    if (!fd) continue;
    auto* tree = fd->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->model()) continue;
    const QAbstractItemModel* model = tree->model();
    const QModelIndex root = tree->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
      // The match is on the exact display text of column 0, so the name must include its
      // extension.
      if (model->index(row, 0, root).data().toString() != name) continue;
      QStringList texts;
      // Every column is collected, so the test reads the size at index 1, the type at 2 and the
      // date at 3. A model with fewer columns gives a shorter list, which the size assertions
      // catch.
      for (int c = 0; c < model->columnCount(root); ++c) texts << model->index(row, c, root).data().toString();
      return texts;
    }
  }
  // An empty list means no dialog lists that row yet, and the caller keeps waiting.
  return {};
}

}  // namespace

TEST_F(BarsTest, FileDialogListSpeaksTheInterfaceLanguage) {
  const fs::path dir = qmtest::MakeTempDir("commdlg-locale");
  // 2048 + 512 = 2560 bytes is two and a half kilobytes, so it is written as "2.50 KB". The
  // 22-byte file stays below a kilobyte and is written in bytes, and Russian takes the form
  // "байта" after 22.
  std::ofstream(dir / "big.bin", std::ios::binary) << std::string(2048 + 512, 'x');
  std::ofstream(dir / "small.bin", std::ios::binary) << std::string(22, 'x');
  std::ofstream(dir / "design.qx", std::ios::binary) << std::string(40, 'q');
  fs::create_directories(dir / "sub");
  // The expected date is read back from the file itself, so the check does not depend on the
  // clock. Only how each locale formats that date is compared.
  const QDateTime when = QFileInfo(QString::fromStdString((dir / "big.bin").string())).lastModified();
  struct Case {
    bool russian;
    const char* big;
    const char* small;
    QLocale locale;
    const char* design;  // the type of a file the system does not know
    const char* folder;
  };
  const Case cases[] = {
      {false, "2.50 KB", "22 bytes", QLocale(QLocale::English, QLocale::UnitedStates), "QX File", "File folder"},
      {true, "2,50 КБ", "22 байта", QLocale(QLocale::Russian, QLocale::Russia), "Файл \"QX\"", "Папка с файлами"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.russian);
    // The language is switched before the dialog is built, because the list must follow it and not
    // the machine's locale.
    UseLanguage(c.russian);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All|*.*||", app->Frame());
    const CString folder = Cp(dir);
    dlg.m_ofn.lpstrInitialDir = folder.GetString();
    QStringList big, small, design, sub;
    QmSetModalHook([&](HWND h) {
      // The loop polls up to 50 times at 50 ms, about 2.5 s, until all four rows appear, since the
      // list fills after the dialog is shown. A row still missing after that stays empty, and the
      // size assertions below fail.
      for (int i = 0; i < 50 && (big.isEmpty() || small.isEmpty() || design.isEmpty() || sub.isEmpty()); ++i) {
        QmWait(50);
        big = RowTexts(QStringLiteral("big.bin"));
        small = RowTexts(QStringLiteral("small.bin"));
        design = RowTexts(QStringLiteral("design.qx"));
        sub = RowTexts(QStringLiteral("sub"));
      }
      // The dialog is cancelled once the texts are read, and the DoModal result is ignored.
      SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    ASSERT_EQ(big.size(), 4);
    ASSERT_EQ(small.size(), 4);
    EXPECT_EQ(big[1].toStdString(), c.big);
    EXPECT_EQ(small[1].toStdString(), c.small);
    EXPECT_EQ(big[3], c.locale.toString(when, QLocale::ShortFormat));
    ASSERT_EQ(design.size(), 4);
    ASSERT_EQ(sub.size(), 4);
    // An extension the system does not know gets a type name built from that extension. A folder
    // gets the folder wording of the chosen language.
    EXPECT_EQ(design[2].toStdString(), c.design);
    EXPECT_EQ(sub[2].toStdString(), c.folder);
  }
  // The default locale is given back when the dialog closes.
  EXPECT_EQ(QLocale().name(), QLocale::system().name());
}

// A plain save dialog (no panel of the program) is wide enough for its
// detail list to show readable names beside size, type and date, in both
// languages.
TEST_F(BarsTest, PlainSaveDialogShowsReadableNames) {
  const fs::path dir = qmtest::MakeTempDir("commdlg-plain");
  std::ofstream(dir / "Palette export of the rose design.xls") << "x";
  fs::create_directories(dir / "sub");
  for (const bool russian : {false, true}) {
    SCOPED_TRACE(russian);
    UseLanguage(russian);
    CFileDialog dlg(FALSE, ".xls", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Excel|*.xls||", app->Frame());
    const CString folder = Cp(dir);
    dlg.m_ofn.lpstrInitialDir = folder.GetString();
    int nameWidth = 0, needed = 0, viewport = 0, shown = 0;
    QmSetModalHook([&](HWND h) {
      // The "sub" row is used as the sign that the listing has loaded. The extra 100 ms lets the
      // header size its columns before they are measured.
      for (int i = 0; i < 50 && RowTexts(QStringLiteral("sub")).isEmpty(); ++i) QmWait(50);
      QmWait(100);
      for (QWidget* w : QApplication::allWidgets()) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        if (!fd) continue;
        auto* tree = fd->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree) continue;
        // nameWidth is the width of the name column, viewport is the visible width, and shown is
        // the total length of all header sections.
        nameWidth = tree->header()->sectionSize(0);
        viewport = tree->viewport()->width();
        shown = tree->header()->length();
        // needed is the pixel width of the long file name in the tree's own font.
        needed = QFontMetrics(tree->font()).horizontalAdvance(QStringLiteral("Palette export of the rose design.xls"));
      }
      QmRenderWindow(h, true).save(QString::fromStdString(ShotPath(russian, "commdlg_plain_save.png").string()));
      SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    EXPECT_GE(nameWidth, needed);
    // The one pixel of slack lets the header end at the viewport's edge or one pixel past it.
    EXPECT_LE(shown, viewport + 1);  // every column in sight, no sideways scrolling
  }
}
