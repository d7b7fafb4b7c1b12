# Group "settings_file" of the command line's checks, the ctest entry runeshift_batch_checks.settings_file:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_settings_file() { # labels: batch
# 8. A settings file on the command line; a missing one stops the run.
got=$(printf 'p\r\n' >$d/p.txt; printf '[storage]\r\nname=<keep>\r\n[linebreaks]\r\nactive=1\r\nexport=LF\r\n' >$d/k.rsx
    $r -batch $d/k.rsx $d/p.txt; od -An -c $d/p.txt; $r -batch $d/no.rsx $d/p.txt 2>/dev/null; echo rc=$?)
expect "8 settings file" "   p  \n
rc=2" "$got"

# A settings profile reaches the list, the storage values and the options alike; the start profile
# in the settings folder is not read by a batch run.
got=$(mkdir -p $d/c/Runeshift $d/pf/sub; printf '[linebreaks]\r\nactive=1\r\nexport=CR\r\n' >$d/c/Runeshift/start.rsx
    printf 'a\r\n' >$d/pf/a.txt; printf 'b\r\n' >$d/pf/sub/b.txt
    printf '[filelist]\r\nsubdirectories=0\r\n[storage]\r\nfolder=%s\r\nname=%%name%%-p\r\n[encoding]\r\nactive=1\r\nexport=UTF-16LE\r\nbom=yes\r\n' $d/pout >$d/prof.rsx
    $r -batch $d/prof.rsx $d/pf; echo rc=$?; ls $d/pout; od -An -tx1 $d/pout/a-p.txt; od -An -c $d/pf/sub/b.txt; rm $d/c/Runeshift/start.rsx)
expect "8 profile without the start profile" "rc=0
a-p.txt
 ff fe 61 00 0d 00 0a 00
   b  \r  \n" "$got"
}
