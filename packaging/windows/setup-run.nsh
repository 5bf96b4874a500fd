; Read by the setup program's script that CPack writes, before its pages.

; The finish page's Run box starts the window through Explorer, as the user who is logged on:
; started by the setup program itself it would run with the administrator's rights the setup
; asked for, and Windows would refuse it files dropped from Explorer.
!define MUI_FINISHPAGE_RUN_FUNCTION StartWindow
Function StartWindow
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\kestrova-land-shading.exe"'
FunctionEnd
