/*
 * Picks the store by the address's prefix: SQLite gets the path after "sqlite:", PostgreSQL the
 * whole address, anything else throws.
 */
#include <stdexcept>

#include "server/store.h"

std::unique_ptr<tstore> open_store(const std::string& address, int connections) {
  if (address.rfind("sqlite:", 0) == 0) return open_sqlite_store(address.substr(7), connections);
  if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0)
    return open_postgres_store(address, connections);
  throw std::runtime_error("--db is sqlite:PATH or postgresql://...");
}
