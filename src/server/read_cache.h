#pragma once
// The answers of table reads, each kept with the version of the table(s) it
// was read at: an answer is given again only while the store still holds
// that version, so a run kept through another server shows at once and
// nothing kept here can make an answer differ from a fresh read. Reading a
// version is one look-up by primary key, far cheaper than the table.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class tread_cache {
 public:
  // The answer kept for what at version, if it is still that version's.
  std::optional<std::string> find(const std::string& what, int64_t version) {
    std::lock_guard lock(mutex_);
    const auto it = answers_.find(what);
    if (it == answers_.end() || it->second.version != version) return std::nullopt;
    return it->second.body;
  }
  // Keeps body as what's answer at version (read after the version was).
  void keep(const std::string& what, int64_t version, const std::string& body) {
    std::lock_guard lock(mutex_);
    if (answers_.size() >= limit && !answers_.count(what)) answers_.clear();
    answers_[what] = {version, body};
  }

  // Answers kept at most (the daily table's days could be many).
  static constexpr size_t limit = 512;

 private:
  struct tkept {
    int64_t version = 0;
    std::string body;
  };
  std::mutex mutex_;
  std::map<std::string, tkept> answers_;
};
