// The player's key in the page: an Ed25519 CryptoKey of the browser's Web
// Crypto, made non-extractable and kept in IndexedDB (web_online.js), so
// its secret half never reaches the game's memory or the player's folder;
// player.key names it. Web Crypto answers later: the game waits for it
// through ASYNCIFY, as it waits for a frame, so the callers' code is the
// desktop's. A browser without Ed25519 has no key at all: nothing weaker
// stands in.
#include <emscripten.h>

#include <string>

#include "platform/web/web_platform.h"

namespace {

// A key's line in player.key: the word and the key's name in IndexedDB.
constexpr std::string_view key_word = "WEBCRYPTO ";
constexpr size_t public_key_size = 32;
constexpr size_t signature_size = 64;

EM_ASYNC_JS(int, browser_signs, (), { return (await zimbozarOnline.ed25519()) ? 1 : 0; });
EM_ASYNC_JS(int, browser_make_key, (), { return await zimbozarOnline.makeKey(); });
EM_ASYNC_JS(int, browser_find_key, (const char* name), { return await zimbozarOnline.findKey(UTF8ToString(name)); });
EM_ASYNC_JS(int, browser_sign, (int handle, const char* bytes, int size, char* signature), {
  var sig = await zimbozarOnline.sign(handle, HEAPU8.slice(bytes, bytes + size));
  if (!sig || sig.length != 64) return 0;
  HEAPU8.set(sig, signature);
  return 1;
});
EM_ASYNC_JS(void, browser_forget_key, (int handle), { await zimbozarOnline.forgetKey(handle); });
EM_JS(void, browser_key_facts, (int handle, char* public_key, char* name), {
  var k = zimbozarOnline.key(handle);
  HEAPU8.set(k.publicRaw, public_key);
  stringToUTF8(k.name, name, 33);
});
EM_JS(void, browser_random, (char* out, int size), { crypto.getRandomValues(HEAPU8.subarray(out, out + size)); });

class tbrowser_key : public tsigning_key {
 public:
  explicit tbrowser_key(int handle) : handle_(handle) {
    char public_key[public_key_size];
    char name[33] = {};
    browser_key_facts(handle, public_key, name);
    public_.assign(public_key, sizeof public_key);
    name_ = name;
  }
  std::string public_key() const override { return public_; }
  std::string sign(std::string_view bytes) const override {
    std::string sig(signature_size, '\0');
    if (!browser_sign(handle_, bytes.data(), static_cast<int>(bytes.size()), sig.data())) return {};
    return sig;
  }
  std::string to_text() const override { return std::string(key_word) + name_; }
  void forget() const override { browser_forget_key(handle_); }

 private:
  int handle_;
  std::string public_, name_;
};

}  // namespace

std::string tweb_platform::signing_trouble() { return browser_signs() ? "" : "THIS BROWSER CANNOT SIGN WITH ED25519"; }

signing_key_ref tweb_platform::make_signing_key() {
  const int handle = browser_make_key();
  return handle ? std::make_shared<const tbrowser_key>(handle) : nullptr;
}

signing_key_ref tweb_platform::signing_key_from_text(std::string_view text) {
  if (text.substr(0, key_word.size()) != key_word) return nullptr;
  const std::string name(text.substr(key_word.size()));
  const int handle = browser_find_key(name.c_str());
  return handle ? std::make_shared<const tbrowser_key>(handle) : nullptr;
}

bool tweb_platform::random_bytes(void* out, size_t size) {
  // getRandomValues takes at most 65536 bytes at a time.
  constexpr size_t most = 65536;
  char* p = static_cast<char*>(out);
  for (size_t done = 0; done < size; done += most)
    browser_random(p + done, static_cast<int>(size - done < most ? size - done : most));
  return true;
}
