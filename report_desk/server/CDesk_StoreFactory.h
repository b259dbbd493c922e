// Opens the store the configuration names: "sqlite:<path>" or
// "postgresql:<connection string>", and brings its schema up to date.
#pragma once

#include <memory>
#include <string>

#include "IDesk_ReportStore.h"

class CDesk_StoreFactory {
 public:
  // nullptr with strError when the store cannot be opened or migrated.
  static std::unique_ptr<IDesk_ReportStore> Open(const std::string& strDatabase, std::string& strError);
};
