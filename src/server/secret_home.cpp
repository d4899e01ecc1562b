/*
 * Offers the store the secret file's content, or a new random secret when there is no file, and
 * returns the secret the store answers with.
 */
#include "server/secret_home.h"

#include "server/signing.h"

tsecret_found board_secret(tstore& store, const std::filesystem::path& data) {
  tsecret_found found;
  const std::optional<std::string> file = read_secret_file(data, found.error);
  // An empty string means the file could not be used; the store is then left untouched.
  if (file && file->empty()) return found;
  found.secret = store.keep_secret(file ? *file : make_secret());
  if (file && *file != found.secret)
    found.warning = (data / "secret").string() + " differs from the secret in the store, which is the one used";
  return found;
}
