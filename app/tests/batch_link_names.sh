#!/usr/bin/env bash
# A searched folder that holds a file and a symbolic link to it converts the file once, under the
# file's own name, whichever of the two names the search meets first: the new file lands beside the
# file itself and, with delfile=1, the file is what is deleted, never the link in its place. Each
# case runs the real program on a fresh folder. Usage: batch_link_names.sh <path of runeshift>
. "$(dirname "${BASH_SOURCE[0]}")/batch_checks_lib.sh" "$1"

# What a folder holds afterwards: every entry, a link with what it leads to.
listing() { # folder
    (cd "$1" && find . -mindepth 1 | sort | while read -r p; do
        if [ -L "$p" ]; then printf '%s -> %s\n' "$p" "$(readlink "$p")"; else printf '%s\n' "$p"; fi
    done)
}

# name, file, link, link target: the link in the top folder and the file below it, the other way
# round, and both in one folder under names that sort either way.
while IFS='|' read -r name file link target; do
    t=$d/$name
    mkdir -p "$t/in/sub"
    printf 'a\r\nb\r\n' >"$t/in/$file"
    ln -s "$target" "$t/in/$link"
    out=$("$r" -batch "$t/in" search-subdirs=1 save-name=%name%-c lb=LF 2>&1; echo "rc=$?")
    expect "$name: one conversion" "rc=0" "$out"
    own=$(dirname "$file")/$(basename "$file" .txt)-c.txt
    expect "$name: beside the file itself" "$(printf 'a\nb\n')" "$(cat "$t/in/${own#./}" 2>&1)"
    expect "$name: nothing beside the link" "" \
        "$(ls "$t/in/$(dirname "$link")" | grep -- '-c\.txt$' | grep -v "^$(basename "$own")\$")"

    # With delfile=1 the file itself is deleted and the link is left as it was.
    rm -rf "$t/in2" && mkdir -p "$t/in2/sub"
    printf 'a\r\n' >"$t/in2/$file"
    ln -s "$target" "$t/in2/$link"
    out=$("$r" -batch "$t/in2" search-subdirs=1 save-folder="$t/out" save-name=%name% delfile=1 lb=LF 2>&1; echo "rc=$?")
    expect "$name: delfile run" "rc=0" "$out"
    expect "$name: the file deleted, the link kept" "$(printf '%s\n' "./$link -> $target" ./sub | sort)" \
        "$(listing "$t/in2")"
    expect "$name: one result" "$(basename "$file")" "$(ls "$t/out")"
done <<'EOF'
link-top|sub/file.txt|lnk.txt|sub/file.txt
file-top|file.txt|sub/lnk.txt|../file.txt
one-folder-link-first|z_file.txt|a_lnk.txt|z_file.txt
one-folder-file-first|a_file.txt|z_lnk.txt|a_file.txt
EOF

finish
