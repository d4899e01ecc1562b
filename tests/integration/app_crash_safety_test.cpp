// scores.txt and prefs.txt are replaced whole or not at all: a process
// killed while saving, a full disk or a folder that takes no new file leaves
// the old file complete, and the game goes on with its tables in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "app/app.h"
#include "app/scores.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Every entry of every table named G<k> with score k: one complete version.
void fill_generation(tapp& app, int k) {
  for (auto& table : app.score_tables)
    for (auto& e : table) {
      e->name = "G" + std::to_string(k);
      e->score = k;
    }
}

std::string generation_file(int k) {
  std::string s;
  for (int i = 0; i < 30; ++i) s += "G" + std::to_string(k) + "\r\n" + std::to_string(k) + "\r\n";
  return s;
}

// The generation whose complete file this is, or -1.
int generation_of(const std::string& bytes) {
  const auto lines = crlf_lines(bytes);
  if (lines.size() != 60 || lines[0].size() < 2 || lines[0][0] != 'G') return -1;
  const int k = std::atoi(lines[0].c_str() + 1);
  return bytes == generation_file(k) ? k : -1;
}

int temp_files_left() {
  int n = 0;
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().rfind(".scores.txt.new", 0) == 0) ++n;
  return n;
}

class crash_safety_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    for (auto& t : app.score_tables) fill_default_scores(t);
  }
  tapp app;
};

TEST_F(crash_safety_test, AProcessKilledWhileSavingLeavesTheOldOrTheNewFile) {
  fill_generation(app, 0);
  app.save_scores();
  ASSERT_EQ(generation_of(read_file("scores.txt")), 0);

  std::mt19937 rng(20240613);
  std::uniform_int_distribution<int> delay_us(0, 30000);
  constexpr int kills = 300;
  int last = 0, changed = 0;
  for (int round = 0; round < kills; ++round) {
    const int first_generation = last + 1;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Save newer and newer generations until killed.
      tapp writer;
      for (auto& t : writer.score_tables) fill_default_scores(t);
      for (int k = first_generation;; ++k) {
        fill_generation(writer, k);
        writer.save_scores();
      }
    }
    usleep(static_cast<useconds_t>(delay_us(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const int k = generation_of(read_file("scores.txt"));
    ASSERT_GE(k, last) << "round " << round << ": the file is neither the old nor a new complete one";
    if (k > last) ++changed;
    last = k;
  }
  // The kills landed both before and after replacements.
  EXPECT_GT(changed, 0);
  EXPECT_LT(changed, kills);
  std::printf("[          ] %d kills, %d replaced the file, %d temporary files left by killed savers\n", kills, changed,
              temp_files_left());
}

// In a child process with a file size limit, as on a full disk: writes past
// the limit fail (SIGXFSZ ignored), so the replacement fails.
TEST_F(crash_safety_test, AFullDiskKeepsTheOldFileAndTheTablesInMemory) {
  fill_generation(app, 7);
  app.save_scores();
  const std::string before = read_file("scores.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};  // bytes: far less than a table
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    insert_score("NEW", 500, app.score_tables[hard_table]);
    app.save_scores();  // must not crash or report
    const bool kept = read_file("scores.txt") == before;
    const bool in_memory =
        app.score_tables[hard_table][0]->name == "NEW" && app.score_tables[hard_table][0]->score == 500;
    const bool no_dialog = hp.dialogs().empty();
    _exit(kept && in_memory && no_dialog && temp_files_left() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file("scores.txt"), before);
}

// A folder that takes no new file. chmod stops every user but root, so root
// uses the immutable attribute instead, where the file system has it.
class tlocked_folder {
 public:
  explicit tlocked_folder(const fs::path& path) : path_(path) {
    if (geteuid() != 0) {
      fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
      how_ = "read-only folder";
    } else {
      fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0) how_ = "immutable folder";
      }
    }
    // Whatever was tried, it only counts when a new file really cannot be made.
    const fs::path probe = path_ / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      how_.clear();
    }
  }
  ~tlocked_folder() {
    if (fd_ >= 0) {
      int flags = 0;
      if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd_, FS_IOC_SETFLAGS, &flags);
      }
      ::close(fd_);
    }
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, ec);
  }
  // Empty when the folder could not be locked here.
  const std::string& how() const { return how_; }

 private:
  fs::path path_;
  int fd_ = -1;
  std::string how_;
};

TEST_F(crash_safety_test, AFolderThatTakesNoNewFileKeepsTheOldFilesSilently) {
  fill_generation(app, 3);
  app.save_scores();
  app.save_settings();
  const std::string scores_before = read_file("scores.txt");
  const std::string prefs_before = read_file("prefs.txt");
  {
    tlocked_folder lock(folder());
    if (lock.how().empty()) GTEST_SKIP() << "no way to lock a folder against this user here";
    insert_score("NEW", 900, app.score_tables[easy_table]);
    app.save_scores();
    app.music_volume = 1;
    app.save_settings();
    EXPECT_EQ(read_file("scores.txt"), scores_before) << lock.how();
    EXPECT_EQ(read_file("prefs.txt"), prefs_before) << lock.how();
    EXPECT_EQ(app.score_tables[easy_table][0]->name, "NEW");
    EXPECT_TRUE(hp.dialogs().empty());
  }
  EXPECT_EQ(temp_files_left(), 0);
  // Once the folder takes files again, the tables kept in memory are saved.
  app.save_scores();
  EXPECT_EQ(crlf_lines(read_file("scores.txt"))[0], "NEW");
}

TEST_F(crash_safety_test, AWorkingFolderThatIsGoneLeavesTheTablesWorking) {
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(folder() / "gone");
  // Loading finds no file, tries to create it, fails, and keeps the defaults.
  tapp other;
  for (auto& t : other.score_tables) fill_default_scores(t);
  other.load_scores();
  insert_score("ZOE", 120, other.score_tables[easy_table]);
  other.save_scores();
  EXPECT_EQ(other.score_tables[easy_table][0]->name, "ZOE");
  EXPECT_EQ(other.score_tables[easy_table][1]->name, "NOBODY");
  EXPECT_EQ(other.score_tables[easy_table].size(), 10u);
  EXPECT_TRUE(hp.dialogs().empty());
  fs::current_path(folder());
  EXPECT_FALSE(fs::exists("gone"));
}

}  // namespace
