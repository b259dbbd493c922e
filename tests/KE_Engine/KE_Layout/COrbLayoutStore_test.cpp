/*
 * Checks that the layout store reads an index file, lists its layout names, places each layout's
 * file beside the index, and parses a layout only when GetLayout first asks for it. The Index and
 * Window helpers build the bytes field by field with LayoutBytes, and the fixture writes them as
 * loose files or into a pack. A parsed entry is kept and returned again. A missing layout file is
 * looked for again on later calls, while a damaged one is reported once and then stays absent.
 * GetIndexState tells an unread, missing, rejected or accepted index apart.
 */
#include "KE_Layout/COrbLayoutStore.h"

#include <gtest/gtest.h>

#include "KE_Engine/KE_Kernal/fileandpath/DataDirFixture.h"
#include "KE_Engine/KE_Layout/LayoutBytes.h"

namespace {

using namespace OrbGui;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// An index is a 32-bit tag, a version, a name count and then the names as length-prefixed strings.
// The tests show version 10004 accepted and 10003 rejected.
std::string Index(const std::vector<std::string>& vecNames, uint32_t uVersion = 10004) {
  LayoutBytes b;
  b.U32(0x00465541).U32(uVersion).U32(static_cast<uint32_t>(vecNames.size()));
  for (const std::string& s : vecNames) b.Str(s);
  return b.str();
}

// One plain window record of the given class and width, followed by a zero 32-bit field.
std::string Window(const std::string& strClass, int32_t nWidth) {
  return LayoutBytes().PlainWindow(strClass, 0, 0, nWidth, 10).U32(0).str();
}

class LayoutStoreTest : public DataDirFixture {};

TEST_F(LayoutStoreTest, ReadsLayoutsBesideTheIndexOnFirstUse) {
  WriteFile("interface/netchkroot.auf", Index({"Main", "Tip"}));
  WriteFile("interface/netchkroot.Main.auc", Window("COrbWnd", 640));
  COrbLayoutStore store;
  ASSERT_TRUE(store.LoadLayoutIndex("interface/netchkroot.auf"));
  EXPECT_EQ(2u, store.Size());
  // The layout path is the index path with its .auf extension replaced by the layout name and
  // .auc.
  EXPECT_EQ("interface/netchkroot.Tip.auc", store.LayoutPath("Tip"));

  const CLayoutEntry* pMain = store.GetLayout("Main");
  ASSERT_NE(nullptr, pMain);
  EXPECT_EQ(640, pMain->m_nWidth);
  EXPECT_EQ(pMain, store.GetLayout("Main")) << "parsed once";
  EXPECT_EQ(nullptr, store.GetLayout("Other")) << "not in the index";

  // A listed layout whose file is missing is none, until the file is there.
  EXPECT_EQ(nullptr, store.GetLayout("Tip"));
  // The same store now finds the file, so a layout whose file was missing is not remembered as
  // absent.
  WriteFile("interface/netchkroot.Tip.auc", Window("COrbRichWnd", 200));
  ASSERT_NE(nullptr, store.GetLayout("Tip"));
  EXPECT_EQ("COrbRichWnd", store.GetLayout("Tip")->m_strClassName);
}

TEST_F(LayoutStoreTest, ReadsIndexAndLayoutsFromAPack) {
  WritePack("interface.wdf",
            {{"netchkroot.auf", Index({"Main"})}, {"netchkroot.Main.auc", Window("COrbWnd", 320)}},
            true);
  COrbLayoutStore store;
  ASSERT_TRUE(store.LoadLayoutIndex("interface/netchkroot.auf"));
  const CLayoutEntry* pMain = store.GetLayout("Main");
  ASSERT_NE(nullptr, pMain);
  EXPECT_EQ(320, pMain->m_nWidth);
}

TEST_F(LayoutStoreTest, AnUnusableIndexLeavesTheStoreEmpty) {
  // The damaged case keeps 14 bytes: the 12 of tag, version and count, then only half of the first
  // name's 4-byte length.
  const std::vector<std::pair<const char*, std::string>> vecCases = {
      {"version 10003", Index({"Main"}, 10003)},
      {"count 0", Index({})},
      {"damaged", Index({"Main"}).substr(0, 14)},
  };
  WriteFile("interface/netchkroot.Main.auc", Window("COrbWnd", 640));
  for (const auto& c : vecCases) {
    WriteFile("interface/netchkroot.auf", c.second);
    COrbLayoutStore store;
    CaptureStderr();
    EXPECT_FALSE(store.LoadLayoutIndex("interface/netchkroot.auf")) << c.first;
    GetCapturedStderr();
    EXPECT_EQ(0u, store.Size()) << c.first;
    EXPECT_EQ(nullptr, store.GetLayout("Main")) << c.first;
    // An index that is there but unusable is told apart from a missing one.
    EXPECT_EQ(COrbLayoutStore::INDEX_REJECTED, store.GetIndexState()) << c.first;
  }
  COrbLayoutStore missing;
  EXPECT_EQ(COrbLayoutStore::INDEX_NOT_READ, missing.GetIndexState());
  EXPECT_FALSE(missing.LoadLayoutIndex("interface/none.auf"));
  EXPECT_EQ(COrbLayoutStore::INDEX_MISSING, missing.GetIndexState());
  WriteFile("interface/netchkroot.auf", Index({"Main"}));
  COrbLayoutStore taken;
  EXPECT_TRUE(taken.LoadLayoutIndex("interface/netchkroot.auf"));
  EXPECT_EQ(COrbLayoutStore::INDEX_TAKEN, taken.GetIndexState());
}

TEST_F(LayoutStoreTest, ADamagedLayoutIsRejectedOnceAndCreatesNothing) {
  WriteFile("interface/netchkroot.auf", Index({"Main"}));
  // Thirty bytes end inside the width field. The class string takes 11 bytes, the empty text 4, a
  // 32-bit field 4, and x and y bring it to 27, so the width would need bytes 27 to 31.
  WriteFile("interface/netchkroot.Main.auc", Window("COrbWnd", 640).substr(0, 30));
  COrbLayoutStore store;
  ASSERT_TRUE(store.LoadLayoutIndex("interface/netchkroot.auf"));
  CaptureStderr();
  EXPECT_EQ(nullptr, store.GetLayout("Main"));
  EXPECT_NE(std::string::npos,
            GetCapturedStderr().find("KEKernal_Assert(m_uCurPos + uLen <= m_uMaxSize);"));
  // The rejection is remembered, so the second lookup neither parses again nor reports again.
  CaptureStderr();
  EXPECT_EQ(nullptr, store.GetLayout("Main"));
  EXPECT_EQ(std::string::npos, GetCapturedStderr().find("KEKernal_Assert")) << "reported once";
}

}  // namespace
