/*
 * Checks how configured names become names for the ...W functions. windows_path() is tested on its
 * own for separators, characters and refused names; api_path() is then given wide paths on both
 * sides of its length limit, and directory_prefix() is checked on bare, drive and UNC names. The
 * extended-form cases also go through full_path(), which api_path() calls for long paths.
 */
#include "platform/windows_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace quorbel {
namespace {

// kOther stands for "nothing was thrown": windows_path() itself throws kBadName, so the two cannot
// be confused.
FileFault fault_of(std::string_view path) {
  try {
    windows_path(path);
  } catch (const FileError& error) {
    return error.fault();
  }
  return FileFault::kOther;
}

TEST(WindowsPathsTest, SeparatorsDrivesAndCodePage437) {
  struct Row {
    std::string cp437;
    std::wstring utf16;
  };
  // The literal with \x81 is split because a hex escape takes in every hex digit after it, and the
  // B and E of "BER" would count as such.
  const Row rows[] = {
      {"USERS.DAT", L"USERS.DAT"},
      {"C:\\BBS\\DATA\\USERS.DAT", L"C:\\BBS\\DATA\\USERS.DAT"},
      {"C:/BBS/DATA/USERS.DAT", L"C:\\BBS\\DATA\\USERS.DAT"},
      {"C:DATA\\USERS.DAT", L"C:DATA\\USERS.DAT"},
      {"Z:\\tmp/mixed\\..\\AGES", L"Z:\\tmp\\mixed\\..\\AGES"},
      {"DATA\\\\/USERS.DAT", L"DATA\\USERS.DAT"},
      {"\\\\server\\share\\AGES", L"\\\\server\\share\\AGES"},
      {"//server/share//AGES", L"\\\\server\\share\\AGES"},
      {"\\ROOT", L"\\ROOT"},
      {"\x81"
       "BER\x9C"
       "\x7F"
       "\xFF",
       L"\u00fcBER\u00a3\u2302\u00a0"},
      {"\xB0\xDB\xE1", L"\u2591\u2588\u00df"},
      {"", L""},
  };
  for (const Row& row : rows) EXPECT_EQ(windows_path(row.cp437), row.utf16) << row.cp437;
}

TEST(WindowsPathsTest, ControlBytesAndOverlongNamesAreBadNames) {
  // The explicit length keeps the zero byte, which would otherwise end the string after "A".
  EXPECT_EQ(fault_of(std::string("A\0B", 3)), FileFault::kBadName);
  EXPECT_EQ(fault_of("A\x01"
                     "B"),
            FileFault::kBadName);
  EXPECT_EQ(fault_of("DIR\\A\x1F"), FileFault::kBadName);
  // 255 characters is the limit for one name, and the count restarts at each separator: two such
  // names pass in a path of 514, while 256 in either position fails.
  const std::string longest(255, 'N');
  EXPECT_EQ(windows_path("C:\\" + longest + "\\" + longest).size(), 3 + 255 + 1 + 255u);
  EXPECT_EQ(fault_of("C:\\" + longest + "N"), FileFault::kBadName);
  EXPECT_EQ(fault_of(longest + "N\\AGES"), FileFault::kBadName);
}

TEST(WindowsPathsTest, LongPathsTakeTheExtendedForm) {
  EXPECT_EQ(api_path(L"C:\\BBS\\AGES.ANS"), L"C:\\BBS\\AGES.ANS");
  // 406 characters, past the 248 (MAX_PATH - 12) where api_path() changes form. The "\.\" must be
  // resolved first, since Windows does not interpret "." behind the "\\?\" prefix.
  const std::wstring deep = L"C:\\" + std::wstring(200, L'D') + L"\\.\\" + std::wstring(200, L'E');
  EXPECT_EQ(api_path(deep),
            L"\\\\?\\C:\\" + std::wstring(200, L'D') + L"\\" + std::wstring(200, L'E'));
  const std::wstring unc = L"\\\\server\\share\\" + std::wstring(300, L'F');
  EXPECT_EQ(api_path(unc), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'F'));
  // Each round adds 251 characters, so the loop ends at 33134, above the 32767 that the extended
  // form reaches.
  std::wstring huge = L"C:";
  while (huge.size() < 33000) huge += L"\\" + std::wstring(250, L'G');
  EXPECT_THROW(api_path(huge), FileError);
}

TEST(WindowsPathsTest, DirectoryPrefixKeepsItsSeparator) {
  EXPECT_EQ(directory_prefix(L"AGES"), L"");
  EXPECT_EQ(directory_prefix(L"C:AGES"), L"C:");
  EXPECT_EQ(directory_prefix(L"C:\\BBS\\AGES"), L"C:\\BBS\\");
  EXPECT_EQ(directory_prefix(L"\\\\server\\share\\AGES"), L"\\\\server\\share\\");
}

}  // namespace
}  // namespace quorbel
