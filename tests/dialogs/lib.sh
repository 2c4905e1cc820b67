# Shared by the dialog tests: the refresh tests' fixtures, and the record
# that the program wrote at exit.
source "$(dirname "${BASH_SOURCE[0]}")/../refresh/lib.sh"

# expect_stored FIELD=VALUE...: the record written at exit holds these.
expect_stored() {
  local shown
  shown=$(host_env "$SETTINGS_TOOL" show 'C:\TARNVIK2.INI') || fail "cannot read the record"
  for want in "$@"; do
    grep -qx -- "$want" <<<"$shown" || fail "stored: want $want, have $(grep -- "^${want%%=*}=" <<<"$shown")"
  done
}
