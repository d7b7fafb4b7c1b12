# Group "odd_names" of the command line's checks, the ctest entry runeshift_batch_checks.odd_names:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_odd_names() { # labels: batch
# 9. Hidden files only when asked; files without an extension are text files too.
got=$(mkdir $d/n; printf 'r\r\n' >$d/n/README; printf 's\r\n' >$d/n/.bashrc; $r -batch $d/n filter-hiddenfiles=1 lb=lf; ls -A $d/n; cat -A $d/n/README)
expect "9 hidden files" ".bashrc
README
r$" "$got"

# Other paths: blanks, "=" and a leading "-" in names, a name given twice as keyword.
got=$(mkdir -p "$d/b l"; printf 'v\r\n' >"$d/b l/a=b.txt"; printf 'w\r\n' >"$d/b l/-x.txt"
    $r -batch "$d/b l/a=b.txt" "$d/b l/-x.txt" lb=cr lb=lf; echo rc=$?; od -An -c "$d/b l/a=b.txt" "$d/b l/-x.txt")
expect "odd names, last keyword wins" "rc=0
   v  \n   w  \n" "$got"
}
