/*
 * Builds the staff pages as HTML strings. Each page hands its body to Frame, which adds the head
 * and header and, for a signed-in staff name, the navigation and a sign-out form carrying the CSRF
 * token. Values from reports and forms go through E before entering the markup, while Frame
 * inserts the body unescaped, so callers escape inside it. The filter form's fields become a query
 * string through QueryString, reused in the CSV export link, the paging links and the overview's
 * data-query attribute for the scripts loaded after it.
 */
#include "CDesk_StaffPages.h"

#include "CDesk_Html.h"

namespace {

// Every value from a report or a form passes through this before it enters text or an attribute.
std::string E(const std::string& s) { return CDesk_Html::Escape(s); }

// The leading space lets the result be appended straight after "<td". Good and unknown grades get
// no class.
std::string GradeClass(int nGrade) {
  return nGrade == DG_POOR ? " class=\"poor\"" : nGrade == DG_FAIR ? " class=\"fair\"" : "";
}

std::string DelayText(const DeskReport& r) {
  // A negative delay means there is no measured number. In that case a poor delay grade still
  // shows "more than 500 ms", and any other grade shows a dash.
  if (r.nDelayMs >= 0) return std::to_string(r.nDelayMs) + " 毫秒";
  return r.nDelayGrade == DG_POOR ? "大于500毫秒" : "—";
}

std::string LossText(const DeskReport& r) {
  return r.nLossPct >= 0 ? std::to_string(r.nLossPct) + "%" : "—";
}

// Only strValue is escaped; the name, label and type are literals supplied by the callers.
std::string Input(const char* szName, const char* szLabel, const std::string& strValue,
                  const char* szType = "text") {
  return std::string("<label>") + szLabel + " <input type=\"" + szType + "\" name=\"" + szName +
         "\" value=\"" + E(strValue) + "\"></label>\n";
}

// uMax counts bytes. Because s is longer than uMax, s[n] is valid, and stepping back over UTF-8
// continuation bytes (10xxxxxx) ends the cut at a character start. For example, "a" followed by
// three-byte characters cut at 60: bytes 60 and 59 are continuation bytes, so the cut falls at 58.
std::string CutText(const std::string& s, size_t uMax) {
  if (s.size() <= uMax) return s;
  size_t n = uMax;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // keep whole characters
  return s.substr(0, n) + "…";
}

}  // namespace

// Any value other than the three grades shows as unknown.
std::string CDesk_StaffPages::QualityName(int nGrade) {
  switch (nGrade) {
    case DG_GOOD: return "良好";
    case DG_FAIR: return "一般";
    case DG_POOR: return "较差";
    default: return "未知";
  }
}

// Same grade scale as QualityName but worded as a level, so a good delay or loss grade reads "low"
// and a poor one "high".
std::string CDesk_StaffPages::LevelName(int nGrade) {
  switch (nGrade) {
    case DG_GOOD: return "低";
    case DG_FAIR: return "中";
    case DG_POOR: return "高";
    default: return "未知";
  }
}

// Empty fields are left out, values are URL-encoded and '&' goes only between pairs, always in
// this field order. For example, only grade "2" set gives "grade=2", and an empty form gives "".
std::string CDesk_StaffPages::FilterForm::QueryString() const {
  std::string q;
  auto add = [&q](const char* szName, const std::string& value) {
    if (value.empty()) return;
    q += q.empty() ? "" : "&";
    q += std::string(szName) + "=" + CDesk_Html::UrlEncode(value);
  };
  add("from", strFrom);
  add("to", strTo);
  add("group", strGroup);
  add("server", strServer);
  add("carrier", strCarrier);
  add("account", strAccount);
  add("grade", strGrade);
  return q;
}

// Both places where the title appears are escaped, but strBody goes in as given.
std::string CDesk_StaffPages::Frame(const std::string& strTitle, const std::string& strBody,
                                    const std::string& strStaff, const std::string& strCsrf) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" + E(strTitle) + " - KORU 网络检测报告台</title>"
      "<link rel=\"stylesheet\" href=\"/static/desk.css\"></head><body>\n"
      "<header><span class=\"brand\">KORU 网络检测报告台</span>";
  // Message and Login pass an empty staff name, so their pages have no navigation and no sign-out
  // form. Sign-out is a POST that carries the CSRF token.
  if (!strStaff.empty()) {
    html += "<nav><a href=\"/reports\">报告列表</a><a href=\"/overview\">网络概况</a>"
            "<a href=\"/commands\">命令列表</a></nav>"
            "<form class=\"signout\" method=\"post\" action=\"/logout\">"
            "<input type=\"hidden\" name=\"csrf\" value=\"" + E(strCsrf) + "\">"
            "<span>" + E(strStaff) + "</span> <button type=\"submit\">退出登录</button></form>";
  }
  html += "</header>\n<main>\n<h1>" + E(strTitle) + "</h1>\n" + strBody + "</main></body></html>\n";
  return html;
}

std::string CDesk_StaffPages::Message(const std::string& strTitle, const std::string& strText) {
  return Frame(strTitle, "<p>" + E(strText) + "</p><p><a href=\"/reports\">返回报告列表</a></p>", "", "");
}

std::string CDesk_StaffPages::Login(const std::string& strCsrf, const std::string& strMessage) {
  std::string body;
  // The error paragraph appears only when there is a message.
  if (!strMessage.empty()) body += "<p class=\"error\" id=\"login-error\">" + E(strMessage) + "</p>\n";
  body += "<form method=\"post\" action=\"/login\" class=\"login\">\n"
          "<input type=\"hidden\" name=\"csrf\" value=\"" + E(strCsrf) + "\">\n"
          "<label>账号 <input type=\"text\" name=\"name\" id=\"name\" autocomplete=\"username\" required></label>\n"
          "<label>密码 <input type=\"password\" name=\"password\" id=\"password\" autocomplete=\"current-password\" required></label>\n"
          "<button type=\"submit\" id=\"signin\">登录</button>\n</form>\n";
  return Frame("工作人员登录", body, "", "");
}

std::string CDesk_StaffPages::FilterFields(const FilterForm& form) {
  std::string html = Input("from", "起始时间", form.strFrom, "datetime-local") +
                     Input("to", "截止时间", form.strTo, "datetime-local") +
                     Input("group", "大区", form.strGroup) + Input("server", "服务器", form.strServer) +
                     Input("carrier", "运营商", form.strCarrier) + Input("account", "账号", form.strAccount);
  html += "<label>网络质量 <select name=\"grade\">";
  // The options are marked selected by exact string match, so a grade outside these four values
  // selects none and the browser shows the first one, "all".
  const char* const values[] = {"", "0", "1", "2"};
  const char* const names[] = {"全部", "良好", "一般", "较差"};
  for (int i = 0; i < 4; ++i) {
    html += std::string("<option value=\"") + values[i] + "\"" +
            (form.strGrade == values[i] ? " selected" : "") + ">" + names[i] + "</option>";
  }
  html += "</select></label>\n";
  return html;
}

std::string CDesk_StaffPages::ReportList(const ListView& view, const CDesk_TimeText& time,
                                         const std::string& strStaff, const std::string& strCsrf) {
  // The export link carries the same filter as the list, so the CSV covers the same reports. The
  // href is escaped because the query may contain '&'.
  const std::string query = view.form.QueryString();
  std::string body = "<form method=\"get\" action=\"/reports\" class=\"filter\" id=\"filter\">\n" +
                     FilterFields(view.form) +
                     "<button type=\"submit\" id=\"search\">查询</button>\n"
                     "<a class=\"button\" id=\"export\" href=\"/reports.csv" +
                     E(query.empty() ? "" : "?" + query) + "\">导出 CSV</a>\n</form>\n";
  if (!view.strError.empty()) body += "<p class=\"error\">" + E(view.strError) + "</p>\n";
  body += "<p class=\"summary\" id=\"total\">共 " + std::to_string(view.nTotal) + " 份报告，第 " +
          std::to_string(view.nPage) + " / " + std::to_string(view.nPages) + " 页</p>\n";
  body += "<table class=\"reports\" id=\"reports\"><thead><tr><th>编号</th><th>时间</th><th>账号</th>"
          "<th>大区</th><th>服务器</th><th>运营商</th><th>出口IP</th><th>延迟</th><th>丢包率</th>"
          "<th>网络质量</th><th>玩家描述</th></tr></thead><tbody>\n";
  for (const DeskReport& r : view.vecReports) {
    const std::string link = "/reports/" + std::to_string(r.nId);
    // The id in the link is only digits and so needs no escaping; descriptions are shortened to 60
    // bytes with CutText.
    body += "<tr><td><a href=\"" + link + "\">" + std::to_string(r.nId) + "</a></td><td>" +
            E(time.Format(r.nReceivedMs)) + "</td><td>" + E(r.strAccount) + "</td><td>" +
            E(r.strGroup) + "</td><td>" + E(r.strServer) + "</td><td>" + E(r.strCarrier) +
            "</td><td>" + E(r.strExitIp) + "</td><td" + GradeClass(r.nDelayGrade) + ">" +
            E(DelayText(r)) + "</td><td" + GradeClass(r.nLossGrade) + ">" + E(LossText(r)) +
            "</td><td" + GradeClass(r.nQualityGrade) + ">" + E(QualityName(r.nQualityGrade)) +
            "</td><td>" + E(CutText(r.strDescription, 60)) + "</td></tr>\n";
  }
  body += "</tbody></table>\n<p class=\"paging\">";
  // The filter query is kept in the paging links and the page number goes last. "Previous" appears
  // only above page 1 and "next" only below the last page, so page 1 of 1, or of 0 pages, shows
  // neither.
  const std::string base = "/reports?" + (query.empty() ? "" : query + "&") + "page=";
  if (view.nPage > 1) {
    body += "<a id=\"prev\" href=\"" + E(base + std::to_string(view.nPage - 1)) + "\">上一页</a> ";
  }
  if (view.nPage < view.nPages) {
    body += "<a id=\"next\" href=\"" + E(base + std::to_string(view.nPage + 1)) + "\">下一页</a>";
  }
  body += "</p>\n";
  return Frame("报告列表", body, strStaff, strCsrf);
}

std::string CDesk_StaffPages::ReportPage(const DeskReport& r, const CDesk_TimeText& time,
                                         const std::string& strStaff, const std::string& strCsrf) {
  // cls is an attribute string from GradeClass or empty, and only the value is escaped.
  auto row = [](const char* szName, const std::string& value, const std::string& cls = "") {
    return std::string("<tr><th>") + szName + "</th><td" + cls + ">" + E(value) + "</td></tr>\n";
  };
  std::string body = "<table class=\"fields\" id=\"fields\">\n";
  body += row("编号", std::to_string(r.nId));
  body += row("接收时间", time.Format(r.nReceivedMs));
  body += row("账号", r.strAccount);
  body += row("大区", r.strGroup);
  body += row("服务器", r.strServer);
  body += row("服务器网段", r.strSegment);
  body += row("运营商", r.strCarrier);
  body += row("出口IP", r.strExitIp);
  body += row("问题类型", r.strQuestionType);
  body += row("网络质量", QualityName(r.nQualityGrade), GradeClass(r.nQualityGrade));
  body += row("网络延迟", LevelName(r.nDelayGrade) + " " + DelayText(r), GradeClass(r.nDelayGrade));
  body += row("丢包率", LevelName(r.nLossGrade) + " " + LossText(r), GradeClass(r.nLossGrade));
  // The raw upload is offered as a separate download, and only its byte size is shown here.
  body += "</table>\n<h2>玩家描述</h2>\n<pre class=\"description\" id=\"description\">" +
          E(r.strDescription) + "</pre>\n<h2>检测报告</h2>\n<pre class=\"report\" id=\"report-text\">" +
          E(r.strReportText) + "</pre>\n<p><a href=\"/reports/" + std::to_string(r.nId) +
          "/raw\">下载原始上传内容</a>（" + std::to_string(r.strRaw.size()) +
          " 字节）　<a href=\"/reports\">返回报告列表</a></p>\n";
  return Frame("报告 " + std::to_string(r.nId), body, strStaff, strCsrf);
}

std::string CDesk_StaffPages::Commands(const std::string& strXml, const std::vector<std::string>& vecUrls,
                                       const std::string& strMessage, bool bError,
                                       const std::string& strStaff, const std::string& strCsrf) {
  std::string body;
  // bError selects the "error" or "ok" class for the message paragraph.
  if (!strMessage.empty()) {
    body += std::string("<p class=\"") + (bError ? "error" : "ok") + "\" id=\"message\">" +
            E(strMessage) + "</p>\n";
  }
  body += "<p>检测工具从下列地址下载加密的命令列表（update_url.xml）：</p><ul>";
  for (const std::string& url : vecUrls) body += "<li><code>" + E(url) + "</code></li>";
  // The XML is escaped inside the textarea so that its tags appear as text for editing; the
  // publish form posts with the CSRF token.
  body += "</ul>\n<form method=\"post\" action=\"/commands\">\n"
          "<input type=\"hidden\" name=\"csrf\" value=\"" + E(strCsrf) + "\">\n"
          "<textarea name=\"xml\" id=\"xml\" rows=\"24\" spellcheck=\"false\">" + E(strXml) +
          "</textarea>\n<p><button type=\"submit\" id=\"publish\">加密并发布</button></p>\n</form>\n";
  return Frame("命令列表", body, strStaff, strCsrf);
}

std::string CDesk_StaffPages::Overview(const FilterForm& form, const std::string& strStaff,
                                       const std::string& strCsrf) {
  // The form shows only the time fields, yet QueryString takes every filter field, so data-query
  // carries the other filters too.
  const std::string query = form.QueryString();
  std::string body = "<form method=\"get\" action=\"/overview\" class=\"filter\">\n" +
                     Input("from", "起始时间", form.strFrom, "datetime-local") +
                     Input("to", "截止时间", form.strTo, "datetime-local") +
                     "<button type=\"submit\">查看</button></form>\n"
                     "<div id=\"overview\" data-query=\"" + E(query) + "\">\n";
  const char* const keys[] = {"carrier", "group"};
  const char* const keyNames[] = {"按运营商", "按大区"};
  const char* const measures[] = {"delay", "loss", "poor"};
  const char* const measureNames[] = {"平均延迟（毫秒）", "平均丢包率（%）", "较差占比（%）"};
  // Two keys by three measures give six canvases, each with the id "chart-<key>-<measure>" and the
  // same pair in its data attributes.
  for (int k = 0; k < 2; ++k) {
    body += std::string("<h2>") + keyNames[k] + "</h2><div class=\"charts\">\n";
    for (int m = 0; m < 3; ++m) {
      body += std::string("<figure><figcaption>") + measureNames[m] + "</figcaption><canvas id=\"chart-" +
              keys[k] + "-" + measures[m] + "\" data-key=\"" + keys[k] + "\" data-measure=\"" +
              measures[m] + "\"></canvas></figure>\n";
    }
    body += "</div>\n";
  }
  // The scripts come after the overview div, so the canvases already exist when the scripts load.
  body += "</div>\n<script src=\"/static/chart.umd.js\"></script>\n"
          "<script src=\"/static/overview.js\"></script>\n";
  return Frame("网络概况", body, strStaff, strCsrf);
}
