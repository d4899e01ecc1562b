#include "server/board_listener.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/access_log.h"
#include "server/board_api.h"
#include "server/http_types.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using steady = std::chrono::steady_clock;

namespace {

// Room in a connection's buffer past the headers (the start of a body).
constexpr size_t read_slack = 8 * 1024;
// After refusing a request whose body was not read, the listener reads and
// drops this much of what follows (at most for discard_wait) before closing,
// so the refusal reaches the client instead of a reset.
constexpr size_t discard_limit = 256 * 1024;
constexpr auto discard_wait = std::chrono::milliseconds(1000);
constexpr auto drain_poll = std::chrono::milliseconds(20);
constexpr auto accept_pause = std::chrono::milliseconds(50);

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded (and + as a space in a query); a broken escape stays as it is.
std::string url_decoded(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '%' && k + 2 < text.size() && hex_value(text[k + 1]) >= 0 && hex_value(text[k + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[k + 1]) * 16 + hex_value(text[k + 2]));
      k += 2;
    } else if (plus_is_space && text[k] == '+') {
      out += ' ';
    } else {
      out += text[k];
    }
  }
  return out;
}

void split_target(std::string_view target, trequest& req) {
  const size_t q = target.find('?');
  req.path = url_decoded(target.substr(0, q), false);
  if (q == std::string_view::npos) return;
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const size_t eq = pair.find('=');
    if (!pair.empty())
      req.query.emplace(url_decoded(pair.substr(0, eq), true),
                        eq == std::string_view::npos ? std::string() : url_decoded(pair.substr(eq + 1), true));
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
}

bool is_write(http::verb v) {
  return v == http::verb::post || v == http::verb::put || v == http::verb::patch || v == http::verb::delete_;
}

// A body's length must be known before it is read: writes that may carry
// one say it in Content-Length.
bool needs_length(http::verb v) { return v == http::verb::post || v == http::verb::put || v == http::verb::patch; }

tresponse refusal(int status, const char* reason) {
  tresponse r;
  r.status = status;
  r.body = std::string("{\"error\":\"") + reason + "\"}";
  return r;
}

}  // namespace

struct tboard_listener::tstate {
  tstate(tboard& b, const tlistener_limits& l, const tlistener_threads& t, std::atomic<bool>& d)
      : board(b),
        limits(l),
        io_threads(std::max(1, t.io)),
        acceptor(io),
        reads(std::max(1, t.reads)),
        writes(std::max(1, t.writes)),
        draining(d) {}

  tboard& board;
  tlistener_limits limits;
  int io_threads;
  // Before io: the sessions it still holds when it goes release their place here.
  mutable std::mutex mutex;
  std::map<std::string, int> per_address;
  size_t open = 0;
  // Requests whose headers were read and that are not answered yet.
  std::atomic<int> answering{0};
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::thread_pool reads;
  asio::thread_pool writes;
  std::atomic<bool>& draining;
  asio::steady_timer watch_timer{io};
  asio::steady_timer accept_timer{io};
  std::optional<steady::time_point> drain_started;

  bool admit(const std::string& address) {
    const auto& uncapped = limits.uncapped_addresses;
    const bool capped = std::find(uncapped.begin(), uncapped.end(), address) == uncapped.end();
    std::lock_guard lock(mutex);
    int& n = per_address[address];
    if ((capped && n >= limits.connections_per_address) || open >= static_cast<size_t>(limits.connections)) {
      if (n == 0) per_address.erase(address);
      return false;
    }
    ++n;
    ++open;
    return true;
  }
  void release(const std::string& address) {
    std::lock_guard lock(mutex);
    const auto it = per_address.find(address);
    if (it != per_address.end() && --it->second <= 0) per_address.erase(it);
    --open;
  }

  void accept();
  void watch();
};

namespace {

class tsession : public std::enable_shared_from_this<tsession> {
 public:
  tsession(tcp::socket socket, tboard_listener::tstate& st, std::string address)
      : stream_(std::move(socket)),
        st_(st),
        address_(std::move(address)),
        buffer_(st.limits.header_bytes + read_slack) {}
  ~tsession() {
    finish_answer();
    st_.release(address_);
  }

  void start() { read_header(); }

 private:
  void read_header() {
    parser_.emplace();
    parser_->header_limit(st_.limits.header_bytes);
    // The body's limit is set once the headers are read (a Content-Length
    // past it is refused there, with the request's name in the log).
    // (Not boost::none: Beast 1.74 compares a Content-Length with it as
    // larger than nothing, and refuses every body.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    read_started_ = steady::now();
    // What the log and the counts say of a request too broken to name its own.
    method_ = "-";
    path_ = "-";
    stream_.expires_after(st_.limits.header_deadline);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&tsession::on_header, shared_from_this()));
  }

  void on_header(beast::error_code ec, size_t) {
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset) return;
    if (ec == beast::error::timeout) {
      // An idle keep-alive connection ends quietly; a request begun and not
      // finished in time is a slow client's.
      if (buffer_.size() > 0 || parser_->got_some()) cut_at_deadline();
      return;
    }
    begin_answer();
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return refuse(431, "the headers are too large", "header_size");
    if (ec == http::error::body_limit) return refuse(413, "the body is too large", "body_size");
    if (ec) return refuse(400, "not a request", "malformed");
    const auto& h = parser_->get();
    method_ = std::string(h.method_string());
    const std::string_view target(h.target().data(), h.target().size());
    path_ = url_decoded(target.substr(0, target.find('?')), false);
    if (static_cast<size_t>(std::distance(h.begin(), h.end())) > st_.limits.header_count)
      return refuse(431, "too many headers", "header_count");
    if (h.count(http::field::content_encoding) > 0)
      return refuse(415, "the body must be sent as it is, without Content-Encoding", "content_encoding");
    if (h.count(http::field::transfer_encoding) > 0)
      return refuse(411, "the body needs a Content-Length, without Transfer-Encoding", "transfer_encoding");
    if (needs_length(h.method()) && !parser_->content_length())
      return refuse(411, "the body needs a Content-Length", "no_length");
    if (parser_->content_length() && *parser_->content_length() > st_.limits.body_bytes)
      return refuse(413, "the body is too large", "body_size");
    parser_->body_limit(st_.limits.body_bytes);
    if (parser_->is_done()) return answer();
    if (beast::iequals(h[http::field::expect], "100-continue")) return send_continue();
    read_body();
  }

  void send_continue() {
    continue_ = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    stream_.expires_at(read_started_ + st_.limits.request_deadline);
    http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return;
      self->read_body();
    });
  }

  void read_body() {
    stream_.expires_at(read_started_ + st_.limits.request_deadline);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&tsession::on_body, shared_from_this()));
  }

  void on_body(beast::error_code ec, size_t) {
    if (ec == beast::error::timeout) return cut_at_deadline();
    if (ec == http::error::body_limit) return refuse(413, "the body is too large", "body_size");
    if (ec) return;  // the client went away or sent no request
    answer();
  }

  // Hands the request to handle_request on the pool for its kind.
  void answer() {
    auto& h = parser_->get();
    trequest req;
    req.method = method_;
    split_target(std::string_view(h.target().data(), h.target().size()), req);
    for (const auto& f : h) {
      std::string name(f.name_string());
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      req.headers.emplace(std::move(name), std::string(f.value()));
    }
    req.body = std::move(h.body());
    req.address = address_;
    keep_alive_ = h.keep_alive();
    auto& pool = is_write(h.method()) ? st_.writes : st_.reads;
    asio::post(pool, [self = shared_from_this(), req = std::move(req)]() mutable {
      tresponse r;
      try {
        r = handle_request(req, self->st_.board);
      } catch (...) {
        r = refusal(500, "the board failed");
      }
      asio::post(self->stream_.get_executor(), [self, r = std::move(r)]() mutable { self->send(std::move(r), false); });
    });
  }

  // A request not read in time: closed without an answer, logged as 408.
  void cut_at_deadline() {
    st_.board.metrics->count_refusal("deadline");
    const double ms = std::chrono::duration<double, std::milli>(steady::now() - read_started_).count();
    log_access({address_, method_, path_, 408, 0, ms});
  }

  void refuse(int status, const char* text, const char* reason) {
    st_.board.metrics->count_refusal(reason);
    send(refusal(status, text), true);
  }

  void send(tresponse r, bool body_unread) {
    body_unread_ = body_unread;
    res_ = {};
    res_.version(11);
    res_.result(static_cast<unsigned>(r.status));
    for (const auto& [k, v] : r.headers) res_.insert(k, v);
    if (!r.content_type.empty()) res_.set(http::field::content_type, r.content_type);
    res_.body() = std::move(r.body);
    ++served_;
    keep_alive_ = keep_alive_ && !body_unread && served_ < st_.limits.requests_per_connection && !st_.draining;
    res_.keep_alive(keep_alive_);
    res_.prepare_payload();
    // A HEAD answer tells the GET's length and sends none of its body.
    if (method_ == "HEAD") {
      const size_t length = res_.body().size();
      res_.body().clear();
      res_.content_length(length);
    }
    // A large answer (the game's page) has time to reach a slow client.
    const auto per_byte = std::chrono::milliseconds(1000) * res_.body().size() / st_.limits.answer_bytes_per_s;
    stream_.expires_after(st_.limits.answer_deadline + per_byte);
    http::async_write(stream_, res_, beast::bind_front_handler(&tsession::on_sent, shared_from_this()));
  }

  void on_sent(beast::error_code ec, size_t) {
    const double seconds = std::chrono::duration<double>(steady::now() - read_started_).count();
    const int status = static_cast<int>(res_.result_int());
    st_.board.metrics->count_request(counted_method(method_), route_pattern(path_), status, seconds);
    log_access({address_, method_, path_, status, res_.body().size(), seconds * 1000});
    keep_alive_ = keep_alive_ && !ec;
    finish_answer();
    if (keep_alive_) {
      read_header();
      return;
    }
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    if (body_unread_ && !ec) discard();
  }

  // Reads and drops what the client still sends, for a while, then closes.
  void discard() {
    stream_.expires_after(discard_wait);
    stream_.async_read_some(asio::buffer(drop_), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->discarded_ += n;
      if (!ec && self->discarded_ < discard_limit) self->discard();
    });
  }

  void begin_answer() {
    if (answering_) return;
    answering_ = true;
    ++st_.answering;
  }
  void finish_answer() {
    if (!answering_) return;
    answering_ = false;
    --st_.answering;
  }

  beast::tcp_stream stream_;
  tboard_listener::tstate& st_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;
  std::shared_ptr<http::response<http::empty_body>> continue_;
  steady::time_point read_started_;
  std::string method_, path_;
  int served_ = 0;
  bool keep_alive_ = false;
  bool body_unread_ = false;
  bool answering_ = false;
  char drop_[4096];
  size_t discarded_ = 0;
};

}  // namespace

void tboard_listener::tstate::accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or memory: try again shortly rather than spin.
      accept_timer.expires_after(accept_pause);
      accept_timer.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    beast::error_code e;
    const tcp::endpoint peer = socket.remote_endpoint(e);
    if (!e) {
      std::string address = peer.address().to_string();
      if (admit(address)) {
        std::make_shared<tsession>(std::move(socket), *this, std::move(address))->start();
      } else {
        // Told to come back (when the answer gets there before the close).
        board.metrics->count_refusal("connections");
        static const std::string busy =
            "HTTP/1.1 503 Service Unavailable\r\nRetry-After: " + std::to_string(busy_retry_s) +
            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        socket.non_blocking(true, e);
        socket.write_some(asio::buffer(busy), e);
        socket.shutdown(tcp::socket::shutdown_send, e);
        socket.close(e);
      }
    }
    accept();
  });
}

// SIGTERM or SIGINT: the handler only notes it (and sets draining, so
// /readyz fails from that moment); the watch starts the drain.
namespace {
std::atomic<bool>* signal_draining = nullptr;
std::atomic<int> signals_seen{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "changed from a signal handler");

void note_signal(int) {
  ++signals_seen;
  if (signal_draining) signal_draining->store(true);
}
}  // namespace

void tboard_listener::tstate::watch() {
  if (draining && !drain_started) {
    drain_started = steady::now();
    std::fprintf(stderr, "zimbozar-board: stopping: answering what it has, taking no new runs\n");
  }
  // A second signal stops at once.
  if (drain_started &&
      (answering == 0 || signals_seen >= 2 || steady::now() - *drain_started > limits.drain_deadline)) {
    beast::error_code ignored;
    acceptor.close(ignored);
    io.stop();
    return;
  }
  watch_timer.expires_after(drain_poll);
  watch_timer.async_wait([this](beast::error_code ec) {
    if (!ec) watch();
  });
}

tboard_listener::tboard_listener(tboard& board, const tlistener_limits& limits, const tlistener_threads& threads,
                                 std::atomic<bool>& draining)
    : state_(std::make_unique<tstate>(board, limits, threads, draining)) {}

tboard_listener::~tboard_listener() {
  state_->reads.join();
  state_->writes.join();
}

int tboard_listener::bind(const std::string& host, int port) {
  beast::error_code ec;
  tcp::endpoint at;
  const auto address = asio::ip::make_address(host, ec);
  if (!ec) {
    at = tcp::endpoint(address, static_cast<unsigned short>(port));
  } else {
    // A name ("localhost"): its first address.
    tcp::resolver resolver(state_->io);
    const auto found = resolver.resolve(host, std::to_string(port), ec);
    if (ec || found.empty()) return -1;
    at = found.begin()->endpoint();
  }
  tcp::acceptor& a = state_->acceptor;
  a.open(at.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(at, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return -1;
  return a.local_endpoint().port();
}

void tboard_listener::serve() {
  tstate& st = *state_;
  signal_draining = &st.draining;
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  st.watch();
  st.accept();
  std::vector<std::thread> io;
  for (int k = 1; k < st.io_threads; ++k) io.emplace_back([&st] { st.io.run(); });
  st.io.run();
  for (auto& t : io) t.join();
  st.reads.join();
  st.writes.join();
}

size_t tboard_listener::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}
