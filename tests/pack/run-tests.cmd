@echo off
rem The NetworkSwitcher test pack: a double-click runs every check, and the
rem report is written beside this file (see the guide beside it).
rem DelayedExpansion, where the registry or "cmd /v:on" turns it on, would
rem take every "!" out of the folder's name that the lines below read.
setlocal DisableDelayedExpansion
rem Opened inside the ZIP, Explorer copies this file alone into a temporary
rem folder and runs it there: the runner is not beside it.
if not exist "%~dp0tests\run_test_pack.exe" goto :not_extracted
"%~dp0tests\run_test_pack.exe"
set result=%errorlevel%
rem 2: the runner has shown why it did not run and waited for the tester.
if "%result%"=="2" exit /b 1
rem Any code but 0: the runner may have been ended from outside, its console
rem left minimised, which cmd cannot bring back; the runner tells whether it
rem was, and does it.
if not "%result%"=="0" (
  "%~dp0tests\run_test_pack.exe" --ended-with %result%
  set result=1
)
echo.
pause
exit /b %result%

:not_extracted
echo 测试包没有解压：这个文件旁边没有 tests 文件夹。
echo 请先把整个 ZIP 解压到一个文件夹里（右键点击 ZIP，选择“全部解压缩”），
echo 再双击解压出来的“运行测试.cmd”。不要在 ZIP 里面直接双击它。
echo.
echo The test pack is not extracted: extract the whole ZIP into a folder first,
echo then run the .cmd file from the extracted folder.
echo.
pause
exit /b 1
