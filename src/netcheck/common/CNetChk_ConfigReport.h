// The report text kept in the configuration record's CheckContent field,
// where the uploader takes it from.
#pragma once

#include "netcheck/common/CNetChk_Config.h"
#include "netcheck/common/INetChkReport.h"

class CNetChk_ConfigReport : public INetChkReport {
 public:
  explicit CNetChk_ConfigReport(CNetChk_Config& config) : m_Config(config) {}

  void Clear() override { m_Config.m_strCheckContent.clear(); }
  void Append(const std::string& strText) override { m_Config.m_strCheckContent += strText; }
  void Prepend(const std::string& strText) override {
    m_Config.m_strCheckContent.insert(0, strText);
  }
  const std::string& GetText() const override { return m_Config.m_strCheckContent; }

 private:
  CNetChk_Config& m_Config;
};
