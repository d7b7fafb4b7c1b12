# Group "language_file" of the command line's checks, the ctest entry runeshift_batch_checks.language_file:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_language_file() { # labels: batch
# A language file that is far too large, a pipe or a folder gives way to the system's language: the
# run neither stops nor waits, and converts. The large one is sparse, and larger than memory.
lf="$d/c/Kovaldt Soft/Runeshift/lang.cfg"
got=$(mkdir -p "${lf%/*}"; for kind in large pipe folder; do
        rm -rf "$lf"
        case $kind in
        large) truncate -s 64G "$lf" ;;
        pipe) mkfifo "$lf" ;;
        folder) mkdir "$lf" ;;
        esac
        printf 'a\r\n' >$d/lf.txt
        timeout 120 $r -batch $d/lf.txt lb=lf 2>&1
        echo "$kind rc=$? $(od -An -c $d/lf.txt)"
    done; rm -rf "$lf")
expect "language file too large, a pipe, a folder" "large rc=0    a  \n
pipe rc=0    a  \n
folder rc=0    a  \n" "$got"

# A language file the user may not read: another user's home folder still named by HOME, as after
# "sudo -u", or a file without read permission.
got=$(mkdir -p $d/lu "$d/rh/.config/Kovaldt Soft/Runeshift"; printf 'lang=de\n' >"$d/rh/.config/Kovaldt Soft/Runeshift/lang.cfg"
    printf 'a\r\n' >$d/lu/a.txt
    if other_user_ready; then
        chmod 700 $d/rh; chown -R 65534:65534 $d/lu
        setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_CONFIG_HOME HOME=$d/rh $r -batch $d/lu/a.txt lb=lf 2>&1
    else
        chmod 000 "$d/rh/.config/Kovaldt Soft/Runeshift/lang.cfg"
        env -u XDG_CONFIG_HOME HOME=$d/rh $r -batch $d/lu/a.txt lb=lf 2>&1
    fi
    echo rc=$?; od -An -c $d/lu/a.txt; chmod -R u+rwX $d/rh)
expect "language file that cannot be read" "rc=0
   a  \n" "$got"
}
