/*
 * Opens the report store by the prefix of the database setting, passing the rest of the setting to
 * the chosen store. The store must both open and migrate, or nullptr is returned with strError
 * set. Without KORU_DESK_WITH_POSTGRESQL, a "postgresql:" setting is refused.
 */
#include "CDesk_StoreFactory.h"

#include "CDesk_SqliteStore.h"
#ifdef KORU_DESK_WITH_POSTGRESQL
#include "CDesk_PgStore.h"
#endif

std::unique_ptr<IDesk_ReportStore> CDesk_StoreFactory::Open(const std::string& strDatabase,
                                                           std::string& strError) {
  const std::string kSqlite = "sqlite:", kPostgres = "postgresql:";
  if (strDatabase.compare(0, kSqlite.size(), kSqlite) == 0) {
    auto store = std::make_unique<CDesk_SqliteStore>(strDatabase.substr(kSqlite.size()));
    if (!store->Open() || !store->Migrate()) {
      strError = "cannot open the SQLite database " + strDatabase.substr(kSqlite.size());
      return nullptr;
    }
    return store;
  }
  if (strDatabase.compare(0, kPostgres.size(), kPostgres) == 0) {
#ifdef KORU_DESK_WITH_POSTGRESQL
    auto store = std::make_unique<CDesk_PgStore>(strDatabase.substr(kPostgres.size()));
    if (!store->Open() || !store->Migrate()) {
      // This message does not repeat the connection string, unlike the SQLite one.
      strError = "cannot open the PostgreSQL database";
      return nullptr;
    }
    return store;
#else
    strError = "this build has no PostgreSQL support (libpqxx)";
    return nullptr;
#endif
  }
  // Any other prefix, including an empty setting, is refused.
  strError = "database must start with sqlite: or postgresql:";
  return nullptr;
}
