// The player's files: where they live, whole-or-nothing replacement under a kill at any step,
// moving a bad file aside, and refusals that leave play going.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Internal.h"

namespace {

using Folder = UserFiles::Folder;
using Status = UserFiles::Status;

// Read with a generous bound, true when the file was read whole.
bool Read(Folder folder, const std::string& name, std::string& text, std::string* error) {
  return UserFiles::Read(folder, name, 1 << 20, text, error) == Status::Read;
}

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
  EXPECT_FALSE(Read(Folder::Data, "scores", text, &error));
  EXPECT_EQ(error, "");  // missing is no fault
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", "safe 12\n", &error)) << error;
  ASSERT_TRUE(Read(Folder::Data, "scores", text, &error));
  EXPECT_EQ(text, "safe 12\n");
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", "", &error));
  ASSERT_TRUE(Read(Folder::Data, "scores", text, &error));
  EXPECT_EQ(text, "");
  // Nothing left behind but the file itself.
  std::string listing = "ls -A '" + root + "/data/tavik' > '" + root + "/list'";
  ASSERT_EQ(std::system(listing.c_str()), 0);
  EXPECT_EQ(Slurp(root + "/list"), "scores\nscores.lock\n");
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
    ASSERT_TRUE(Read(Folder::Data, "scores", text, &error));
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
  EXPECT_FALSE(Read(Folder::Data, "scores", text, &error));
  // Not a plain file where the file should be: refused with a reason.
  ASSERT_EQ(mkdir((root + "/config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/config/tavik").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/config/tavik/settings").c_str(), 0700), 0);
  EXPECT_FALSE(Read(Folder::Config, "settings", text, &error));
  EXPECT_NE(error, "");
}

// Eight processes each add their own lines through Update, at the same time: under the lock no
// one's read-change-write is lost to another's.
TEST_F(UserFilesTest, UpdatesFromManyProcessesAtOnceLoseNothing) {
  constexpr int kChildren = 8, kEach = 25;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < kEach; ++i) {
        const std::string line = std::to_string(c) + " " + std::to_string(i) + "\n";
        const bool ok = UserFiles::Update(
            Folder::Data, "scores", 1 << 20,
            [&](Status, const std::string& text) { return std::optional(text + line); }, nullptr);
        if (!ok) _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream in(Slurp(root + "/data/tavik/scores"));
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, kChildren * kEach);
}

// What Read gives for each kind of thing in the file's place; none of them blocks or is read
// past the bound.
TEST_F(UserFilesTest, ReadIsBoundedAndTakesOnlyPlainFiles) {
  const std::string dir = root + "/config/tavik", path = dir + "/settings";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::string text, error;
  std::ofstream(path) << std::string(100, 'a');
  EXPECT_EQ(UserFiles::Read(Folder::Config, "settings", 100, text, &error), Status::Read);
  EXPECT_EQ(text.size(), 100u);
  EXPECT_EQ(UserFiles::Read(Folder::Config, "settings", 99, text, &error), Status::TooLarge);
  EXPECT_EQ(text, "");
  EXPECT_NE(error.find(path), std::string::npos) << error;
  ASSERT_EQ(truncate(path.c_str(), 1L << 40), 0);  // a terabyte, all of it a hole
  EXPECT_EQ(UserFiles::Read(Folder::Config, "settings", 4096, text, &error), Status::TooLarge);
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // nobody will ever write into it
  EXPECT_EQ(UserFiles::Read(Folder::Config, "settings", 4096, text, &error), Status::Unreadable);
  EXPECT_NE(error.find("not a plain file"), std::string::npos) << error;
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
  EXPECT_EQ(UserFiles::Read(Folder::Config, "settings", 4096, text, &error), Status::Unreadable);
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(UserFiles::Read(Folder::Config, "settings", 4096, text, &error), Status::Missing);
  EXPECT_EQ(error, "");
}

// A file that is a link is written at its target, which keeps its mode; the link stays. So
// does a plain file's mode.
TEST_F(UserFilesTest, WritesGoThroughALinkAndKeepTheMode) {
  const std::string dir = root + "/config/tavik", target = root + "/dotfiles/settings";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "' '" + root + "/dotfiles'").c_str()), 0);
  std::ofstream(target) << "old";
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  ASSERT_EQ(symlink(target.c_str(), (dir + "/settings").c_str()), 0);
  std::string error;
  ASSERT_TRUE(UserFiles::Write(Folder::Config, "settings", "new", &error)) << error;
  struct stat st;
  ASSERT_EQ(lstat((dir + "/settings").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Slurp(target), "new");
  // A plain file of its own mode keeps it too.
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", "a", &error)) << error;
  ASSERT_EQ(chmod((root + "/data/tavik/scores").c_str(), 0640), 0);
  ASSERT_TRUE(UserFiles::Write(Folder::Data, "scores", "b", &error)) << error;
  ASSERT_EQ(stat((root + "/data/tavik/scores").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A link to nowhere: refused, said, and left as it was.
  ASSERT_EQ(unlink(target.c_str()), 0);
  EXPECT_FALSE(UserFiles::Write(Folder::Config, "settings", "newer", &error));
  EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
  ASSERT_EQ(lstat((dir + "/settings").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(stat(target.c_str(), &st), 0);
}

}  // namespace
