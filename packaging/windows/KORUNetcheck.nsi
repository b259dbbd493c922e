; The installer of the KORU network check assistant for Windows, built by
; scripts/package-windows with Debian's NSIS (makensis):
;   makensis -INPUTCHARSET UTF8 -DFILES_DIR=<folder of install.nsh and
;            uninstall.nsh> -DOUT_FILE=<setup.exe> KORUNetcheck.nsi
; install.nsh and uninstall.nsh list the client folder's files, so the
; uninstaller removes exactly what was installed and the tool's own records
; (its logs, saved reports and crash reports), and a folder only when it is
; empty then: an install folder chosen by hand never loses other files.
;
; Installs for the current user into %LOCALAPPDATA%\Programs: the tool writes
; its logs, reports and command-list cache into its own folder, which
; Program Files would refuse to a player without administrator rights.
; The 64-bit installer, as the program is: Wine's 64-bit build runs no
; 32-bit program. zlib packs the fonts in seconds where solid LZMA takes
; minutes on a small build machine for a fifth less.
Target amd64-unicode
SetCompressor zlib

; The tool's own icon on the installer and the uninstaller.
!define MUI_ICON "KORUNetcheck.ico"
!define MUI_UNICON "KORUNetcheck.ico"
!include "MUI2.nsh"

!ifndef FILES_DIR
  !error "FILES_DIR (the folder of install.nsh and uninstall.nsh) is not defined"
!endif
!ifndef OUT_FILE
  !error "OUT_FILE (the installer to write) is not defined"
!endif

!define PRODUCT_NAME "KORU网络检测助手"
!define PRODUCT_KEY "KORUNetcheck"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_KEY}"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT_NAME}"

Name "${PRODUCT_NAME}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_KEY}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\KORUNetcheck.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "${PRODUCT_NAME}" SecMain
  SectionIn RO
  !include "${FILES_DIR}/install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\${PRODUCT_NAME}.lnk" "$INSTDIR\KORUNetcheck.exe" "" \
    "$INSTDIR\KORUNetcheck.exe" 0
  CreateShortcut "${MENU_FOLDER}\卸载${PRODUCT_NAME}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "KORU"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KORUNetcheck.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; What the tool writes at run time into its own folders.
  Delete "$INSTDIR\data\log\*.log"
  Delete "$INSTDIR\data\save\*.*"
  Delete "$INSTDIR\checklist\*.txt"
  Delete "$INSTDIR\data\KORUNchk*.bat"
  Delete "$INSTDIR\data\*.tmp"
  Delete "$INSTDIR\data\*.txt"  ; the target files the commands write
  !include "${FILES_DIR}/uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\${PRODUCT_NAME}.lnk"
  Delete "${MENU_FOLDER}\卸载${PRODUCT_NAME}.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
