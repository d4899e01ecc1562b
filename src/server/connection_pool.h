#pragma once
// A store's database connections: at most a fixed number, each lent to one
// thread at a time. A thread that finds all of them lent waits for one; a
// connection found broken is dropped and a new one made the next time.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <class T>
class tconnection_pool {
 public:
  // make opens a connection (and throws when it cannot).
  tconnection_pool(int size, std::function<std::unique_ptr<T>()> make) : size_(size < 1 ? 1 : size), make_(make) {}

  // A borrowed connection, given back when it goes (or dropped, if broken).
  class tlease {
   public:
    tlease(tconnection_pool& pool, std::unique_ptr<T> c) : pool_(pool), c_(std::move(c)) {}
    ~tlease() { pool_.give_back(std::move(c_), broken_); }
    tlease(const tlease&) = delete;
    tlease& operator=(const tlease&) = delete;
    T& operator*() { return *c_; }
    T* operator->() { return c_.get(); }
    void mark_broken() { broken_ = true; }

   private:
    tconnection_pool& pool_;
    std::unique_ptr<T> c_;
    bool broken_ = false;
  };

  tlease borrow() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return tlease(*this, std::move(c));
    }
    ++made_;  // counted before it is made, so no more than size are ever open
    lock.unlock();
    try {
      return tlease(*this, make_());
    } catch (...) {
      lock.lock();
      --made_;
      freed_.notify_one();
      throw;
    }
  }

  int size() const { return size_; }

 private:
  void give_back(std::unique_ptr<T> c, bool broken) {
    std::lock_guard lock(mutex_);
    if (broken || !c)
      --made_;
    else
      idle_.push_back(std::move(c));
    freed_.notify_one();
  }

  const int size_;
  std::function<std::unique_ptr<T>()> make_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<T>> idle_;
  int made_ = 0;
};
