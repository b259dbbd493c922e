// The staff's pages as HTML (Chinese). Every text that comes from a report,
// a filter or the database is escaped; the pages carry no inline script, so
// the Content-Security-Policy of the staff server can forbid any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CDesk_TimeText.h"
#include "DeskTypes.h"

class CDesk_StaffPages {
 public:
  // The filter as the staff typed it, to be shown again and carried by the
  // paging and export links.
  struct FilterForm {
    std::string strFrom, strTo, strGroup, strServer, strCarrier, strAccount, strGrade;
    std::string QueryString() const;
  };

  struct ListView {
    FilterForm form;
    std::string strError;  // a filter that could not be read
    int64_t nPage = 1;
    int64_t nPages = 1;
    int64_t nTotal = 0;
    std::vector<DeskReport> vecReports;
  };

  static std::string Login(const std::string& strCsrf, const std::string& strMessage);
  static std::string ReportList(const ListView& view, const CDesk_TimeText& time,
                                const std::string& strStaff, const std::string& strCsrf);
  static std::string ReportPage(const DeskReport& report, const CDesk_TimeText& time,
                                const std::string& strStaff, const std::string& strCsrf);
  static std::string Commands(const std::string& strXml, const std::vector<std::string>& vecUrls,
                              const std::string& strMessage, bool bError, const std::string& strStaff,
                              const std::string& strCsrf);
  static std::string Overview(const FilterForm& form, const std::string& strStaff,
                              const std::string& strCsrf);
  static std::string Message(const std::string& strTitle, const std::string& strText);

  static std::string QualityName(int nGrade);  // 良好/一般/较差
  static std::string LevelName(int nGrade);    // 低/中/高

 private:
  static std::string Frame(const std::string& strTitle, const std::string& strBody,
                           const std::string& strStaff, const std::string& strCsrf);
  static std::string FilterFields(const FilterForm& form);
};
