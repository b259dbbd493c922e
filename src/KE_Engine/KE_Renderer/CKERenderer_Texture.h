// A texture of the drawing backend: 32-bit ARGB pixels kept in memory (so hit
// masks can read them) and their copy on the drawing device, made or brought
// up to date when the texture is next drawn. Reference-counted by the
// resource manager; one texture per file path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KE_Renderer/CKERenderer_Types.h"
#include "platform/render_device.h"

// A rectangle of texels, left and top inside, right and bottom outside.
struct CKERenderer_TexelBox {
  int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;

  bool IsEmpty() const { return nRight <= nLeft || nBottom <= nTop; }
  void Add(int nX, int nY, int nWidth, int nHeight);
};

class CKERenderer_Texture {
 public:
  // What a texture is for.
  enum class Use {
    kPicture,  // pixels in memory, all of them copied to the device
    kTarget,   // an off-screen target drawn into by the device; its pixels
               // live only on the device
    kAtlas,    // starts transparent and only parts written since are ever
               // drawn (a glyph atlas): only those go to the device
  };

  // A texture of the given pixels (0xAARRGGBB, row after row, width * height
  // of them; null: transparent ones).
  CKERenderer_Texture(const std::string& strPath, int nWidth, int nHeight, KERenderer_Pixels pixels,
                      Use eUse = Use::kPicture);
  ~CKERenderer_Texture();
  CKERenderer_Texture(const CKERenderer_Texture&) = delete;
  CKERenderer_Texture& operator=(const CKERenderer_Texture&) = delete;

  const std::string& GetPath() const { return m_strPath; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  bool IsTarget() const { return m_eUse == Use::kTarget; }
  // Textures are decoded when asked for, so they are always ready.
  bool IsReady() const { return true; }

  // Read and write access to the pixels; Unlock marks them for the device.
  // Null for a target texture (its pixels live on the device only).
  uint32_t* Lock(int* pnPitchPixels);
  void Unlock();
  // Writes a rectangle of pixels (row after row, nWidth per row) and marks it
  // for the device; false when it does not fit in the texture.
  bool WritePixels(int nX, int nY, int nWidth, int nHeight, const uint32_t* pPixels);
  // The same for a rectangle nothing has been drawn from yet (the free space
  // of a glyph atlas): what frames drew from the texture before stays the
  // same picture, so the version does not change.
  bool WriteFreshPixels(int nX, int nY, int nWidth, int nHeight, const uint32_t* pPixels);

  // A number no other texture of the process has had, and one that changes
  // whenever the pixels change: together they tell whether two frames drew
  // the same picture.
  uint64_t GetSerial() const { return m_uSerial; }
  uint32_t GetVersion() const { return m_uVersion; }

  // The copy on a device, made or brought up to date on the way; null when
  // the device refuses it. A copy on a device that has gone is forgotten.
  platform::RenderTexture GetDeviceTexture(platform::RenderDevice* pDevice);

  // Reference count kept by the resource manager.
  int AddRef() { return ++m_nRefCount; }
  int DecRef() { return --m_nRefCount; }
  int GetRefCount() const { return m_nRefCount; }

 private:
  void MarkDirty(int nX, int nY, int nWidth, int nHeight);
  // Marks a rectangle for the device without changing the version.
  void MarkForDevice(int nX, int nY, int nWidth, int nHeight);
  bool CopyIn(int nX, int nY, int nWidth, int nHeight, const uint32_t* pPixels);
  void UploadDirtyPart(platform::RenderDevice* pDevice);

  std::string m_strPath;
  int m_nWidth;
  int m_nHeight;
  Use m_eUse;
  KERenderer_Pixels m_Pixels;
  uint64_t m_uSerial;
  uint32_t m_uVersion = 0;
  int m_nRefCount = 0;
  platform::RenderDevice* m_pDevice = nullptr;
  std::weak_ptr<void> m_DeviceLifetime;
  platform::RenderTexture m_pDeviceTexture = nullptr;
  // The part of the pixels not yet on the device (empty when up to date).
  CKERenderer_TexelBox m_Dirty;
  // The part a new device copy needs: everything, or for an atlas what has
  // been written so far.
  CKERenderer_TexelBox m_Needed;
};
