# Group "messages" of the command line's checks, the ctest entry runeshift_batch_checks.messages:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_messages() { # labels: batch
# 10. The messages speak the language of the locale. The system's reason after the status comes in
# the language of the system's locale where this machine has that locale, and in English where it
# has not: the C library, asked under the same locale, says which.
enotdir_reason() { LANG=$1 "$batch_python" -c 'import errno, locale, os
try:
    locale.setlocale(locale.LC_ALL, "")
except locale.Error:
    pass
print(os.strerror(errno.ENOTDIR))'; }
if batch_files_ready; then
    got=$(printf 'x\r\n' >$d/m.txt; printf q >$d/mf
        for l in C de_DE.UTF-8 ar_EG.UTF-8; do
            LANG=$l $r -batch $d/m.txt save-folder=$d/mf/s 2>&1 | sed 's/^[^:]*: //'
        done)
    expect "10 messages follow the locale" "$d/m.txt: Error - Invalid Filename (the folder $d/mf/s cannot be made or opened: $(enotdir_reason C))
$d/m.txt: Fehler - Ungültiger Dateiname (the folder $d/mf/s cannot be made or opened: $(enotdir_reason de_DE.UTF-8))
$d/m.txt: خطأ - اسم ملف غير صالح (the folder $d/mf/s cannot be made or opened: $(enotdir_reason ar_EG.UTF-8))" "$got"
else
    skip "10 messages follow the locale" "no python3 to ask the C library for the system's reason"
fi

# A word that names nothing is reported and fails the run; stdout stays silent.
out=$($r -batch $d/missing.txt 2>/dev/null; echo rc=$?)
expect "missing path" "rc=1" "$out"

# Files nobody asked to change, runs that hung or died, failures that ended 0, and messages.
# English texts are expected, whatever the locale of the caller.
export LANG=C
unset LC_ALL LC_MESSAGES
}
