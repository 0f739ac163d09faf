#include "platform/registry/RegistryHive.h"

#include "TempDir.h"
#include "core/CodePage.h"
#include "core/Text.h"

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

// The text of a hive in the encodings the two .reg formats come in.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char32_t c : DecodeUtf8(utf8)) {
    const auto high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(RegistryHiveTest, ReadsBothExportFormatsInTheirEncodings) {
  const std::string keys =
      "\r\n[HKEY_CURRENT_USER\\Software\\Ardel\\NELT3MARVA]\r\n"
      "\"USER_NAME\"=\"Адмін\"\r\n\"SERVER\"=\"embedded:/srv/школа.db\"\r\n";
  const std::string v5 = "Windows Registry Editor Version 5.00\r\n" + keys;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"REGEDIT4 in Windows-1251", FromUtf8("REGEDIT4\r\n" + keys, CodePage::Windows1251)},
      {"5.00 in UTF-8", v5},
      {"5.00 in UTF-8 with its mark", "\xEF\xBB\xBF" + v5},
      {"5.00 in UTF-16 little endian", Utf16(v5, false)},
      {"5.00 in UTF-16 big endian", Utf16(v5, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "user.reg", c.bytes);
    TRegistry registry(dir / "user.reg");
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ardel\\NELT3MARVA\\", false));
    EXPECT_EQ(registry.ReadString("USER_NAME"), "Адмін");
    EXPECT_EQ(registry.ReadString("SERVER"), "embedded:/srv/школа.db");
    // A change writes the file back in the form this program writes.
    registry.WriteString("USER_NAME", "Інший");
    EXPECT_EQ(ReadFileBytes(dir / "user.reg").rfind(v5.substr(0, 38), 0), 0u);
    EXPECT_EQ(registry.ReadString("USER_NAME"), "Інший");
    EXPECT_EQ(registry.ReadString("SERVER"), "embedded:/srv/школа.db");
  }
}

TEST(RegistryHiveTest, AnEmptyFileIsTheHiveOfANewUser) {
  TempDir dir;
  WriteFileBytes(dir / "user.reg", "");
  TRegistry registry(dir / "user.reg");
  EXPECT_FALSE(registry.KeyExists("Software\\Ardel"));
  EXPECT_TRUE(registry.KeyExists("Software\\ODBC\\ODBC.INI\\ODBC Data Sources"));
  ASSERT_TRUE(registry.OpenKey("Software\\Ardel", true));
  registry.WriteString("A", "1");
  EXPECT_EQ(registry.ReadString("A"), "1");
}

TEST(RegistryHiveTest, AFileThatCannotBeParsedIsNeverWrittenOver) {
  TempDir dir;
  const std::string broken = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\r\n";
  WriteFileBytes(dir / "user.reg", broken);
  TRegistry registry(dir / "user.reg");
  EXPECT_THROW(registry.OpenKey("Software\\Ardel", true), ERegistryFileError);
  EXPECT_THROW(registry.DeleteKey("Software"), ERegistryFileError);
  EXPECT_EQ(ReadFileBytes(dir / "user.reg"), broken);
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
      {"", "рядок 0: файл не починається з \"Windows Registry Editor Version 5.00\" або \"REGEDIT4\""},
      {"REGEDIT5\r\n", "рядок 1: файл не починається з"},
      {head + "\"a\"=\"b\"\r\n", "рядок 3: значення перед першим ключем"},
      {head + "[HKEY_LOCAL_MACHINE\\Software]\r\n", "рядок 3: ключ поза HKEY_CURRENT_USER"},
      {head + "[HKEY_CURRENT_USER\\Software\r\n", "рядок 3: рядок ключа без закривальної"},
      {head + "[-HKEY_CURRENT_USER\\Software]\r\n", "вилучення ключів не можуть бути частиною реєстру"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=hex:01,02\r\n", "рядок 4: значення типу, якого програма не зберігає"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=dword:12\r\n", "dword потребує 8 шістнадцяткових цифр"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=dword:1234567g\r\n", "не шістнадцяткова цифра"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=\"open\r\n", "текст у лапках без закривальної лапки"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=\"b\"c\r\n", "текст після закривальної лапки"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"\"b\"\r\n", "після назви значення очікувався \"=\""},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=hex(1):41,\\\r\n", "шістнадцяткові дані продовжуються за кінцем файлу"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=hex(1):41\r\n", "непарною кількістю байтів"},
      {head + "[HKEY_CURRENT_USER]\r\n\"a\"=hex(1):00,d8,00,00\r\n", "рядок 4: текст UTF-16 з непарним сурогатом"},
      {std::string("\xFF\xFEW\0i", 5), "рядок 1: текст UTF-16 з непарною кількістю байтів"},
      {std::string("\xFF\xFE\x00\xDC", 4), "рядок 1: текст UTF-16 з непарним сурогатом"},
  };
  for (const Case& c : cases) {
    try {
      ParseHive(c.text, "/home/u/.config/nelt3-marva/HKEY_CURRENT_USER.reg");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ERegistryFileError& error) {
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
