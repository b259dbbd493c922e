// A decoration window: a frame drawn from piece files by a decoration type
// ("nine" and the others), rebuilt whenever the window changes size. The type
// name and image base path come from the layout. The types are shared by all
// decoration windows and registered once (InitTemplates, at start-up).
#pragma once

#include <memory>
#include <string>

#include "KE_GUI/controls/IDecorateWndType.h"
#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

class CDecorateWnd : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  // Registers the shared decoration types; later calls do nothing.
  static void InitTemplates();
  // The shared type of that name, or null.
  static const IDecorateWndType* FindType(const std::string& strName);

  // Chooses the decoration; takes effect when the window is created or sized.
  void SetDecoration(const char* szType, const char* szImageBase);
  const std::string& GetDecorationType() const { return m_strType; }
  const std::string& GetImageBase() const { return m_strImageBase; }

  void OnCreate() override;
  void SetWndRect(const OrbRect& rc, bool bFlag = false) override;

 private:
  void Rebuild();

  const IDecorateWndType* m_pType = nullptr;
  std::string m_strType;
  std::string m_strImageBase;
};

}  // namespace OrbGui
