"""The real tool under a virtual X server with the report desk in the place of
the platform stand-in: the tool downloads the command list the staff
published on the desk, the report typed into its report window reaches the
desk, and the staff page shows it.

    desk_upload_e2e.py <build dir>

The build folder holds the assembled client folder and koru_report_desk;
the existing end-to-end harness (tests/e2e) runs the tool.
"""

import http.cookiejar
import os
import re
import subprocess
import sys
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "e2e"))
from koru_tool_session import LOOPBACK_COMMANDS, free_port, run_case_from_argv  # noqa: E402
from report_form_e2e import (BOX, DESCRIPTION, box_shows_text, check, click, fill_and_commit,  # noqa: E402
                             open_form, platform_port, shot, stop_platform, wait_result)

STAFF, PASSWORD = "客服小王", "e2e staff password"


class StaffPage:
    """The desk's staff page as a browser sees it: cookies, CSRF tokens."""

    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.opener = urllib.request.build_opener(
            urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()))

    def get(self, path):
        with self.opener.open(self.base + path, timeout=20) as r:
            return r.read().decode("utf-8")

    def post(self, path, fields):
        data = urllib.parse.urlencode(fields).encode()
        with self.opener.open(self.base + path, data=data, timeout=20) as r:
            return r.read().decode("utf-8")

    @staticmethod
    def csrf(page):
        return re.search(r'name="csrf" value="([0-9a-f]+)"', page).group(1)

    def sign_in(self):
        page = self.post("/login", {"name": STAFF, "password": PASSWORD, "csrf": self.csrf(self.get("/login"))})
        check("报告列表" in page, "the staff could not sign in")
        return page


def ini_value(session, key):
    with open(os.path.join(session.client, "data", "netcheck.ini"), "rb") as f:
        return re.search(rb"^" + key.encode() + rb"=(.*?)\r?$", f.read(), re.M).group(1).decode()


def start_desk(session):
    """koru_report_desk on the platform stand-in's port, with the tool's key."""
    port, staff_port = platform_port(session), free_port()
    stop_platform(session)
    folder = os.path.join(session.tmp, "desk")
    os.makedirs(folder)
    with open(os.path.join(folder, "accounts.txt"), "w", encoding="utf-8") as f:
        f.write("koru_player\n")
    with open(os.path.join(folder, "servers.txt"), "w", encoding="utf-8") as f:
        f.write("一区,电信大区,127.0.0.1\n")
    config = os.path.join(folder, "desk.ini")
    with open(config, "w", encoding="utf-8") as f:
        f.write("[desk]\npublic_port=%d\nstaff_port=%d\ndatabase=sqlite:desk.db\n"
                "command_list_urls=http://127.0.0.1:%d/netcheck/net_check.xml\ncommand_list_key=%s\n"
                % (port, staff_port, port, ini_value(session, "CommandListKey")))
    desk = os.path.join(session.build_dir, "report_desk", "koru_report_desk")
    subprocess.run([desk, "--config", config, "--add-staff", STAFF], input=PASSWORD + "\n",
                   text=True, check=True, capture_output=True)
    session._spawn([desk, "--config", config])
    session._wait_port(port)
    session._wait_port(staff_port)
    return port, StaffPage(staff_port)


def case_desk(session):
    port, staff = start_desk(session)
    staff.sign_in()
    page = staff.post("/commands", {"xml": LOOPBACK_COMMANDS, "csrf": staff.csrf(staff.get("/commands"))})
    check("已加密并发布" in page, "the command list was not published")
    # The tool takes its command list from the desk; its cached copy goes.
    with urllib.request.urlopen("http://127.0.0.1:%d/patch/update_url.xml" % port, timeout=10) as r:
        update = r.read()
    with open(os.path.join(session.client, "patch", "update_url.xml"), "wb") as f:
        f.write(update)
    os.remove(os.path.join(session.client, "net_check.xml"))

    open_form(session)
    check("/netcheck/net_check.xml" in session.log_text(), "the tool did not download the desk's command list")
    fill_and_commit(session)
    wait_result(session, "平台返回数据为")
    check(re.search(r"ret= 1\b", session.log_text()), "the tool did not get report number 1")
    check(box_shows_text(session, shot(session, "desk_accepted.png")), "no message box after the upload")
    click(session, BOX, "testbt2")

    listing = staff.get("/reports")
    check("共 1 份报告" in listing and "koru_player" in listing and DESCRIPTION in listing,
          "the report is not on the desk's list")
    report = staff.get("/reports/1")
    check(DESCRIPTION in report and "电信大区" in report and "网络质量" in report,
          "the report's page lacks its description or text")
    check(session.tool.poll() is None, "the tool ended")
    time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(run_case_from_argv({"desk": case_desk}, [sys.argv[0], sys.argv[1], "desk"]))
