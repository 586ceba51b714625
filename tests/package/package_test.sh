#!/bin/sh
# The Debian package: built with CPack from the build tree, checked by lintian (no error),
# installed with dpkg, its commands run from PATH (the converter once in tmux, the notice in
# its demo folder through to the demo main menu), and removed again without a trace.
# Skipped with a message where dpkg cannot install: not root, or no dpkg.
#   package_test.sh BUILD_FOLDER
set -u
build=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
for tool in dpkg dpkg-deb dpkg-shlibdeps cpack lintian flock; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing (sh tools/ensure-packages.sh package installs it)"
        exit 77
    fi
done
# Other checkouts on this machine may run this test at the same time: one install at a time,
# by a lock on the package database's folder, which leaves no file behind.
exec 9</var/lib/dpkg
if ! flock -w 600 9; then
    echo "FAIL: another package test holds the lock on /var/lib/dpkg"
    exit 1
fi
if dpkg-query -W -f='${Status}' kam 2>/dev/null | grep -q "ok installed"; then
    echo "SKIP: a kam package is installed on this machine; the test installs and removes its own"
    exit 77
fi
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init package
# dpkg waits for no lock of its own: a few tries while apt runs elsewhere.
dpkg_retrying() {
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        dpkg "$@" >"$work/dpkg.log" 2>&1 && return 0
        grep -q "lock" "$work/dpkg.log" || break
        sleep 3
    done
    cat "$work/dpkg.log"
    return 1
}
remove_package() { dpkg-query -W kam >/dev/null 2>&1 && dpkg_retrying --purge kam; }
trap 'remove_package; harness_cleanup' EXIT

scenario=build
for command in kam-convert kam-notice; do
    if command -v "$command" >/dev/null 2>&1; then fail "$command is on PATH before the install"; fi
done
check "cpack builds the package" sh -c "cpack --config '$build/CPackConfig.cmake' -B '$work/package' >'$work/cpack.log' 2>&1"
package=$(ls "$work"/package/kam_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { fail "no package: $(cat "$work/cpack.log")"; finish; }

scenario=lintian
# lintian leaves its caches in the temporary folder: in the work folder, they go with it.
mkdir -p "$work/tmp"
TMPDIR="$work/tmp" lintian "$package" >"$work/lintian.log" 2>&1
if grep -q "^E:" "$work/lintian.log"; then fail "lintian: $(grep "^E:" "$work/lintian.log")"; else pass "lintian reports no error"; fi

scenario=install
check "dpkg installs the package" dpkg_retrying --install "$package"
for file in /usr/bin/kam-convert /usr/bin/kam-notice /usr/lib/kam/convert /usr/lib/kam/notice \
    /usr/lib/kam/demo/K2.ASC /usr/lib/kam/demo/MAIN.CHN /usr/share/man/man1/kam-convert.1.gz \
    /usr/share/man/man1/kam-notice.1.gz /usr/share/doc/kam/copyright; do
    [ -e "$file" ] || fail "not installed: $file"
done
pass "the files are in place"
check "kam-convert is on PATH" [ "$(command -v kam-convert)" = /usr/bin/kam-convert ]
check "kam-convert --version" sh -c 'kam-convert --version | grep -qx "kam-convert [0-9.]*"'
check "kam-notice --version" sh -c 'kam-notice --version | grep -qx "kam-notice [0-9.]*"'
check "the manual pages read" sh -c 'man -P cat kam-notice 2>/dev/null | grep -q "MAIN.CHN" || zcat /usr/share/man/man1/kam-notice.1.gz | grep -q "MAIN.CHN"'

start convert "$work" kam-convert
check "the installed converter shows its title" wait_for "KAM Converteerder"
check "its main menu shows" wait_for "Door: KAM-redactie"
keys Escape
check "its credits show" wait_for "Programmeur: een medewerker van de KAM-redactie"
keys x
expect_normal_end "on a key after the credits"

start notice "$work" kam-notice
check "the installed notice shows its text" wait_for "Welkom bij de achtste Wervelrom-diskette!"
check "it starts the demo main menu" wait_for "ChainWord1"
keys x
expect_normal_end "on a key in the demo main menu"

scenario=remove
check "dpkg removes the package" dpkg_retrying --purge kam
[ -e /usr/bin/kam-convert ] || [ -e /usr/bin/kam-notice ] || [ -e /usr/lib/kam ] &&
    fail "files are left: $(ls -d /usr/bin/kam-* /usr/lib/kam 2>/dev/null)" || pass "nothing is left"
finish
