/*
 * Answers the board's HTTP requests: handle_request adds the cross-origin headers and turns
 * failures into answers, route picks a handler by path and method, and the handler returns a
 * finished response. Writes pass through signer, which gives the player's key or fills in a
 * refusal. A run goes from cheap checks on the upload, through the table and daily rules, to a
 * replay by a worker and at last into the store, which may still refuse it. Handlers share one
 * tboard, with its store, clock, limits and metrics, and take the time from its clock.
 */
#include "server/board_api.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "server/board_time.h"
#include "server/client_address.h"
#include "server/daily_try.h"
#include "server/schema.h"
#include "platform/signed_request.h"
#include "server/signing.h"
#include "world/difficulty.h"
#include "world/player_name.h"

namespace {

using json = nlohmann::json;

// Days before today whose daily seeds a run is compared with, so a run on
// another day's seed is told so.
constexpr int64_t daily_days_remembered = 7;

tresponse answer(int status, const json& body) {
  tresponse r;
  r.status = status;
  r.body = body.dump();
  return r;
}

tresponse refuse(int status, const std::string& reason) { return answer(status, json{{"error", reason}}); }

tresponse retry_later(int status, const std::string& reason, int seconds) {
  tresponse r = refuse(status, reason);
  r.headers.emplace_back("Retry-After", std::to_string(seconds));
  return r;
}

// The default covers hard and everything unknown, so post_run must refuse practice and
// out-of-range difficulties before choose_table gets here.
const char* table_of_difficulty(int difficulty) {
  switch (difficulty) {
    case difficulty_easy: return "easy";
    case difficulty_medium: return "medium";
    default: return "hard";
  }
}

// What the board says to a game that signs the older way (the body alone,
// no time or nonce): the old game shows a refusal's reason to its player.
constexpr char too_old_reason[] = "this game is too old for the board: update it";

tresponse refuse_coded(int status, const std::string& reason, const char* code) {
  return answer(status, json{{"error", reason}, {"code", code}});
}

std::optional<int64_t> whole_number(const std::string& text, int64_t low, int64_t high) {
  int64_t v = 0;
  // from_chars stops at the first character that is no digit, so the end must be the text's own:
  // "12x" fails, as do "+5" and a number too big for 64 bits. A minus is read, then falls to the
  // low bound.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v < low || v > high) return std::nullopt;
  return v;
}

// The signer of a write (platform/signed_request.h): the key, in its one
// base64 spelling, when the signature covers this method, path, board, a
// time within the window and a nonce the key has not used; else the refusal.
std::optional<std::string> signer(const trequest& req, tboard& b, tresponse& refusal) {
  // The checks run in a fixed order, and the nonce is spent only after the others pass: a request
  // with a wrong signature or a stale time cannot use up a nonce of the key it names.
  const std::string key = req.header("x-zimbozar-key");
  const std::string time = req.header("x-zimbozar-time");
  const std::string nonce = req.header("x-zimbozar-nonce");
  const std::string signature = req.header("x-zimbozar-signature");
  if (key.empty() || signature.empty()) {
    refusal = refuse(401, "bad or missing signature");
    return std::nullopt;
  }
  // A key and signature without a time or nonce mark the older way of signing, so these two are
  // tested apart to answer 426 rather than 401.
  if (time.empty() || nonce.empty()) {
    refusal = refuse_coded(426, too_old_reason, refusal_too_old);
    return std::nullopt;
  }
  const auto signed_ms = whole_number(time, 0, INT64_MAX / 2);
  if (!signed_ms || !nonce_well_formed(nonce)) {
    refusal = refuse(400, "the time is ms since 1970 and the nonce 16 to 64 letters, digits, - or _");
    return std::nullopt;
  }
  const std::string id = board_id(b.settings.secret);
  const std::string named = req.header("x-zimbozar-board");
  // The header may be missing; the signature still binds the board, since the text below is built
  // with this board's own id. When the header is there, a mismatch gets a clearer answer than a
  // bad signature.
  if (!named.empty() && named != id) {
    refusal = refuse_coded(421, "signed for another board", refusal_another_board);
    return std::nullopt;
  }
  const std::string text =
      signed_text(req.method, signed_target(req.path, req.query), id, *signed_ms, nonce, content_digest(req.body));
  if (!signature_valid(key, signature, text)) {
    refusal = refuse(401, "bad or missing signature");
    return std::nullopt;
  }
  const int64_t now = b.clock();
  // The window is open to both sides: a time too far ahead is refused like an old one. The test
  // follows the signature check, so the time compared is the one the key signed.
  if (*signed_ms < now - signed_time_window_ms || *signed_ms > now + signed_time_window_ms) {
    refusal = refuse_coded(401, "signed more than 5 minutes from the board's time", refusal_stale);
    return std::nullopt;
  }
  // Decoding and encoding again gives one spelling for a key that arrives in another, so nonces,
  // names and runs gather under one text. The bare dereference counts on signature_valid having
  // accepted the key.
  std::string spelled = base64_encode(*base64_decode(key));
  // The last argument is the oldest signing time still accepted; a nonce signed before it need not
  // be remembered, because the window above already refuses its request.
  if (!b.store.use_nonce(spelled, nonce, *signed_ms, now - signed_time_window_ms)) {
    refusal = refuse_coded(409, "this request was sent before", refusal_sent_before);
    return std::nullopt;
  }
  return spelled;
}

// A name the board shows: printable ASCII, not blank.
bool showable_name(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

json day_json(int64_t day) {
  return json{
      {"day", day_text(day)}, {"opens", instant_text(day_opens(day))}, {"closes", instant_text(day_opens(day + 1))}};
}

json run_json(const tstored_run& r) {
  json j{{"id", r.id},         {"name", r.name},     {"table", r.table},         {"difficulty", r.difficulty},
         {"height", r.height}, {"frames", r.frames}, {"reached", r.reach_frame}, {"when", instant_text(r.received_ms)}};
  if (!r.day.empty()) j["day"] = r.day;
  j["replay"] = "/v1/runs/" + std::to_string(r.id) + "/replay";
  return j;
}

tresponse get_daily(tboard& b) { return answer(200, day_json(b.clock() / ms_per_day)); }

// Who the board is, for the games that sign for it, and its clock, so a
// game whose clock is off signs with the board's time; and what it is, for a
// game checking an address a player typed: the game's name, its tables and
// where its page is when it serves one.
tresponse get_identity(tboard& b) {
  json j{{"id", board_id(b.settings.secret)},
         {"contract", 2},
         {"time", b.clock()},
         {"game", "zimbozar"},
         {"tables", json::array({"easy", "medium", "hard", "daily"})}};
  j["page"] = b.page && b.page->serving() ? json(page_prefix) : json(nullptr);
  return answer(200, j);
}

// A try of the day's climb begins: its seed, and the token its run names.
tresponse start_daily(const trequest& req, tboard& b) {
  if (!req.body.empty()) return refuse(400, "the body must be empty");
  tresponse refusal;
  const auto key = signer(req, b, refusal);
  if (!key) return refusal;
  const int64_t now = b.clock();
  const int64_t day = now / ms_per_day;
  // The trailing 0 is the run's id, meaning that no run has used the try; daily_try_refusal tests
  // for it. When the day's limit is reached, the wait runs to the next opening: 90,500 ms left
  // gives 90500 / 1000 + 1 = 91 seconds, so it never ends too early.
  const tdaily_try t{new_daily_try_token(), *key, day_text(day), now, 0};
  // Yesterday's tries are still good while its day is in its grace.
  if (!b.store.add_daily_try(t, daily_tries_per_day, day_text(day - 1)))
    return retry_later(429, "too many tries of today's climb", static_cast<int>((day_opens(day + 1) - now) / 1000 + 1));
  json j = day_json(day);
  j["seed"] = daily_seed(b.settings.secret, t.day);
  j["started"] = instant_text(now);
  j["try"] = t.token;
  return answer(200, j);
}

// Which table a run goes on: a daily run is one on a daily seed of a day
// still open (or just closed); table is empty and reason set when the seed
// is another day's.
struct ttable_choice {
  std::string table, day, reason;
};

ttable_choice choose_table(const treplay& r, tboard& b, int64_t now) {
  const int64_t today = now / ms_per_day;
  // Nine seeds are tried, from tomorrow's down to that of seven days ago: with today as day 100,
  // days 101 to 93. Tomorrow's can match only to be refused, since its day is not open yet. A seed
  // that matches none is taken as an ordinary game and goes to the table of its difficulty.
  for (int64_t d = today + 1; d >= today - daily_days_remembered; --d) {
    if (daily_seed(b.settings.secret, day_text(d)) != r.seed) continue;
    const bool open = d == today || (d == today - 1 && now < day_opens(today) + daily_grace_ms);
    if (open) return {"daily", day_text(d), ""};
    return {"", "", "the daily seed of another day (" + day_text(d) + ")"};
  }
  return {table_of_difficulty(r.difficulty), "", ""};
}

json accepted_json(const tadd_result& a, const tstored_run& run) {
  json j{{"id", a.id}, {"table", run.table}, {"day", run.day.empty() ? json(nullptr) : json(run.day)}};
  j["place"] = a.place;
  j["best"] = a.best;
  return j;
}

// Why a daily run may not use the try it names, or nothing when it may.
// arrived_ms is when the run came.
std::optional<tresponse> daily_try_refusal(const trequest& req, const treplay& replay, const std::string& key,
                                           const std::string& day, int64_t arrived_ms, tboard& b) {
  const auto named = req.query.find("try");
  if (named == req.query.end()) return refuse(422, "the daily climb needs a newer game: update it");
  const auto t = daily_try_token_shaped(named->second) ? b.store.daily_try(named->second) : std::nullopt;
  if (!t) return refuse(422, "no such try of the daily climb");
  if (t->key != key) return refuse(409, "another player's try");
  if (t->day != day) return refuse(422, "a try of another day's climb");
  // An early answer only: another send may take the try while this one is replayed, and post_run
  // then gets try_used from add_run.
  if (t->run_id != 0) return refuse(409, "this try was sent already");
  const uint64_t paused = replay.paused_ms();
  if (paused > daily_try_pause_limit_ms) return refuse(422, "paused too long for the daily climb");
  const ttry_window w = daily_try_window(t->started_ms, replay.frames, paused);
  if (arrived_ms < w.earliest_ms) return refuse(422, "sent sooner after its start than the run takes to play");
  if (arrived_ms > w.latest_ms) return refuse(422, "sent too long after its start");
  return std::nullopt;
}

tresponse post_run(const trequest& req, tboard& b) {
  // The daily climb's window is measured to here: the time it waits for a
  // worker is the board's, not the player's.
  const int64_t arrived = b.clock();
  // Comes before signer, which takes a digest of the whole body, so an oversized upload costs no
  // hashing.
  if (req.body.size() > board_body_limit) return refuse(413, "a replay is at most 2 MB");
  tresponse refusal;
  const auto key = signer(req, b, refusal);
  if (!key) return refusal;
  auto replay = std::make_shared<treplay>();
  const treplay_error e = decode_replay(req.body, *replay);
  if (e != treplay_error::none) return refuse(422, replay_error_text(e));
  if (replay->game_version != game_version()) return refuse(409, "another version");
  if (replay->difficulty <= difficulty_practice || replay->difficulty > difficulty_hard || replay->assists.any())
    return refuse(422, "practice and assisted games are not on the board");
  const std::string name = tidy_name(replay->name);
  if (!showable_name(name)) return refuse(422, "the replay has no name the board can show");
  if (replay->frames > board_frame_limit) return refuse(422, "longer than the board replays");

  const std::string digest = content_digest(req.body);
  // A game that lost the first answer may send the same bytes again under a new nonce, and gets
  // the kept run with 200. This must come before the try is tested, or a repeated daily run would
  // be told its try was sent already.
  if (const auto seen = b.store.run_by_digest(digest)) {
    if (seen->key != *key) return refuse(409, "a copy of run " + std::to_string(seen->id));
    json j = run_json(*seen);
    return answer(200, j);
  }
  // A key is held to the name it has. name_fold decides what counts as the same, so a spelling
  // that folds alike passes and goes to the store as given. The else branch is for a key that has
  // no name yet.
  if (const auto own = b.store.name_of_key(*key)) {
    // The game sends the run again under the name given here.
    if (name_fold(*own) != name_fold(name))
      return answer(409, json{{"error", "this key plays as " + *own}, {"code", refusal_plays_as}, {"name", *own}});
  } else if (b.store.name_held_by_other(name, *key)) {
    return refuse(409, "the name is taken");
  }

  // The table and the daily rules before the replay is played: a try that
  // cannot count costs no worker.
  const ttable_choice choice = choose_table(*replay, b, arrived);
  if (choice.table.empty()) return refuse(422, choice.reason);
  std::string try_token;
  if (choice.table == "daily") {
    if (auto try_refused = daily_try_refusal(req, *replay, *key, choice.day, arrived, b)) return *try_refused;
    try_token = req.query.at("try");
  }

  // Asked before the limits are touched, so a run turned away here does not count against its
  // player. The queue can still fill up in between, which is why an empty result from verify gets
  // the same answer.
  if (b.queue_full()) return retry_later(503, "the board is busy", busy_retry_s);
  const std::string address =
      client_address(req.address, req.header("x-forwarded-for"), req.header("x-real-ip"), b.settings.trusted_proxies);
  if (const int wait_s = b.limits.take(*key, address, b.clock()))
    return retry_later(429, "too many runs; wait a minute", wait_s);
  const auto verdict = b.verify(replay);
  if (!verdict) return retry_later(503, "the board is busy", busy_retry_s);
  const treplay_outcome& outcome = verdict->outcome;
  // Three things must hold: the worker's own verdict, and the height and final hash the replay
  // claims. run_outcome looks for this answer's wording, so the two texts have to change together.
  if (!outcome.match || outcome.height != replay->height || outcome.hash != replay->hash)
    return refuse(422, "does not replay");

  const int64_t now = b.clock();
  tstored_run run;
  run.key = *key;
  run.name = name;
  run.table = choice.table;
  run.day = choice.day;
  run.difficulty = replay->difficulty;
  run.height = replay->height;
  run.frames = replay->frames;
  run.reach_frame = outcome.reach_frame;
  run.received_ms = now;
  run.digest = digest;
  run.try_token = try_token;
  trun_fingerprint game;
  game.seed = replay->seed;
  game.difficulty = replay->difficulty;
  game.frames = outcome.frames;
  game.final_hash = outcome.hash;
  game.own_from = verdict->own_from;
  game.height_at = checkpoint_of_height(outcome.reach_frame);
  game.checkpoints = outcome.checkpoints;
  const tadd_result added = b.store.add_run(run, req.body, game);
  // The store has the last word, because another request may have taken the name or the try, or
  // stored the same game, since the checks above.
  switch (added.outcome) {
    case tadd_outcome::name_taken: return refuse(409, "the name is taken");
    case tadd_outcome::try_used: return refuse(409, "this try was sent already");
    case tadd_outcome::copy: return refuse(409, "a copy of run " + std::to_string(added.id));
    case tadd_outcome::gone: return refuse(410, "this game was deleted from the board by its player");
    case tadd_outcome::already_there: {
      // The same game is there already. Its own player gets it with 200, as for a repeated upload;
      // the run may also have vanished since, and then seen is empty and the 409 follows.
      const auto seen = b.store.run_by_id(added.id);
      if (seen && seen->key == *key) return answer(200, run_json(*seen));
      return refuse(409, "a copy of run " + std::to_string(added.id));
    }
    case tadd_outcome::added: break;
  }
  return answer(201, accepted_json(added, run));
}

struct tboard_query {
  std::string table, day;
  int limit = board_line_limit;
  std::string error;
};

tboard_query board_query(const trequest& req, const std::string& table, int64_t now) {
  tboard_query q;
  q.table = table;
  if (!known_table(table)) {
    q.error = "no such table";
    return q;
  }
  const auto day_it = req.query.find("day");
  if (table == "daily") {
    // Without a day the daily table means today; the other tables keep day empty, and get_board
    // then leaves it out of its answer.
    if (day_it == req.query.end()) {
      q.day = day_of(now);
    } else if (const auto d = parse_day(day_it->second)) {
      q.day = day_text(*d);
    } else {
      q.error = "day is YYYY-MM-DD";
    }
  } else if (day_it != req.query.end()) {
    q.error = "only the daily table has days";
  }
  if (const auto it = req.query.find("limit"); it != req.query.end()) {
    const auto n = whole_number(it->second, 1, board_line_limit);
    if (!n)
      q.error = "limit is 1 to " + std::to_string(board_line_limit);
    else
      q.limit = static_cast<int>(*n);
  }
  return q;
}

tresponse get_board(const trequest& req, tboard& b, const std::string& table) {
  const tboard_query q = board_query(req, table, b.clock());
  if (!q.error.empty()) return refuse(q.error == "no such table" ? 404 : 400, q.error);
  // What the query can change in the answer is in this name: the easy table with a limit of 10
  // gives "json easy//10".
  const std::string what = "json " + q.table + "/" + q.day + "/" + std::to_string(q.limit);
  // The version has to be read before the rows. A run added in between then leaves newer rows
  // under an older version, which the next reader merely builds again; the other way round, old
  // rows would be kept under the new version.
  const int64_t version = b.store.table_version(q.table, q.day);
  tresponse r;
  if (auto kept = b.reads->find(what, version)) {
    r.body = std::move(*kept);
    return r;
  }
  json lines = json::array();
  for (const tboard_line& l : b.store.board(q.table, q.day, q.limit))
    lines.push_back({{"place", l.place},
                     {"name", l.name},
                     {"height", l.height},
                     {"frames", l.frames},
                     {"reached", l.reach_frame},
                     {"id", l.run_id},
                     {"when", instant_text(l.received_ms)}});
  json j{{"table", q.table}, {"runs", lines}};
  if (!q.day.empty()) j["day"] = q.day;
  r = answer(200, j);
  b.reads->keep(what, version, r.body);
  return r;
}

tresponse delete_me(const trequest& req, tboard& b) {
  if (!req.body.empty()) return refuse(400, "the body must be empty");
  tresponse refusal;
  const auto key = signer(req, b, refusal);
  if (!key) return refusal;
  const bool had = b.store.delete_player(*key);
  return answer(200, json{{"deleted", had}});
}

// Splits "/a/b/c" into its parts.
std::vector<std::string> parts_of(const std::string& path) {
  // "/v1/runs/7" gives v1, runs and 7. A slash at the end adds an empty part, so "/v1/board/" has
  // three parts and matches no route.
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

bool api_path(const std::string& path) { return path == "/v1" || path.rfind("/v1/", 0) == 0; }

tresponse route(const trequest& req, tboard& b) {
  if (req.path.empty() || req.path[0] != '/') return refuse(404, "no such page");
  const auto p = parts_of(req.path);
  const std::string& m = req.method;
  // HEAD runs the GET handler. The method is judged only after the path has matched, so a wrong
  // method on a known path gives 405 with Allow, not 404.
  auto only = [&](const char* method, auto&& handle) -> tresponse {
    if (m == method || (m == "HEAD" && std::string(method) == "GET")) return handle();
    tresponse r = refuse(405, "method not allowed");
    r.headers.emplace_back("Allow", method);
    return r;
  };
  if (req.path == "/") return only("GET", [&] { return front_page(b); });
  // Alive and reaching the store; ready is that and not stopping.
  if (req.path == "/healthz" || req.path == "/readyz") {
    return only("GET", [&] {
      if (!b.store.healthy()) return retry_later(503, "the store does not answer", busy_retry_s);
      if (req.path == "/readyz" && b.draining()) return retry_later(503, "stopping", busy_retry_s);
      return answer(200, json{{"ok", true}});
    });
  }
  if (req.path == "/metrics") {
    return only("GET", [&] {
      tresponse r;
      r.content_type = "text/plain; version=0.0.4";
      r.body = b.metrics->text();
      return r;
    });
  }
  if (req.path == "/robots.txt") return only("GET", [&] { return robots_txt(); });
  if (req.path == "/favicon.ico") return only("GET", [&] { return favicon(b); });
  if (req.path == "/play") {
    tresponse r;
    r.status = 301;
    r.content_type = "text/plain; charset=utf-8";
    r.headers.emplace_back("Location", page_prefix);
    return r;
  }
  if (req.path.rfind(page_prefix, 0) == 0) {
    if (!b.page || !b.page->serving()) return error_page(404, "this board serves no game page");
    tresponse r = b.page->answer(req);
    if (r.status < 400) return r;
    tresponse page = error_page(r.status, r.status == 404 ? "no such file" : "method not allowed");
    page.headers.insert(page.headers.end(), r.headers.begin(), r.headers.end());
    return page;
  }
  if (p.size() == 2 && p[0] == "boards") {
    return only("GET", [&] {
      const tboard_query q = board_query(req, p[1], b.clock());
      if (!q.error.empty()) return error_page(q.error == "no such table" ? 404 : 400, q.error);
      return table_page(b, q.table, q.day);
    });
  }
  if (p.empty() || p[0] != "v1") return refuse(404, "no such page");
  if (p.size() == 2 && p[1] == "board") return only("GET", [&] { return get_identity(b); });
  if (p.size() == 2 && p[1] == "daily") return only("GET", [&] { return get_daily(b); });
  if (p.size() == 3 && p[1] == "daily" && p[2] == "start") return only("POST", [&] { return start_daily(req, b); });
  if (p.size() == 2 && p[1] == "runs") {
    return only("POST", [&] {
      // Counted inside the handler, so a 405 is not counted as a run. If post_run throws, this
      // count is skipped and handle_request records store_error instead.
      tresponse r = post_run(req, b);
      b.metrics->count_run(run_outcome(r));
      return r;
    });
  }
  if (p.size() == 3 && p[1] == "boards") return only("GET", [&] { return get_board(req, b, p[2]); });
  if (p.size() == 3 && p[1] == "players" && p[2] == "me") return only("DELETE", [&] { return delete_me(req, b); });
  if ((p.size() == 3 || (p.size() == 4 && p[3] == "replay")) && p[1] == "runs") {
    // Ids start at 1, as 0 stands for no run in a daily try. The id is judged before the method,
    // so a bad one is 404 whatever the method.
    const auto id = whole_number(p[2], 1, INT64_MAX);
    if (!id) return refuse(404, "no such run");
    return only("GET", [&] {
      if (p.size() == 3) {
        const auto run = b.store.run_by_id(*id);
        return run ? answer(200, run_json(*run)) : refuse(404, "no such run");
      }
      const auto bytes = b.store.replay_of(*id);
      if (!bytes) return refuse(404, "no such run");
      tresponse r;
      r.content_type = "application/octet-stream";
      r.body = *bytes;
      r.headers.emplace_back("Content-Disposition", "attachment; filename=\"run-" + std::to_string(*id) + ".zbr\"");
      return r;
    });
  }
  return refuse(404, "no such page");
}

bool origin_allowed(const std::string& origin, const tboard& b) {
  for (const std::string& o : b.settings.allowed_origins)
    if (o == origin) return true;
  return false;
}

}  // namespace

// The metric label for an answer of post_run. It reads the status alone except for 422, where the
// body tells a failed replay from an upload turned away earlier. On this route 200 can only mean a
// run the board already had.
std::string run_outcome(const tresponse& r) {
  switch (r.status) {
    case 201: return "accepted";
    case 200: return "already_kept";
    case 401: return "bad_signature";
    case 409: return "conflict";
    case 413: return "too_large";
    case 422: return r.body.find("does not replay") != std::string::npos ? "does_not_replay" : "invalid";
    case 429: return "rate_limited";
    case 503: return "busy";
    default: return "other";
  }
}

tresponse handle_request(const trequest& req, tboard& b) {
  const std::string origin = req.header("origin");
  // Only paths under /v1/ are opened to other origins, and only to those in the settings; the HTML
  // pages do not get the Allow-Origin header.
  const bool cors = !origin.empty() && origin_allowed(origin, b) && req.path.rfind("/v1/", 0) == 0;
  tresponse r;
  // A preflight is answered for any path without routing. An origin that is not allowed still gets
  // 204 but no Allow headers, which makes the browser hold back the real request.
  if (req.method == "OPTIONS") {
    r.status = 204;
    r.content_type.clear();
    if (cors) {
      r.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, DELETE");
      r.headers.emplace_back("Access-Control-Allow-Headers",
                             "Content-Type, X-Zimbozar-Key, X-Zimbozar-Time, X-Zimbozar-Nonce, X-Zimbozar-Board,"
                             " X-Zimbozar-Signature");
      r.headers.emplace_back("Access-Control-Max-Age", "600");
    }
  } else {
    try {
      r = route(req, b);
    } catch (const std::exception&) {
      // The store failed: nothing was promised, the sender may try again.
      b.metrics->count_store_error();
      if (req.method == "POST" && req.path == "/v1/runs") b.metrics->count_run("store_error");
      r = retry_later(503, "the board cannot answer now", busy_retry_s);
    }
    // Pages answer a visitor's browser: their refusals are the HTML error
    // page (headers such as Allow and Retry-After kept); /v1/ answers JSON.
    if (r.status >= 400 && !api_path(req.path) && r.content_type == "application/json") {
      // Parsing runs outside the try above, so its exceptions are turned off; a body that is no
      // JSON comes back as a discarded value, is no object, and gets the stock reason.
      const json reason = json::parse(r.body, nullptr, false);
      const bool told = reason.is_object() && reason.contains("error") && reason["error"].is_string();
      tresponse page = error_page(r.status, told ? reason["error"].get<std::string>() : std::string("no such page"));
      page.headers.insert(page.headers.end(), r.headers.begin(), r.headers.end());
      r = std::move(page);
    }
  }
  if (cors) {
    r.headers.emplace_back("Access-Control-Allow-Origin", origin);
    r.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
  }
  // Sent to refused origins too, and on every path, so a cache that keeps these answers holds them
  // apart by origin.
  if (!origin.empty()) r.headers.emplace_back("Vary", "Origin");
  return r;
}
