# Group "settings_file" of the command line's checks, the ctest entry runeshift_batch_checks.settings_file:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_settings_file() { # labels: batch
# 8. A settings file on the command line; a missing one stops the run.
got=$(printf 'p\r\n' >$d/p.txt; printf '[storage]\r\nname=<keep>\r\n[linebreaks]\r\nactive=1\r\nexport=LF\r\n' >$d/k.rsx
    $r -batch $d/k.rsx $d/p.txt; od -An -c $d/p.txt; $r -batch $d/no.rsx $d/p.txt 2>/dev/null; echo rc=$?)
expect "8 settings file" "   p  \n
rc=2" "$got"

# A settings file that is not there, and one whose read answers that it is not (as a network file
# system may after the look found it), name one cause in one spelling; another read error says its own.
if command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
    got=$(mkdir -p $d/gone && cd $d/gone && printf 'p\r\n' >p.txt
        printf '[linebreaks]\r\nactive=1\r\nexport=LF\r\n' >s.rsx
        $r -batch no.rsx p.txt 2>&1; echo rc=$?
        for e in ENOENT EIO; do
            strace -f -qq -o /dev/null -P "$PWD/s.rsx" -e trace=pread64,read -e inject=pread64,read:error=$e \
                $r -batch s.rsx p.txt 2>&1; echo rc=$?
        done; od -An -c p.txt)
    expect "a settings file's look and read name one cause alike" "runeshift: no.rsx: the settings file cannot be read (no such file)
rc=2
runeshift: s.rsx: the settings file cannot be read (no such file)
rc=2
runeshift: s.rsx: the settings file cannot be read (Input/output error)
rc=2
   p  \r  \n" "$got"
else
    skip "a settings file's look and read name one cause alike" "no strace, or tracing is not allowed here"
fi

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

# A settings file from which no section of the program's settings is read holds no settings: a line
# of text, a picture's bytes, a comment or blank lines alone, another program's section; a UTF-16 file
# is named as what it is (settings files are UTF-8). The run stops before any file is touched.
got=$(mkdir $d/none && cd $d/none && printf 'p\r\n' >p.txt
    printf 'just a line of text\n' >1.rsx
    printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >2.rsx
    printf '; [linebreaks]\r\n# active=1\r\n' >3.rsx
    printf '\r\n\n\r\n' >4.rsx
    printf '[other]\r\nactive=1\r\n' >5.rsx
    # UTF-16LE with its mark, each ASCII character followed by its zero byte, by the shell alone.
    text=$'[linebreaks]\r\nactive=1\r\nexport=LF\r\n'
    { printf '\xff\xfe'; for ((i = 0; i < ${#text}; i++)); do printf '%s\0' "${text:i:1}"; done; } >6.rsx
    for n in 1 2 3 4 5 6; do $r -batch $n.rsx p.txt lb=lf 2>&1; echo rc=$?; done; ls; od -An -c p.txt)
expect "a settings file that holds no settings" "$(for n in 1 2 3 4 5; do
    printf 'runeshift: %s.rsx: the settings file cannot be read (it holds no settings)\nrc=2\n' $n; done)
runeshift: 6.rsx: the settings file cannot be read (it is UTF-16LE, and settings files are UTF-8)
rc=2
1.rsx
2.rsx
3.rsx
4.rsx
5.rsx
6.rsx
p.txt
   p  \r  \n" "$got"

# A settings file sets what it holds, and what it does not hold stays as the keywords' defaults say:
# without a storage section each file is converted in place. A storage section names the targets as
# the window's storage panel does with the same file loaded, over the panel's own values (a new file
# "<name>-1" beside its source): a folder alone gets "p-1.txt" there. One whose options switch no
# change on (a storage section alone, a tab switched off) with no enc, lb or bom keyword is unusable;
# a keyword then switches its tab on.
got=$(mkdir $d/holds && cd $d/holds && printf 'p\r\n' >p.txt
    printf '[linebreaks]\r\nactive=1\r\nexport=LF\r\n' >lf.rsx
    printf '[storage]\r\nfolder=%s/holds/out\r\n' $d >st.rsx
    printf '[linebreaks]\r\nactive=0\r\nexport=LF\r\n' >off.rsx
    $r -batch lf.rsx p.txt 2>&1; echo rc=$?; ls; od -An -c p.txt; printf 'p\r\n' >p.txt
    for f in st off; do $r -batch $f.rsx p.txt 2>&1; echo rc=$?; done; ls; od -An -c p.txt
    $r -batch st.rsx p.txt lb=cr 2>&1; echo rc=$?; ls out; od -An -c out/p-1.txt p.txt)
expect "a settings file sets what it holds" "rc=0
lf.rsx
off.rsx
p.txt
st.rsx
   p  \n
runeshift: nothing to change: no option is switched on (enc=, lb= or bom=, or a settings file that switches one on)
rc=2
runeshift: nothing to change: no option is switched on (enc=, lb= or bom=, or a settings file that switches one on)
rc=2
lf.rsx
off.rsx
p.txt
st.rsx
   p  \r  \n
rc=0
p-1.txt
   p  \r   p  \r  \n" "$got"

# A storage section that says only not to overwrite writes a new file beside the source and keeps
# the source, as "save as a new file" in the window does; one that says to overwrite writes the
# file over itself.
got=$(mkdir $d/newfile && cd $d/newfile && printf 'p\r\n' >p.txt
    printf '[linebreaks]\r\nactive=1\r\nexport=LF\r\n[storage]\r\noverwrite_file=0\r\n' >new.rsx
    printf '[linebreaks]\r\nactive=1\r\nexport=LF\r\n[storage]\r\noverwrite_file=1\r\n' >over.rsx
    $r -batch new.rsx p.txt 2>&1; echo rc=$?; ls; od -An -c p.txt p-1.txt
    $r -batch over.rsx p.txt 2>&1; echo rc=$?; od -An -c p.txt)
expect "a storage section that says a new file" "rc=0
new.rsx
over.rsx
p-1.txt
p.txt
   p  \r  \n   p  \n
rc=0
   p  \n" "$got"
}
