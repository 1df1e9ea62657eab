#!/bin/sh
# Installs the package with dpkg, runs what it installed, and removes it.
# usage: install-test.sh PACKAGE.deb [PATH...]: no installed file may name a PATH
# (the build tree). Exit 77: skipped, with the reason.
set -eu
deb=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if ! command -v dpkg >/dev/null; then
  echo "skipped: dpkg is not installed"
  exit 77
fi
# One installation at a time on this machine.
exec 9>/tmp/glimmerquill-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' glimmerquill 2>/dev/null | grep -q 'install ok installed'; then
  echo "skipped: glimmerquill is installed already, and is left as it is"
  exit 77
fi
fail() {
  echo "package test: $*" >&2
  exit 1
}
trap 'dpkg --purge glimmerquill >/dev/null 2>&1 || true' EXIT
dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb failed"

files=$(dpkg -L glimmerquill)
for path in "$@"; do
  for file in $files; do
    [ -f "$file" ] || continue
    ! grep -qF "$path" "$file" || fail "$file names $path"
  done
done

/usr/bin/glimmerquill --version | grep -q '^glimmerquill [0-9]' || fail "glimmerquill --version"
/usr/bin/gql --help | grep -q '^usage: gql' || fail "gql --help"
for page in glimmerquill gql; do
  MANPAGER=cat MANWIDTH=80 man -l "/usr/share/man/man1/$page.1.gz" 2>&1 | grep -q "^NAME" || fail "man -l $page.1.gz"
done
[ -d /usr/share/glimmerquill/demo ] || fail "no demo stories"
ls /usr/lib/*/glimmerquill/glimmerquill-window.so /usr/lib/glimmerquill/glimmerquill-window.so 2>/dev/null |
  grep -q . || fail "no window module"

# --window loads the module: without a display it is the module that says so.
refusal=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER /usr/bin/glimmerquill --window --demo 2>&1 || true)
case $refusal in
  *"there is no display"*) ;;
  *) fail "glimmerquill --window without a display: $refusal" ;;
esac

# glimmerquill --demo in a pseudo-terminal, started elsewhere: the intro, a
# key, the menu of the demo stories, Q and Enter to end.
cd /
python3 - <<'PY' || fail "glimmerquill --demo in a terminal"
import os, pty, select, struct, fcntl, termios, time, sys
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.environ.update(TERM="xterm-256color", LC_ALL="C.UTF-8")
    os.execv("/usr/bin/glimmerquill", ["glimmerquill", "--demo"])
seen = b""
def wait_for(text, seconds=10):
    global seen
    deadline = time.monotonic() + seconds
    while text not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            sys.exit("never shown: %r" % text)
        if select.select([fd], [], [], left)[0]:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                sys.exit("ended before: %r" % text)
wait_for(b"Press Any Key")
os.write(fd, b"x")
wait_for(b"LANTERN")
wait_for(b"Enter Story to Run?")
os.write(fd, b"q\r")
deadline = time.monotonic() + 10
while time.monotonic() < deadline:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        sys.exit(0 if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0 else "exit status %d" % status)
    if select.select([fd], [], [], 0.1)[0]:
        try:
            os.read(fd, 65536)
        except OSError:
            pass
sys.exit("did not end")
PY

dpkg --purge glimmerquill >/dev/null || fail "dpkg --purge failed"
[ ! -e /usr/bin/glimmerquill ] || fail "glimmerquill left behind"
trap - EXIT
echo "package test: installed, ran glimmerquill --version, --window (its module), --demo, gql --help, man -l; removed"
