#!/usr/bin/env python3
"""Runs a command beside a real udisks2 of its own: a private system bus, udevd and udisksd, all in a
private mount and network namespace, so that nothing of it is seen by the machine or by other tests
running at the same time.

    private_udisks.py [--keep-artifacts DIR] -- COMMAND [ARGUMENTS...]

The command finds the bus in DBUS_SYSTEM_BUS_ADDRESS (as any program would), a folder for card
images in NAVAK_UDISKS_CARDS, and udisksd's process id in NAVAK_UDISKSD_PID. udevd here probes only
loop devices backed by image files in that folder; those named `removable-*` are marked as removable
media (a loop device is a system device to udisks otherwise), all others stay system devices.
udisks mounts cards under /media, which is a tmpfs of this namespace.

Exit status: the command's, or 77 (skipped) when this machine cannot do it: not root, no loop
devices or namespaces, or udisks2, udev or dbus-daemon missing.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
IN_NAMESPACE = "NAVAK_UDISKS_IN_NAMESPACE"
UDEVD = ("/lib/systemd/systemd-udevd", "/usr/lib/systemd/systemd-udevd")
UDISKSD = ("/usr/libexec/udisks2/udisksd", "/usr/lib/udisks2/udisksd")
TOOLS = ("dbus-daemon", "udevadm", "udisksctl", "losetup", "unshare", "mount", "umount")
STARTUP = 20.0

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow send_type="signal"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
"""

# Only our own images are probed, so udisks sees no file system of the machine or of other tests.
RULES = """SUBSYSTEM=="block", KERNEL=="loop*", ATTR{{loop/backing_file}}=="{cards}/*", IMPORT{{builtin}}="blkid"
SUBSYSTEM=="block", KERNEL=="loop*", ATTR{{loop/backing_file}}=="{cards}/removable-*", ENV{{UDISKS_SYSTEM}}="0"
"""


def log(message):
    print(f"private_udisks: {message}", file=sys.stderr, flush=True)


def first_present(paths):
    return next((path for path in paths if Path(path).exists()), None)


def why_not_here():
    if os.geteuid() != 0:
        return "needs root: udevd, udisksd and loop devices in a private namespace"
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if not first_present(UDEVD):
        missing.append("systemd-udevd")
    if not first_present(UDISKSD):
        missing.append("udisksd")
    if missing:
        return f"missing: {', '.join(missing)} (packages dbus-daemon, udev, udisks2, util-linux, mount)"
    if not Path("/dev/loop-control").exists():
        return "no loop devices here (/dev/loop-control is missing)"
    probe = subprocess.run(["unshare", "--mount", "--net", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        return f"cannot make a private mount and network namespace: {probe.stderr.strip()}"
    return None


def wait_for(what, predicate, process):
    deadline = time.monotonic() + STARTUP
    while not predicate():
        if process.poll() is not None:
            raise RuntimeError(f"{what}: the process ended with status {process.returncode}")
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what}: not ready after {STARTUP:.0f} s")
        time.sleep(0.05)


class PrivateUdisks:
    """The bus, udevd and udisksd, started in this (already private) namespace; stop() ends them."""

    def __init__(self, workdir):
        self.workdir = Path(workdir)
        self.cards = self.workdir / "cards"
        self.processes = []  # started ones, stopped in reverse order by their PIDs

    def start(self):
        run_dir = self.workdir / "run"
        run_dir.mkdir()
        self.cards.mkdir()
        # udevd's socket and database, udisks' state, the mount table's helper file and /media
        # all become this namespace's own.
        for folder in ("/run", "/media"):
            Path(folder).mkdir(exist_ok=True)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "navak-udisks", folder], check=True)
        rules = self.workdir / "rules.d"
        rules.mkdir()
        (rules / "90-navak-cards.rules").write_text(RULES.format(cards=self.cards))
        empty = self.workdir / "no-rules.d"
        empty.mkdir()
        subprocess.run(["mount", "--bind", str(rules), first_present(("/lib/udev/rules.d", "/usr/lib/udev/rules.d"))],
                       check=True)
        if Path("/etc/udev/rules.d").is_dir():
            subprocess.run(["mount", "--bind", str(empty), "/etc/udev/rules.d"], check=True)

        socket = run_dir / "system_bus_socket"
        config = self.workdir / "bus.conf"
        config.write_text(BUS_CONFIG.format(socket=socket))
        self.address = f"unix:path={socket}"
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = self.address
        logs = open(self.workdir / "daemons.log", "w")
        self.logs = logs
        bus = self.spawn(["dbus-daemon", "--nofork", f"--config-file={config}"], logs)
        wait_for("dbus-daemon", socket.exists, bus)
        udevd = self.spawn([first_present(UDEVD)], logs)
        wait_for("udevd", lambda: Path("/run/udev/control").exists(), udevd)
        self.udisksd = self.spawn([first_present(UDISKSD)], logs)
        # "status" answers before udisksd has put up its Manager, and with it the objects it lists.
        ready = lambda: "/org/freedesktop/UDisks2/Manager:" in subprocess.run(
            ["udisksctl", "dump"], capture_output=True, text=True).stdout
        wait_for("udisksd", ready, self.udisksd)

    def spawn(self, command, logs):
        process = subprocess.Popen(command, stdout=logs, stderr=logs, stdin=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def detach_cards(self):
        """Unmounts and detaches every loop device backed by one of our images."""
        subprocess.run(["umount", "--recursive", "--lazy", "/media"], capture_output=True)
        listed = subprocess.run(["losetup", "--noheadings", "--output", "NAME,BACK-FILE", "--list"],
                                capture_output=True, text=True).stdout
        for line in listed.splitlines():
            name, _, backing = line.strip().partition(" ")
            if backing.strip().startswith(str(self.cards) + "/"):
                subprocess.run(["losetup", "--detach", name], capture_output=True)

    def stop(self):
        self.detach_cards()
        for process in reversed(self.processes):
            if process.poll() is None:
                os.kill(process.pid, signal.SIGCONT)  # a test may have held udisksd stopped
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []


def main():
    arguments = sys.argv[1:]
    if "--" not in arguments or arguments.index("--") == len(arguments) - 1:
        print(__doc__, file=sys.stderr)
        return 2
    command = arguments[arguments.index("--") + 1 :]
    os.environ["PATH"] = os.pathsep.join([os.environ.get("PATH", ""), "/usr/sbin", "/sbin"])

    if os.environ.get(IN_NAMESPACE) != "1":
        reason = why_not_here()
        if reason:
            print(f"SKIP: {reason}", flush=True)
            return SKIP
        os.environ[IN_NAMESPACE] = "1"
        os.execvp("unshare", ["unshare", "--mount", "--net", "--propagation", "private", sys.executable,
                              *sys.argv])

    # Stopped from outside, the daemons still go down with us.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    workdir = Path(tempfile.mkdtemp(prefix="navak-udisks-"))
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=96m,mode=0755", "navak-udisks", str(workdir)], check=True)
    udisks = PrivateUdisks(workdir)
    try:
        udisks.start()
        environment = dict(os.environ, NAVAK_UDISKS_CARDS=str(udisks.cards),
                           NAVAK_UDISKSD_PID=str(udisks.udisksd.pid))
        environment.pop(IN_NAMESPACE)
        return subprocess.run(command, env=environment).returncode
    except RuntimeError as error:
        log(f"could not start udisks: {error}")
        if (workdir / "daemons.log").exists():
            sys.stderr.write((workdir / "daemons.log").read_text())
        return 1
    finally:
        udisks.stop()
        subprocess.run(["umount", "--lazy", str(workdir)], capture_output=True)
        os.rmdir(workdir)


if __name__ == "__main__":
    sys.exit(main())
