; TRASH.CTL - sample control file of VYR 3.15
;
; Lists files that you do not want in your file areas.
;
; One file pattern per line: drive, directory and the
; wildcards * and ? are allowed. Blank lines and lines that begin
; with ';' are ignored, so the examples below do nothing until you
; remove the ';' in front of them.
;
;C:\BBS\FILES\UPLOADS\*.TMP
;C:\BBS\FILES\UPLOADS\*.BAK
