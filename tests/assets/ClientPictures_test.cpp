// The pictures of the assembled client folder (build/client, made by
// scripts/assemble-client): every picture the message table names by a
// picture key is there, decodes as a 32-bit picture with alpha, has the size
// its frame code cuts from it, and stretches without streaks.
#include <cstdint>
#include <filesystem>
#include <string>

#include "ClientFolderFixture.h"
#include "KE_Kernal/fileandpath/CTabFile.h"
#include "platform/charset.h"

namespace {

namespace fs = std::filesystem;

using ClientPicturesTest = ClientFolderTest;

// How a frame piece is stretched when the frame grows.
enum class Stretch { None, Horizontal, Vertical, Both };

struct FramePiece {
  const char* szKey;
  int nWidth;
  int nHeight;
  Stretch eStretch;
};

// The nine pieces of the message box frame and of the tooltip frame, and
// the shield, with the sizes the windows cut from them.
const FramePiece kPieces[] = {
    {"PIC_STR_MsgBox_LT", 56, 56, Stretch::None},     {"PIC_STR_MsgBox_T", 4, 56, Stretch::Horizontal},
    {"PIC_STR_MsgBox_RT", 56, 56, Stretch::None},     {"PIC_STR_MsgBox_L", 56, 4, Stretch::Vertical},
    {"PIC_STR_MsgBox_M", 4, 4, Stretch::Both},        {"PIC_STR_MsgBox_R", 56, 4, Stretch::Vertical},
    {"PIC_STR_MsgBox_LB", 56, 26, Stretch::None},     {"PIC_STR_MsgBox_B", 4, 26, Stretch::Horizontal},
    {"PIC_STR_MsgBox_RB", 56, 26, Stretch::None},     {"PIC_STR_TIP_LT", 12, 12, Stretch::None},
    {"PIC_STR_TIP_T", 12, 12, Stretch::Horizontal},   {"PIC_STR_TIP_RT", 12, 12, Stretch::None},
    {"PIC_STR_TIP_L", 12, 12, Stretch::Vertical},     {"PIC_STR_TIP_M", 12, 12, Stretch::Both},
    {"PIC_STR_TIP_R", 12, 12, Stretch::Vertical},     {"PIC_STR_TIP_LB", 12, 12, Stretch::None},
    {"PIC_STR_TIP_B", 12, 12, Stretch::Horizontal},   {"PIC_STR_TIP_RB", 12, 12, Stretch::None},
    {"PIC_STR_TIP_SHEILD", 640, 520, Stretch::Both},
};

TEST_F(ClientPicturesTest, FramePiecesHaveTheirSizesAndStretchCleanly) {
  for (const FramePiece& piece : kPieces) {
    SCOPED_TRACE(piece.szKey);
    const Picture picture = PictureOf(piece.szKey);
    EXPECT_EQ(4, picture.nChannelsInFile);
    ASSERT_EQ(piece.nWidth, picture.nWidth);
    ASSERT_EQ(piece.nHeight, picture.nHeight);
    // A piece stretched along an axis must not change along it, or the
    // stretch smears its detail into streaks.
    const bool bAcross = piece.eStretch == Stretch::Horizontal || piece.eStretch == Stretch::Both;
    const bool bDown = piece.eStretch == Stretch::Vertical || piece.eStretch == Stretch::Both;
    for (int y = 0; y < picture.nHeight; ++y) {
      for (int x = 0; x < picture.nWidth; ++x) {
        if (bAcross) {
          ASSERT_EQ(picture.At(0, y), picture.At(x, y)) << "column " << x << " row " << y;
        }
        if (bDown) {
          ASSERT_EQ(picture.At(x, 0), picture.At(x, y)) << "column " << x << " row " << y;
        }
      }
    }
  }
}

// Frames sit on a dark shield: their outer corners are cut round (see
// through), their middle is an opaque card.
TEST_F(ClientPicturesTest, FramesHaveRoundCornersAndAnOpaqueMiddle) {
  for (const char* szFrame : {"MsgBox", "TIP"}) {
    SCOPED_TRACE(szFrame);
    const std::string strPrefix = std::string("PIC_STR_") + szFrame + "_";
    const Picture topLeft = PictureOf(strPrefix + "LT");
    const Picture bottomRight = PictureOf(strPrefix + "RB");
    const Picture middle = PictureOf(strPrefix + "M");
    ASSERT_FALSE(topLeft.vecRgba.empty() || bottomRight.vecRgba.empty() || middle.vecRgba.empty());
    EXPECT_LT(topLeft.At(0, 0) & 0xFF, 0x80u);
    EXPECT_LT(bottomRight.At(bottomRight.nWidth - 1, bottomRight.nHeight - 1) & 0xFF, 0x80u);
    EXPECT_EQ(0xFFFFFFFFu, middle.At(0, 0));
  }
}

// The shield darkens what lies under it without hiding it.
TEST_F(ClientPicturesTest, ShieldIsTranslucentBlack) {
  const Picture shield = PictureOf("PIC_STR_TIP_SHEILD");
  ASSERT_FALSE(shield.vecRgba.empty());
  const uint32_t uPixel = shield.At(0, 0);
  EXPECT_EQ(0u, uPixel >> 8) << std::hex << uPixel;
  EXPECT_GT(uPixel & 0xFF, 0x40u);
  EXPECT_LT(uPixel & 0xFF, 0xC0u);
}

// Every picture key of the shipped table, not only those above, names a
// picture that is there.
TEST_F(ClientPicturesTest, EveryPictureKeyNamesAPicture) {
  CTabFile table;
  ASSERT_TRUE(table.Load(CNetChk_UtilResMgr::kMessageTable));
  for (unsigned uRow = 1; uRow < table.GetRowCount(); ++uRow) {
    const std::string strKey = table.GetString(uRow, "name");
    if (strKey.rfind("PIC_STR_", 0) != 0) continue;
    Picture picture;
    EXPECT_TRUE(LoadPicture(table.GetString(uRow, "msg"), picture)) << strKey;
    EXPECT_EQ(4, picture.nChannelsInFile) << strKey;
  }
}

// Every picture of the interface folder (window grounds, buttons, panels
// of the decoration windows) decodes with its alpha channel.
TEST_F(ClientPicturesTest, EveryInterfacePictureDecodesWithAlpha) {
  int nPictures = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("interface")) {
    if (entry.path().extension() != ".tga") continue;
    ++nPictures;
    Picture picture;
    ASSERT_TRUE(LoadPicture(platform::Utf8ToGbk(entry.path().string()), picture))
        << entry.path();
    EXPECT_EQ(4, picture.nChannelsInFile) << entry.path();
  }
  EXPECT_GT(nPictures, 0);
}

}  // namespace
