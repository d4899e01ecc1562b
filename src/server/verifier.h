#pragma once
// Replaying runs before the board believes them: the game's own replay world
// (treplay_world, checked view) on a headless platform, exactly as
// replay-check plays a file, on a fixed pool of worker threads with a bounded
// queue in front of it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "game/replay_file.h"
#include "game/replay_world.h"

// A run as the board replayed it: how it ended, its checkpoints, and the
// first checkpoint where it is no longer its level's waiting game (-1 when
// it never leaves it; server/run_fingerprint.h).
struct tverdict {
  treplay_outcome outcome;
  int own_from = -1;
};

// Plays the replay on the calling thread (a headless platform is installed
// for the thread while it plays; data names the folder that holds media/).
treplay_outcome replay_outcome(const treplay& replay, const std::filesystem::path& data);
// The replay, then its level's waiting game as far as the two agree.
tverdict verdict_of(const treplay& replay, const std::filesystem::path& data);

class tverifier {
 public:
  // workers threads, at most queue_limit replays waiting (not counting those
  // being played); played, when given, hears the seconds each replay took.
  tverifier(int workers, size_t queue_limit, std::filesystem::path data,
            std::function<void(double seconds)> played = nullptr);
  ~tverifier();
  tverifier(const tverifier&) = delete;
  tverifier& operator=(const tverifier&) = delete;

  // The outcome to come, or nothing when the queue is full.
  std::optional<std::future<tverdict>> submit(std::shared_ptr<const treplay> replay);
  bool full();
  // Replays waiting for a worker, and those being played.
  size_t waiting();
  size_t playing();
  int workers() const { return static_cast<int>(threads_.size()); }

 private:
  struct tjob {
    std::shared_ptr<const treplay> replay;
    std::promise<tverdict> outcome;
  };
  void work();

  std::filesystem::path data_;
  size_t queue_limit_;
  std::function<void(double)> played_;
  size_t playing_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<tjob> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
