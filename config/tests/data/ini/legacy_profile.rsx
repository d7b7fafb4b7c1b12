; Profile written before the marked escape existed
[storage]
save-folder=C:\\new\\reports
save-name=%name%-1
note=first line\r\nsecond line
literal=backslash-r stays \\r here
[filelist]
# column widths
cols|0|0=name
cols|0|1=120
cols|1|0=size
cols|1|1=80
ShowFileIcons=1
