#!/usr/bin/env bash
# A private sshd for trying the story server: run as the current user on a
# free port of 127.0.0.1, its host key, client key and configuration in FOLDER,
# every session forced into the viewer confined to STORIES.
#
#   private-sshd.sh start FOLDER VIEWER STORIES [IDLE]   prints the port, or why not (status 77);
#                                                    IDLE: the viewer's --idle-timeout (600)
#   private-sshd.sh stop FOLDER
#
# FOLDER/ssh_config then reaches it as the host "stories":
#   ssh -F FOLDER/ssh_config stories
set -euo pipefail

SSHD=/usr/sbin/sshd  # an absolute path: sshd re-executes itself for every connection

cannot() {
  echo "sshd cannot start: $*" >&2
  exit 77
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start() {
  local dir=$1 viewer=$2 stories=$3 idle=${4:-600} user port
  [ -x "$SSHD" ] || cannot "$SSHD is not installed (apt-get install openssh-server)"
  command -v ssh-keygen >/dev/null || cannot "ssh-keygen is not installed (apt-get install openssh-client)"
  command -v python3 >/dev/null || cannot "python3 is not installed"
  user=$(id -un)
  mkdir -p "$dir"
  chmod 700 "$dir"
  # Privilege separation chroots into this folder when sshd runs as root.
  if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
    mkdir -p /run/sshd && chmod 755 /run/sshd || cannot "no /run/sshd for privilege separation"
  fi
  ssh-keygen -q -t ed25519 -N '' -C host -f "$dir/host_key" >/dev/null </dev/null
  ssh-keygen -q -t ed25519 -N '' -C reader -f "$dir/client_key" >/dev/null </dev/null
  cp "$dir/client_key.pub" "$dir/authorized_keys"
  port=$(free_port)
  echo "[127.0.0.1]:$port $(cut -d' ' -f1-2 "$dir/host_key.pub")" >"$dir/known_hosts"
  cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.1:$port
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
AllowUsers $user
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
# The temporary folder's owner and modes are not those of a home.
StrictModes no
MaxStartups 400:30:600
MaxSessions 10
LoginGraceTime 30
LogLevel VERBOSE

# As in Debian's own configuration: ForceCommand must win over it.
Subsystem sftp internal-sftp

# Readers land in the viewer and nowhere else.
ForceCommand $(printf %q "$viewer") --confine $(printf %q "$stories") --idle-timeout $(printf %q "$idle")
PermitTTY yes
DisableForwarding yes
AllowTcpForwarding no
AllowStreamLocalForwarding no
AllowAgentForwarding no
X11Forwarding no
PermitTunnel no
GatewayPorts no
PermitUserRC no
PermitUserEnvironment no
AcceptEnv LANG LC_*
EOF
  # A sanitized viewer keeps the settings its tests run with (sshd gives a
  # session none of its own environment).
  local name
  for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!name:-}" ]; then echo "SetEnv $name=\"${!name}\"" >>"$dir/sshd_config"; fi
  done
  cat >"$dir/ssh_config" <<EOF
Host stories
  HostName 127.0.0.1
  Port $port
  User $user
  IdentityFile $dir/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $dir/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
  SendEnv LANG LC_*
EOF
  "$SSHD" -t -f "$dir/sshd_config" 2>"$dir/sshd.log" || cannot "$(tail -n 1 "$dir/sshd.log")"
  "$SSHD" -f "$dir/sshd_config" -E "$dir/sshd.log" || cannot "$(tail -n 1 "$dir/sshd.log")"
  local tries listening=no
  for tries in $(seq 100); do
    if [ -s "$dir/sshd.pid" ] && python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; then
      listening=yes
      break
    fi
    sleep 0.05
  done
  if [ "$listening" != yes ]; then
    local why
    why="it did not listen on port $port: $(tail -n 1 "$dir/sshd.log")"
    stop "$dir"
    cannot "$why"
  fi
  # One session, to see that a login works here (privilege separation may
  # need what a container lacks): ssh's own failures are status 255.
  local status=0
  timeout 30 ssh -F "$dir/ssh_config" -T stories </dev/null >/dev/null 2>"$dir/probe.log" || status=$?
  if [ "$status" -eq 255 ] || [ "$status" -eq 124 ]; then
    local why
    why="a login fails: $(tail -n 1 "$dir/probe.log") ($(grep -v 'kex_exchange_identification\|Connection closed by 127' "$dir/sshd.log" | tail -n 1))"
    stop "$dir"
    cannot "$why"
  fi
  echo "$port"
}

# The listener and the sessions it started (each an sshd of its own, which
# outlives the listener): a session's end hangs up its viewer.
stop() {
  local dir=$1 listener sessions pids _
  [ -s "$dir/sshd.pid" ] || return 0
  listener=$(cat "$dir/sshd.pid")
  sessions=$(ps -o pid= --ppid "$listener" 2>/dev/null || true)
  # shellcheck disable=SC2086
  pids=$(echo "$listener" $sessions | tr -s ' \n' ',')
  # shellcheck disable=SC2086
  kill "$listener" $sessions 2>/dev/null || true
  # Gone, or left unreaped (a zombie ends nothing more).
  for _ in $(seq 100); do
    ps -o stat= -p "${pids%,}" 2>/dev/null | grep -qv '^Z' || break
    sleep 0.05
  done
}

case "${1:-}" in
  start) start "$2" "$3" "$4" "${5:-600}" ;;
  stop) stop "$2" ;;
  *) echo "usage: private-sshd.sh start FOLDER VIEWER STORIES [IDLE] | stop FOLDER" >&2; exit 2 ;;
esac
