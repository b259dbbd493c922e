// The cache of the downloaded command list when its file cannot be written:
// a folder in its place, a disk that fills up half-way (a file-size limit of
// this system stands in for the full disk).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/CommandSourceFixture.h"
#include "support/FileSizeLimit.h"

namespace {

using Mode = LoopbackHttpServer::Mode;

TEST_F(DownloadTest, AnUnwritableCacheKeepsTheDownloadedList) {
  server_.Route("/good", Mode::kReply, 200, Seal(CommandList("0", "好")));
  WriteUpdateUrls(Element("net_check", "/good"));
  // A folder where the cache file should be cannot be opened for writing,
  // whoever runs the test.
  ASSERT_EQ(0, mkdir((client_ + "net_check.xml").c_str(), 0755));
  ASSERT_TRUE(mgr_.initNewCommandMgr());
  EXPECT_EQ("好", FirstTips());
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::writeEncryptXml " + client_ + "net_check.xml写入失败，错误码 21"));

  // Read back, the same folder is a cache that cannot be opened.
  server_.Route("/good", Mode::kReply, 404, "<html>gone</html>");
  CNetChk_CommandMgr later(Context());
  later.SetFetchTimeout(1);
  EXPECT_FALSE(later.initNewCommandMgr());
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::loadEncryptXml " + client_ + "net_check.xml打开失败"));
}

// A cache write that fails half-way (the disk fills up, the tool is killed)
// must leave the last good cache for the next start without a connection.
TEST_F(DownloadTest, ACacheWriteThatFailsHalfWayLeavesTheOldCacheWhole) {
  // A comment makes the downloaded list longer than the disk has room for.
  const std::string longList = CommandList("0", "新") + "<!--" + std::string(200000, 'c') + "-->\n";
  server_.Route("/long", Mode::kReply, 200, Seal(longList));
  WriteUpdateUrls(Element("net_check", "/long"));
  const std::string cache = Seal(CommandList("0", "缓存"));
  WriteClientFile("net_check.xml", cache);
  {
    FileSizeLimit disk(64 * 1024);
    ASSERT_TRUE(mgr_.initNewCommandMgr());
  }
  EXPECT_EQ("新", FirstTips());
  EXPECT_EQ(cache, ReadClientFile("net_check.xml"));
  EXPECT_FALSE(ClientFileExists("net_check.xml.tmp"));
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::writeEncryptXml " + client_ +
                     "net_check.xml写入失败，错误码 27，原有的缓存保持不变"));

  // Offline, the next start runs the old cache's list.
  server_.Route("/long", Mode::kReply, 404, "<html>gone</html>");
  CNetChk_CommandMgr later(Context());
  later.SetFetchTimeout(1);
  ASSERT_TRUE(later.initNewCommandMgr());
  EXPECT_EQ("缓存", later.GetParallelGroups().at(4).at(0).m_strDescription);
}

}  // namespace
