#include "platform/registry/RegistryHive.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistryHiveTest, WritesTheRegExportForm) {
  TempDir dir;
  TRegistry registry(dir / "user.reg");
  ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\ODBC Data Sources", false));
  registry.WriteString("ODBCX", "Microsoft Visual FoxPro Driver");
  ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\ODBCX", true));
  registry.WriteString("Driver", "C:\\WINNT\\system32\\vfpodbc.dll");
  registry.WriteString("Description", "");
  registry.WriteInteger("Count", 26);
  registry.WriteString("Memo", "a\nб");

  EXPECT_EQ(ReadFileBytes(dir / "user.reg"),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n[HKEY_CURRENT_USER]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\ODBC]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources]\r\n"
            "\"ODBCX\"=\"Microsoft Visual FoxPro Driver\"\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBCX]\r\n"
            "\"Driver\"=\"C:\\\\WINNT\\\\system32\\\\vfpodbc.dll\"\r\n"
            "\"Description\"=\"\"\r\n"
            "\"Count\"=dword:0000001a\r\n"
            "\"Memo\"=hex(1):61,00,0a,00,31,04,00,00\r\n");
}

TEST(RegistryHiveTest, ReadsWhatRegeditWrites) {
  // BOM, LF line ends, comments, lower-case root, a wrapped hex(1) value and a
  // key that appears before its parent.
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
      "\n"
      "; remembered logon\n"
      "[hkey_current_user\\Software\\Firm\\Logon]\n"
      "\"UserName\"=\"scott\"\n"
      "\"Note\"=hex(1):48,00,69,00,0d,00,\\\n"
      "  0a,00,21,00,00,00\n"
      "@=\"default\"\n"
      "\"Port\"=dword:000005F1\n"
      "[HKEY_CURRENT_USER\\Software]\n";
  auto root = ParseHive(text, "user.reg");
  TRegKey* logon = root->FindSubKey("software")->FindSubKey("FIRM")->FindSubKey("logon");
  ASSERT_NE(logon, nullptr);
  ASSERT_EQ(logon->Values().size(), 4u);
  EXPECT_EQ(logon->FindValue("UserName")->text, "scott");
  EXPECT_EQ(logon->FindValue("Note")->text, "Hi\r\n!");
  EXPECT_EQ(logon->FindValue("")->text, "default");
  EXPECT_EQ(logon->FindValue("Port")->dword, 1521u);
  EXPECT_EQ(root->SubKeys().size(), 1u);
}

TEST(RegistryHiveTest, FormattedHiveReadsBackTheSame) {
  auto root = NewHive();
  TRegKey& key = root->AddSubKey("Кирилиця").AddSubKey("ключ");
  key.SetValue({"Ім'я", TRegDataType::rdString, "Значення \"в лапках\"\\", 0});
  key.SetValue({"n", TRegDataType::rdInteger, "", 0xFFFFFFFFu});
  key.SetValue({"emoji", TRegDataType::rdString, "\t\xF0\x9F\x98\x80", 0});
  std::string text = FormatHive(*root);
  EXPECT_EQ(FormatHive(*ParseHive(text, "x")), text);
}

TEST(RegistryHiveTest, BrokenHiveTextGivesAnErrorWithFileAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n";
  const std::vector<Case> cases = {
      {"", "файл не починається з"},
      {"REGEDIT4\r\n", "рядок 1: файл не починається з"},
      {head + "\"a\"=\"b\"\r\n", "рядок 3: значення перед першим ключем"},
      {head + "[HKEY_LOCAL_MACHINE\\Software]\r\n", "рядок 3: ключ поза HKEY_CURRENT_USER"},
      {head + "[HKEY_CURRENT_USER\\Software\r\n", "рядок 3: рядок ключа без закривальної"},
      {head + "[-HKEY_CURRENT_USER\\Software]\r\n", "вилучення ключів не можуть бути частиною реєстру"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=hex:01,02\r\n", "рядок 4: значення типу"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=dword:12\r\n", "dword потребує 8 шістнадцяткових цифр"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=dword:1234567g\r\n", "не шістнадцяткова цифра"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=\"open\r\n", "текст у лапках без закривальної лапки"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=\"b\"c\r\n", "текст після закривальної лапки"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"\"b\"\r\n", "очікувався \"=\""},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=hex(1):41,\\\r\n", "шістнадцяткові дані продовжуються за кінцем"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=hex(1):41\r\n", "непарною кількістю байтів"},
  };
  for (const Case& c : cases) {
    try {
      ParseHive(c.text, "/home/u/.config/nelt3-marva/HKEY_CURRENT_USER.reg");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ERegistryError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find("Файл реєстру /home/u/.config/nelt3-marva/HKEY_CURRENT_USER.reg, рядок"),
                std::string::npos)
          << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

TEST(RegistryHiveTest, KeyPathsSplitOnBackslashes) {
  EXPECT_EQ(SplitKeyPath("\\Software\\ODBC\\\\ODBC.INI\\"), (std::vector<std::string>{"Software", "ODBC", "ODBC.INI"}));
  EXPECT_TRUE(SplitKeyPath("").empty());
  EXPECT_TRUE(SplitKeyPath("\\").empty());
}

}  // namespace
