// The schema migrations of both stores, compiled in from
// report_desk/schema/<dialect>/NNN_*.sql (the build writes them into a source
// file): the same versions, each in its dialect.
#pragma once

#include <vector>

struct DeskMigration {
  int nVersion;
  const char* szSql;
};

const std::vector<DeskMigration>& DeskSqliteMigrations();
const std::vector<DeskMigration>& DeskPostgresMigrations();
