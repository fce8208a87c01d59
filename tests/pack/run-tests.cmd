@echo off
rem The NetworkSwitcher test pack: a double-click runs every check, and the
rem report is written beside this file (see the guide beside it).
setlocal
"%~dp0tests\run_test_pack.exe"
set result=%errorlevel%
echo.
pause
exit /b %result%
