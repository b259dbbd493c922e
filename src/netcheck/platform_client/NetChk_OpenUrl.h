// Opening a web address in the browser, used by the message box's links.
#pragma once

#include <string>

// Asks the desktop to open strUrl; when it cannot, starts the platform's fixed
// browser with the address. False (and a log line with the browser's command
// line and the error code) when that fails too.
bool OpenUrl(std::string strUrl);

// OpenUrl with another fixed browser (tests point it at a program of theirs).
bool OpenUrlWithBrowser(std::string strUrl, const std::string& strBrowserPath);
