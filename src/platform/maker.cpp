/*
 * Hands out two strings that the build must define as macros, and shortens an address by cutting
 * everything through its first "://".
 */
#include "platform/maker.h"

#ifndef ZB_MAKER_SITE
#error "ZB_MAKER_SITE is set by the build"
#endif
#ifndef ZB_MAKER_URL
#error "ZB_MAKER_URL is set by the build"
#endif

std::string maker_site() { return ZB_MAKER_SITE; }
std::string maker_url() { return ZB_MAKER_URL; }

std::string address_without_scheme(const std::string& url) {
  const std::string::size_type mark = url.find("://");
  return mark == std::string::npos ? url : url.substr(mark + 3);
}
