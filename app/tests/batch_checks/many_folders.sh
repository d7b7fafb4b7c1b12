# Group "many_folders" of the command line's checks, the ctest entry runeshift_batch_checks.many_folders:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_many_folders() { # labels: batch hold
# ---- Many folders under a low descriptor limit ------------------------------------------------
# A run holds the folders it reads from and writes into, as many at once as its share of the
# descriptors allows, and lets one go before it holds another: 300 folders of one file each are
# all converted in place and into a folder of their own below the save-folder at descriptor limits
# of 16, 17, 30, 64 and 128, and 3,000 at 30.
many_folders_run() { # folders, limit, where ("in place" or "into folders")
    rm -rf $d/mf && mkdir -p $d/mf/src
    local i
    for i in $(seq -w 1 $1); do
        mkdir -p $d/mf/src/d$i/q && printf 'hello %s\r\n' $i >$d/mf/src/d$i/q/f.txt
    done
    if [ "$3" = "in place" ]; then
        (ulimit -n $2; exec "$r" -batch $d/mf/src search-subdirs=1 enc=utf-16le 2>$d/mf/err)
    else
        (ulimit -n $2; exec "$r" -batch $d/mf/src search-subdirs=1 enc=utf-16le \
            "save-folder=$d/mf/out/%folder-1%/sub" 2>$d/mf/err)
    fi
    local rc=$? f results=$d/mf/out/d*/sub/f.txt converted=0
    [ "$3" != "in place" ] || results=$d/mf/src/d*/q/f.txt
    for f in $results; do
        [ "$(head -c 4 $f 2>/dev/null | od -An -tx1)" != " 68 00 65 00" ] || converted=$((converted + 1))
    done
    echo "$1 folders, ulimit -n $2, $3: rc=$rc converted=$converted messages=$(wc -l <$d/mf/err)"
}
got=$(for limit in 16 17 30 64 128; do
        many_folders_run 300 $limit "in place"
        many_folders_run 300 $limit "into folders"
    done
    many_folders_run 3000 30 "in place")
expect "many folders under a low descriptor limit" "300 folders, ulimit -n 16, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 16, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 17, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 17, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 30, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 30, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 64, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 64, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 128, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 128, into folders: rc=0 converted=300 messages=0
3000 folders, ulimit -n 30, in place: rc=0 converted=3000 messages=0" "$got"
}
