// Skips a test whose platform service has no backend on this build yet
// (platform/services.h), naming the service, instead of failing it.
#pragma once

#include <gtest/gtest.h>

#include "platform/services.h"

#define KORU_SKIP_WITHOUT(service)                                                      \
  do {                                                                                  \
    if (!platform::HasService(service))                                                 \
      GTEST_SKIP() << "no backend for " << platform::ServiceName(service)               \
                   << " on this system yet";                                            \
  } while (0)
