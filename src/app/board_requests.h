#pragma once
// The calls the game makes to the world board, as requests for the
// platform's network (platform/net_request.h), and how their answers are
// read. Writes carry the player's public key and a signature of the request
// (platform/signed_request.h): its method and path, the board's id, the
// time and a fresh nonce, and the body's digest; reads carry nothing of the
// player.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/player_key.h"
#include "platform/net_request.h"

// What the game knows of a board (GET /v1/board): the id its signatures
// name, and how far the board's clock is ahead of the player's, ms.
struct tboard_identity {
  std::string id;
  int64_t clock_ahead_ms = 0;
};
// The boards asked, by address, for the length of the program.
using tboard_ids = std::map<std::string, tboard_identity>;

// The identity in the board's answer to board_identity (app/board_address.h), its clock compared with now_ms (the
// player's calendar when the answer came); nothing when it says none.
std::optional<tboard_identity> identity_of(const tnet_answer& answer, int64_t now_ms);
// The board refused a signature for its id or its time: the game asks it
// who it is again and signs anew.
bool identity_refused(const tnet_answer& answer);
// The board had seen the request's nonce: the network sent it twice, and the
// game signs it anew.
bool nonce_refused(const tnet_answer& answer);

// A run's replay, for the board's tables (POST /v1/runs); a try of the daily
// climb names the try the board timed it by (?try=TOKEN, signed with the rest).
tnet_request run_upload(const std::string& board, const tplayer_key& key, const tboard_identity& who, int64_t now_ms,
                        const std::string& replay_bytes, const std::string& try_token = "");
// A try of the day's climb begins: its seed and the try's token
// (POST /v1/daily/start).
tnet_request daily_start(const std::string& board, const tplayer_key& key, const tboard_identity& who, int64_t now_ms);
// Every run of the player deleted (DELETE /v1/players/me).
tnet_request forget_me(const std::string& board, const tplayer_key& key, const tboard_identity& who, int64_t now_ms);
// A world table: easy, medium, hard or daily (today's) (GET /v1/boards/...).
tnet_request table_read(const std::string& board, const std::string& table);
// The day of the daily climb as the board counts it, and when it closes
// (GET /v1/daily): what the card of the day shows before a try is started.
tnet_request daily_read(const std::string& board);
// A kept run's replay (GET /v1/runs/{id}/replay).
tnet_request replay_download(const std::string& board, int64_t run_id);

// What became of a run sent: kept (2xx), refused for good (a 4xx other than
// 408 and 429: sending it again would change nothing), or to be sent again.
enum class tdelivery { kept, refused, later };
tdelivery delivery_of(const tnet_answer& answer);

// The name a refusal says the key plays as (the board keeps a key's first
// name and refuses runs named otherwise), or empty when it names none.
std::string key_name_of(const tnet_answer& answer);

// The board's reason in a refusal ({"error": "..."}), else what happened,
// in capitals as the screens show it; at most a line.
std::string board_reason(const tnet_answer& answer);
