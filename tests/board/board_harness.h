#pragma once
// What the board's tests share: a real zimbozar-board process on a free port
// of 127.0.0.1 (with SQLite, or with PostgreSQL in a throw-away cluster of
// its own), players with Ed25519 keys that sign what they send, and replays
// the real autopilot plays.
#include <httplib.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/replay_file.h"

// A folder removed with everything in it when the value goes.
struct ttemp_folder {
  ttemp_folder();
  ~ttemp_folder();
  std::filesystem::path path;
};

// A PostgreSQL cluster made with initdb and run by pg_ctl as an unprivileged
// user (PostgreSQL refuses root), on a Unix socket in its own folder.
class tpostgres_cluster {
 public:
  tpostgres_cluster();
  ~tpostgres_cluster();
  // The address the board is given (--db).
  std::string address() const { return address_; }
  bool running() const { return running_; }
  // Stops PostgreSQL (fast: its connections are cut) and starts it again.
  bool stop();
  bool start();

 private:
  std::string control(const std::string& action) const;
  ttemp_folder folder_;
  std::string address_;
  bool running_ = false;
};

// Which store the tests run on: ZB_BOARD_STORE=postgresql or sqlite (default).
bool board_tests_on_postgres();

class tboard_process {
 public:
  // Starts build/zimbozar-board on 127.0.0.1:0 with the data folder (and, when
  // db is not empty, that store) and the extra options; waits for its address.
  tboard_process(const std::filesystem::path& data, const std::string& db, const std::vector<std::string>& options);
  ~tboard_process();  // SIGTERM, then waits
  void kill_hard();   // SIGKILL, then waits
  void signal(int sig) const;
  // Waits for the process to end; its exit status, or -1 when a signal ended
  // it or it did not end within the seconds given (it is then killed).
  int wait_exit(int seconds);
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  bool started() const { return port_ > 0; }
  std::unique_ptr<httplib::Client> client() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// The process's peak resident memory (VmHWM), kB; 0 when unknown.
long resident_peak_kb(pid_t pid);
// Starts the peak anew from the memory resident now (clear_refs 5).
void reset_resident_peak(pid_t pid);

// A plain TCP connection to the board on 127.0.0.1 from a chosen loopback
// address, for bytes no HTTP client would send. Writes never raise SIGPIPE.
class traw_connection {
 public:
  traw_connection(int port, const std::string& from = "127.0.0.1");
  ~traw_connection();
  traw_connection(const traw_connection&) = delete;
  traw_connection& operator=(const traw_connection&) = delete;
  bool connected() const { return fd_ >= 0; }
  // False once the peer stopped taking bytes.
  bool send(const std::string& bytes);
  // What arrives until the peer closes, max_bytes have come, or the time
  // (ms) is up.
  std::string receive(int ms, size_t max_bytes = 1 << 20);
  // True when the peer closed (or reset) the connection within the time (ms).
  bool closed_by_peer(int ms);
  void close_write();
  // Ends both directions now (a sender blocked on this connection returns).
  void abort();

 private:
  int fd_ = -1;
};

// An answer read off a raw connection.
struct traw_answer {
  int status = 0;    // 0: no answer
  std::string head;  // the status line and headers
  std::string body;
};
traw_answer parse_answer(const std::string& bytes);
// A POST signed by the player for the board board_id, as bytes, closing the
// connection after its answer.
std::string signed_post_bytes(const std::string& path, const std::string& body, const struct tplayer& p,
                              const std::string& board_id);
// A port of 127.0.0.1 that was free a moment ago.
int free_port();

// Debian's nginx in front of board servers: the committed site
// (src/server/deploy/nginx-zimbozar-board.conf) with its listen address and
// upstream servers replaced by 127.0.0.1 and the given ports, inside a
// minimal nginx.conf whose paths are all in a folder of its own; run in the
// foreground as a child, stopped with the value.
class tnginx_process {
 public:
  explicit tnginx_process(const std::vector<int>& board_ports);
  ~tnginx_process();
  int port() const { return port_; }
  bool started() const { return port_ > 0; }

 private:
  ttemp_folder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A client of 127.0.0.1:port whose connections come from source (another
// loopback address, 127.0.0.2 and on), as a player elsewhere would.
std::unique_ptr<httplib::Client> client_from(const std::string& source, int port);

// A suite's board: a data folder holding a secret the tests know (written
// before the server's first start, as an operator restoring a backup would),
// the store ZB_BOARD_STORE names, and the server started on them.
struct tsuite_board {
  tsuite_board(const std::string& secret, const std::vector<std::string>& options);
  std::filesystem::path data() const { return folder.path / "data"; }
  ttemp_folder folder;
  std::unique_ptr<tpostgres_cluster> cluster;  // when on PostgreSQL
  std::unique_ptr<tboard_process> server;
  bool ready = false;  // the store and the server started
};

// A player: an Ed25519 key pair made from a word, so a test's players are the
// same in every run.
struct tplayer {
  explicit tplayer(const std::string& word);
  std::string key_b64;
  unsigned char secret_key[64];
  std::string sign(const std::string& bytes) const;  // base64
  // The older form: the signature of the body alone.
  httplib::Headers headers_for(const std::string& body) const;
  // The headers of a request signed as the game signs it
  // (platform/signed_request.h) for the board board_id; time 0: now; an empty
  // nonce: a fresh random one.
  httplib::Headers signed_headers(const std::string& method, const std::string& target, const std::string& body,
                                  const std::string& board_id, int64_t time_ms = 0,
                                  const std::string& nonce = "") const;
};

// The board's id as it publishes it (GET /v1/board).
std::string board_id_of(httplib::Client& c);
// The time now, ms since 1970.
int64_t now_ms();

// Plays a game with build/autopilot and returns its replay file's bytes.
std::string autopilot_replay(int difficulty, int32_t seed, int frames, const std::string& name,
                             const std::string& extra = "");
treplay decoded(const std::string& bytes);
// count games of frames on seeds first_seed and on, game n named name(n),
// played by threads autopilots at a time.
std::vector<std::string> autopilot_replays(int count, int frames, int32_t first_seed,
                                           const std::function<std::string(int)>& name, int threads);

// POSTs bytes signed by the player for this board, now, with a fresh nonce
// (or with the given headers).
httplib::Result post_signed(httplib::Client& c, const std::string& path, const std::string& body, const tplayer& p);
// DELETE /v1/players/me signed the same way.
httplib::Result forget_signed(httplib::Client& c, const tplayer& p);
httplib::Result post_with(httplib::Client& c, const std::string& path, const std::string& body,
                          const httplib::Headers& headers);

// The bytes a gzip member holds (what a browser makes of a gzip answer), or
// a text saying it is none.
std::string gunzip(const std::string& bytes);
