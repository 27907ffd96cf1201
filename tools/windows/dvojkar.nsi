; The Windows installer of Dvojkar, for Debian's makensis (64-bit stubs).
;
;   makensis -INPUTCHARSET UTF8 -DVERZE=1.0.0 -DSEZNAMY=DIR -DIKONA=dvojkar.ico
;            -DOBRAZEK=uvod.bmp -DLICENCE=licence.txt -DSPOUSTEC=spoustec.exe
;            -DVYSTUP=setup.exe [-DVYSLEDKY] dvojkar.nsi
;
; SEZNAMY holds soubory.nsh and odebrat.nsh from tools/windows/nasad: the
; files of the deployed folder, installed and removed one by one, so the
; uninstaller removes exactly what was installed and nothing the player put
; into the folder. VYSLEDKY adds the Start-menu entry of the results viewer.
; OBRAZEK is the picture of the first and the last page, LICENCE the text of
; the licence page.
;
; For all users of the computer (an administrator; Program Files, the common
; Start menu, the apps list entry in HKLM) or only for the one who installs
; (%LOCALAPPDATA%\Programs, the user's Start menu, HKCU), by NSIS's
; MultiUser: chosen on a page, or with /S by /AllUsers or /CurrentUser
; (without either: as the installed version was, else for all users when
; the installer runs as an administrator). /D=FOLDER, last on the command
; line, sets the folder.
;
; The game writes its history into the folder it was started from, and the
; program folder is not the player's to write: the Start-menu entries start
; both programs through spoustec.exe, which starts them in Documents\Dvojkar
; of whoever uses the entry (and makes it when missing). The uninstaller
; removes that folder of its own user only when it is empty: every history
; and names file stays.
;
; A newer version over an older one: the older one's own uninstaller goes
; first (silently, in its folder, its files only), so the folder holds the
; new version's files alone and the apps list keeps one entry. While the game
; or the viewer runs, the installer and the uninstaller ask for it to be
; closed first; silently they end with status 2 before anything is changed.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define KLIC "Software\Microsoft\Windows\CurrentVersion\Uninstall\Dvojkar"
!define VYDAVATEL "The Dvojkar developers"
!define VYSLEDKY_LNK "Dvojkar – výsledky.lnk"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Dvojkar"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${KLIC}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${KLIC}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Dvojkar může hrát každý, kdo má na tomto počítači účet, nebo jen vy. Každý hráč má své výsledky ve svých Dokumentech, ve složce Dvojkar."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "Pro všechny uživatele tohoto počítače"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "Jen pro mě"
!define MULTIUSER_INSTALLMODEPAGE_SHOWUSERNAME
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Pro všechny uživatele tohoto počítače může Dvojkar nainstalovat jen správce."
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "Dvojkar"
OutFile "${VYSTUP}"
BrandingText "Dvojkar ${VERZE}"

VIProductVersion "${VERZE}.0"
VIAddVersionKey /LANG=1029 "ProductName" "Dvojkar"
VIAddVersionKey /LANG=1029 "ProductVersion" "${VERZE}"
VIAddVersionKey /LANG=1029 "CompanyName" "${VYDAVATEL}"
VIAddVersionKey /LANG=1029 "FileDescription" "Instalace hry Dvojkar"
VIAddVersionKey /LANG=1029 "FileVersion" "${VERZE}"
VIAddVersionKey /LANG=1029 "LegalCopyright" "Copyright (c) 2026 ${VYDAVATEL}"

; The Documents\Dvojkar of the user running the uninstaller, for its last page.
Var Dokumenty

!define MUI_ICON "${IKONA}"
!define MUI_UNICON "${IKONA}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${OBRAZEK}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${OBRAZEK}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "Vítá vás instalace Dvojkaru ${VERZE}"
!define MUI_WELCOMEPAGE_TEXT "Dvojkar je paměťová hra s kartami pro jednoho až deset hráčů u jednoho počítače. Spolu s ní se nainstaluje Dvojkar – výsledky, prohlížeč výsledků odehraných her.$\r$\n$\r$\nJe-li už Dvojkar nainstalovaný, nahradí ho tato verze; historie her a jména hráčů zůstanou, jak jsou.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE SlozkaZvolena
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Dvojkar je nainstalovaný. Spustíte ho z nabídky Start (Dvojkar, Dvojkar – výsledky).$\r$\n$\r$\nVýsledky her si každý uživatel najde ve svých Dokumentech, ve složce Dvojkar."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Spustit Dvojkar"
!define MUI_FINISHPAGE_RUN_FUNCTION SpustitHru
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Dvojkar je odinstalovaný"
!define MUI_FINISHPAGE_TEXT "Program Dvojkar byl z tohoto počítače odebrán.$\r$\n$\r$\nVýsledky her zůstaly. Historie her a jména hráčů jsou dál v Dokumentech každého, kdo hrál, ve složce Dvojkar; vaše jsou ve složce$\r$\n$\r$\n$Dokumenty$\r$\n$\r$\nNebudete-li je už chtít, smažte tu složku sami."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Czech"

; Sets $R1 to 1 if FILE exists and cannot be opened for writing: a running
; program cannot, by whichever user runs it.
!macro BEZI SOUBOR
    ${If} ${FileExists} "${SOUBOR}"
        ClearErrors
        FileOpen $R2 "${SOUBOR}" a
        ${If} ${Errors}
            StrCpy $R1 1
        ${Else}
            FileClose $R2
        ${EndIf}
    ${EndIf}
!macroend

; Whether the game or the viewer runs from FOLDER (pushed): asks for them to
; be closed until they are or the user cancels. Pushes 1 once they run no
; more, 0 after a cancel (silently: at once).
!macro BEZI_FUNKCE UN
Function ${UN}ZavritBezici
    Exch $R0
    Push $R1
    Push $R2
    ${Do}
        StrCpy $R1 0
        !insertmacro BEZI "$R0\dvojkar.exe"
        !insertmacro BEZI "$R0\dvojkar-vysledky.exe"
        ${If} $R1 == 0
            StrCpy $R0 1
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Dvojkar nebo Dvojkar – výsledky ze složky „$R0“ právě běží (třeba i u jiného uživatele tohoto počítače).$\r$\n$\r$\nZavřete je a zkuste to znovu; zrušením necháte vše, jak je." /SD IDCANCEL IDRETRY znovu
        StrCpy $R0 0
        ${Break}
      znovu:
    ${Loop}
    Pop $R2
    Pop $R1
    Exch $R0
FunctionEnd
!macroend
!insertmacro BEZI_FUNKCE ""
!insertmacro BEZI_FUNKCE "un."

Function .onInit
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

; Leaving the folder page: nothing starts while the programs there run.
Function SlozkaZvolena
    Push $INSTDIR
    Call ZavritBezici
    Pop $0
    ${If} $0 != 1
        Abort
    ${EndIf}
FunctionEnd

; Started from the last page as the Start menu starts it.
Function SpustitHru
    Exec '"$INSTDIR\spoustec.exe" dvojkar.exe'
FunctionEnd

Section "Dvojkar"
    ; An older version of the same kind of installation: its own uninstaller
    ; removes its files, shortcuts and apps list entry, and nothing else.
    ReadRegStr $0 SHCTX "${KLIC}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 != $INSTDIR
        Push $0
        Call ZavritBezici
        Pop $1
        ${If} $1 != 1
            SetErrorLevel 2
            Abort "Dvojkar běží, instalace nic nezměnila."
        ${EndIf}
    ${EndIf}
    Push $INSTDIR
    Call ZavritBezici
    Pop $1
    ${If} $1 != 1
        SetErrorLevel 2
        Abort "Dvojkar běží, instalace nic nezměnila."
    ${EndIf}
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\odinstalovat.exe"
        DetailPrint "Odebírá se předchozí verze ze složky $0"
        ExecWait '"$0\odinstalovat.exe" /S _?=$0' $1
        ${If} $1 != 0
            SetErrorLevel 2
            Abort "Předchozí verzi ve složce $0 nelze odebrat (stav $1)."
        ${EndIf}
        Delete "$0\odinstalovat.exe"
        RMDir "$0"
    ${EndIf}

    SetOutPath "$INSTDIR"
    !include "${SEZNAMY}\soubory.nsh"
    File "${SPOUSTEC}"
    WriteUninstaller "$INSTDIR\odinstalovat.exe"

    ; $SMPROGRAMS is the common Start menu for all users, else the user's.
    CreateShortCut "$SMPROGRAMS\Dvojkar.lnk" "$INSTDIR\spoustec.exe" "dvojkar.exe" \
        "$INSTDIR\dvojkar.exe" 0 SW_SHOWNORMAL "" "Paměťová karetní hra"
!ifdef VYSLEDKY
    CreateShortCut "$SMPROGRAMS\${VYSLEDKY_LNK}" "$INSTDIR\spoustec.exe" "dvojkar-vysledky.exe" \
        "$INSTDIR\dvojkar-vysledky.exe" 0 SW_SHOWNORMAL "" "Výsledky z historie her"
!endif

    ; The entry in Windows' list of installed apps, in HKLM or HKCU.
    WriteRegStr SHCTX "${KLIC}" "DisplayName" "Dvojkar"
    WriteRegStr SHCTX "${KLIC}" "DisplayVersion" "${VERZE}"
    WriteRegStr SHCTX "${KLIC}" "Publisher" "${VYDAVATEL}"
    WriteRegStr SHCTX "${KLIC}" "DisplayIcon" "$INSTDIR\dvojkar.exe,0"
    WriteRegStr SHCTX "${KLIC}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${KLIC}" "UninstallString" '"$INSTDIR\odinstalovat.exe"'
    WriteRegStr SHCTX "${KLIC}" "QuietUninstallString" '"$INSTDIR\odinstalovat.exe" /S'
    WriteRegDWORD SHCTX "${KLIC}" "EstimatedSize" ${VELIKOST_KB}
    WriteRegDWORD SHCTX "${KLIC}" "NoModify" 1
    WriteRegDWORD SHCTX "${KLIC}" "NoRepair" 1
SectionEnd

; The kind of installation is the one whose apps list entry names the folder
; the uninstaller is in: the installation for all users needs an
; administrator to remove it.
Function un.onInit
    SetRegView 64
    SetShellVarContext current
    StrCpy $Dokumenty "$DOCUMENTS\Dvojkar"
    StrCpy $R9 $INSTDIR
    !insertmacro MULTIUSER_UNINIT
    StrCpy $INSTDIR $R9
    ReadRegStr $0 HKCU "${KLIC}" "InstallLocation"
    ReadRegStr $1 HKLM "${KLIC}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Call un.MultiUser.InstallMode.CurrentUser
    ${ElseIf} $1 == $INSTDIR
        ${If} $MultiUser.Privileges != "Admin"
        ${AndIf} $MultiUser.Privileges != "Power"
            MessageBox MB_OK|MB_ICONSTOP "Dvojkar je nainstalovaný pro všechny uživatele tohoto počítače; odinstalovat ho může jen správce." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        Call un.MultiUser.InstallMode.AllUsers
    ${EndIf}
    StrCpy $INSTDIR $R9
FunctionEnd

Section "Uninstall"
    Push $INSTDIR
    Call un.ZavritBezici
    Pop $0
    ${If} $0 != 1
        SetErrorLevel 2
        Abort "Dvojkar běží, odinstalace nic nezměnila."
    ${EndIf}
    Delete "$SMPROGRAMS\Dvojkar.lnk"
    Delete "$SMPROGRAMS\${VYSLEDKY_LNK}"
    !include "${SEZNAMY}\odebrat.nsh"
    Delete "$INSTDIR\spoustec.exe"
    Delete "$INSTDIR\odinstalovat.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${KLIC}"
    ; Only when empty: the history there is the player's.
    RMDir "$Dokumenty"
SectionEnd
