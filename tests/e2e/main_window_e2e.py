"""End-to-end cases of the main check window: the real tool under a virtual X
server, driven with mouse clicks where the compiled layout puts its buttons.

    main_window_e2e.py <build dir> <case> [--system linux|windows] [--tools <dir>]

Cases: run_to_end, check_report, stop_and_recheck, close_button.
"""

import glob
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koru_tool_session import RUN_DONE, Rect, run, run_case_from_argv  # noqa: E402

MAIN = "NetChkMainWnd"
STOPPED_BY_PLAYER = "玩家手动终止检测"
RECHECK = "玩家重新检测了！！"
CLOSE = "玩家点关闭按钮退出工具！"
ACCENT_BUTTON = "accent"
ROOT_SIZE = (640, 520)
TIP_WIDTH = 242


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def window_rect(session, child):
    """A child's rectangle in the pixels of a screenshot of the tool's window."""
    return session.layout(MAIN)[child]


def has_text(session, png, child):
    darkest, _ = session.region(png, window_rect(session, child))
    return darkest < 0.5


def button_look(session, png, child):
    """'accent' for the blue primary look, 'grey' for the disabled look."""
    _, (r, g, b) = session.region(png, window_rect(session, child))
    return ACCENT_BUTTON if b > r + 60 else "grey"


def assert_finished(session, png):
    check(has_text(session, png, "CheckResultWnd"), "no verdict shown after the run")
    check(has_text(session, png, "RepairSuggestWnd"), "no repair advice shown after the run")
    check(button_look(session, png, "UploadRptBtn") == ACCENT_BUTTON,
          "the upload button is not enabled after the run")


def case_run_to_end(session):
    session.start_tool()
    time.sleep(1.5)
    during = session.screenshot(os.path.join(session.tmp, "during.png"))
    check(button_look(session, during, "UploadRptBtn") != ACCENT_BUTTON,
          "the upload button is enabled while the check runs")
    check(not has_text(session, during, "CheckResultWnd"), "a verdict shows while the check runs")
    session.wait_log(RUN_DONE)
    time.sleep(1.0)
    assert_finished(session, session.screenshot(os.path.join(session.tmp, "after.png")))
    check_pane_tips(session)


def check_pane_tips(session):
    """Hovering a result pane shows its tip just under it, inside the window,
    leaving the values of the panes beside it in view."""
    panes = ("ResultContWnd", "LagContWnd", "LossContWnd")
    layout = session.layout(MAIN)
    for pane in panes:
        rect = layout[pane]
        x, y = session.screen_rect(MAIN, pane).centre()
        run(["xdotool", "mousemove", "--sync", str(x), str(y)], env=session.env())
        time.sleep(0.6)
        png = session.screenshot(os.path.join(session.tmp, "tip_%s.png" % pane))
        left = min(rect.x, ROOT_SIZE[0] - TIP_WIDTH)
        under = Rect(left + 8, rect.y + rect.h + 8, TIP_WIDTH - 16, 20)
        darkest, _ = session.region(png, under)
        check(darkest < 0.5, "no tip text under %s when hovered" % pane)
        for other in panes:
            check(has_text(session, png, other), "the value of %s is covered while %s is hovered"
                  % (other, pane))
        edge = Rect(0, rect.y + rect.h, 12, 40)
        check(session.region(png, edge)[0] > 0.7 or rect.x < 12,
              "a tip sits at the window's left edge while %s is hovered" % pane)
        run(["xdotool", "mousemove", "--sync", str(session.origin[0] + 300),
             str(session.origin[1] + 500)], env=session.env())
        time.sleep(0.4)


def case_check_report(session):
    """The check of the launcher's arguments from start to saved report: the
    command list downloaded from the operator's stand-in and decrypted, the
    system's own ping run on 127.0.0.1 and read, the run graded and the report
    saved as checklist/一区.txt, all in this run's log file in data/log."""
    session.start_tool()
    session.wait_log(RUN_DONE)
    logs = glob.glob(os.path.join(session.client, "data", "log", "*.log"))
    check(logs, "no log file in data/log")
    log = session.log_text()
    check("下载成功" in log, "the command list was not downloaded")
    path = os.path.join(session.client, "checklist", "一区.txt")
    session.wait_for(lambda: os.path.exists(path), timeout=10)
    check(os.path.exists(path), "no report checklist/一区.txt after the run")
    with open(path, "rb") as f:
        report = f.read().decode("gbk", errors="replace")
    check(re.search(r"^网络质量: \S+", report, re.M), "the report has no grade")
    check(session.launcher.ping_statistics in report, "the report has no statistics of the system's ping")
    check("保存结果文件" in log, "no line for the saved report in the log")
    time.sleep(1.0)
    assert_finished(session, session.screenshot(os.path.join(session.tmp, "after.png")))


def case_stop_and_recheck(session):
    session.start_tool()
    # Stop during the long serial ping.
    session.wait_log(session.launcher.long_ping, timeout=60)
    session.click(MAIN, "StopchkBtn")
    session.wait_log(STOPPED_BY_PLAYER, timeout=30)
    time.sleep(0.5)
    stopped = session.screenshot(os.path.join(session.tmp, "stopped.png"))
    check(not has_text(session, stopped, "CheckResultWnd"), "a verdict shows after the stop")
    check(button_look(session, stopped, "UploadRptBtn") != ACCENT_BUTTON,
          "the upload button is enabled after a stop")
    check(RUN_DONE not in session.log_text(), "the run went on to its end after the stop")
    # Check again: the same place now holds the check-again button.
    session.click(MAIN, "RechkBtn")
    session.wait_log(RECHECK, timeout=30)
    session.wait_log(RUN_DONE, timeout=90)
    time.sleep(1.0)
    assert_finished(session, session.screenshot(os.path.join(session.tmp, "after.png")))


def case_close_button(session):
    session.start_tool()
    session.wait_log(session.launcher.short_ping, timeout=60)  # commands are running
    session.click(MAIN, "CloseBtn")
    code = session.wait_exit(20)
    check(code == 0, "exit code %s after the close button" % code)
    check(CLOSE in session.log_text(), "no close line in the log")
    time.sleep(0.5)
    left = session.tagged_processes()
    check(not left, "processes left after the tool ended: %s" % left)


CASES = {
    "run_to_end": case_run_to_end,
    "check_report": case_check_report,
    "stop_and_recheck": case_stop_and_recheck,
    "close_button": case_close_button,
}


if __name__ == "__main__":
    run_case_from_argv(CASES)
