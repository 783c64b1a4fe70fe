# Writes the manual page from the program's own --help text:
#   cmake -DPROGRAM=... -DVERSION=... -DOUTPUT=kelvopnt.1 -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${rc}")
endif()
# troff takes a backslash and a leading dot or quote as its own.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUTPUT}
".TH KELVOPNT 1 \"\" \"kelvopnt ${VERSION}\" \"User Commands\"
.SH NAME
kelvopnt \\- counter program of a small shop: members, grades, points and ledgers
.SH SYNOPSIS
.B kelvopnt
[\\fIOPTION\\fR]
.SH DESCRIPTION
Without an option the program opens its window. The options run one job without a window.
.PP
.nf
${help}.fi
.SH FILES
.TP
.I /opt/kelvopnt/program
the program and its private Firebird root
.TP
.I /var/lib/kelvopnt
the shop's settings, its database in \\fIData\\fR and backups in \\fIbackup\\fR
(group \\fBkelvopnt\\fR)
")
