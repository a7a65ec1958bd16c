# shellcheck shell=bash
# Sourced by the runs of a game that a script holds waiting on the system,
# after game-folder.sh.
#
# A command such a script left waiting writes its process id to
# sleeper.pid and becomes a sleep, which the run ends however it ends.
#
# Their logs are MBs long: fail shows the end of log.txt only, after the
# run's group (in what).
#
# stuck_message is the watchdog's line for a game stuck in a script.

end_sleeper() {
  if [ -n "${folder:-}" ] && [ -s "$folder/sleeper.pid" ]; then
    kill -s KILL "$(cat "$folder/sleeper.pid")" 2>/dev/null || true
  fi
}
trap 'end_sleeper; end_run' EXIT

# shellcheck disable=SC2154 # what: the group, set by the run
fail() {
  echo "FAILED: $what: $*" >&2
  tail -c 4000 log.txt >&2 || true
  exit 1
}

# shellcheck disable=SC2034 # read by the runs that source this
stuck_message="the game is stuck in a script; ending without saving"
