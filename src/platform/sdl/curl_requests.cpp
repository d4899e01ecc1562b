/*
 * Runs HTTP requests on one worker thread, so callers never wait for the network. Starting a
 * request reserves an empty answer slot under its ticket and queues a job; the worker drives the
 * queued jobs through a libcurl multi handle and fills the slot, and taking the answer empties it.
 * The mutex guards the queue, the slots and the stop flag, while a job's own data belongs to the
 * worker once it is picked up.
 */
#include "platform/sdl/curl_requests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
// The longest the worker sleeps between looks at new requests when libcurl
// cannot wake it, ms.
constexpr int worker_poll_ms = 200;
// A connection must be made within this part of the request's time-out.
constexpr int connect_share = 2;

// The prefix must be given in lower case, since only the text is lowered.
bool starts_with_nocase(const char* text, size_t size, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  if (size < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

// One request with its libcurl handle. The handle keeps raw pointers to this object, its body and
// its header list, so a job must stay alive and in place until its transfer has ended.
struct tcurl_requests::tjob {
  net_ticket ticket = no_net_ticket;
  tnet_request request;
  tnet_answer answer;
  bool too_big = false;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;

  ~tjob() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  static size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<tjob*>(user);
    const size_t n = size * count;
    // An answer of exactly answer_limit bytes still passes.
    if (job->answer.body.size() + n > job->request.answer_limit) {
      job->too_big = true;
      return 0;  // libcurl stops the transfer
    }
    job->answer.body.append(data, n);
    return n;
  }

  static size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<tjob*>(user);
    const size_t n = size * count;
    constexpr char name[] = "retry-after:";
    if (starts_with_nocase(data, n, name)) {
      // Header data has no terminating zero, so it is copied before strtol. "Retry-After: 120"
      // gives 120; a value in date form has no leading number and is ignored, as is anything above
      // one day.
      const std::string value(data + sizeof name - 1, n - (sizeof name - 1));
      char* end = nullptr;
      const long s = std::strtol(value.c_str(), &end, 10);
      if (end != value.c_str() && s >= 0 && s <= 86400) job->answer.retry_after_s = static_cast<int>(s);
    }
    return n;
  }

  bool set_up() {
    easy = curl_easy_init();
    if (!easy) return false;
    const tnet_request& r = request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl takes 0 as no time-out of ours, so at least 1 ms is passed. A timeout_ms of 5000
    // leaves 2500 for connecting.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, r.timeout_ms)));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, r.timeout_ms / connect_share)));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "zimbozar");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &tjob::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &tjob::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (r.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      // libcurl does not copy the body; it reads it from the job's request during the transfer.
      // The explicit size lets it hold zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    } else if (r.method != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      if (!r.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
      }
    }
    // No wait for "100 Continue" before a body is sent.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : r.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return true;
  }

  // too_big is tested first because stopping in on_body reaches here as an ordinary write error.
  // An HTTP error status such as 404 still counts as answered.
  void finish(CURLcode code) {
    if (too_big) {
      answer = tnet_answer{};
      answer.outcome = tnet_outcome::too_big;
      answer.error = "the answer is longer than " + std::to_string(request.answer_limit) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      answer.outcome = tnet_outcome::timed_out;
      answer.body.clear();
      answer.error = curl_easy_strerror(code);
    } else if (code != CURLE_OK) {
      answer.outcome = tnet_outcome::unreachable;
      answer.body.clear();
      answer.error = curl_easy_strerror(code);
    } else {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      answer.outcome = tnet_outcome::answered;
      answer.status = static_cast<int>(status);
    }
  }
};

// The worker must be joined before the multi handle it uses is freed. Transfers still running are
// abandoned.
tcurl_requests::~tcurl_requests() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

net_ticket tcurl_requests::start(const tnet_request& request) {
  auto job = std::make_shared<tjob>();
  job->request = request;
  {
    std::lock_guard lock(mutex_);
    // The first request starts libcurl and the worker; a failure there yields no ticket.
    if (!worker_.joinable()) {
      if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return no_net_ticket;
      multi_ = curl_multi_init();
      if (!multi_) return no_net_ticket;
      worker_ = std::thread([this] { work(); });
    }
    job->ticket = next_ticket_++;
    // The slot exists before the worker can see the job, because a missing slot means the request
    // was dropped.
    answers_.emplace(job->ticket, std::nullopt);
    incoming_.push_back(job);
  }
  wake();
  return job->ticket;
}

// Gives nothing both for a pending request and for an unknown ticket. A finished answer is handed
// out once.
std::optional<tnet_answer> tcurl_requests::take(net_ticket ticket) {
  std::lock_guard lock(mutex_);
  const auto it = answers_.find(ticket);
  if (it == answers_.end() || !it->second) return std::nullopt;
  std::optional<tnet_answer> answer = std::move(it->second);
  answers_.erase(it);
  return answer;
}

// The transfer itself runs on; only its answer is discarded.
void tcurl_requests::drop(net_ticket ticket) {
  std::lock_guard lock(mutex_);
  answers_.erase(ticket);
}

void tcurl_requests::wake() {
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void tcurl_requests::work() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::shared_ptr<tjob>> running;
  for (;;) {
    std::vector<std::shared_ptr<tjob>> arrived;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      // Taking the whole queue at once frees the lock before the slower set-up, so callers are not
      // held up.
      arrived.swap(incoming_);
    }
    for (auto& job : arrived) {
      if (job->set_up() && curl_multi_add_handle(multi, job->easy) == CURLM_OK) {
        running.emplace(job->easy, job);
      } else {
        job->answer.error = "the request could not be made";
        std::lock_guard lock(mutex_);
        if (const auto it = answers_.find(job->ticket); it != answers_.end()) it->second = job->answer;
      }
    }
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      const auto it = running.find(msg->easy_handle);
      if (it == running.end()) continue;
      // This copy keeps the job alive past the erase below, so its handle is cleaned up only after
      // leaving the multi handle.
      const std::shared_ptr<tjob> job = it->second;
      // The result is read before the handle is removed, since removal invalidates msg.
      job->finish(msg->data.result);
      curl_multi_remove_handle(multi, job->easy);
      running.erase(it);
      std::lock_guard lock(mutex_);
      // A dropped request's answer has nowhere to go.
      if (const auto a = answers_.find(job->ticket); a != answers_.end()) a->second = std::move(job->answer);
    }
    // Returns early on network activity or a wake-up. A wake-up sent just before this call still
    // counts, so a request queued meanwhile does not wait out the interval.
    curl_multi_poll(multi, nullptr, 0, worker_poll_ms, nullptr);
  }
  // Handles must leave the multi handle before the jobs in running are destroyed and clean them
  // up.
  for (auto& [easy, job] : running) curl_multi_remove_handle(multi, easy);
}
