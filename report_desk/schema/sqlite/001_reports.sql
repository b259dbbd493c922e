-- Reports as received, with the fields read from them; staff accounts; the
-- published command lists.
CREATE TABLE reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  received_ms INTEGER NOT NULL,
  account TEXT NOT NULL,
  question_type TEXT NOT NULL,
  server TEXT NOT NULL,
  group_name TEXT NOT NULL,
  segment TEXT NOT NULL,
  carrier TEXT NOT NULL,
  exit_ip TEXT NOT NULL,
  delay_ms INTEGER NOT NULL,
  loss_pct INTEGER NOT NULL,
  quality_grade INTEGER NOT NULL,
  delay_grade INTEGER NOT NULL,
  loss_grade INTEGER NOT NULL,
  description TEXT NOT NULL,
  report_text TEXT NOT NULL,
  raw_request BLOB NOT NULL
);
CREATE INDEX reports_received ON reports (received_ms);
CREATE INDEX reports_account ON reports (account, received_ms);
CREATE INDEX reports_group ON reports (group_name, received_ms);
CREATE INDEX reports_server ON reports (server, received_ms);
CREATE INDEX reports_carrier ON reports (carrier, received_ms);
CREATE TABLE staff (
  name TEXT PRIMARY KEY,
  pw_hash TEXT NOT NULL
);
CREATE TABLE command_lists (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  published_ms INTEGER NOT NULL,
  published_by TEXT NOT NULL,
  xml TEXT NOT NULL,
  sealed BLOB NOT NULL
);
