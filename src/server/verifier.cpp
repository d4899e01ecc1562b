#include "server/verifier.h"

#include <chrono>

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

std::optional<std::future<treplay_outcome>> tverifier::submit(std::shared_ptr<const treplay> replay) {
  std::future<treplay_outcome> f;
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
    treplay_outcome outcome = replay_outcome(*job.replay, data_);
    if (played_) played_(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    {
      std::lock_guard lock(mutex_);
      --playing_;
    }
    job.outcome.set_value(std::move(outcome));
  }
}
