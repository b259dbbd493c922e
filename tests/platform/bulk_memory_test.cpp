#include "platform/bulk_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(BulkMemoryTest, SmallAndLargeBuffersHoldWhatIsWritten) {
  // Below and above the size from which huge pages are asked for.
  for (size_t uBytes : {size_t{0}, size_t{1}, size_t{4096}, size_t{(2u << 20) - 1},
                        size_t{2u << 20}, size_t{5u << 20}, size_t{(5u << 20) + 123}}) {
    SCOPED_TRACE(uBytes);
    char* pBuffer = static_cast<char*>(platform::AllocateBulk(uBytes));
    ASSERT_NE(nullptr, pBuffer);
    if (uBytes > 0) {
      std::memset(pBuffer, 0x5a, uBytes);
      EXPECT_EQ(0x5a, pBuffer[0]);
      EXPECT_EQ(0x5a, pBuffer[uBytes - 1]);
    }
    platform::FreeBulk(pBuffer, uBytes);
  }
  platform::FreeBulk(nullptr, 0);
}

// The process's address space in KB, as /proc/self/status reports it.
long VirtualSizeKb() {
  std::ifstream status("/proc/self/status");
  std::string strKey;
  long nValue = 0;
  while (status >> strKey) {
    if (strKey == "VmSize:" && status >> nValue) return nValue;
  }
  return -1;
}

TEST(BulkMemoryTest, FreedLargeBuffersGiveBackAllTheirAddressSpace) {
  // Large buffers are placed on huge page boundaries with spare room around
  // them; none of that room may stay behind once a buffer is freed.
  const size_t uBytes = (5u << 20) + 123;
  platform::FreeBulk(platform::AllocateBulk(uBytes), uBytes);
  const long nBefore = VirtualSizeKb();
  ASSERT_GT(nBefore, 0);
  for (int i = 0; i < 50; ++i) {
    char* pBuffer = static_cast<char*>(platform::AllocateBulk(uBytes));
    ASSERT_NE(nullptr, pBuffer);
    pBuffer[uBytes - 1] = 1;
    platform::FreeBulk(pBuffer, uBytes);
  }
  EXPECT_LE(VirtualSizeKb(), nBefore + 1024);
}

TEST(BulkMemoryTest, ContainersGrowAcrossTheHugePageSize) {
  std::vector<uint32_t, platform::BulkAllocator<uint32_t>> vecValues;
  for (uint32_t u = 0; u < (3u << 20); ++u) vecValues.push_back(u);
  uint64_t uSum = 0;
  for (uint32_t u : vecValues) uSum += u;
  const uint64_t uCount = 3u << 20;
  EXPECT_EQ(uCount * (uCount - 1) / 2, uSum);
}

}  // namespace
