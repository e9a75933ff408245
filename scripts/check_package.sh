#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks it: its files, its desktop
# entry, metadata and MIME type, lintian, and the installed program itself. The package is
# unpacked into a temporary root and started there on the offscreen platform with HOME in a
# temporary folder, as root or not: its folder in that home is made, a card is opened from the
# command line, handed over by a second start and saved there, and nothing is written under the
# installation.
#
#   scripts/check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check_package.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "check_package: $*" >&2
    exit 1
}

echo "-- building the package"
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/kartoteka_${version}_amd64.deb
[[ -f $deb ]] || fail "no package $deb"
echo "$deb"

echo "-- its files"
dpkg-deb -c "$deb" | awk '{ print $6 ($7 == "->" ? " -> " $8 : "") }' | sed 's|^\./|/|' |
    grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
/usr/bin/kartoteka -> ../lib/kartoteka/kartoteka
/usr/lib/kartoteka/kartoteka
/usr/lib/kartoteka/kartoteka-installed
/usr/share/applications/kartoteka.desktop
/usr/share/doc/kartoteka/changelog.gz
/usr/share/doc/kartoteka/copyright
/usr/share/icons/hicolor/scalable/apps/kartoteka.svg
/usr/share/kartoteka/help/index.html
/usr/share/man/man1/kartoteka.1.gz
/usr/share/metainfo/cz.vorkelund.kartoteka.metainfo.xml
/usr/share/mime/packages/kartoteka.xml
LIST
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in p7zip-full qt6-qpa-plugins libqt6widgets6 libqt6network6 libqt6svg6 libjpeg62-turbo libc6; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done

root=$work/root
dpkg-deb -x "$deb" "$root"

echo "-- desktop entry, metadata, MIME type"
desktop-file-validate "$root/usr/share/applications/kartoteka.desktop"
grep -qx 'Name\[cs\]=Kartotéka' "$root/usr/share/applications/kartoteka.desktop" ||
    fail "the desktop entry has no Czech name"
appstreamcli validate --no-net "$root/usr/share/metainfo/cz.vorkelund.kartoteka.metainfo.xml"
mkdir -p "$work/mime/packages"
cp "$root/usr/share/mime/packages/kartoteka.xml" "$work/mime/packages/"
# It notes that the folder is not one the desktop searches: that is the point here.
update-mime-database "$work/mime" 2>/dev/null
grep -q ':application/x-kartoteka-card:\*\.krt' "$work/mime/globs2" ||
    fail "*.krt is not known as a card"

echo "-- lintian"
lintian --fail-on error --allow-root "$deb" | tee "$work/lintian" || fail "lintian found errors"

echo "-- the installed program in a temporary root"
home=$work/home
mkdir -p "$home"
own=$home/.local/share/kartoteka
find "$root" -printf '%p %s %T@ %m\n' | sort >"$work/root.before"

run_program() { # arguments...; starts the installed program in the background
    env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
        "$root/usr/bin/kartoteka" "$@" >>"$work/program.log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
catches_term() { # pid: the window is up once the program handles SIGTERM
    local mask
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    [[ -n $mask ]] && (((0x$mask >> 14) & 1))
}
wait_for() { # tries (of 0.05 s), then the test to repeat
    local tries=$1
    shift
    while ((tries-- > 0)); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}
card_inode() { stat -c %i "$own/FILES/$1"; }

run_program
first=$last_pid
wait_for 1200 catches_term "$first" || fail "the installed program did not come up: $(cat "$work/program.log")"
[[ -d $own/FILES && -d $own/TEMP && -f $own/TEMP.lock ]] || fail "no per-user folder in $own"
[[ $(stat -c %a "$own") == 700 ]] || fail "the per-user folder is open to others"

# Two cards as another Zip writer makes them, in the card folder of the running copy.
python3 - "$own/FILES" <<'PY'
import sys, zipfile
for name, note in (("Jan", "Poznámka o Janovi"), ("Petr", "Petrova poznámka")):
    with zipfile.ZipFile(f"{sys.argv[1]}/{name}.krt", "w") as card:
        card.writestr(f"{name}.tbl", "Jméno=Jan\r\n".encode("cp1250"))
        card.writestr(f"{name}.txt", note.encode("cp1250"))
PY
# A second start with a card hands it over and ends; the running copy opens it.
run_program "$own/FILES/Jan.krt"
wait "$last_pid" || fail "the second start did not end well: $(cat "$work/program.log")"
wait_for 400 test -f "$own/last.file" || fail "the running copy did not open the card"
wait_for 400 test -f "$own/TEMP/Jan.tbl" || fail "the running copy did not unpack the card"
jan_before=$(card_inode Jan.krt)
# Opening another card from outside saves the open one first, as "Otevřít" does.
run_program "$own/FILES/Petr.krt"
wait "$last_pid" || fail "the second start did not end well: $(cat "$work/program.log")"
wait_for 400 test -f "$own/TEMP/Petr.tbl" || fail "the running copy did not open the second card"
[[ $(card_inode Jan.krt) != "$jan_before" ]] || fail "the open card was not saved"
unzip -tq "$own/FILES/Jan.krt" >/dev/null || fail "the saved card is damaged"
kill -TERM "$first"
wait "$first" || fail "the program did not end well: $(cat "$work/program.log")"

[[ $(tr -d '\r' <"$own/last.file") == "$own/FILES" ]] || fail "last.file does not name FILES"
[[ -f $own/colw.ini ]] || fail "no colw.ini in the per-user folder"
[[ ! -e $own/TEMP.lock && ! -e $own/TEMP.socket ]] || fail "the lock or the socket outlived the program"
find "$root" -printf '%p %s %T@ %m\n' | sort >"$work/root.after"
diff -u "$work/root.before" "$work/root.after" || fail "the program wrote under the installation"
echo "per-user folder: $(cd "$own" && ls -A | tr '\n' ' ')"
echo "-- package checked"
