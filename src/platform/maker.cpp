/*
 * Holds one site name and address for the whole process, first filled from the two build macros
 * and later replaceable as a pair. An empty site name is derived from the address when the pair is
 * stored, so the getters simply copy.
 */
#include "platform/maker.h"

#ifndef ZB_MAKER_SITE
#error "ZB_MAKER_SITE is set by the build"
#endif
#ifndef ZB_MAKER_URL
#error "ZB_MAKER_URL is set by the build"
#endif

namespace {

struct tmaker {
  std::string site;
  std::string url;
};

// The site's name from its address when none is given: the host alone.
std::string site_of(const std::string& site, const std::string& url) {
  if (!site.empty()) return site;
  const std::string address = address_without_scheme(url);
  // Without a slash, find gives npos and substr keeps everything: "host/page" and "host" both give
  // "host".
  return address.substr(0, address.find('/'));
}

tmaker& maker() {
  static tmaker m{site_of(ZB_MAKER_SITE, ZB_MAKER_URL), ZB_MAKER_URL};
  return m;
}

}  // namespace

std::string maker_site() { return maker().site; }
std::string maker_url() { return maker().url; }

void set_maker(const std::string& site, const std::string& url) { maker() = {site_of(site, url), url}; }

std::string address_without_scheme(const std::string& url) {
  const std::string::size_type mark = url.find("://");
  return mark == std::string::npos ? url : url.substr(mark + 3);
}
