// The command list's download from a real HTTP server on the loopback
// interface, with the client folder and the engine's configuration: the
// fixture of the download tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "netcheck/check/CNetChk_CommandMgr.h"
#include "platform/charset.h"
#include "support/ConfigFixture.h"
#include "support/LoopbackHttpServer.h"

// A command list with its UseOld setting and the first command's tips.
inline std::string CommandList(const std::string& useOld, const std::string& tips) {
  return "<?xml version=\"1.0\"?>\n<NetCheck><Config><UseOld>" + useOld +
         "</UseOld><ShowAdvice>1</ShowAdvice></Config><Commands>\n"
         "<C type=\"4\" value=\"ping -c 4 #IP#\" tips=\"" + tips + "\"/>\n"
         "<C type=\"1\" value=\"ip route\" tips=\"路由\"/>\n"
         "</Commands></NetCheck>\n";
}

class DownloadTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    mgr_.SetFetchTimeout(1);
  }
  void TearDown() override {
    server_.Stop();
  }
  std::string Element(const std::string& name, const std::string& path) {
    return "<" + name + ">" + server_.Url(path) + "</" + name + ">\n";
  }
  std::string FirstTips() {
    const auto& groups = mgr_.GetParallelGroups();
    return groups.count(4) ? groups.at(4).at(0).m_strDescription : "";
  }
  void WriteOldTable() {
    WriteClientFile("data/config/sys/NetChkOption.csv",
                    platform::Utf8ToGbk(u8"机房网段,目标文件,命令类型,命令内容,命令描述\n"
                                        u8"1.2.3,旧表.txt,0,ping -c 4 1.2.3.1,旧表命令\n"));
  }

  LoopbackHttpServer server_;
  CNetChk_CommandMgr mgr_{Context()};
};
