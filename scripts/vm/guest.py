"""Plumbing of the virtual-machine tests: a QEMU guest under software emulation whose RTC starts
where the test says, keys typed on its VGA console through QMP, its screen, clocks and processes
read back through a shell on a serial line, its PC speaker recorded, and checks reported as pass
or fail."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

# How long a Debian guest may take to boot under software emulation, in seconds.
BOOT_TIMEOUT = 240

# The kernel command line of the Debian guests, less their consoles: the root the initramfs
# mounts, the VGA text mode kept (no modesetting), only the kernel's warnings on the consoles.
DEBIAN_APPEND = "calward_vm_root=/dev/vda nomodeset loglevel=4"
# No getty that systemd's generator would add for the kernel's console.
NO_AUTO_GETTY = "systemd.getty_auto=0"


def kernel_command_line(*parts):
    return " ".join(parts)


# Shown while a check runs; the last one tells where a guest hung.
VERBOSE = os.environ.get("CALWARD_VM_VERBOSE") == "1"


def note(text):
    if VERBOSE:
        print(f"  .. {text}", flush=True)


class Report:
    """Each check prints one line with what was seen."""

    def __init__(self, guest_name):
        self.guest_name = guest_name
        self.failed = []
        self.lock = threading.Lock()

    def check(self, name, ok, seen=""):
        with self.lock:
            if ok:
                print(f"pass: {self.guest_name}: {name}", flush=True)
            else:
                print(f"FAIL: {self.guest_name}: {name}; seen: {seen}", flush=True)
                self.failed.append(name)
            return ok

    def exit_code(self):
        return 1 if self.failed else 0


class Screen:
    """The 80 x 25 text of a virtual console with its attribute bytes and cursor."""

    def __init__(self, vcsa, vcsu):
        self.rows, self.cols, x, y = vcsa[0], vcsa[1], vcsa[2], vcsa[3]
        self.cursor = (y + 1, x + 1)
        cells = self.rows * self.cols
        self.attrs = [vcsa[4 + 2 * i + 1] for i in range(cells)]
        codes = struct.unpack(f"<{cells}I", vcsu[: 4 * cells])
        self.chars = "".join(chr(c) if c else " " for c in codes)

    def row(self, row):
        """Row `row` (from 1) as text."""
        start = (row - 1) * self.cols
        return self.chars[start : start + self.cols]

    def text(self):
        return "\n".join(self.row(r).rstrip() for r in range(1, self.rows + 1))

    def find(self, wanted):
        """(row, column) from 1 of the first place the text starts, or None."""
        for r in range(1, self.rows + 1):
            at = self.row(r).find(wanted)
            if at >= 0:
                return r, at + 1
        return None

    def attr(self, row, col):
        return self.attrs[(row - 1) * self.cols + (col - 1)]

    def attrs_of(self, row, col, length):
        return {self.attr(row, c) for c in range(col, col + length)}

    def __contains__(self, wanted):
        return self.find(wanted) is not None


# Keys by the character they type on a US keyboard, as QEMU names them.
KEY_NAMES = {"/": "slash", " ": "spc", "-": "minus", ":": "shift-semicolon", ".": "dot"}


class Guest:
    """One QEMU process. The serial line ttyS0 carries the kernel's messages to a file, ttyS1 the
    test's shell; the VGA console is the guest's tty1."""

    def __init__(self, name, workdir, kernel, initrd, append, rtc_base, disk=None, snapshot=False,
                 memory="768M", smp="1", serial_console=False):
        self.name = name
        self.workdir = workdir
        shutil.rmtree(workdir, ignore_errors=True)
        os.makedirs(workdir)
        # A socket's path has room for 107 bytes: the sockets live apart from the work tree.
        self.socket_dir = tempfile.mkdtemp(prefix="calward-vm-")
        self.qmp_path = os.path.join(self.socket_dir, "qmp")
        # With serial_console, ttyS0 is a socket the test reads and types on, as a terminal would.
        self.console_path = os.path.join(self.socket_dir, "console")
        self.agent_path = os.path.join(self.socket_dir, "agent")
        self.console_log = os.path.join(workdir, "console.log")
        self.speaker_wav = os.path.join(workdir, "speaker.wav")
        # The RTC as a PC's: on q35 the ACPI tables name its century byte, so the kernel writes
        # the century with a year after 1999 (on "pc" it stays 19: QEMU takes 2026 for 1926, and
        # its sums on a time before 1970 read a second ahead); with an Intel CPU the kernel
        # restarts the divider on a setting, and the first tick comes half a second later (with
        # QEMU's AMD one it keeps the old fraction of a second, whenever it is written).
        command = [
            "qemu-system-x86_64", "-nodefaults", "-no-user-config", "-accel", "tcg",
            "-machine", "q35,pcspk-audiodev=speaker", "-cpu", "qemu64,vendor=GenuineIntel",
            "-m", memory, "-smp", smp,
            "-display", "none", "-vga", "std",
            "-rtc", f"base={rtc_base},clock=host",
            "-kernel", kernel, "-initrd", initrd, "-append", append,
            "-audiodev", f"wav,id=speaker,path={self.speaker_wav}",
            "-serial", f"unix:{self.console_path},server=on,wait=off" if serial_console else f"file:{self.console_log}",
            "-chardev", f"socket,id=agent,path={self.agent_path},server=on,wait=off",
            "-device", "isa-serial,chardev=agent",
            "-qmp", f"unix:{self.qmp_path},server=on,wait=off",
        ]
        if disk:
            command += ["-drive", f"file={disk},format=raw,if=virtio,cache=unsafe"]
            if snapshot:
                command.append("-snapshot")  # the guest writes to a copy that ends with QEMU
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=open(os.path.join(workdir, "qemu.log"), "wb"),
                                        stderr=subprocess.STDOUT)
        self.qmp_buffer = b""
        self.agent_buffer = b""
        self.next_id = 0
        try:
            self.qmp = self._connect(self.qmp_path)
            self._qmp_read()  # greeting
            self.qmp_command("qmp_capabilities")
            self.agent = self._connect(self.agent_path)
            self.console = self._connect(self.console_path) if serial_console else None
        except BaseException:
            # A guest that did not start leaves no QEMU behind it.
            self.process.kill()
            self.process.wait()
            shutil.rmtree(self.socket_dir, ignore_errors=True)
            raise

    def _connect(self, path, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(path)
                return s
            except OSError:
                s.close()
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.process.kill()
                    raise RuntimeError(f"{self.name}: qemu did not start: {self.qemu_log()}")
                time.sleep(0.05)

    def qemu_log(self):
        try:
            with open(os.path.join(self.workdir, "qemu.log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    # QMP

    def _qmp_read(self):
        while b"\n" not in self.qmp_buffer:
            chunk = self.qmp.recv(65536)
            if not chunk:
                raise RuntimeError(f"{self.name}: qemu closed its monitor")
            self.qmp_buffer += chunk
        line, self.qmp_buffer = self.qmp_buffer.split(b"\n", 1)
        return json.loads(line)

    def qmp_command(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self.qmp.sendall(json.dumps(message).encode() + b"\n")
        while True:
            answer = self._qmp_read()
            if "return" in answer:
                return answer["return"]
            if "error" in answer:
                raise RuntimeError(f"{self.name}: {command}: {answer['error']}")

    def press(self, *names):
        """Presses the named keys together (QEMU's names: esc, ret, alt, x, ...)."""
        note(f"keys {'+'.join(names)}")
        self.qmp_command("send-key", keys=[{"type": "qcode", "data": n} for n in names])
        time.sleep(0.15)

    def type(self, text):
        for ch in text:
            self.press(KEY_NAMES.get(ch, ch.lower()))

    def screendump(self, name):
        path = os.path.join(self.workdir, f"{name}.ppm")
        self.qmp_command("screendump", filename=path)
        return path

    # The shell on ttyS1

    def run(self, command, timeout=30):
        """Runs a shell command in the guest: (exit code, output)."""
        self.next_id += 1
        tag = f"{os.getpid()}x{self.next_id}"
        self.agent.sendall(f"{tag} {command}\n".encode())
        begin, end = f"@@{tag}<\n".encode(), f"@@{tag}> ".encode()
        deadline = time.monotonic() + timeout
        while True:
            at = self.agent_buffer.find(begin)
            stop = self.agent_buffer.find(end, at) if at >= 0 else -1
            line_end = self.agent_buffer.find(b"\n", stop) if stop >= 0 else -1
            if line_end >= 0:
                output = self.agent_buffer[at + len(begin) : stop]
                rc = int(self.agent_buffer[stop + len(end) : line_end].strip() or b"-1")
                self.agent_buffer = self.agent_buffer[line_end + 1 :]
                return rc, output.decode(errors="replace")
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"{self.name}: no answer to: {command}")
            self.agent.settimeout(left)
            try:
                chunk = self.agent.recv(65536)
            except socket.timeout:
                continue
            if not chunk:
                raise RuntimeError(f"{self.name}: the serial line closed")
            self.agent_buffer += chunk

    def output(self, command, timeout=30):
        return self.run(command, timeout)[1].strip()

    def wait_for_shell(self, timeout=120):
        """Waits until the guest's shell answers (after a boot or a reboot)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"{self.name}: qemu ended: {self.qemu_log()}")
            try:
                if self.output("echo ready", timeout=5).endswith("ready"):
                    return True
            except TimeoutError:
                pass
        raise TimeoutError(f"{self.name}: the guest's shell did not answer; console: {self.console_tail()}")

    def reboot(self, timeout=180):
        """`reboot -f` in the guest: the QEMU process, and so the RTC, carry on. Waits for the
        shell of the next boot."""
        before = self.output("cat /proc/sys/kernel/random/boot_id")
        self.run("sync; (sleep 0.3; reboot -f) >/dev/null 2>&1 &")
        if self._next_boot(before, timeout):
            return
        # Under emulation the reset has been seen to stall for good before the next boot wrote
        # anything: the machine is reset once more, as the reboot did, and it says so.
        print(f"  {self.name}: no shell {timeout} s after reboot -f; console: {self.console_tail(300)!r}; "
              "the machine is reset once more", flush=True)
        self.qmp.settimeout(10)  # a QEMU that no longer answers its monitor fails here, not never
        try:
            self.qmp_command("system_reset")
        finally:
            self.qmp.settimeout(None)
        if not self._next_boot(before, timeout):
            raise TimeoutError(f"{self.name}: the guest did not come back from reboot -f, nor from a reset")

    def _next_boot(self, before, timeout):
        """The shell of a boot other than `before` answers within the time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                self.wait_for_shell(timeout=max(1, deadline - time.monotonic()))
                if self.output("cat /proc/sys/kernel/random/boot_id", timeout=5) not in ("", before):
                    return True
            except TimeoutError:
                pass
            time.sleep(0.5)
        return False

    def console_tail(self, size=1500):
        try:
            with open(self.console_log, errors="replace") as f:
                return f.read()[-size:]
        except OSError:
            return ""

    def screen(self, vcsa="/dev/vcsa1", vcsu="/dev/vcsu1"):
        """tty1 now, or a copy of its two devices taken earlier."""
        out = self.output(f"base64 {vcsa} | tr -d '\\n'; echo; base64 {vcsu} | tr -d '\\n'")
        lines = out.split("\n")
        if len(lines) < 2:
            raise RuntimeError(f"{self.name}: no screen in {vcsa} and {vcsu}: {out[:200]}")
        vcsa, vcsu = lines[-2:]
        return Screen(base64.b64decode(vcsa), base64.b64decode(vcsu))

    def asleep(self, program="calward"):
        """The program runs and is blocked (waiting for a key, a tone or a pause)."""
        state = self.output(f"for p in $(pidof {program}); do sed 's/.*) //' /proc/$p/stat | cut -c1; done")
        return state != "" and set(state.split()) == {"S"}

    def wait_for_screen(self, wanted, timeout=60, asleep=True, gone=False):
        """Waits until the text (or one of a tuple of texts) shows on tty1, or has gone, with the
        program waiting. The screen last read is returned either way; `ok` says whether it came."""
        deadline = time.monotonic() + timeout
        note(f"waiting for {'no ' if gone else ''}{wanted!r}")
        alternatives = wanted if isinstance(wanted, tuple) else (wanted,)
        while True:
            screen = self.screen()
            shown = any(text in screen for text in alternatives) != gone
            if shown and (not asleep or self.asleep()):
                # The attributes and the characters are two reads: take both again now that the
                # program waits and its screen stands still.
                return True, (self.screen() if asleep else screen)
            if time.monotonic() > deadline:
                return False, screen
            time.sleep(0.3)

    def speaker_mark(self):
        """Where the recording of the speaker stands now, for tones_since."""
        try:
            return os.path.getsize(self.speaker_wav)
        except OSError:
            return 0

    def rtc(self):
        """The RTC as its registers hold it, 'YYYY-MM-DD HH:MM:SS'."""
        return self.output("echo $(cat /sys/class/rtc/rtc0/date) $(cat /sys/class/rtc/rtc0/time)")

    def rtc_ahead(self):
        """How many seconds the RTC's fields (read as UTC) are ahead of the system clock, taken as
        the RTC's second turns: the shell polls the RTC with builtins (a read takes a tenth of a
        millisecond here) and reads the system clock at once from $EPOCHREALTIME. None when the
        RTC does not turn within three seconds; also the text read."""
        out = self.output("f=/sys/class/rtc/rtc0/since_epoch; read a <$f; end=$((${EPOCHREALTIME%.*} + 3)); "
                          "while read r <$f; t=$EPOCHREALTIME; [ \"$r\" = \"$a\" ] && [ ${t%.*} -lt $end ]; "
                          "do :; done; echo \"$a $r $t\"")
        try:
            before, after, system = out.split()
            if int(after) == int(before) + 1:
                return int(after) - float(system), out
        except ValueError:
            pass
        return None, out

    def stop(self):
        if self.process.poll() is None:
            try:
                self.qmp_command("quit")
            except (OSError, RuntimeError):
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.socket_dir, ignore_errors=True)


def tones_since(wav_path, mark=0, until=None):
    """The tones recorded from the PC speaker between two sizes of the recording: a list of
    (frequency in Hz, seconds), each frequency counted from the zero crossings of a run of sound.
    QEMU writes the header's sizes only when it ends, so the samples are read as they lie."""
    try:
        with open(wav_path, "rb") as f:
            data = f.read()
    except OSError:
        return []
    if len(data) < 44 or data[:4] != b"RIFF":
        return []
    channels, rate = struct.unpack("<HI", data[22:28])
    width = struct.unpack("<H", data[34:36])[0]
    if width != 16:
        return []
    body = data[max(44, mark) : until]
    body = body[: len(body) - len(body) % (2 * channels)]
    samples = struct.unpack(f"<{len(body) // 2}h", body)[::channels]
    window = rate // 20  # 50 ms pieces
    pieces = []
    for start in range(0, len(samples) - window + 1, window):
        chunk = samples[start : start + window]
        mean = sum(chunk) / window
        if max(chunk) - min(chunk) < 1000:
            pieces.append(0)
            continue
        crossings = sum(1 for a, b in zip(chunk, chunk[1:]) if a - mean < 0 <= b - mean)
        pieces.append(round(crossings * 20 / 50) * 50)  # to the nearest 50 Hz
    runs = []
    for frequency in pieces:
        if runs and runs[-1][0] == frequency:
            runs[-1][1] += 1
        else:
            runs.append([frequency, 1])
    return [(f, n / 20) for f, n in runs if f > 0 and n >= 2]


def guarded(report, machine, *arguments):
    """Runs one machine's scenarios; a guest that hangs or dies is a failure, not a crash."""
    try:
        machine(report, *arguments)
    except (OSError, RuntimeError, TimeoutError, ValueError) as problem:
        report.check(f"{machine.__name__} ran to its end", False, problem)


def guarded_in_parallel(report, machines, out, *arguments):
    """Each machine at once in a thread of its own, with its own folder under out, guarded."""
    threads = [threading.Thread(target=guarded, args=(report, m, os.path.join(out, m.__name__), *arguments))
               for m in machines]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def main_of(scenarios):
    """Entry point of a scenarios file: its arguments are passed as keywords."""
    arguments = dict(arg.split("=", 1) for arg in sys.argv[1:])
    sys.exit(scenarios(**arguments))
