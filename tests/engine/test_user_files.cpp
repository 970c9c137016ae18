// The player's files: where they live, whole-or-nothing replacement under a kill at any step,
// moving a bad file aside, and refusals that leave play going.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Internal.h"

namespace {

using Folder = UserFiles::Folder;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A fresh home for each test, with the XDG variables pointing into it; restored afterwards.
class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavik-userfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    Keep("XDG_DATA_HOME", root + "/data");
    Keep("XDG_CONFIG_HOME", root + "/config");
    Keep("HOME", root + "/home");
  }
  void TearDown() override {
    for (auto& [name, value] : saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    userfiles::hooks = {};
    std::string cmd = "rm -rf '" + root + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void Keep(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::string root;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(UserFilesTest, PathsFollowTheXdgVariablesElseTheHomeFolder) {
  EXPECT_EQ(UserFiles::Path(Folder::Data, "scores"), root + "/data/tavik/scores");
  EXPECT_EQ(UserFiles::Path(Folder::Config, "settings"), root + "/config/tavik/settings");
  // Unset, empty or relative: the home folder's defaults.
  unsetenv("XDG_DATA_HOME");
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  EXPECT_EQ(UserFiles::Path(Folder::Data, "scores"), root + "/home/.local/share/tavik/scores");
  EXPECT_EQ(UserFiles::Path(Folder::Config, "settings"), root + "/home/.config/tavik/settings");
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(UserFiles::Path(Folder::Data, "scores"), root + "/home/.local/share/tavik/scores");
}

TEST_F(UserFilesTest, WriteMakesTheFolderAndReadGivesItBack) {
  std::string text, error;
  EXPECT_FALSE(UserFiles::Read(Folder::Data, "scores", text, &error));
  EXPECT_EQ(error, "");  // missing is no fault
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", "safe 12\n", &error)) << error;
  ASSERT_TRUE(UserFiles::Read(Folder::Data, "scores", text, &error));
  EXPECT_EQ(text, "safe 12\n");
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", "", &error));
  ASSERT_TRUE(UserFiles::Read(Folder::Data, "scores", text, &error));
  EXPECT_EQ(text, "");
  // Nothing left behind but the file itself.
  std::string listing = "ls -A '" + root + "/data/tavik' > '" + root + "/list'";
  ASSERT_EQ(std::system(listing.c_str()), 0);
  EXPECT_EQ(Slurp(root + "/list"), "scores\n");
}

// A child process writes a new text over the old one and is killed at one step of the write;
// whatever the step, the file holds the old text, whole.
TEST_F(UserFilesTest, KilledAtAnyStepOfAWriteTheOldFileStays) {
  const std::string old(5000, 'o');
  const std::string next(300000, 'n');
  std::string error;
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", old, &error)) << error;
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      static int killAt;
      killAt = step;
      userfiles::hooks.step = [](int s) {
        if (s == killAt) raise(SIGKILL);
      };
      UserFiles::Write(Folder::Data, "scores", next, nullptr);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string text;
    ASSERT_TRUE(UserFiles::Read(Folder::Data, "scores", text, &error));
    EXPECT_EQ(text, old);
  }
  // And a write that runs to its end replaces it whole.
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", next, &error));
  EXPECT_EQ(Slurp(root + "/data/tavik/scores"), next);
}

TEST_F(UserFilesTest, SetAsideNeverCoversAnEarlierOne) {
  std::string error;
  for (const char* text : {"first", "second", "third"}) {
    ASSERT_TRUE(UserFiles::Write(Folder::Config, "settings", text, &error));
    ASSERT_NE(UserFiles::SetAside(Folder::Config, "settings", &error), "") << error;
  }
  const std::string base = root + "/config/tavik/settings";
  EXPECT_EQ(Slurp(base + ".bad"), "first");
  EXPECT_EQ(Slurp(base + ".bad-2"), "second");
  EXPECT_EQ(Slurp(base + ".bad-3"), "third");
  struct stat st;
  EXPECT_NE(stat(base.c_str(), &st), 0);
  EXPECT_EQ(UserFiles::SetAside(Folder::Config, "settings", &error), "");
  EXPECT_NE(error, "");
}

TEST_F(UserFilesTest, AFolderThatCannotBeMadeIsAReasonNotACrash) {
  // The folder's place is taken by a plain file, which stops root as well.
  std::ofstream(root + "/data") << "in the way";
  std::string error, text;
  EXPECT_FALSE(UserFiles::Write(Folder::Data, "scores", "safe 1\n", &error));
  EXPECT_NE(error.find(root + "/data"), std::string::npos) << error;
  EXPECT_FALSE(UserFiles::Read(Folder::Data, "scores", text, &error));
  // Not a plain file where the file should be: refused with a reason.
  ASSERT_EQ(mkdir((root + "/config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/config/tavik").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/config/tavik/settings").c_str(), 0700), 0);
  EXPECT_FALSE(UserFiles::Read(Folder::Config, "settings", text, &error));
  EXPECT_NE(error, "");
}

}  // namespace
