// The textures of the drawing backend: loaded once per path through the data
// file access (so they may sit in packs), decoded from TGA or PNG, shared by
// reference count, plus the placeholder shown for a texture that cannot be had.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CKERenderer_Texture;
struct KERenderer_Image;

class CKERenderer_ResourceManager {
 public:
  // The largest width or height a texture file may claim; larger claims are
  // refused before any pixel memory is taken.
  static constexpr int kMaxTextureSide = 8192;

  CKERenderer_ResourceManager();
  ~CKERenderer_ResourceManager();
  CKERenderer_ResourceManager(const CKERenderer_ResourceManager&) = delete;
  CKERenderer_ResourceManager& operator=(const CKERenderer_ResourceManager&) = delete;

  // The texture of a data file, loaded on first use, with one more reference;
  // null (and a log line) when the file is missing or not a usable image.
  CKERenderer_Texture* GetTexture(const char* szPath);
  // The same from the file's bytes in memory, kept under the given path.
  CKERenderer_Texture* GetTextureFromMemory(const char* szPath, const uint8_t* pData,
                                            size_t uSize);
  // Drops a reference; the texture goes with its last one.
  void ReleaseTexture(CKERenderer_Texture* pTexture);

  // A new texture of its own (not shared by path), filled with transparent
  // pixels, one reference; null for a size outside 1..kMaxTextureSide.
  CKERenderer_Texture* CreateTexture(int nWidth, int nHeight);
  // The same for a glyph atlas: only parts that have been written are ever
  // drawn, so only they go to the device.
  CKERenderer_Texture* CreateAtlasTexture(int nWidth, int nHeight);
  // A texture the device draws into (the off-screen target).
  CKERenderer_Texture* CreateTargetTexture(int nWidth, int nHeight);

  // Pixel size; false (and 0, 0) for null.
  static bool GetTextureSize(const CKERenderer_Texture* pTexture, int* pnWidth, int* pnHeight);
  static bool IsTextureReady(const CKERenderer_Texture* pTexture);

  // Read access to the pixels (32-bit ARGB, pitch in pixels) for hit masks;
  // null and the debug line "LockRect failed.\n" when they cannot be read.
  static const uint32_t* LockTexture(CKERenderer_Texture* pTexture, int* pnPitchPixels);
  static void UnlockTexture(CKERenderer_Texture* pTexture);

  // The texture drawn in place of one that is not ready or could not be
  // loaded: a small checker of magenta and black, made on first use.
  CKERenderer_Texture* GetPlaceholder();

  // How many textures are alive (path-shared and own ones).
  size_t GetTextureCount() const;

 private:
  CKERenderer_Texture* Adopt(std::unique_ptr<CKERenderer_Texture> pTexture);
  // A texture of decoded pixels, shared under its path (unless empty).
  CKERenderer_Texture* AdoptImage(const std::string& strPath, KERenderer_Image image);

  std::map<std::string, CKERenderer_Texture*> m_ByPath;
  std::map<CKERenderer_Texture*, std::unique_ptr<CKERenderer_Texture>> m_Alive;
  CKERenderer_Texture* m_pPlaceholder = nullptr;
};
