#include "server/verifier.h"

#include <chrono>

#include "game/world_hash.h"
#include "platform/headless/headless_platform.h"

namespace {
// Presents beyond the play frames: the settle steps and the game over.
constexpr int64_t replay_frame_margin = 1000;
}  // namespace

treplay_outcome replay_outcome(const treplay& replay, const std::filesystem::path& data) {
  theadless_platform hp;
  hp.folders().data = data;
  // However the input runs, a replay plays no more than its recorded frames
  // (and the few the game over takes).
  hp.set_frame_limit(static_cast<int64_t>(replay.frames) + replay_frame_margin);
  install_platform(&hp);
  treplay_outcome out;
  try {
    // The display replay-check opens; the replay sets its own screen size.
    hp.open_display(replay.screen_width, replay.screen_height, false);
    treplay_world world(replay, treplay_view::checked);
    out = world.run();
  } catch (...) {
    // A replay that ends the process or passes the headless limits does not
    // replay; the worker lives on.
    out = treplay_outcome{};
  }
  install_platform(nullptr);
  return out;
}

namespace {
// The first of the checkpoints where the level's waiting game (the replay's
// seed, difficulty and screen, no key and no click for as many frames) is in
// another state; -1 when it agrees at all of them. It plays only as far as
// they agree: a player's own play shows within seconds.
int waiting_game_leaves_at(const treplay& replay, const std::vector<uint64_t>& checkpoints,
                           const std::filesystem::path& data) {
  if (checkpoints.empty()) return -1;
  treplay waiting = replay;
  waiting.runs = {treplay_run{replay.frames, treplay_input{}}};
  theadless_platform hp;
  hp.folders().data = data;
  hp.set_frame_limit(static_cast<int64_t>(replay.frames) + replay_frame_margin);
  install_platform(&hp);
  size_t agreed = 0;
  try {
    hp.open_display(replay.screen_width, replay.screen_height, false);
    treplay_world world(waiting, treplay_view::checked);
    if (world.start()) {
      while (agreed < checkpoints.size() && world.has_next_frame()) {
        world.play_next_frame();
        if (world.frame <= 0 || world.frame % static_cast<int>(replay_checkpoint_frames) != 0) continue;
        if (hash_world(world) != checkpoints[agreed]) break;
        ++agreed;
      }
    }
  } catch (...) {
    // The waiting game ended the process's way: it agrees no further.
  }
  install_platform(nullptr);
  return agreed < checkpoints.size() ? static_cast<int>(agreed) : -1;
}
}  // namespace

tverdict verdict_of(const treplay& replay, const std::filesystem::path& data) {
  tverdict v;
  v.outcome = replay_outcome(replay, data);
  if (v.outcome.match) v.own_from = waiting_game_leaves_at(replay, v.outcome.checkpoints, data);
  return v;
}

tverifier::tverifier(int workers, size_t queue_limit, std::filesystem::path data,
                     std::function<void(double seconds)> played)
    : data_(std::move(data)), queue_limit_(queue_limit), played_(std::move(played)) {
  for (int k = 0; k < workers; ++k) threads_.emplace_back([this] { work(); });
}

tverifier::~tverifier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool tverifier::full() {
  std::lock_guard lock(mutex_);
  return queue_.size() >= queue_limit_;
}

size_t tverifier::waiting() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

size_t tverifier::playing() {
  std::lock_guard lock(mutex_);
  return playing_;
}

std::optional<std::future<tverdict>> tverifier::submit(std::shared_ptr<const treplay> replay) {
  std::future<tverdict> f;
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= queue_limit_ || stopping_) return std::nullopt;
    queue_.push_back(tjob{std::move(replay), {}});
    f = queue_.back().outcome.get_future();
  }
  wake_.notify_one();
  return f;
}

void tverifier::work() {
  for (;;) {
    tjob job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      ++playing_;
    }
    const auto start = std::chrono::steady_clock::now();
    tverdict outcome = verdict_of(*job.replay, data_);
    if (played_) played_(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    {
      std::lock_guard lock(mutex_);
      --playing_;
    }
    job.outcome.set_value(std::move(outcome));
  }
}
