// The program's folder as a player's disk can leave it: mounted read-only,
// or on a disk that is full. Each case runs in a child process with a mount
// namespace of its own, so the mounts never show anywhere else; where this
// machine does not allow mounting, the case is skipped and says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>

#include "app/app.h"
#include "app/scores.h"
#include "game/world.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

constexpr int cannot_mount = 77;  // child's status: mounting is not allowed here

// The failures a child found, one per line; empty when all went well.
class tfindings {
 public:
  void expect(bool ok, const std::string& what) {
    if (!ok) text_ << what << "\n";
  }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

bool write_text(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// Gives this process mounts of its own. Root (or a process allowed to
// administer mounts) gets a mount namespace directly; another user gets one
// inside a user namespace of its own, where it may mount a tmpfs and bind
// folders, where the system allows such namespaces. An error text when
// neither is possible.
std::string enter_private_mounts() {
  if (unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("a private mount namespace: ") + std::strerror(errno);
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "a user namespace without an identity map";
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("private mounts: ") + std::strerror(errno);
  return "";
}

// Runs body in a child with a private mount namespace in which prepare has
// set up the mounts (it returns an error text when mounting is not possible).
// The child's findings come back through a pipe. Returns the findings, or
// sets skip_reason.
std::string run_in_own_mounts(const std::function<std::string()>& prepare, const std::function<void(tfindings&)>& body,
                              std::string& skip_reason) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(fds[0]);
    std::string out;
    int status = 0;
    if (std::string err = enter_private_mounts(); !err.empty()) {
      out = err;
      status = cannot_mount;
    } else if (std::string err = prepare(); !err.empty()) {
      out = err;
      status = cannot_mount;
    } else {
      tfindings findings;
      try {
        body(findings);
      } catch (const tprocess_end& end) {
        findings.expect(false, "the program ended with status " + std::to_string(end.status));
      } catch (const theadless_limit& limit) {
        findings.expect(false, "a loop did not end: " + limit.what);
      }
      out = findings.text();
      status = out.empty() ? 0 : 1;
    }
    (void)!write(fds[1], out.data(), out.size());
    close(fds[1]);
    _exit(status);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == cannot_mount) {
    skip_reason = out;
    return "";
  }
  if (!WIFEXITED(status)) return "the child crashed (signal " + std::to_string(WTERMSIG(status)) + ")\n" + out;
  return out;
}

// The working folder mounted over itself read-only; the process enters the
// new mount (its old working folder would still be the writable one).
std::string remount_read_only(const fs::path& folder) {
  const std::string f = folder.string();
  if (mount(f.c_str(), f.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, f.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return std::string("a read-only bind mount: ") + std::strerror(errno);
  if (chdir(f.c_str()) != 0) return "entering the read-only folder";
  const int fd = open("probe", O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    close(fd);
    return "the read-only mount still takes new files";
  }
  return "";
}

// A small file system of its own in the folder's subfolder, entered.
std::string mount_small_disk(const fs::path& folder, const char* size) {
  const std::string f = folder.string();
  fs::create_directory(folder);
  if (mount("tmpfs", f.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
    return std::string("a tmpfs: ") + std::strerror(errno);
  if (chdir(f.c_str()) != 0) return "entering the small disk";
  return "";
}

// Fills the disk with a file of whole pages, leaving `pages_left` pages free.
void fill_disk(int pages_left) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::string block(static_cast<size_t>(page), 'x');
  std::vector<int> spare;
  for (int i = 0; i < pages_left; ++i) {
    const int fd = open(("spare" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)!write(fd, block.data(), block.size());
    spare.push_back(fd);
  }
  const int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  while (write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
  }
  close(fd);
  for (int i = 0; i < pages_left; ++i) {
    close(spare[i]);
    unlink(("spare" + std::to_string(i)).c_str());
  }
}

int files_starting(const std::string& prefix) {
  int n = 0;
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
  return n;
}

class faults_files_test : public app_folder_test {
 protected:
  int run_app(tapp& app) {
    try {
      app.run();
    } catch (const tprocess_end& end) {
      return end.status;
    }
    return -1;
  }
  void check(const std::string& findings, const std::string& skip) {
    if (!skip.empty()) GTEST_SKIP() << "mounting is not possible here (" << skip << ")";
    EXPECT_EQ(findings, "");
  }
};

// A first run in a read-only program folder: the question is asked, the
// answer holds for the run though prefs.txt cannot be written, the score
// tables work in memory, the options screen keeps its changes, and the
// program quits normally. Nothing is reported and nothing is written.
TEST_F(faults_files_test, AReadOnlyProgramFolderKeepsSettingsAndScoresInMemory) {
  std::string skip;
  const fs::path here = folder();
  const std::string findings = run_in_own_mounts(
      [&] { return remount_read_only(here); },
      [&](tfindings& f) {
        hp.queue_proceed(1);  // "Play Fullscreen?" Yes
        tapp app;
        int menus = 0;
        std::string options_seen;
        hp.on_frame = [&](theadless_platform& p, int64_t) {
          const std::string title = first_text(p.last_frame());
          if (title == "ZIMBOZAR") {
            ++menus;
            // OPTIONS is the fourth item; Enter; later Esc to quit.
            if (menus <= 3) {
              p.press(tkey::down);
            } else if (menus == 4) {
              p.press(tkey::enter);
            } else if (p.pending_hits(tkey::escape) == 0) {
              p.press(tkey::escape);
            }
          } else if (title == "OPTIONS") {
            // Down to MUSIC VOLUME, Left twice, Esc.
            options_seen += "o";
            if (options_seen.size() == 1) p.press(tkey::down);
            if (options_seen.size() == 2) p.press(tkey::down);
            if (options_seen.size() == 3 || options_seen.size() == 4) p.press(tkey::left);
            if (options_seen.size() == 5) p.press(tkey::escape);
          }
        };
        const int status = run_app(app);
        f.expect(status == 0, "the program ended with status " + std::to_string(status));
        f.expect(app.fullscreen == 1, "the first-run answer holds for the run");
        f.expect(app.music_volume == 4, "the options screen changed the music volume to 4 in memory");
        f.expect(!fs::exists("prefs.txt") && !fs::exists("scores.txt"), "nothing was written");
        f.expect(files_starting(".prefs.txt") == 0 && files_starting(".scores.txt") == 0, "no temporary file");
        f.expect(hp.dialogs().size() == 2, "only the first-run and the quit questions were asked");
        f.expect(!hp.displays_opened().empty() && hp.displays_opened()[0].fullscreen, "the display opened full screen");

        // Scores: a result enters the table in memory and shows on the table screen.
        insert_score("RO", 77, app.score_tables[easy_table]);
        app.save_scores();
        f.expect(app.score_tables[easy_table][0]->name == "RO", "the result is first in memory");
        f.expect(!fs::exists("scores.txt"), "scores.txt still not written");
        int frames = 0;
        bool shown = false;
        hp.on_frame = [&](theadless_platform& p, int64_t) {
          shown = shown || p.last_frame().has_text(": RO");
          if (++frames == 80) p.press(tkey::escape);
        };
        app.show_scores(easy_table);
        f.expect(shown, "the table screen shows the result kept in memory");
        hp.on_frame = nullptr;
      },
      skip);
  check(findings, skip);
}

// The files of an earlier run in a folder that has since become read-only:
// they are read, every save fails silently and leaves them as they were.
TEST_F(faults_files_test, AReadOnlyProgramFolderLeavesTheOldFilesAsTheyWere) {
  write_file("prefs.txt", "2\r\n0\r\n3\r\n7\r\n");
  std::string scores;
  for (int i = 0; i < 30; ++i) scores += "OLD" + std::to_string(i) + "\r\n" + std::to_string(900 - i) + "\r\n";
  write_file("scores.txt", scores);
  std::string skip;
  const fs::path here = folder();
  const std::string findings = run_in_own_mounts(
      [&] { return remount_read_only(here); },
      [&](tfindings& f) {
        tapp app;
        for (auto& t : app.score_tables) fill_default_scores(t);
        app.default_settings();
        app.load_settings();
        app.load_scores();
        f.expect(app.resolution == 2 && app.music_volume == 3 && app.sound_volume == 7, "prefs.txt was read");
        f.expect(app.score_tables[hard_table][9]->name == "OLD29", "scores.txt was read");
        app.music_volume = 9;
        app.save_settings();
        insert_score("NEW", 5000, app.score_tables[hard_table]);
        app.save_scores();
        f.expect(read_file("prefs.txt") == "2\r\n0\r\n3\r\n7\r\n", "prefs.txt is unchanged");
        f.expect(read_file("scores.txt") == scores, "scores.txt is unchanged");
        f.expect(app.score_tables[hard_table][0]->name == "NEW", "the new result is first in memory");
        f.expect(hp.dialogs().empty(), "nothing was reported");
      },
      skip);
  check(findings, skip);
}

// Saving on a full disk: whether not a byte or only part of the new file
// fits, the old scores.txt stays complete (and prefs.txt old or new, whole), no temporary file is
// left, the tables keep the new result in memory, and the next save after
// space is freed writes it.
TEST_F(faults_files_test, AFullDiskWhileSavingKeepsTheOldFilesComplete) {
  for (int pages_left : {0, 1}) {
    SCOPED_TRACE("pages left " + std::to_string(pages_left));
    std::string skip;
    const fs::path disk = folder() / "disk";
    const std::string findings = run_in_own_mounts(
        [&] { return mount_small_disk(disk, "64k"); },
        [&](tfindings& f) {
          tapp app;
          for (auto& t : app.score_tables) fill_default_scores(t);
          // Long names, so the file takes more than one page of the disk.
          for (auto& t : app.score_tables)
            for (auto& e : t) e->name = std::string(200, 'A');
          app.save_scores();
          app.save_settings();
          const std::string scores_before = read_file("scores.txt");
          const std::string prefs_before = read_file("prefs.txt");
          f.expect(scores_before.size() > 6000, "the old scores.txt was written");

          fill_disk(pages_left);
          insert_score("FULL", 4242, app.score_tables[medium_table]);
          app.save_scores();
          app.sound_volume = 1;
          app.save_settings();
          f.expect(read_file("scores.txt") == scores_before, "the old scores.txt is complete");
          // The settings are small: with a page left they may fit, whole.
          const std::string prefs_after = read_file("prefs.txt");
          f.expect(prefs_after == prefs_before || (pages_left > 0 && prefs_after == "3\r\n0\r\n6\r\n1\r\n"),
                   "prefs.txt is the old file or the new one, complete");
          f.expect(files_starting(".scores.txt") == 0 && files_starting(".prefs.txt") == 0,
                   "no temporary file is left");
          f.expect(app.score_tables[medium_table][0]->name == "FULL", "the new result is first in memory");
          f.expect(hp.dialogs().empty(), "nothing was reported");

          unlink("filler");
          app.save_scores();
          f.expect(crlf_lines(read_file("scores.txt")).at(20) == "FULL", "the next save writes the new result");
        },
        skip);
    check(findings, skip);
    if (!skip.empty()) return;
  }
}

// Plays a recorded game (as with T held) of EASY for a number of frames and
// leaves it with Esc; false when the game did not run that long.
bool play_recorded_game(theadless_platform& hp, tapp& app, int frames) {
  auto world = std::make_unique<tworld>();
  app.setup_world(*world, difficulty_easy);
  int shown = 0;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    if (++shown == frames) p.hold(tkey::escape, true);
  };
  world->play(true);
  world.reset();
  hp.on_frame = nullptr;
  hp.hold(tkey::escape, false);
  return shown > frames;
}

std::string movie_parts_left() {
  std::string names;
  for (const auto& e : fs::directory_iterator("media"))
    if (e.path().filename().string().find("moviefile.zbm.") != std::string::npos) names += e.path().filename().string();
  return names;
}

// Recording the tutorial movie in a read-only program folder: the game
// plays, and the movie the game came with stays.
TEST_F(faults_files_test, AGameRecordedInAReadOnlyFolderKeepsTheOldMovie) {
  fs::remove("media/moviefile.zbm");
  write_file("media/moviefile.zbm", std::string(56, '\0'));
  std::string skip;
  const fs::path here = folder();
  const std::string findings = run_in_own_mounts(
      [&] { return remount_read_only(here); },
      [&](tfindings& f) {
        tapp app;
        app.open_display(0, 3, false);
        f.expect(play_recorded_game(hp, app, 120), "the recorded game ran until Esc");
        f.expect(read_file("media/moviefile.zbm") == std::string(56, '\0'), "the old movie is unchanged");
        f.expect(movie_parts_left().empty(), "no part of a recording is left");
      },
      skip);
  check(findings, skip);
}

// An installed game: the media folder is read-only and the player's folder
// is elsewhere. A recording goes to the player's folder, TUTORIAL plays it,
// and the movie the game came with stays.
TEST_F(faults_files_test, AGameRecordedWithReadOnlyMediaGoesToThePlayersFolder) {
  fs::remove("media/moviefile.zbm");
  write_file("media/moviefile.zbm", std::string(56, '\0'));
  fs::create_directory("player");
  std::string skip;
  const fs::path here = folder();
  const fs::path player = here / "player";
  const std::string findings = run_in_own_mounts(
      [&] {
        std::string err = remount_read_only(here);
        if (err.empty() && mount("tmpfs", player.c_str(), "tmpfs", 0, "size=1m") != 0)
          err = std::string("a tmpfs: ") + std::strerror(errno);
        return err;
      },
      [&](tfindings& f) {
        hp.folders().user = player;
        tapp app;
        app.open_display(0, 3, false);
        f.expect(play_recorded_game(hp, app, 120), "the recorded game ran until Esc");
        f.expect(read_file("media/moviefile.zbm") == std::string(56, '\0'), "the shipped movie is unchanged");
        f.expect(movie_parts_left().empty(), "no part of a recording is left in media/");
        std::error_code ec;
        f.expect(fs::file_size(player / "moviefile.zbm", ec) > 56 * 120, "the recording is in the player's folder");
        f.expect(!fs::exists(player / "moviefile.zbm.part"), "no part of the recording is left with the player");
        f.expect(tutorial_movie_path() == (player / "moviefile.zbm").string(), "TUTORIAL plays the player's recording");
      },
      skip);
  check(findings, skip);
}

// Recording the tutorial movie onto a disk that fills up during the game:
// the game plays on, and the old movie stays whole.
TEST_F(faults_files_test, ADiskThatFillsWhileRecordingKeepsTheOldMovie) {
  const std::string man = read_file("media/man.txt");
  ASSERT_FALSE(man.empty());
  std::string skip;
  const fs::path disk = folder() / "disk";
  const std::string findings =
      run_in_own_mounts([&] { return mount_small_disk(disk, "128k"); },
                        [&](tfindings& f) {
                          fs::create_directory("media");
                          write_file("media/man.txt", man);
                          const std::string old_movie(56 * 3, '\0');
                          write_file("media/moviefile.zbm", old_movie);
                          tapp app;
                          app.open_display(0, 3, false);  // no pictures here: the game draws without them
                          fill_disk(4);
                          f.expect(play_recorded_game(hp, app, 400), "the recorded game ran until Esc");
                          f.expect(read_file("media/moviefile.zbm") == old_movie, "the old movie is whole");
                          f.expect(movie_parts_left().empty(), "no part of a recording is left");
                          f.expect(hp.dialogs().empty(), "nothing was reported");
                        },
                        skip);
  check(findings, skip);
}

}  // namespace
