# The emulated CD drive for end-to-end scripts: source after xsession.sh. The program runs with
# LD_PRELOAD="$DRIVE_PRELOAD" to see the drive, and the script steers the drive while it runs
# (drive_set); the drive logs every request to $DRIVE_LOG.

DRIVE_CONTROL="$E2E_DIR/drive"
DRIVE_LOG="$DRIVE_CONTROL.log"
export EMULATED_CD_DRIVE="$DRIVE_CONTROL"
printf 'device /dev/sr0\n' >"$DRIVE_CONTROL"
DRIVE_PRELOAD=${EMULATED_DRIVE_PRELOAD:-}
[ -n "$DRIVE_PRELOAD" ] || fail "EMULATED_DRIVE_PRELOAD names no emulated drive"

# drive_set KEY [VALUE]: sets one key of the control file (no value: removes it), whole at once.
drive_set() {
  local key=$1
  shift
  { grep -v "^$key " "$DRIVE_CONTROL" || true; [ $# -gt 0 ] && echo "$key $*"; } \
    >"$DRIVE_CONTROL.next"
  mv "$DRIVE_CONTROL.next" "$DRIVE_CONTROL"
}

# drive_add KEY VALUE: one more line of a key that may repeat (unreadable, flaky).
drive_add() {
  echo "$1 $2" >>"$DRIVE_CONTROL.next.add"
  cat "$DRIVE_CONTROL" "$DRIVE_CONTROL.next.add" >"$DRIVE_CONTROL.next"
  rm "$DRIVE_CONTROL.next.add"
  mv "$DRIVE_CONTROL.next" "$DRIVE_CONTROL"
}
