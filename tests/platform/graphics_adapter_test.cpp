// The graphics adapter line of the report, as either backend names the
// adapter of this machine.
#include "platform/graphics_adapter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/charset.h"

namespace {

// The report holds it as one line of GBK text (empty on a machine without
// an adapter the system can name).
TEST(GraphicsAdapter, DescriptionIsOneLineOfGbk) {
  const std::string description = platform::GetGraphicsAdapterDescription();
  RecordProperty("adapter", platform::GbkToUtf8(description));
  EXPECT_EQ(std::string::npos, description.find_first_of("\r\n")) << description;
  EXPECT_EQ(description, platform::Utf8ToGbk(platform::GbkToUtf8(description)));
  EXPECT_EQ(description, platform::GetGraphicsAdapterDescription()) << "asked twice";
}

}  // namespace
