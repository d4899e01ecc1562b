/*
 * The store opener for builds without PostgreSQL: it throws whatever the address.
 */
#include <stdexcept>

#include "server/store.h"

std::unique_ptr<tstore> open_postgres_store(const std::string&, int) {
  throw std::runtime_error("this board was built without PostgreSQL");
}
