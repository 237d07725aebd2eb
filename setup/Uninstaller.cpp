/*
 * Runs the uninstall dialogue for one installation folder. It loads the language, stops when the
 * folder has no installation record, asks for confirmation, removes what the record lists and then
 * reports any files it kept and whether the folder remains. It returns 2 when there is no record,
 * 1 when the user declines and 0 after removal.
 */
#include "setup/Uninstaller.h"

#include "core/FileUtils.h"
#include "core/Registry.h"
#include "platform/wnd.h"
#include "setup/DesktopForms.h"

namespace qmsetup {

namespace {

CString Text(const char* english, const char* russian) {
  // Russian text is converted to code page 1251 and English to 1252, following the language flag
  // that RunUninstall loads first.
  return IsRussianInterface() ? CString(Utf8ToCodePage(russian, 1251)) : CString(Utf8ToCodePage(english, 1252));
}

}  // namespace

int RunUninstall(const CString& folder) {
  // The language must be loaded before any Text call or the product title, or they would come out
  // in the default language.
  LoadLanguageFlag();
  QmInstallInterfaceTranslation();
  CString title;
  GetProductTitle(title);
  CString text;
  if (!FileExists(folder + "/" + kInstallRecordName)) {
    text.Format(Text("Nothing to remove: the record of the installation is missing in\n%s",
                     "Удалять нечего: в папке\n%s\nнет записи об установке."),
                folder.GetString());
    MessageBox(nullptr, text, title, MB_OK | MB_ICONSTOP);
    return 2;
  }
  text.Format(Text("Remove %s from this computer?\n\nThe program, its palettes, samples and menu entries go. Your own "
                   "designs, PDF exports, changed samples, the \"Kestlewain Books\" folder and your settings stay.",
                   "Удалить %s с этого компьютера?\n\nПрограмма, её палитры, образцы и пункты меню будут удалены. "
                   "Ваши схемы, экспорт в PDF, изменённые образцы, папка «Kestlewain Books» и настройки "
                   "сохранятся."),
              title.GetString());
  // Any answer but Yes, closing the box included, returns 1 with nothing removed.
  if (MessageBox(nullptr, text, title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES) return 1;
  CUninstallResult result;
  UninstallFromRecord(folder, result);
  text.Format(Text("%s was removed.", "Программа %s удалена."), title.GetString());
  // Only the list of kept files and whether the folder still exists shape the final message.
  if (!result.kept.empty()) {
    text += Text("\n\nThese files were changed after the installation and stay:",
                 "\n\nЭти файлы были изменены после установки и сохранены:");
    // At most 12 kept files are listed, converted from UTF-8.
    for (size_t i = 0; i < result.kept.size() && i < 12; ++i) text += "\n" + FromUtf8(result.kept[i]);
  }
  if (FolderExists(folder)) {
    CString stays;
    stays.Format(Text("\n\nYour own files stay in\n%s", "\n\nВаши файлы остались в папке\n%s"), folder.GetString());
    text += stays;
  }
  MessageBox(nullptr, text, title, MB_OK | MB_ICONINFORMATION);
  return 0;
}

}  // namespace qmsetup
