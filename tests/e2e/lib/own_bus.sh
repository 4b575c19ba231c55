# Sourced first by the scripts that drive the program over D-Bus: runs the script again on a
# session bus of its own, before xsession.sh makes anything that the new run would not find.
if [ -z "${TORNELLO_E2E_BUS:-}" ]; then
  exec env TORNELLO_E2E_BUS=1 dbus-run-session -- "$0" "$@"
fi
