// A data folder holding layouts compiled from source text, and a GUI root
// created on it (so the root's manager reads the index), with the recording
// windows of the GUI fixture. Windows are built from the layouts through the
// real root and driven with window messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "KE_Engine/KE_Kernal/fileandpath/DataDirFixture.h"
#include "KE_Layout/COrbLayoutSource.h"
#include "KE_Layout/COrbLayoutWriter.h"

class LayoutRootFixture : public DataDirFixture {
 protected:
  void TearDown() override {
    owned.clear();
    root.reset();
    DataDirFixture::TearDown();
  }

  // Compiles each source into interface/netchkroot.<name>.auc and lists them
  // in interface/netchkroot.auf.
  void WriteLayouts(const std::vector<std::string>& vecSources) {
    std::vector<std::string> vecNames;
    for (const std::string& strSource : vecSources) {
      std::string strName, strError;
      OrbGui::CLayoutEntry entry;
      ASSERT_TRUE(OrbGui::COrbLayoutSource::Parse(strSource, "test", strName, entry, strError))
          << strError;
      WriteFile("interface/netchkroot." + strName + ".auc",
                OrbGui::COrbLayoutWriter::WriteLayout(entry));
      vecNames.push_back(strName);
    }
    WriteFile("interface/netchkroot.auf", OrbGui::COrbLayoutWriter::WriteIndex(vecNames));
  }

  void MakeRoot(int nWidth, int nHeight) {
    root = std::make_unique<OrbGui::COrbRootWnd>();
    ASSERT_TRUE(root->CreateRoot(&handler, {0, 0, nWidth, nHeight}, "interface/netchkroot.auf"));
  }

  // A recording top-level window built from a layout.
  orbtest::ProbeWnd* Build(const char* szLayout, int nWidth = 0, int nHeight = 0, int x = 0,
                           int y = 0) {
    owned.push_back(std::make_unique<orbtest::ProbeWnd>(&journal));
    orbtest::ProbeWnd* p = owned.back().get();
    if (p->CreateFromLayout(szLayout, root.get(), nWidth, nHeight, x, y) != 0) return nullptr;
    return p;
  }

  // Children of a window, top first, by name.
  static std::string Order(OrbGui::COrbWnd* pParent) {
    std::string s;
    for (OrbGui::COrbWnd* p = pParent->GetFirstChild(); p; p = p->GetNextSibling())
      s += (s.empty() ? "" : " ") + p->GetName();
    return s;
  }

  void Mouse(unsigned uMsg, int x, int y, unsigned uFlags = 0) {
    root->MsgProc(uMsg, uFlags, platform::MakeLParam(x, y));
  }

  orbtest::RecordingHandler handler;
  orbtest::Journal journal;
  std::unique_ptr<OrbGui::COrbRootWnd> root;
  std::vector<std::unique_ptr<orbtest::ProbeWnd>> owned;
};
