// The third page of the PDF options sheet: the document's restrictions (no
// printing, editing, copying), the user and master passwords and the
// document information fields, edited in the sheet's CPdfData through the
// dialog data exchange. Before the sheet closes with OK, Validate checks
// that the restrictions can work.
#pragma once

#include "controls/Edits.h"
#include "platform/wnd.h"

class CPdfData;

class CPdfProtectPage : public CPropertyPage {
 public:
  explicit CPdfProtectPage(CPdfData* settings);

  BOOL OnInitDialog() override;
  // Both passwords must be printable ASCII (user password first). With a
  // restriction set a master password must be given; with a restriction or
  // a user password (which always protects the document) a master password
  // given must differ (byte for byte) from the user password. A master
  // password alone, without restriction, is not checked further (it is not
  // applied). The controls are stored first when the page exists. With
  // messages, a refusal shows its text with the stop icon and puts the
  // focus in the field to mend.
  bool Validate(bool showMessages);
  // Only printable ASCII (space to '~').
  static bool IsPortablePassword(const CString& password);
  // The signs a password may hold besides letters, digits and the space.
  static constexpr const char* kPasswordSigns = "! \" # $ % & ' ( ) * + , - . / : ; < = > ? @ [ \\ ] ^ _ ` { | } ~";
  // "Mask the passwords": both password edits masked with '*' or shown in
  // clear, at once.
  afx_msg void OnMaskPasswords();

  // The built-in help text of the interface language.
  static const char* GetHelpText(bool russian);
  static constexpr int kMaxPassword = 32;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()

 private:
  CColorStatic m_help;
  CColorStatic m_userLabel;
  CColorStatic m_masterLabel;
  CPdfData* m_settings;
};
