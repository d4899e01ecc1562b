/*
 * Gives the board tests their surroundings: throwaway folders, a private PostgreSQL cluster, the
 * board server and nginx as child processes, HTTP clients and raw sockets, signed requests, and
 * replays made by running the autopilot. A process object forks its program in the constructor,
 * learns or probes its port, and stops and reaps the child in the destructor, so a test owns a
 * process by owning the object. Requests flow from a player's key through signed headers to a
 * client, and each signed post first asks the board for its id. Programs are named relative to the
 * working directory, so tests must run where the server and autopilot binaries lie.
 */
#include "board_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/signed_request.h"
#include "server/signing.h"

namespace fs = std::filesystem;

namespace {
constexpr const char pg_bin[] = "/usr/lib/postgresql/15/bin";
constexpr const char pg_user[] = "postgres";  // the Debian package's own unprivileged user

// Runs through the shell and gives its wait status: 0 only when the command ran and exited 0, so
// callers compare with 0 and nothing finer.
int run(const std::string& command) { return std::system(command.c_str()); }

// Makes one shell word of any text. Inside single quotes only the quote itself needs care: it
// closes the word, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

ttemp_folder::ttemp_folder() {
  std::string pattern = (fs::temp_directory_path() / "zb-board-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's, so pattern must be a writable string of our
  // own and is the real path only after the call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path = pattern;
}

ttemp_folder::~ttemp_folder() {
  // The error_code overload keeps a file that cannot be removed from throwing out of a destructor.
  std::error_code ec;
  fs::remove_all(path, ec);
}

bool board_tests_on_postgres() {
  // Only the exact value counts; unset or anything else means the tests run without a cluster.
  const char* s = std::getenv("ZB_BOARD_STORE");
  return s && std::string(s) == "postgresql";
}

// Builds and starts a cluster in its own folder. A failed step returns early with running_ not
// set, which callers must check before using the address.
tpostgres_cluster::tpostgres_cluster() {
  const fs::path dir = folder_.path;
  // initdb and the server refuse to run as root, so as root the commands go through runuser, and
  // the folder must belong to that user first or it could not write there.
  const std::string as_user = getuid() == 0 ? std::string("runuser -u ") + pg_user + " -- " : "";
  if (getuid() == 0) run("chown " + std::string(pg_user) + " " + quoted(dir.string()));
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  const std::string cluster = (dir / "cluster").string();
  if (run(as_user + pg_bin + "/initdb -D " + quoted(cluster) + " -A trust -U board --no-sync >" +
          quoted((dir / "initdb.log").string()) + " 2>&1") != 0)
    return;
  // No TCP port: only the socket in the cluster's folder.
  const std::string opts = "-c listen_addresses='' -c unix_socket_directories=" + dir.string() + " -c fsync=on";
  // The options pass through two shells: quoted() brings them whole to pg_ctl, which starts the
  // server by a shell of its own, and that one turns the inner '' into an empty address list. With
  // -w the call returns only once the server is up or the wait failed.
  if (run(as_user + pg_bin + "/pg_ctl -D " + quoted(cluster) + " -o " + quoted(opts) + " -l " +
          quoted((dir / "server.log").string()) + " -w start >/dev/null") != 0)
    return;
  running_ = true;
  // A host that starts with a slash makes libpq take it as the folder of the Unix socket, which is
  // why it is the same folder as unix_socket_directories above.
  address_ = "postgresql:///postgres?host=" + dir.string() + "&user=board";
}

// The body runs before folder_ is destroyed, so the server is gone before its files are. Immediate
// mode skips the shutdown checkpoint, which costs nothing when the data is thrown away.
tpostgres_cluster::~tpostgres_cluster() {
  if (!running_) return;
  run(control("-m immediate -w stop"));
}

// Builds a pg_ctl command for the cluster made in the constructor. The server options are given
// again because a plain start does not remember them: without them it would listen on TCP and put
// its socket elsewhere, and address_ would no longer reach it.
std::string tpostgres_cluster::control(const std::string& action) const {
  const fs::path dir = folder_.path;
  const std::string as_user = getuid() == 0 ? std::string("runuser -u ") + pg_user + " -- " : "";
  const std::string opts = "-c listen_addresses='' -c unix_socket_directories=" + dir.string() + " -c fsync=on";
  return as_user + pg_bin + "/pg_ctl -D " + quoted((dir / "cluster").string()) + " -o " + quoted(opts) + " -l " +
         quoted((dir / "server.log").string()) + " " + action + " >/dev/null";
}

// Fast mode drops the clients and rolls back their open transactions, then shuts down in order. If
// pg_ctl fails, running_ stays true, so the destructor still tries to stop the server.
bool tpostgres_cluster::stop() {
  running_ = run(control("-m fast -w stop")) != 0;
  return !running_;
}

bool tpostgres_cluster::start() {
  running_ = run(control("-w start")) == 0;
  return running_;
}

// Starts the server with its standard output on a pipe and waits for the first line, which carries
// the port the system chose for port 0. The caller's options come after the defaults.
tboard_process::tboard_process(const fs::path& data, const std::string& db, const std::vector<std::string>& options) {
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args = {"./zimbozar-board", "--listen", "127.0.0.1:0", "--data", data.string()};
  if (!db.empty()) args.insert(args.end(), {"--db", db});
  args.insert(args.end(), options.begin(), options.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    // Standard error goes to a log beside the data folder, not in it; a data folder named a logs
    // to a.log. Appending keeps the log of an earlier process on the same folder.
    const int quiet = open((data.string() + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (quiet >= 0) dup2(quiet, 2);
    std::vector<char*> argv;
    // argv holds pointers into args, so args must not change from here to execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the parent's exit handlers and its copied output
    // buffers, which exit would run and flush a second time in the child.
    _exit(127);
  }
  // The parent must close its writing end, or the read below would never see the end of the pipe
  // when the child dies before printing a line.
  close(out[1]);
  // The first line names the address.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const size_t at = line.find("127.0.0.1:");
  if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 10);
}

tboard_process::~tboard_process() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

// SIGKILL gives the server no chance to finish anything. Once the child is reaped its pid may go
// to another process, so pid_ becomes -1 and the destructor signals nobody.
void tboard_process::kill_hard() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// The secret must be in place before the server starts, so the folder and file come first, open to
// their owner only. If the cluster does not run, no server is started. Without a cluster the empty
// address leaves out --db.
tsuite_board::tsuite_board(const std::string& secret, const std::vector<std::string>& options) {
  if (board_tests_on_postgres()) {
    cluster = std::make_unique<tpostgres_cluster>();
    if (!cluster->running()) return;
  }
  fs::create_directories(data());
  fs::permissions(data(), fs::perms::owner_all, fs::perm_options::replace);
  {
    std::ofstream out(data() / "secret", std::ios::binary);
    out << secret;
  }
  fs::permissions(data() / "secret", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  server = std::make_unique<tboard_process>(data(), cluster ? cluster->address() : "", options);
  ready = server->started();
}

void tboard_process::signal(int sig) const {
  if (pid_ > 0) kill(pid_, sig);
}

// Polls every 10 ms, since waitpid has no time-out. Gives the exit code, or -1 when there is no
// process, when a signal ended it, or when time ran out, in which case it is killed and reaped
// here.
int tboard_process::wait_exit(int seconds) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill_hard();
      return -1;
    }
    usleep(10000);
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the peak resident size from the kernel's status file: a line "VmHWM:   5120 kB" gives
// 5120, as atol skips the blanks after the 6-character label. A process that is gone gives 0.
long resident_peak_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Writing 5 to clear_refs sets the peak back to the present resident size, so a later
// resident_peak_kb measures only what came after.
void reset_resident_peak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

// Connects from the given loopback address, with the local port left 0 for the system to choose.
// On failure fd_ is -1, which the other methods check before touching the socket.
traw_connection::traw_connection(int port, const std::string& from) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

traw_connection::~traw_connection() {
  if (fd_ >= 0) close(fd_);
}

// One call may take only part of the bytes, so it goes on from where the last stopped.
// MSG_NOSIGNAL turns a connection closed by the peer into a false result; otherwise SIGPIPE would
// end the test program.
bool traw_connection::send(const std::string& bytes) {
  size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return fd_ >= 0;
}

// Gathers bytes until the peer closes, ms have passed or max_bytes are in. The size is checked
// between reads, so the last read can take the result past max_bytes. What came before a time-out
// or an error is still returned.
std::string traw_connection::receive(int ms, size_t max_bytes) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char buffer[65536];
  while (fd_ >= 0 && got.size() < max_bytes) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

bool traw_connection::closed_by_peer(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char buffer[4096];
  while (fd_ >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    // A negative time would make poll wait for ever, so it is held at 0; with ms 0 a close that
    // has already arrived is still seen.
    if (poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left.count()))) <= 0) return false;
    // Bytes still unread are thrown away, since the end of the stream shows only after them. A
    // reset counts as closed too.
    if (recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return true;
}

// Ends only our side: the peer reads an end of stream, while its answer can still be received.
void traw_connection::close_write() {
  if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

void traw_connection::abort() {
  if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
}

std::unique_ptr<httplib::Client> tboard_process::client() const {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
  c->set_read_timeout(60, 0);
  c->set_tcp_nodelay(true);
  return c;
}

// Binding to port 0 makes the system pick a port, which getsockname reads back; a failure gives 0.
// The port is not held after the close, so the caller should start its server on it soon.
int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

namespace {
bool accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// Replaces the first match only, and throws when there is none, so a change to the committed site
// fails the test instead of leaving an example address in use.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("the nginx site has no " + from);
  return text.replace(at, from.size(), to);
}
}  // namespace

tnginx_process::tnginx_process(const std::vector<int>& board_ports) {
  const fs::path dir = folder_.path;
  std::ifstream in(fs::path(ZB_SOURCE_DIR) / "src/server/deploy/nginx-zimbozar-board.conf");
  std::stringstream site_text;
  site_text << in.rdbuf();
  std::string site = site_text.str();
  const int port = free_port();
  // The site's two example servers become the test's.
  std::string servers;
  // The first example line becomes one line for each board port and the second is removed, so any
  // number of servers fits.
  for (int p : board_ports) servers += "    server 127.0.0.1:" + std::to_string(p) + " max_fails=3 fail_timeout=5s;\n";
  site = replaced(site, "    server 127.0.0.1:8765 max_fails=3 fail_timeout=5s;\n", servers);
  site = replaced(site, "    server 127.0.0.1:8766 max_fails=3 fail_timeout=5s;\n", "");
  site = replaced(site, "listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
  // The temporary stream closes at the end of the statement, so the file is complete before nginx
  // is forked.
  std::ofstream(dir / "site.conf") << site;
  const std::string d = dir.string();
  std::ofstream(dir / "nginx.conf") << "worker_processes 2;\npid " << d << "/nginx.pid;\nerror_log " << d
                                    << "/error.log;\nevents { worker_connections 1024; }\nhttp {\n  access_log off;\n"
                                    << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d
                                    << "/proxy;\n  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d
                                    << "/uwsgi;\n  scgi_temp_path " << d << "/scgi;\n  include " << d
                                    << "/site.conf;\n}\n";
  pid_ = fork();
  if (pid_ == 0) {
    // With "daemon off" nginx stays the child that was forked, so pid_ is the master process the
    // destructor can signal and wait for.
    execlp("nginx", "nginx", "-c", (d + "/nginx.conf").c_str(), "-p", d.c_str(), "-g", "daemon off;", nullptr);
    _exit(127);
  }
  // Tries to connect up to 100 times, 50 ms apart, about 5 seconds. port_ is set only once a
  // connection is accepted.
  for (int i = 0; i < 100 && pid_ > 0; ++i) {
    if (accepts(port)) {
      port_ = port;
      return;
    }
    usleep(50000);
  }
}

tnginx_process::~tnginx_process() {
  if (pid_ <= 0) return;
  kill(pid_, SIGQUIT);  // nginx's graceful stop
  waitpid(pid_, nullptr, 0);
}

std::unique_ptr<httplib::Client> client_from(const std::string& source, int port) {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
  c->set_read_timeout(60, 0);
  c->set_connection_timeout(2, 0);
  c->set_tcp_nodelay(true);
  // The callback runs on each new socket before it connects, so every connection comes from the
  // source address and the other end sees that as the client's. It captures source by value
  // because the client outlives this call.
  c->set_socket_options([source](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &a.sin_addr);
    bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a);
  });
  return c;
}

// The key pair is derived from the word by hashing it to a seed, so the same word gives the same
// player in any test or process.
tplayer::tplayer(const std::string& word) {
  init_signing();
  unsigned char seed[crypto_sign_SEEDBYTES];
  crypto_generichash(seed, sizeof seed, reinterpret_cast<const unsigned char*>(word.data()), word.size(), nullptr, 0);
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_seed_keypair(pk, secret_key, seed);
  key_b64 = base64_encode(std::string(reinterpret_cast<char*>(pk), sizeof pk));
}

std::string tplayer::sign(const std::string& bytes) const {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_key);
  return base64_encode(std::string(reinterpret_cast<char*>(sig), sizeof sig));
}

// Signs the body alone, with no time, nonce or board id, unlike signed_headers.
httplib::Headers tplayer::headers_for(const std::string& body) const {
  return {{"X-Zimbozar-Key", key_b64}, {"X-Zimbozar-Signature", sign(body)}};
}

// A time of 0 means now and an empty nonce means a fresh one, 16 random bytes as 32 hex digits.
// Giving both lets a test repeat or date a request exactly. The signature covers the method,
// target, board id, time, nonce and body digest, so the headers fit that one request only.
httplib::Headers tplayer::signed_headers(const std::string& method, const std::string& target, const std::string& body,
                                         const std::string& board_id, int64_t time_ms,
                                         const std::string& nonce_given) const {
  const int64_t time = time_ms != 0 ? time_ms : now_ms();
  std::string nonce = nonce_given;
  if (nonce.empty()) {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    nonce = hex;
  }
  return {{signed_key_header, key_b64},
          {signed_time_header, std::to_string(time)},
          {signed_nonce_header, nonce},
          {signed_board_header, board_id},
          {signed_signature_header, sign(signed_text(method, target, board_id, time, nonce, content_digest(body)))}};
}

// Cuts the id out without a JSON parser: in {"id":"ab12"} the match is at 1, the value starts at 7
// and the next quote is at 11, so 4 characters are taken. It needs no blank after the colon. A
// failed request gives an empty id.
std::string board_id_of(httplib::Client& c) {
  auto r = c.Get("/v1/board");
  if (!r || r->status != 200) return {};
  const size_t at = r->body.find("\"id\":\"");
  if (at == std::string::npos) return {};
  return r->body.substr(at + 6, r->body.find('"', at + 6) - (at + 6));
}

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string autopilot_replay(int difficulty, int32_t seed, int frames, const std::string& name,
                             const std::string& extra) {
  // A folder for each call lets several threads make replays at once without sharing a file.
  ttemp_folder folder;
  const fs::path file = folder.path / "run.zbr";
  // The name is quoted as one word, but extra is not, so it can hold several options.
  const std::string command = "./autopilot --difficulty " + std::to_string(difficulty) + " --seed " +
                              std::to_string(seed) + " --frames " + std::to_string(frames) + " --name " + quoted(name) +
                              " --replay " + quoted(file.string()) + " " + extra + " >/dev/null 2>&1";
  if (run(command) != 0) throw std::runtime_error("autopilot failed: " + command);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The threads take numbers from one counter and each writes only its own slot, so runs needs no
// lock and keeps the order of the seeds: from 7000, run 42 has seed 7042 wherever it finishes.
// name is called from several threads at once.
std::vector<std::string> autopilot_replays(int count, int frames, int32_t first_seed,
                                           const std::function<std::string(int)>& name, int threads) {
  std::vector<std::string> runs(count);
  std::atomic<int> next{0};
  std::vector<std::thread> makers;
  for (int t = 0; t < threads; ++t)
    makers.emplace_back([&] {
      for (int n; (n = next++) < count;) runs[n] = autopilot_replay(1, first_seed + n, frames, name(n));
    });
  for (auto& m : makers) m.join();
  return runs;
}

treplay decoded(const std::string& bytes) {
  treplay r;
  if (decode_replay(bytes, r) != treplay_error::none) throw std::runtime_error("not a replay");
  return r;
}

// Makes two requests, one for the board id and then the post, each time with a new time and nonce,
// so sending the same body again is a new request.
httplib::Result post_signed(httplib::Client& c, const std::string& path, const std::string& body, const tplayer& p) {
  return c.Post(path.c_str(), p.signed_headers("POST", path, body, board_id_of(c)), body, "application/octet-stream");
}

httplib::Result forget_signed(httplib::Client& c, const tplayer& p) {
  return c.Delete("/v1/players/me", p.signed_headers("DELETE", "/v1/players/me", "", board_id_of(c)), "", "text/plain");
}

httplib::Result post_with(httplib::Client& c, const std::string& path, const std::string& body,
                          const httplib::Headers& headers) {
  return c.Post(path.c_str(), headers, body, "application/octet-stream");
}

// An answer without the status line or the blank line comes back with its fields untouched. The
// status starts after the 9 characters of "HTTP/1.1 ", and head keeps the line break of its last
// header, so each header line can be searched for with its ending.
traw_answer parse_answer(const std::string& bytes) {
  traw_answer a;
  const size_t end = bytes.find("\r\n\r\n");
  if (bytes.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return a;
  a.status = std::atoi(bytes.c_str() + 9);
  a.head = bytes.substr(0, end + 2);
  a.body = bytes.substr(end + 4);
  return a;
}

// Writes the request out as bytes for a raw connection, so a test can cut or delay it. Connection:
// close asks the server to close after answering, which lets receive end before its time-out.
std::string signed_post_bytes(const std::string& path, const std::string& body, const tplayer& p,
                              const std::string& board_id) {
  std::string head = "POST " + path + " HTTP/1.1\r\nHost: board\r\nConnection: close\r\n";
  for (const auto& [k, v] : p.signed_headers("POST", path, body, board_id)) head += k + ": " + v + "\r\n";
  return head + "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

std::string gunzip(const std::string& bytes) {
  z_stream z{};
  // 15 window bits + 16: a gzip header and trailer around the deflate stream.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return "(no inflate)";
  // Inflates in one call, so the whole result must fit in these 8 MiB. A longer, cut or damaged
  // stream does not reach Z_STREAM_END and gives the "(not gzip)" text, which shows up in a failed
  // comparison.
  std::string out(8u << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int done = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return done == Z_STREAM_END ? out : "(not gzip)";
}
