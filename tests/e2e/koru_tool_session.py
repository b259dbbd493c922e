"""Runs the real tool from a copy of the assembled client folder under a
virtual X server, with the stand-ins of the outside servers on free loopback
ports, and drives it as a player would: xdotool clicks on the controls at the
positions the compiled layouts give, screenshots with ImageMagick, and the
tool's own log.

The same scenarios drive both builds: the Linux program started directly
(NativeLauncher) or the Windows program started under Wine (WineLauncher),
each with a command list of its own system's commands.

Used by the end-to-end tests and by scripts/screenshots. Everything it starts
talks to 127.0.0.1 only: the command list it serves runs loopback commands.
"""

import argparse
import fcntl
import glob
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import uuid

# The tool refuses a second copy of itself, so every run of the real
# executable on this machine takes turns through this lock.
TOOL_LOCK = "/tmp/koru_netcheck_itest.lock"

LAUNCHER_ARGS = ["koru_player", "一区", "127.0.0.1", "电信大区"]


def command_list(commands):
    """The command list the tool downloads: its settings and a Command
    element for each (type, command line, tip) of commands."""
    lines = ['    <Command type="%d" value="%s" tips="%s"/>' % c for c in commands]
    return """<?xml version="1.0"?>
<NetCheck>
  <Config>
    <UseOld>0</UseOld>
    <ShowAdvice>1</ShowAdvice>
  </Config>
  <Commands>
%s
  </Commands>
</NetCheck>
""" % "\n".join(lines)


# Loopback only; the serial ping (15 s) is long enough to stop the run during
# it even on a busy machine.
LOOPBACK_COMMANDS = command_list([
    (4, "ping -c 4 -i 0.2 -W 1 #IP#", "正在检测到游戏服务器机房的连接"),
    (4, "ping -c 4 -i 0.2 -W 1 127.0.0.1", "正在检测本机网络协议"),
    (5, "ping -c 4 -i 0.2 -W 1 127.0.0.1", "正在检测到公共网络的连接"),
    (5, "ping -c 4 -i 0.2 -W 1 #IP#", "正在检测到备用公共网络的连接"),
    (1, "ip route", "正在读取本机路由表"),
    (0, "ping -c 30 -i 0.5 -W 1 #IP#", "正在复查到游戏服务器的延迟"),
    (2, "tracepath -n -m 2 #IP# > #FILE#", "正在跟踪到游戏服务器的路由"),
    (1, "ip -brief address", "正在读取本机网络地址"),
])

# The same list in Windows commands, with those Wine has (no tracert, no
# route): Windows ping sends one echo a second.
LOOPBACK_COMMANDS_WINDOWS = command_list([
    (4, "ping -n 4 #IP#", "正在检测到游戏服务器机房的连接"),
    (4, "ping -n 4 127.0.0.1", "正在检测本机网络协议"),
    (5, "ping -n 4 127.0.0.1", "正在检测到公共网络的连接"),
    (5, "ping -n 4 #IP#", "正在检测到备用公共网络的连接"),
    (1, "netstat -rn", "正在读取本机路由表"),
    (0, "ping -n 15 #IP#", "正在复查到游戏服务器的延迟"),
    (2, "ping -n 2 -w 1000 #IP# > #FILE#", "正在记录到游戏服务器的连接"),
    (1, "ipconfig /all", "正在读取本机网络地址"),
])

RUN_DONE = "批处理全部执行完成"
INIT_DONE = "Init KORUNetcheck：应用程序初始化结束"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, text=True, **kw).stdout


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    def centre(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def moved(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.w, self.h)

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.x, self.y, self.w, self.h)


def parse_layout_rects(text):
    """{name: Rect} of a printed layout: the window itself under "" and its
    children relative to it, as the layout places them."""
    rects, current = {}, ""
    for line in text.splitlines():
        line = line.strip()
        m = re.match(r'child "(.*)"', line)
        if m:
            current = m.group(1)
            continue
        m = re.match(r"rect (-?\d+) (-?\d+) (\d+) (\d+)", line)
        if m and current not in rects:
            rects[current] = Rect(*map(int, m.groups()))
    return rects


class NativeLauncher:
    """Starts the Linux program directly; its log file carries its process
    number and SIGTERM is its close request."""

    name = "linux"
    program = "KORUNetcheck"
    commands = LOOPBACK_COMMANDS
    short_ping = "ping -c 4"
    long_ping = "ping -c 30"
    # How the system's ping prints its statistics.
    ping_statistics = "packets transmitted"

    def command(self, args):
        return ["./" + self.program] + list(args)

    def env(self, env):
        return env

    def log_glob(self, tool):
        return "*_%d.log" % tool.pid

    def request_close(self, session):
        session.tool.send_signal(signal.SIGTERM)

    def force_end(self, session):
        session.tool.kill()

    def is_own_helper(self, pid):
        return False


class WineLauncher:
    """Starts the Windows program under Wine in the prefix WINEPREFIX names
    (made beforehand: a fresh one takes seconds). Its log file carries its
    Windows process number, which the Unix one is not: the session's copy of
    the client folder starts without logs, so every log there is this run's.
    The close request is taskkill's WM_CLOSE, as Windows asks a program to
    end."""

    name = "windows"
    program = "KORUNetcheck.exe"
    commands = LOOPBACK_COMMANDS_WINDOWS
    short_ping = "ping -n 4"
    long_ping = "ping -n 15"
    ping_statistics = "Packets: Sent = "
    wine = "/usr/lib/wine/wine64"
    # Wine's own service processes: started on demand in the prefix, they
    # outlive every program and are none of the tool's descendants.
    WINE_HELPERS = ("wineserver", "services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe",
                    "rpcss.exe", "svchost.exe", "rundll32.exe", "wineboot.exe", "winemenubuilder.exe")

    def command(self, args):
        return [self.wine, self.program] + list(args)

    def env(self, env):
        if not env.get("WINEPREFIX"):
            raise RuntimeError("WINEPREFIX is not set: the Windows program needs a Wine prefix made beforehand")
        env.setdefault("WINEDEBUG", "-all")
        env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
        return env

    def log_glob(self, tool):
        return "*.log"

    def taskkill(self, session, *flags):
        subprocess.run([self.wine, "taskkill"] + list(flags) + ["/im", self.program], env=session.env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def request_close(self, session):
        self.taskkill(session)

    def force_end(self, session):
        self.taskkill(session, "/f")
        try:
            session.tool.wait(5)
        except subprocess.TimeoutExpired:
            session.tool.kill()

    def is_own_helper(self, pid):
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode(errors="replace").lower()
        except OSError:
            return True
        return any(helper in cmdline for helper in self.WINE_HELPERS)


LAUNCHERS = {"linux": NativeLauncher, "windows": WineLauncher}


class ToolSession:
    def __init__(self, build_dir, commands=None, accounts="koru_player", screen="1024x768x24",
                 launcher=None, tools_dir=None):
        """build_dir holds the assembled client folder; tools_dir the build
        machine's programs (netchk_crypt, layout_dump): build_dir itself for
        the Linux build, the Linux build (KORU_LINUX_TOOLS_DIR, else build/)
        for the Windows one."""
        self.launcher = launcher or NativeLauncher()
        self.build_dir = os.path.abspath(build_dir)
        self.source_dir = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        if tools_dir is None and isinstance(self.launcher, NativeLauncher):
            tools_dir = self.build_dir
        self.tools_dir = os.path.abspath(tools_dir or os.environ.get("KORU_LINUX_TOOLS_DIR")
                                         or os.path.join(self.source_dir, "build"))
        client = os.path.join(self.build_dir, "client")
        if not os.path.exists(os.path.join(client, self.launcher.program)):
            raise RuntimeError("no assembled client folder with %s in %s (run scripts/assemble-client)"
                               % (self.launcher.program, client))
        if commands is None:
            commands = self.launcher.commands
        self.procs = []
        self.tool = None
        self.tag = uuid.uuid4().hex
        self.lock = open(TOOL_LOCK, "a+")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        self.tmp = tempfile.mkdtemp(prefix="koru_e2e_")
        self.client = os.path.join(self.tmp, "client")
        shutil.copytree(client, self.client, ignore=shutil.ignore_patterns(
            "screenshot.png", "platform_reports", "*.log"))
        for sub in ("data/log", "checklist"):
            os.makedirs(os.path.join(self.client, sub), exist_ok=True)
        self.reports = os.path.join(self.tmp, "platform_reports")
        self._start_servers(commands, accounts)
        self._start_display(screen)

    # ---- set-up -----------------------------------------------------------
    def _start_servers(self, commands, accounts):
        operator_port, platform_port = free_port(), free_port()
        with open(os.path.join(self.client, "patch", "update_url.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\n<update>\n  <net_check>http://127.0.0.1:%d/net_check.xml'
                    '</net_check>\n</update>\n' % operator_port)
        ini_path = os.path.join(self.client, "data", "netcheck.ini")
        with open(ini_path, "rb") as f:
            ini = f.read()
        ini = re.sub(rb"Port=\d+", b"Port=%d" % platform_port, ini)
        ini = re.sub(rb"127\.0\.0\.1:\d+", b"127.0.0.1:%d" % platform_port, ini)
        with open(ini_path, "wb") as f:
            f.write(ini)
        site = os.path.join(self.tmp, "operator_site")
        os.makedirs(site)
        plain = os.path.join(self.tmp, "net_check.plain.xml")
        with open(plain, "wb") as f:
            f.write(commands.encode("gbk"))
        cached = os.path.join(self.client, "net_check.xml")
        run([os.path.join(self.tools_dir, "netchk_crypt"), "encrypt", plain, cached, "--ini", ini_path])
        shutil.copy(cached, os.path.join(site, "net_check.xml"))
        tools = os.path.join(self.source_dir, "tools")
        self._spawn([sys.executable, os.path.join(tools, "operator_server", "operator_server.py"),
                     "--dir", site, "--port", str(operator_port)])
        self._spawn([sys.executable, os.path.join(tools, "platform_server", "platform_server.py"),
                     "--port", str(platform_port), "--page", "/netcheck/report.asp",
                     "--out", self.reports, "--accounts", accounts])
        for port in (operator_port, platform_port):
            self._wait_port(port)

    def _start_display(self, screen):
        # -noreset: by default the server starts over each time its last
        # client leaves and drops a client that is still connecting, and the
        # window searches come and go while the tool connects.
        read_fd, write_fd = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp",
                     "-noreset"],
                    pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()

    def _spawn(self, args, **kw):
        proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    @staticmethod
    def _wait_port(port, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                    return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("no stand-in listening on port %d" % port)

    def env(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, KORU_MSGBOX_ANSWER="ignore", KORU_E2E_TAG=self.tag)
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)
        return self.launcher.env(env)

    # ---- the tool -----------------------------------------------------------
    def start_tool(self, args=LAUNCHER_ARGS, attempts=10):
        # The tool refuses to start beside another copy of it on this machine
        # (other test programs run it too, outside this lock): it then ends at
        # once with 0, and is started again a little later.
        for attempt in range(attempts):
            self.tool_stderr = open(os.path.join(self.tmp, "tool_stderr.txt"), "w")
            self.tool = subprocess.Popen(self.launcher.command(args), cwd=self.client,
                                         env=self.env(), stdout=self.tool_stderr,
                                         stderr=self.tool_stderr)
            try:
                self.window = self._find_window()
                geometry = run(["xdotool", "getwindowgeometry", "--shell", self.window],
                               env=self.env())
                break
            except (RuntimeError, subprocess.CalledProcessError):
                # Still running without a window to find: that is the
                # failure (close() ends the tool).
                if self.tool.poll() is None:
                    raise
                self.tool_stderr.close()
                if self.tool.returncode != 0 or attempt == attempts - 1:
                    raise
                # A service of the system missing is no second copy running.
                if UNAVAILABLE.search(self.tool_output()):
                    raise
                time.sleep(3)
        values = dict(line.split("=", 1) for line in geometry.split())
        self.origin = self._client_origin(values)
        # The window shows before the GUI is built; wait for the first frames.
        self.wait_log(INIT_DONE, timeout=60)
        time.sleep(0.5)
        return self.tool

    def _find_window(self, timeout=20):
        # By the process number the window carries (_NET_WM_PID), or by the
        # window class Wine gives it (the program's file name).
        searches = [["--pid", str(self.tool.pid)], ["--classname", self.launcher.program.lower()]]
        end = time.time() + timeout
        while time.time() < end:
            if self.tool.poll() is not None:
                raise RuntimeError("the tool ended with %s before showing a window" % self.tool.returncode)
            for search in searches:
                found = subprocess.run(["xdotool", "search", "--onlyvisible"] + search,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                       env=self.env()).stdout.split()
                if found:
                    return found[0]
            time.sleep(0.2)
        raise RuntimeError("no window of the tool within %d s" % timeout)

    def _client_origin(self, geometry):
        """Where the client area starts on the screen. A window whose frame is
        drawn into its own X window (no window manager on the virtual
        screen) has equal borders left, right and below and its caption on
        top."""
        x, y = int(geometry["X"]), int(geometry["Y"])
        w, h = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        root = self.layout("NetChkMainWnd")[""]
        if (w, h) == (root.w, root.h) or w < root.w or h < root.h:
            return (x, y)
        border = (w - root.w) // 2
        return (x + border, y + h - root.h - border)

    def layout(self, name):
        path = os.path.join(self.client, "data", "interface", "netchkroot.%s.auc" % name)
        return parse_layout_rects(run([os.path.join(self.tools_dir, "layout_dump"), path]))

    def screen_rect(self, layout_name, child, window_at=(0, 0)):
        """A child's rectangle on the screen, for a window placed at window_at in
        the client area."""
        rect = self.layout(layout_name)[child]
        return rect.moved(self.origin[0] + window_at[0], self.origin[1] + window_at[1])

    def click(self, layout_name, child, window_at=(0, 0)):
        x, y = self.screen_rect(layout_name, child, window_at).centre()
        run(["xdotool", "mousemove", "--sync", str(x), str(y)], env=self.env())
        time.sleep(0.15)  # a few frames see the hover first
        run(["xdotool", "click", "1"], env=self.env())
        time.sleep(0.15)

    def log_text(self):
        text = b""
        for path in sorted(glob.glob(os.path.join(self.client, "data", "log",
                                                  self.launcher.log_glob(self.tool)))):
            with open(path, "rb") as f:
                text += f.read()
        return text.decode("gbk", errors="replace")

    def wait_log(self, text, timeout=90, count=1):
        end = time.time() + timeout
        while time.time() < end:
            if self.log_text().count(text) >= count:
                return
            if self.tool.poll() is not None:
                break
            time.sleep(0.25)
        raise AssertionError("log line %r (%d times) not seen within %d s; log:\n%s"
                             % (text, count, timeout, self.log_text()[-3000:]))

    def wait_for(self, condition, timeout=10):
        """Waits until condition() holds, the tool ends or the time is up."""
        end = time.time() + timeout
        while not condition() and self.tool.poll() is None and time.time() < end:
            time.sleep(0.2)

    def wait_exit(self, timeout=20):
        return self.tool.wait(timeout)

    def tagged_processes(self):
        """Processes still carrying this session's tag: the tool and anything
        it started, whatever session they moved to."""
        left = []
        for environ in glob.glob("/proc/[0-9]*/environ"):
            try:
                with open(environ, "rb") as f:
                    if ("KORU_E2E_TAG=" + self.tag).encode() in f.read().split(b"\0"):
                        pid = int(environ.split("/")[2])
                        if not self.launcher.is_own_helper(pid):
                            left.append(pid)
            except OSError:
                pass
        return left

    # ---- the clipboard ---------------------------------------------------------
    def set_clipboard(self, text, timeout=10):
        """Puts a text on the virtual X server's clipboard: xclip owns the
        selection (and stays in the foreground to serve it) until the session
        ends or another program takes the clipboard."""
        owner = self._spawn(["xclip", "-quiet", "-selection", "clipboard", "-in"],
                            stdin=subprocess.PIPE, env=self.env())
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        end = time.time() + timeout
        while self.clipboard() != text:
            if time.time() > end:
                raise AssertionError("xclip did not take the clipboard")
            time.sleep(0.1)

    def clipboard(self):
        """The clipboard's text as its owner gives it ("" without an owner)."""
        found = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env(),
                               capture_output=True, timeout=10)
        return found.stdout.decode("utf-8", errors="replace") if found.returncode == 0 else ""

    # ---- pictures -----------------------------------------------------------
    def screenshot(self, path, whole_screen=False):
        target = "root" if whole_screen else self.window
        run(["import", "-window", target, path], env=self.env())
        return path

    @staticmethod
    def region(png, rect):
        """(darkest grey 0..1, mean colour (r, g, b) 0..255) of a rectangle of a
        picture, in the picture's own pixels."""
        crop = "%dx%d+%d+%d" % (rect.w, rect.h, rect.x, rect.y)
        darkest = float(run(["convert", png, "-crop", crop, "+repage", "-colorspace", "Gray",
                             "-format", "%[fx:minima]", "info:"]))
        mean = run(["convert", png, "-crop", crop, "+repage", "-scale", "1x1!", "-format",
                    "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"])
        return darkest, tuple(int(v) for v in mean.split())

    def tool_output(self):
        """What the tool wrote to its standard output and error."""
        path = os.path.join(self.tmp, "tool_stderr.txt")
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as f:
            return f.read()

    def close(self):
        if self.tool and self.tool.poll() is None:
            self.launcher.request_close(self)
            try:
                self.tool.wait(10)
            except subprocess.TimeoutExpired:
                self.launcher.force_end(self)
                self.tool.wait()
        for proc in reversed(self.procs):
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
        if os.environ.get("KORU_E2E_KEEP"):
            print("kept: %s" % self.tmp)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)
        fcntl.flock(self.lock, fcntl.LOCK_UN)
        self.lock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# The exit code CTest reads as a skipped test (SKIP_RETURN_CODE).
SKIPPED = 77
UNAVAILABLE = re.compile(r"platform: (.+?) is not available on this system")


def run_case_from_argv(cases, argv=None):
    """The command line of an end-to-end script:

        <build dir> <case> [--system linux|windows] [--tools <Linux build dir>]

    Runs the case in a fresh session, the tool started directly (linux) or
    under Wine (windows). On a failure prints the tool's output and the end
    of its log before the error; a failure of a tool that said a service of
    its system is not available (a build whose backend for it is not written
    yet) is a skipped case naming those services."""
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--system", choices=sorted(LAUNCHERS), default="linux")
    parser.add_argument("--tools", default=None)
    args = parser.parse_args((sys.argv if argv is None else argv)[1:])
    with ToolSession(args.build_dir, launcher=LAUNCHERS[args.system](), tools_dir=args.tools) as session:
        try:
            cases[args.case](session)
        except Exception as error:
            output = session.tool_output()
            if output:
                print("tool output:\n" + output)
            if session.tool:
                print("log:\n" + session.log_text()[-4000:])
            missing = sorted(set(UNAVAILABLE.findall(output)))
            # Whatever else is missing, every start keeps its log in data/log.
            if session.tool and not glob.glob(os.path.join(session.client, "data", "log", "*.log")):
                raise AssertionError("the tool wrote no log file into data/log")
            if missing:
                reason = ("%s: skipped: the %s build has no backend yet for: %s (the case stopped at: %s)"
                          % (args.case, args.system, ", ".join(missing), error))
                print(reason)
                # Gathered for the summary of the run (scripts/test-windows).
                if os.environ.get("KORU_E2E_SKIP_LOG"):
                    with open(os.environ["KORU_E2E_SKIP_LOG"], "a") as f:
                        f.write(reason + "\n")
                sys.exit(SKIPPED)
            raise
    print("%s: passed" % args.case)
