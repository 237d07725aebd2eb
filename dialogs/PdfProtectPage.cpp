/*
 * Runs the protection page of the PDF options sheet. Dialog data exchange moves three things
 * between the controls and the shared CPdfData: the three restriction check boxes, both passwords
 * with the masking flag, and five document-information texts. OnInitDialog limits the password
 * edits, shows the built-in help text in the interface's language and applies the stored masking
 * state. Validate works whether or not the page has a window. With one, it first stores the
 * controls and checks the typed text as wide characters; without one, it checks only the stored
 * settings. The sheet calls it silently first, then again with messages once the page is shown.
 */
#include "dialogs/PdfProtectPage.h"

#include <cstring>

#include "core/FrameServices.h"
#include "core/Registry.h"
#include "lang/ids/pdfsheet.h"
#include "platform/base/codepage.h"
#include "settings/PdfData.h"

namespace {

// The help texts are built into the program (UTF-8 here, turned into the
// interface's code page when shown).
const char kHelpEnglish[] =
    "\tIt's necessary to define master password for any restriction setting.\n"
    "1. If only master password defined, then a customer should be free to open the document.\n"
    "The restritictions should be worked.\n"
    "It will be possible in the future to take away the restriction within 'Acrobat' with the password.\n\n"
    "2. In addition it's possible to define user password.\n"
    "In that case 'Acrobat' will ask the password each time the document opening.\n"
    "You have to insert any of the passwords.\n"
    "It will be impossible PDF document opening without the password.\n"
    "Without restrictions a user password still protects the PDF; a master password alone leaves it "
    "unprotected.\n"
    "Passwords: Latin letters, digits, spaces and signs only.";

const char kHelpRussian[] =
    "\tДля установки любого ограничения необходимо задать мастер-пароль.\n"
    "1. Если задать только мастер-пароль, то без пароля пользователь только прочитает документ."
    "Установленные ограничения использования документа будут действовать.\n"
    "В дальнейшем из программы 'Acrobat' с помощью этого пароля можно будет снять ограничения.\n"
    "2. Дополнительно можно задать пароль пользователя.\n"
    "В этом случае при каждом открытии документа программа 'Acrobat' будет запрашивать пароль."
    "Необходимо будет ввести любой из паролей.\n"
    "Незнание пароля не позволит открыть документ.\n"
    "Без ограничений пароль пользователя всё равно защищает PDF, а один мастер-пароль оставляет его "
    "без защиты.\n"
    "В паролях допустимы только латинские буквы, цифры, пробел и знаки.";

}  // namespace

// Only the masking check box has a handler; the other controls are read through the data exchange.
BEGIN_MESSAGE_MAP(CPdfProtectPage, CPropertyPage)
ON_BN_CLICKED(IDC_PDFP_MASK, OnMaskPasswords)
END_MESSAGE_MAP()

CPdfProtectPage::CPdfProtectPage(CPdfData* settings)
    : CPropertyPage(IDD_PDF_PROTECT_PAGE),
      m_help(0x00004060, "Arial", 14),
      m_userLabel(0x00008000, "Arial", 14),
      m_masterLabel(0x000000A4, "Arial", 14),
      m_settings(settings) {}

// Picks by the flag only; the caller converts the UTF-8 text with FromUtf8 before showing it.
const char* CPdfProtectPage::GetHelpText(bool russian) { return russian ? kHelpRussian : kHelpEnglish; }

// Works in both directions: UpdateData(FALSE), which the base OnInitDialog also runs, fills the
// controls from the settings. UpdateData(TRUE) overwrites the settings from the controls, so the
// page keeps no copy of its own.
void CPdfProtectPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // DDX_Control subclasses each static to CColorStatic on the first exchange only; later exchanges
  // leave them as they are.
  DDX_Control(pDX, IDC_PDFP_HELP, m_help);
  DDX_Control(pDX, IDC_PDFP_USER_LABEL, m_userLabel);
  DDX_Control(pDX, IDC_PDFP_MASTER_LABEL, m_masterLabel);
  DDX_Check(pDX, IDC_PDFP_NO_PRINT, m_settings->m_noPrint);
  DDX_Check(pDX, IDC_PDFP_NO_MODIFY, m_settings->m_noModify);
  DDX_Check(pDX, IDC_PDFP_NO_COPY, m_settings->m_noCopy);
  DDX_Text(pDX, IDC_PDFP_USER, m_settings->m_userPassword);
  DDX_Text(pDX, IDC_PDFP_MASTER, m_settings->m_masterPassword);
  DDX_Check(pDX, IDC_PDFP_MASK, m_settings->m_maskPasswords);
  DDX_Text(pDX, IDC_PDFP_TITLE, m_settings->m_title);
  DDX_Text(pDX, IDC_PDFP_AUTHOR, m_settings->m_author);
  DDX_Text(pDX, IDC_PDFP_SUBJECT, m_settings->m_subject);
  DDX_Text(pDX, IDC_PDFP_KEYWORDS, m_settings->m_keywords);
  DDX_Text(pDX, IDC_PDFP_CREATOR, m_settings->m_creator);
}

BOOL CPdfProtectPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // EM_LIMITTEXT caps typing at kMaxPassword (32) characters in each password edit.
  for (int id : {IDC_PDFP_USER, IDC_PDFP_MASTER}) SendDlgItemMessage(id, EM_LIMITTEXT, kMaxPassword);
  m_help.SetText(FromUtf8(GetHelpText(IsRussianInterface())));
  // The base OnInitDialog has already set the check box from m_maskPasswords, so the edits start
  // in the matching state.
  OnMaskPasswords();
  // Zeroed first so every field left unset takes its default and the face name keeps a closing NUL
  // after strncpy; a positive lfHeight asks for a 14-unit cell height.
  LOGFONT font;
  std::memset(&font, 0, sizeof font);
  std::strncpy(font.lfFaceName, "Arial", LF_FACESIZE - 1);
  font.lfHeight = 14;
  font.lfCharSet = DEFAULT_CHARSET;
  m_help.SetLogFont(font);
  return TRUE;
}

// Reads the check box rather than m_maskPasswords, so it needs no data exchange and works both
// from OnInitDialog and on each click.
void CPdfProtectPage::OnMaskPasswords() {
  const bool mask = IsDlgButtonChecked(IDC_PDFP_MASK) == BST_CHECKED;
  for (int id : {IDC_PDFP_MASTER, IDC_PDFP_USER}) {
    // (what CEdit::SetPasswordChar sends; the edits are not subclassed)
    SendDlgItemMessage(id, EM_SETPASSWORDCHAR, mask ? '*' : 0);
    // Invalidate makes the edit repaint its current text with the new character.
    if (CWnd* edit = GetDlgItem(id)) edit->Invalidate();
  }
}

// Checks each byte of the stored string: "Abc 1!" passes, while a tab (0x09) or any byte above
// 0x7E fails; an empty password passes.
bool CPdfProtectPage::IsPortablePassword(const CString& password) {
  for (int i = 0; i < password.GetLength(); ++i) {
    // The cast gives byte values 0..255, so 0xE9 compares as 233 and fails the upper bound instead
    // of becoming negative.
    const auto c = static_cast<unsigned char>(password[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool CPdfProtectPage::Validate(bool showMessages) {
  // Without a window (the page was never shown) nothing is stored and the checks run on the
  // settings as loaded; a failing UpdateData ends here with false.
  if (GetSafeHwnd() && !UpdateData(TRUE)) return false;
  // Always yields false; with messages off it only reports the refusal, and the focus moves only
  // when the page has a window.
  auto refuse = [&](const CString& message, int focus) {
    if (showMessages) {
      AppMessageBox(message.GetString(), kMbIconStop, GetSafeHwnd());
      if (CWnd* edit = GetSafeHwnd() ? GetDlgItem(focus) : nullptr) edit->SetFocus();
    }
    return false;
  };
  // The PDF keeps a password as single bytes that every reader takes as
  // ASCII: other characters would give a password nobody can type.
  const struct {
    // A reference into the settings, so it sees what UpdateData has just stored.
    const CString& password;
    UINT message;
    int field;
  } fields[] = {{m_settings->m_userPassword, IDS_PDF_USER_PASSWORD_CHARS, IDC_PDFP_USER},
                {m_settings->m_masterPassword, IDS_PDF_MASTER_PASSWORD_CHARS, IDC_PDFP_MASTER}};
  // The user password comes first, so when both are bad its message is the one shown.
  for (const auto& f : fields) {
    // The field as typed: a character the interface's code page cannot hold
    // reaches the settings as '?', which would pass.
    bool typedPortable = true;
    if (GetSafeHwnd()) {
      // 512 wide characters cover the 32-character edit limit; GetWindowTextW returns the count
      // copied, at most 511.
      WCHAR typed[512];
      const int n = ::GetWindowTextW(::GetDlgItem(GetSafeHwnd(), f.field), typed, 512);
      for (int i = 0; i < n; ++i) typedPortable = typedPortable && typed[i] >= 0x20 && typed[i] <= 0x7E;
    }
    // Both tests must pass: the typed text catches 'é', which the settings hold as '?', and the
    // stored text covers the windowless case.
    if (typedPortable && IsPortablePassword(f.password)) continue;
    CString text;
    // The resource text takes kPasswordSigns through its format, so the message lists the allowed
    // signs.
    text.Format(LoadResString(f.message).GetString(), kPasswordSigns);
    return refuse(text, f.field);
  }
  // A user password always protects the document; a master password is
  // needed for restrictions, and one given must differ from the user's.
  const bool user = !m_settings->m_userPassword.IsEmpty();
  // Nothing to protect: with no restriction and no user password the page is accepted whatever the
  // master field holds.
  if (!m_settings->HasRestrictions() && !user) return true;
  if (m_settings->HasRestrictions() && m_settings->m_masterPassword.IsEmpty())
    return refuse(LoadResString(IDS_PDF_MASTER_EMPTY), IDC_PDFP_MASTER);
  // Reached only with a user password, or with restrictions and a master password, so a match
  // means two equal non-empty passwords: "abc" and "abc" are refused, "abc" and "" pass.
  if (std::strcmp(m_settings->m_userPassword.GetString(), m_settings->m_masterPassword.GetString()) == 0)
    return refuse(LoadResString(IDS_PDF_PASSWORDS_EQUAL), IDC_PDFP_USER);
  return true;
}
