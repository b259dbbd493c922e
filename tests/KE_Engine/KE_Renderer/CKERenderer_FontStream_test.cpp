// Font files read piece by piece: a face opened from a file on disk must draw
// exactly what a face of the same bytes in memory draws, and the stream must
// answer FreeType's moves and reads within the file only.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <string>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Renderer/CKERenderer_FontFace.h"
#include "KE_Renderer/CKERenderer_FontManager.h"
#include "KE_Renderer/CKERenderer_FontStream.h"
#include "RendererFixture.h"

namespace renderer_test {
namespace {


class FontStreamTest : public RendererTest {
 protected:
  std::vector<uint32_t> TextPicture(CKERenderer_FontFace* pFace, const char* szGbk) {
    Frame(0xFF000000u, [&] {
      Fonts().DrawText(pFace, szGbk, 2, 2, kScreenWidth, kScreenHeight, 0, 0xFFFFFFFFu, 0,
                       KEEdgeMode_Outline);
    });
    return Screen();
  }
};

TEST_F(FontStreamTest, FaceReadFromTheFileDrawsWhatTheFaceInMemoryDraws) {
  struct Case {
    const char* szPath;
    int nPixelSize;
  };
  const Case cases[] = {{HeiFontPath(), 14}, {HeiFontPath(), 17}, {KaiFontPath(), 13},
                        {KaiFontPath(), 19}};
  // "网络检测 Ping 127.0.0.1" in GBK: wide and narrow glyphs, digits, a space.
  const char* const szText = "\xcd\xf8\xc2\xe7\xbc\xec\xb2\xe2 Ping 127.0.0.1";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.szPath) + " at " + std::to_string(c.nPixelSize));
    CKERenderer_FontFace* pFromFile = Fonts().CreateFontFace(c.szPath, c.nPixelSize);
    CKERenderer_FontFace* pInMemory = Face(c.szPath, c.nPixelSize);
    ASSERT_NE(pFromFile, nullptr);
    ASSERT_NE(pInMemory, nullptr);
    EXPECT_EQ(pFromFile->GetAscent(), pInMemory->GetAscent());
    EXPECT_EQ(pFromFile->GetTextWidth(szText), pInMemory->GetTextWidth(szText));
    const std::vector<uint32_t> fromFile = TextPicture(pFromFile, szText);
    const std::vector<uint32_t> inMemory = TextPicture(pInMemory, szText);
    EXPECT_EQ(fromFile, inMemory);
    EXPECT_NE(std::count(fromFile.begin(), fromFile.end(), 0xFF000000u),
              static_cast<std::ptrdiff_t>(fromFile.size()));
  }
}

TEST(FontStreamReadTest, MovesAndReadsStayInsideTheFile) {
  const uint8_t image[] = {'x', 'x', 'a', 'b', 'c', 'd', 'e', 'x'};
  // A view of "abcde" inside a larger image, as an entry inside a pack.
  auto pFile = std::make_shared<CKEKernal_File>(image, "entry", 0, 2, 7);
  CKERenderer_FontStream stream(pFile);
  FT_Stream pStream = stream.GetStream();
  ASSERT_EQ(pStream->size, 5u);
  struct Case {
    unsigned long uOffset;
    unsigned long uCount;
    unsigned long uExpected;  // bytes read, or for a count of 0: 0 when the move is allowed
    const char* szBytes;
  };
  const Case cases[] = {
      {0, 5, 5, "abcde"}, {3, 2, 2, "de"}, {3, 10, 2, "de"}, {5, 1, 0, ""},
      {9, 1, 0, ""},      {4, 0, 0, ""},   {5, 0, 0, ""},    {6, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.uOffset) + " count " + std::to_string(c.uCount));
    unsigned char buffer[16] = {};
    const unsigned long uGot = pStream->read(pStream, c.uOffset, buffer, c.uCount);
    EXPECT_EQ(uGot, c.uExpected);
    if (c.uCount > 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), uGot), c.szBytes);
    }
  }
}

}  // namespace
}  // namespace renderer_test
