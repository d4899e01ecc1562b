#pragma once
// The real backend's network: libcurl on a worker thread of its own. The
// game thread only puts requests in and takes answers out under a lock, so
// a slow or absent server never holds up a frame. The thread starts with the
// first request: a game that sends nothing opens no connection at all.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/net_request.h"

class tcurl_requests {
 public:
  tcurl_requests() = default;
  ~tcurl_requests();  // abandons the requests under way and joins the thread
  tcurl_requests(const tcurl_requests&) = delete;
  tcurl_requests& operator=(const tcurl_requests&) = delete;

  net_ticket start(const tnet_request& request);
  std::optional<tnet_answer> take(net_ticket ticket);
  void drop(net_ticket ticket);

 private:
  struct tjob;
  void work();
  void wake();

  std::mutex mutex_;
  std::vector<std::shared_ptr<tjob>> incoming_;               // started, not yet handed to libcurl
  std::map<net_ticket, std::optional<tnet_answer>> answers_;  // nothing while under way
  net_ticket next_ticket_ = 1;
  bool stopping_ = false;
  void* multi_ = nullptr;  // the CURLM handle, the worker's alone after start
  std::thread worker_;
};
