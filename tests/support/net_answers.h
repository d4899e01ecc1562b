#pragma once
// The board's answers the tests script for the headless network.
#include <string>
#include <utility>

#include "platform/net_request.h"

// An answer the board gave, with its status and body.
inline tnet_answer answered(int status, std::string body) {
  tnet_answer a;
  a.outcome = tnet_outcome::answered;
  a.status = status;
  a.body = std::move(body);
  return a;
}
