#include "KE_Kernal/fileandpath/CKEKernal_PackWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DataDirFixture.h"
#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "platform/file_system.h"

namespace {

// The bytes of a pack holding "a.txt" = "hi" and "Sub/B.bin" = 00 01 02,
// worked out apart from this code base: header 50 46 44 57 | flag | 2 | 21,
// the entries at 16 and 18, the index at 21 with the lookup2 hashes
// 0x2d5cc589 and 0x6afa296e of the lowered names, every 16-byte block of
// header and index run through the keystream (key c4 91 2f 6b, seed
// a35e07d8, multiplier 214013, increment 2531011, last byte plain).
const unsigned char kPlainPack[] = {
    0x3d, 0x90, 0x17, 0x1b, 0x4f, 0x2d, 0x33, 0xf1, 0x93, 0x08, 0x09, 0x37, 0xbb, 0x1c, 0x37,
    0x00, 0x68, 0x69, 0x00, 0x01, 0x02, 0xea, 0x52, 0x9a, 0x95, 0xcd, 0x84, 0x68, 0xe8, 0xe4,
    0xc7, 0x7d, 0x49, 0x2d, 0x8b, 0x50, 0x00, 0x82, 0x51, 0x85, 0x08, 0x71, 0x21, 0x13, 0x3b,
    0xa5, 0x31, 0x53, 0x3e, 0x57, 0xb6, 0x1b, 0x00};
// The same with content scrambling: flag 1, and the entry bytes XORed with
// the content key bytes 16..20 (3c a1 5e 07 92 at stream positions 16..20).
const unsigned char kScrambledPack[] = {
    0x3d, 0x90, 0x17, 0x1b, 0x4e, 0x2d, 0x33, 0xf1, 0x92, 0x08, 0x09, 0x37, 0xb9, 0x1c, 0x37,
    0x00, 0x54, 0xc8, 0x5e, 0x06, 0x90, 0xea, 0x56, 0x9a, 0x95, 0xcd, 0x84, 0x68, 0xe8, 0xe4,
    0xc7, 0x7d, 0x49, 0x2d, 0x8b, 0x50, 0x00, 0x82, 0x51, 0x85, 0x08, 0x71, 0x21, 0x13, 0x3b,
    0xa5, 0x31, 0x53, 0x3e, 0x57, 0xb6, 0x1b, 0x00};

std::string TinyPack(bool bScramble) {
  CKEKernal_PackWriter writer(bScramble);
  std::string strError;
  EXPECT_TRUE(writer.AddEntry("a.txt", "hi", 0, &strError));
  EXPECT_TRUE(writer.AddEntry("Sub/B.bin", std::string("\0\1\2", 3), 0, &strError));
  return writer.Build();
}

TEST(PackWriter, BytesOfATinyPack) {
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kPlainPack), sizeof kPlainPack),
            TinyPack(false));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kScrambledPack), sizeof kScrambledPack),
            TinyPack(true));
}

TEST(NameHashTest, KnownValues) {
  struct Case {
    const char* szText;
    uint32_t uHash;
  };
  // Values of lookup2 (initial value 0) worked out apart from this code,
  // covering the empty text, the tail cases and more than one 12-byte block.
  const Case vecCases[] = {
      {"", 0xbd49d10du},
      {"a", 0x29eec818u},
      {"abcdefghijkl", 0x0b1b3ea5u},
      {"abcdefghijklmnopqrstuvwxyz0123456789", 0x92c983c7u},
      {"sys/NetJudged.csv", 0x1879a1ebu},
      {"SYS\\netjudged.CSV", 0x1879a1ebu},
  };
  for (const Case& c : vecCases) EXPECT_EQ(c.uHash, NameHash(c.szText)) << c.szText;
  const char szRaw[] = "sys/NetJudged.csv";
  EXPECT_EQ(0x977b2a13u,
            KEKernal_Lookup2(reinterpret_cast<const unsigned char*>(szRaw), sizeof szRaw - 1, 0));
}

TEST(NameHashTest, OverlongNamesAssertButStayDistinct) {
  ::testing::internal::CaptureStderr();
  const std::string strA(300, 'a');
  const std::string strB = strA + "b";
  EXPECT_NE(NameHash(strA.c_str()), NameHash(strB.c_str()));
  NameHash(std::string(255, 'a').c_str());  // the longest name without a box
  const std::string strBox =
      "[KEKernal MessageBox] KEKernal_Assert(nLen <= 255);\n"
      "File: src/KE_Engine/KE_Kernal/misc/KEKernal_Helper\nLine: 248\n";
  EXPECT_EQ(strBox + strBox, ::testing::internal::GetCapturedStderr());
}

class PackToolTest : public DataDirFixture {};

// The pack builder program on a fixture folder: every file becomes an entry
// found under the pack's name, with the GBK name of the program's paths.
TEST_F(PackToolTest, PacksAFolder) {
  const std::string strTool = std::string(KORU_BINARY_DIR) + "/wdfpack";
  if (!platform::FileExists(strTool.c_str())) GTEST_SKIP() << "wdfpack not built";
  const std::string strCommand = strTool + " --scramble-content '" + KORU_TEST_DIR +
                                 "/fixtures/packsrc' config.wdf > /dev/null";
  ASSERT_EQ(0, std::system(strCommand.c_str()));
  std::unique_ptr<CKEKernal_File> pFile(OpenFile("config/sys/NetChk_string_def.csv", true));
  ASSERT_TRUE(pFile);
  EXPECT_TRUE(pFile->IsContentScrambled());
  std::string strData(static_cast<size_t>(pFile->GetSize()), '\0');
  pFile->Read(&strData[0], 1, static_cast<unsigned>(strData.size()));
  EXPECT_EQ(u8"name,msg\nNtc_A,包内文字\n", strData);
  pFile.reset(OpenFile("config/GUI/read_me.txt", true));
  ASSERT_TRUE(pFile);
  EXPECT_EQ(7, pFile->GetSize());
  // Bad arguments give a usage error.
  EXPECT_NE(0, std::system((strTool + " only-one-argument 2> /dev/null").c_str()));
}

}  // namespace
