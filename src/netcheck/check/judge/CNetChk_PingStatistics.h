// Reads packet loss and average round-trip time out of the statistics a ping
// command prints: Windows English and Chinese output, and the statistics
// lines of this platform's ping (iputils, BusyBox, macOS forms), the latter
// only when the output carries no Windows marker.
#pragma once

#include <string>

class CNetChk_PingStatistics {
 public:
  // Fills the figures from one command's output (GBK bytes).
  void Parse(const std::string& strOutput);

  int GetLoss() const { return m_nLoss; }    // percent; 100 when no loss line
  int GetDelay() const { return m_nDelay; }  // ms; -1 when no average
  // The texts the figures were read from, for the log line.
  const std::string& GetLossText() const { return m_strLossText; }
  const std::string& GetDelayText() const { return m_strDelayText; }

 private:
  void ParseWindows(const std::string& strOutput);
  // False when the output holds neither host statistics line.
  bool ParseHost(const std::string& strOutput);

  int m_nLoss = 100;
  int m_nDelay = -1;
  std::string m_strLossText;
  std::string m_strDelayText;
};
