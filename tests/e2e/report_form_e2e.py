"""End-to-end cases of the report form and the message box: the real tool
under a virtual X server uploads to the local platform stand-in, driven with
the mouse and the keyboard where the compiled layouts put the controls.

    report_form_e2e.py <build dir> <case>

Cases: accepted, unknown_account, within_ten_minutes, no_answer, quit_button,
clipboard, wobbly_click_and_shield.
"""

import glob
import os
import re
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koru_tool_session import RUN_DONE, run, run_case_from_argv  # noqa: E402

MAIN = "NetChkMainWnd"
FORM = "UploadReportWnd"
BOX = "test6"
ROOT_SIZE = (640, 520)
COMMITTED = "玩家确定开始上传报告！"
DESCRIPTION = "游戏里经常卡顿，请帮忙查一下"  # no character twice in a row: xdotool may drop the second
TYPED_ACCOUNT = "  koru_player  "
PASTED = "网络延迟高，掉线频繁（晚上八点后）"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def centred_at(session, layout_name):
    """Where a window centred on the root sits in the client area."""
    rect = session.layout(layout_name)[""]
    return (ROOT_SIZE[0] - rect.w) // 2, (ROOT_SIZE[1] - rect.h) // 2


def click(session, layout_name, child):
    session.click(layout_name, child, centred_at(session, layout_name))


def key(session, *names):
    run(["xdotool", "key", "--delay", "80"] + list(names), env=session.env())
    time.sleep(0.15)


def type_text(session, text):
    """A character outside the keyboard map is typed by binding it to a spare
    key; the tool reads the key by the binding it finds when it takes the key
    from its queue, so the characters come slowly enough for every one to be
    read before the key is bound to the next."""
    run(["xdotool", "type", "--delay", "300", text], env=session.env())
    time.sleep(0.5)


def open_form(session):
    session.start_tool()
    session.wait_log(RUN_DONE, timeout=120)
    time.sleep(1.0)
    session.click(MAIN, "UploadRptBtn")
    time.sleep(0.5)


def fill(session, account=TYPED_ACCOUNT, description=DESCRIPTION):
    """Clicks into the account field, replaces the launcher's account with the
    typed one, Tab to the description and types it."""
    click(session, FORM, "NameEditWnd")
    key(session, "ctrl+a", "BackSpace")
    type_text(session, account)
    key(session, "Tab")
    time.sleep(0.5)  # the description field switches the input method on
    type_text(session, description)


def commit(session):
    commits = session.log_text().count(COMMITTED)
    click(session, FORM, "CommitdBtn")
    session.wait_log(COMMITTED, timeout=10, count=commits + 1)


def fill_and_commit(session, account=TYPED_ACCOUNT, description=DESCRIPTION):
    fill(session, account, description)
    commit(session)


def reports(session):
    """(UserName, Description) of every report the stand-in received, oldest
    first."""
    found = []
    for path in sorted(glob.glob(os.path.join(session.reports, "*.txt"))):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        user = re.search(r"^UserName: (.*)$", text, re.M)
        descrip = re.search(r"^Description: (.*)$", text, re.M)
        found.append((user.group(1) if user else None, descrip.group(1) if descrip else None))
    return found


def wait_result(session, text, count=1):
    session.wait_log(text, timeout=30, count=count)
    time.sleep(0.8)  # the message box is drawn


def box_shows_text(session, png):
    darkest, _ = session.region(png, session.layout(BOX)["test_rh2"].moved(*centred_at(session, BOX)))
    return darkest < 0.4


def main_window_shielded(session, png):
    """The title band of the main window is darkened while a shield is up."""
    _, (r, g, b) = session.region(png, session.layout(MAIN)["TitleWnd"])
    return b < 150


def shot(session, name):
    return session.screenshot(os.path.join(session.tmp, name))


def case_accepted(session):
    open_form(session)
    check(main_window_shielded(session, shot(session, "form.png")),
          "no shield over the main window while the form shows")
    fill_and_commit(session)
    wait_result(session, "平台返回数据为")
    check(reports(session) == [("koru_player", DESCRIPTION)],
          "the stand-in received %r" % reports(session))
    png = shot(session, "accepted.png")
    check(box_shows_text(session, png), "no message box text after the upload")
    check("10001" in session.log_text(), "the report number is not in the log")
    click(session, BOX, "testbt2")
    png = shot(session, "after_ok.png")
    check(not main_window_shielded(session, png), "a shield stays over the main window: the form is still shown")
    check(session.tool.poll() is None, "the tool ended on the OK button")


def case_unknown_account(session):
    open_form(session)
    fill_and_commit(session, account="nobody")
    wait_result(session, "账号不存在!")
    check(box_shows_text(session, shot(session, "unknown.png")), "no message box for an unknown account")
    click(session, BOX, "testbt2")
    # The account field has the focus again and takes the corrected account.
    key(session, *["BackSpace"] * 6)
    type_text(session, "koru_player")
    commit(session)
    wait_result(session, "得到返回数据中ret= 10001")
    check(reports(session)[-1] == ("koru_player", DESCRIPTION), "the stand-in received %r" % reports(session))


def case_within_ten_minutes(session):
    open_form(session)
    fill_and_commit(session)
    wait_result(session, "得到返回数据中ret= 10001")
    click(session, BOX, "testbt2")
    session.click(MAIN, "UploadRptBtn")
    time.sleep(0.5)
    # The form shows the account and description sent last.
    click(session, FORM, "CommitdBtn")
    wait_result(session, "10分钟内重复登陆!")
    check(box_shows_text(session, shot(session, "repeat.png")), "no message box for a repeated report")
    check(len(reports(session)) == 2 and reports(session)[1] == ("koru_player", DESCRIPTION),
          "the stand-in received %r" % reports(session))


class SilentPlatform:
    """Takes the platform's connections on its port and never answers."""

    def __init__(self, port):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(4)
        self.conns = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.conns.append(conn)

    def close(self):
        for conn in self.conns:
            conn.close()
        self.sock.close()


def stop_platform(session):
    for proc in session.procs:
        if "platform_server.py" in " ".join(map(str, proc.args)) and proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(5)


def platform_port(session):
    with open(os.path.join(session.client, "data", "netcheck.ini"), "rb") as f:
        return int(re.search(rb"^Port=(\d+)", f.read(), re.M).group(1))


def set_upload_limit(session, ms):
    path = os.path.join(session.client, "data", "netcheck.ini")
    with open(path, "rb") as f:
        ini = f.read()
    if re.search(rb"^UploadLimitMs=", ini, re.M):
        ini = re.sub(rb"^UploadLimitMs=\d+", b"UploadLimitMs=%d" % ms, ini, flags=re.M)
    else:
        ini = re.sub(rb"^(Port=\d+)", rb"\1\nUploadLimitMs=%d" % ms, ini, flags=re.M)
    with open(path, "wb") as f:
        f.write(ini)


def case_no_answer(session):
    # The stand-in's place is taken by a listener that never answers.
    port = platform_port(session)
    stop_platform(session)
    silent = SilentPlatform(port)
    try:
        set_upload_limit(session, 4000)
        open_form(session)
        fill_and_commit(session)
        wait_result(session, "上传时间太长，超过了上限，将终止。")
        check(box_shows_text(session, shot(session, "no_answer.png")), "no message box after the time limit")
        click(session, BOX, "testbt2")
        png = shot(session, "after_no_answer.png")
        check(not main_window_shielded(session, png), "the form stays after a failed upload")
    finally:
        silent.close()


def case_quit_button(session):
    open_form(session)
    fill_and_commit(session)
    wait_result(session, "平台返回数据为")
    click(session, BOX, "testbt")
    code = session.wait_exit(20)
    check(code == 0, "exit code %s after the message box's quit button" % code)


def case_clipboard(session):
    """A Chinese text pasted from another program's clipboard reaches the
    platform as it was copied, and a field's text copied with Ctrl+C is what
    other programs read from the clipboard."""
    open_form(session)
    click(session, FORM, "NameEditWnd")
    key(session, "ctrl+a", "BackSpace")
    type_text(session, "koru_player")
    key(session, "Tab")
    time.sleep(0.5)
    session.set_clipboard(PASTED)
    key(session, "ctrl+v")
    # Another text on the clipboard first, so only the tool's copy can bring
    # the pasted one back.
    session.set_clipboard("placeholder")
    key(session, "ctrl+a", "ctrl+c")
    end = time.time() + 10
    while session.clipboard() != PASTED and time.time() < end:
        time.sleep(0.2)
    check(session.clipboard() == PASTED,
          "the clipboard holds %r after Ctrl+C in the description" % session.clipboard())
    commit(session)
    wait_result(session, "平台返回数据为")
    check(reports(session) == [("koru_player", PASTED)], "the stand-in received %r" % reports(session))


def press_move_release(session, start, moves, pause=0.05):
    """A left press at start (screen pixels), the mouse moved with the button
    held through the points of moves, and the release at the last of them."""
    run(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1])], env=session.env())
    time.sleep(0.15)
    run(["xdotool", "mousedown", "1"], env=session.env())
    time.sleep(pause)
    for x, y in moves:
        run(["xdotool", "mousemove", "--sync", str(x), str(y)], env=session.env())
        time.sleep(pause)
    run(["xdotool", "mouseup", "1"], env=session.env())
    time.sleep(0.3)


def case_wobbly_click_and_shield(session):
    """A click on the upload button by a hand that moves 2 pixels opens the
    form; the shield the form puts up stays when dragged, and the main
    window's buttons behind it take no click."""
    session.start_tool()
    session.wait_log(RUN_DONE, timeout=120)
    time.sleep(1.0)
    x, y = session.screen_rect(MAIN, "UploadRptBtn").centre()
    press_move_release(session, (x, y), [(x + 1, y + 1), (x + 2, y + 2)])
    time.sleep(0.5)
    check(main_window_shielded(session, shot(session, "wobbly_click.png")),
          "a press on the upload button moved 2 pixels before its release opened no form")
    ox, oy = session.origin
    press_move_release(session, (ox + 20, oy + 500),
                       [(ox + 20 + 30 * i, oy + 500 - 20 * i) for i in range(1, 11)])
    check(main_window_shielded(session, shot(session, "shield_dragged.png")),
          "the shield was dragged off the main window")
    rechecks = session.log_text().count("玩家重新检测了！！")
    session.click(MAIN, "RechkBtn")
    session.click(MAIN, "CloseBtn")
    time.sleep(1.0)
    check(session.log_text().count("玩家重新检测了！！") == rechecks,
          "the check-again button behind the shield started a check")
    check(session.tool.poll() is None, "the close button behind the shield ended the tool")
    check(main_window_shielded(session, shot(session, "behind_shield.png")),
          "the form went away on clicks behind its shield")


CASES = {
    "accepted": case_accepted,
    "unknown_account": case_unknown_account,
    "within_ten_minutes": case_within_ten_minutes,
    "no_answer": case_no_answer,
    "quit_button": case_quit_button,
    "clipboard": case_clipboard,
    "wobbly_click_and_shield": case_wobbly_click_and_shield,
}


if __name__ == "__main__":
    run_case_from_argv(CASES)
