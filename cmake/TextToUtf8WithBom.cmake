# cmake -DSOURCE=... -DTARGET=... -P TextToUtf8WithBom.cmake: a UTF-8 text
# file with a byte-order mark and CR LF line ends, which Notepad on Windows 7
# and later reads as UTF-8 whatever the PC's code page.
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byteOrderMark)
file(WRITE "${TARGET}" "${byteOrderMark}${text}")
