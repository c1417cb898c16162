# Sourced by the test scripts: "step" headings and "fail" lines, counted in $failures.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { echo "== $*"; }
