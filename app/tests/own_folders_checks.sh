#!/usr/bin/env bash
# Root's program started with another user's HOME and XDG folders (owned by uid 65534, holding
# pipes at the files the toolkit and its libraries read, and links to root's files where the
# desktop's tools write): a batch run that opens its result (openfile=1, through a stand-in xdg-open
# on PATH that records its environment and working folder) and a window start under the offscreen
# platform, each traced by strace. Neither may open, look at or run anything below her home (a path
# below it, or a name relative to a descriptor of a folder of hers); the batch run says which
# variables it did not take, and the opener runs in root's own home with root's own folders. The
# window is traced until its reader has read the file it was given, as a sign that it is up. Exits
# 77 (skipped) where strace is missing or cannot trace, python3 is missing, or not root.
# Usage: own_folders_checks.sh <path of runeshift>
. "$(dirname "${BASH_SOURCE[0]}")/batch_checks_lib.sh" "$1"
matcher=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/link_lookups_trace.py

if [ "$(id -u)" != 0 ]; then
    skip "another user's folders in root's environment" "not root"
    finish
fi
if ! command -v strace >/dev/null 2>&1 || ! strace -f -qq -y -e trace=%file -o "$d/probe" true 2>/dev/null; then
    skip "another user's folders in root's environment" "strace is missing or cannot trace here"
    finish
fi
if ! command -v python3 >/dev/null; then
    skip "another user's folders in root's environment" "no python3 to wait on the window's trace"
    finish
fi
root_home=$(getent passwd 0 | cut -d: -f6)

# Her home: pipes where the toolkit, fontconfig, the X resources, the cursor and icon themes, the
# MIME cache and the file dialog's state are read; her opener entries; links to root's file where
# update-mime-database writes.
h=$d/her
mkdir -p $h/.config/fontconfig $h/.config/QtProject $h/.local/share/mime/packages $h/.local/share/applications $h/.icons/default \
    $h/.cache $h/.local/state $h/run $d/bin $d/work
for p in .Xdefaults .config/fontconfig/fonts.conf .local/share/mime/mime.cache .icons/default/index.theme \
    .config/QtProject.conf .config/QtProject/qtlogging.ini; do
    mkfifo "$h/$p"
done
printf 'secret\n' >$d/victim.conf
chmod 600 $d/victim.conf
ln -s $d/victim.conf $h/.local/share/mime/globs.new
printf '[Default Applications]\ntext/plain=hers.desktop\n' >$h/.config/mimeapps.list
printf '[Desktop Entry]\nType=Application\nExec=touch %s/hers-ran\n' "$d" >$h/.local/share/applications/hers.desktop
chown -hR 65534:65534 $h
chmod 700 $h/run
# The stand-in opener: what it was started with, where and with which folders.
cat >$d/bin/xdg-open <<EOF
#!/bin/sh
{ printf 'cwd=%s\n' "\$(pwd -P)"; env | grep -E '^(HOME|XDG_[A-Z_]*(HOME|DIR))=' | sort; printf 'url=%s\n' "\$1"; } >$d/opened.new
mv $d/opened.new $d/opened
EOF
chmod 755 $d/bin/xdg-open
printf 'a\r\n' >$d/work/a.txt

her_env=(HOME=$h XDG_CONFIG_HOME=$h/.config XDG_DATA_HOME=$h/.local/share XDG_CACHE_HOME=$h/.cache
    XDG_STATE_HOME=$h/.local/state XDG_RUNTIME_DIR=$h/run)
# Any call on a path below her home, or on a name relative to a descriptor of a folder of hers (the
# start's own check looks at her folders themselves, never below them).
below_her() { # trace
    grep -E "$h(/|>, \"[^\"])" "$1" | head -5
}

# ---- A batch run that opens its result -------------------------------------------------------------
(cd / && env "${her_env[@]}" PATH=$d/bin:$PATH DISPLAY=:99 strace -f -qq -y -e trace=%file,%process \
    -o $d/batch.trace "$r" -batch $d/work/a.txt enc=utf-16le openfile=1 >$d/batch.out 2>&1)
rc=$?
# The opener lives on its own: its record is waited for, bounded.
for _ in $(seq 1 600); do [ -e $d/opened ] && break; sleep 0.1; done
expect "batch mode with her folders: the run converts, opens its result and says which folders it did not take" \
    "rc=0
runeshift: HOME named \"$h\", which is not a folder of the running user's; \"$root_home\" of the user database is used
runeshift: XDG_CONFIG_HOME named \"$h/.config\", which is not a folder of the running user's; it is unset, so that its default applies
runeshift: XDG_DATA_HOME named \"$h/.local/share\", which is not a folder of the running user's; it is unset, so that its default applies
runeshift: XDG_CACHE_HOME named \"$h/.cache\", which is not a folder of the running user's; it is unset, so that its default applies
runeshift: XDG_STATE_HOME named \"$h/.local/state\", which is not a folder of the running user's; it is unset, so that its default applies
runeshift: XDG_RUNTIME_DIR named \"$h/run\", which is not a folder of the running user's; it is unset, so that its default applies" \
    "$(echo rc=$rc; cat $d/batch.out)"
expect "batch mode with her folders: the opener runs in root's own home with root's own folders" \
    "cwd=$root_home
HOME=$root_home
url=file://$d/work/a.txt" "$(cat $d/opened 2>/dev/null)"
expect "batch mode with her folders: nothing below her home is opened, looked at or run" "" "$(below_her $d/batch.trace)"

# ---- The window, started with a file ---------------------------------------------------------------
cd /
env "${her_env[@]}" PATH=$d/bin:$PATH QT_QPA_PLATFORM=offscreen \
    strace -f -qq -y -e trace=%file,%process,close -o $d/window.trace "$r" $d/work/a.txt >$d/window.out 2>&1 &
tracer=$!
if python3 "$matcher" --wait-reader a.txt < <(timeout 120 tail -n +1 -F --pid=$tracer $d/window.trace 2>/dev/null); then
    printf 'ok   the window started with her folders and read its file\n'
else
    printf 'FAIL the window started with her folders and read its file\n--- not seen within 120 s\n'
    cat $d/window.out
    failures=$((failures + 1))
fi
program=$(awk 'NR == 1 { print $1; exit }' $d/window.trace)
[ -z "$program" ] || kill -KILL "$program" 2>/dev/null
{ wait $tracer; } 2>/dev/null
expect "the window with her folders: nothing below her home is opened, looked at or run" "" "$(below_her $d/window.trace)"
expect "her files stay as they were, and her opener entry ran nothing" "secret
no" "$(cat $d/victim.conf; [ -e $d/hers-ran ] && echo yes || echo no)"
[ -z "${OWN_FOLDERS_TRACES:-}" ] || cp $d/*.trace "$OWN_FOLDERS_TRACES"/
finish
