/*
 * Checks how a FORMAT:PATH value is split and when it is refused, without opening any base, so the
 * paths need not exist. Formats that depend on an optional library have their own tests, which
 * compare the outcome with the build's readable flags and therefore hold in builds with and
 * without the library.
 */
#include "sources/user_base_choice.h"

#include <gtest/gtest.h>

#include "sources/enigma_user_base.h"
#include "sources/iniquity_user_base.h"
#include "sources/oblivion_user_base.h"

namespace quorbel {
namespace {

// The two values with a drive letter hold a second colon, which must stay in the path.
TEST(UserBaseChoiceTest, FormatAndPath) {
  const struct {
    const char* value;
    UserBaseFormat format;
    const char* path;
  } cases[] = {
      {"synchronet:../data/user/user.tab", UserBaseFormat::kSynchronet, "../data/user/user.tab"},
      {"synchronet-dat:user.dat", UserBaseFormat::kSynchronetDat, "user.dat"},
      {"mystic:/mystic/data/users.dat", UserBaseFormat::kMystic, "/mystic/data/users.dat"},
      {"wwiv:data/user.lst", UserBaseFormat::kWwiv, "data/user.lst"},
      {"wwiv:C:\\wwiv\\data\\user.lst", UserBaseFormat::kWwiv, "C:\\wwiv\\data\\user.lst"},
      {"renegade:DATA/USERS.DAT", UserBaseFormat::kRenegade, "DATA/USERS.DAT"},
      {"remoteaccess:C:\\RA\\MSGBASE\\USERS.BBS", UserBaseFormat::kRemoteAccess,
       "C:\\RA\\MSGBASE\\USERS.BBS"},
      {"maximus:/max/User.bbs", UserBaseFormat::kMaximus, "/max/User.bbs"},
  };
  for (const auto& c : cases) {
    const UserBaseChoice choice = parse_user_base_choice(c.value);
    // An assertion rather than an expectation, because the lines below dereference the source,
    // which is empty after a refusal.
    ASSERT_TRUE(choice.source) << c.value << ": " << choice.refusal;
    EXPECT_EQ(choice.source->format, c.format);
    EXPECT_EQ(choice.source->path, c.path);
  }
}

TEST(UserBaseChoiceTest, Refusals) {
  // The first three have no colon or no path after it; ":user.tab" has an empty name, "Synchronet"
  // differs in case, and "sync" is just the start of a known name.
  for (const char* value : {"", "synchronet", "synchronet:", ":user.tab", "Synchronet:user.tab",
                            "pcboard:USERS", "sync:user.tab"}) {
    const UserBaseChoice choice = parse_user_base_choice(value);
    EXPECT_FALSE(choice.source) << value;
    EXPECT_FALSE(choice.refusal.empty()) << value;
  }
  const std::string unknown = parse_user_base_choice("pcboard:USERS").refusal;
  EXPECT_NE(unknown.find("'pcboard'"), std::string::npos) << unknown;
  // Pins the order of the format table and the " or " before its last name, so adding or moving a
  // format means changing this text too.
  EXPECT_NE(unknown.find("(synchronet, synchronet-dat, enigma, mystic, wwiv, renegade, "
                         "remoteaccess, maximus, iniquity or oblivion2)"),
            std::string::npos)
      << unknown;
}

TEST(UserBaseChoiceTest, DatabasesOnlyWithLibsqlite3) {
  const struct {
    const char* value;
    UserBaseFormat format;
    const char* path;
    bool readable;
  } cases[] = {
      {"enigma:db/user.sqlite3", UserBaseFormat::kEnigma, "db/user.sqlite3", kEnigmaReadable},
      {"oblivion2:/bbs/DATA/xrm_users.sqlite3", UserBaseFormat::kOblivion,
       "/bbs/DATA/xrm_users.sqlite3", kOblivionReadable},
  };
  for (const auto& c : cases) {
    const UserBaseChoice choice = parse_user_base_choice(c.value);
    // The flag decides which branch below runs: a readable format must give its source, an
    // unreadable one a refusal that names the library to build with.
    EXPECT_EQ(choice.source.has_value(), c.readable) << c.value;
    if (choice.source) {
      EXPECT_EQ(choice.source->format, c.format);
      EXPECT_EQ(choice.source->path, c.path);
    } else {
      EXPECT_NE(choice.refusal.find("libsqlite3"), std::string::npos) << choice.refusal;
    }
  }
}

TEST(UserBaseChoiceTest, IniquityOnlyWithNlohmannJson) {
  const UserBaseChoice choice = parse_user_base_choice("iniquity:data/users");
  // Iniquity has a flag and a refusal of its own, since its bases depend on a JSON library and not
  // on SQLite.
  EXPECT_EQ(choice.source.has_value(), kIniquityReadable);
  if (choice.source) {
    EXPECT_EQ(choice.source->format, UserBaseFormat::kIniquity);
    EXPECT_EQ(choice.source->path, "data/users");
  } else {
    EXPECT_NE(choice.refusal.find("nlohmann-json"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorbel
