; The Windows installer of Dvojkar, for Debian's makensis (64-bit stubs).
;
;   makensis -INPUTCHARSET UTF8 -DVERZE=1.0.0 -DSEZNAMY=DIR -DIKONA=dvojkar.ico
;            -DVYSTUP=setup.exe [-DVYSLEDKY] dvojkar.nsi
;
; SEZNAMY holds soubory.nsh and odebrat.nsh from tools/windows/nasad: the
; files of the deployed folder, installed and removed one by one, so the
; uninstaller removes exactly what was installed and nothing the player put
; into the folder. VYSLEDKY adds the Start-menu entry of the results viewer.
;
; The game writes its history into the folder it was started from, and
; Program Files is not the player's to write: the shortcuts start it in
; Documents\Dvojkar, which the installer creates and the uninstaller removes
; only when it is empty (the history stays).
;
; /S installs silently into the default folder (or /D=FOLDER, last on the
; command line).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"

!define KLIC "Software\Microsoft\Windows\CurrentVersion\Uninstall\Dvojkar"
!define VYDAVATEL "The Dvojkar developers"

Name "Dvojkar"
OutFile "${VYSTUP}"
InstallDir "$PROGRAMFILES64\Dvojkar"
InstallDirRegKey HKLM "${KLIC}" "InstallLocation"
BrandingText "Dvojkar ${VERZE}"

VIProductVersion "${VERZE}.0"
VIAddVersionKey /LANG=1029 "ProductName" "Dvojkar"
VIAddVersionKey /LANG=1029 "ProductVersion" "${VERZE}"
VIAddVersionKey /LANG=1029 "CompanyName" "${VYDAVATEL}"
VIAddVersionKey /LANG=1029 "FileDescription" "Instalace hry Dvojkar"
VIAddVersionKey /LANG=1029 "FileVersion" "${VERZE}"
VIAddVersionKey /LANG=1029 "LegalCopyright" "Copyright (c) 2026 ${VYDAVATEL}"

!define MUI_ICON "${IKONA}"
!define MUI_UNICON "${IKONA}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION SpustitHru
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

Function .onInit
    SetRegView 64
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext current
FunctionEnd

; Started from the last page, in the same folder the shortcuts start in.
Function SpustitHru
    SetOutPath "$DOCUMENTS\Dvojkar"
    Exec '"$INSTDIR\dvojkar.exe"'
    SetOutPath "$INSTDIR"
FunctionEnd

Section "Dvojkar"
    SetOutPath "$INSTDIR"
    !include "${SEZNAMY}\soubory.nsh"
    WriteUninstaller "$INSTDIR\odinstalovat.exe"

    ; The shortcuts' working folder is the current output path.
    CreateDirectory "$DOCUMENTS\Dvojkar"
    SetOutPath "$DOCUMENTS\Dvojkar"
    CreateShortCut "$SMPROGRAMS\Dvojkar.lnk" "$INSTDIR\dvojkar.exe" "" "$INSTDIR\dvojkar.exe" 0 \
        SW_SHOWNORMAL "" "Paměťová karetní hra"
!ifdef VYSLEDKY
    CreateShortCut "$SMPROGRAMS\Dvojkar – výsledky.lnk" "$INSTDIR\dvojkar-vysledky.exe" "" \
        "$INSTDIR\dvojkar-vysledky.exe" 0 SW_SHOWNORMAL "" "Výsledky z historie her"
!endif
    SetOutPath "$INSTDIR"

    ; The entry in Windows' list of installed apps.
    WriteRegStr HKLM "${KLIC}" "DisplayName" "Dvojkar"
    WriteRegStr HKLM "${KLIC}" "DisplayVersion" "${VERZE}"
    WriteRegStr HKLM "${KLIC}" "Publisher" "${VYDAVATEL}"
    WriteRegStr HKLM "${KLIC}" "DisplayIcon" "$INSTDIR\dvojkar.exe,0"
    WriteRegStr HKLM "${KLIC}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KLIC}" "UninstallString" '"$INSTDIR\odinstalovat.exe"'
    WriteRegStr HKLM "${KLIC}" "QuietUninstallString" '"$INSTDIR\odinstalovat.exe" /S'
    WriteRegDWORD HKLM "${KLIC}" "EstimatedSize" ${VELIKOST_KB}
    WriteRegDWORD HKLM "${KLIC}" "NoModify" 1
    WriteRegDWORD HKLM "${KLIC}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Dvojkar.lnk"
    Delete "$SMPROGRAMS\Dvojkar – výsledky.lnk"
    !include "${SEZNAMY}\odebrat.nsh"
    Delete "$INSTDIR\odinstalovat.exe"
    RMDir "$INSTDIR"
    ; Only when empty: the history file there is the player's.
    RMDir "$DOCUMENTS\Dvojkar"
    DeleteRegKey HKLM "${KLIC}"
SectionEnd
