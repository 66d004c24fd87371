; The Windows installer, built by scripts/make-windows-zip.sh with Debian's NSIS from the same
; files as the zip. It installs for the user who runs it, without administrator rights, into
; the user's own programs folder; the Start menu gets the program and a console opened in its
; folder (where picon-converter-cli.exe is), the desktop a shortcut if the user wants one, and
; "Programs and Features" its uninstaller, which takes away exactly what was installed and, if
; asked, the program's own settings and export records.
;
; Defined by the caller: VERSION, STAGE (the folder of the zip's files), README (the read-me
; for the installer's users), FILES (the list of the uninstaller's Delete and RMDir lines),
; ICON, OUTFILE, SIZE_KB.

Unicode true
; A 64-bit installer for a 64-bit program (and the 64-bit Wine the tests run it under).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

!define PRODUCT "Конвертер пиконов Korvex"
; NSIS's stock Russian texts put the name where Russian declines it ("мастер установки
; Конвертер..."): every text these pages show is given here, the name after "программа" in
; quotes, which keeps it as it is.
!define OF_PRODUCT "программы «${PRODUCT}»"
!define PUBLISHER "Разработчики picon-converter"
!define COPYRIGHT "© 2026 ${PUBLISHER}, лицензия MIT"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\picon-converter"
!define CONSOLE_ENTRY "${PRODUCT} — командная строка"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION}"
UninstallCaption "Удаление ${OF_PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\picon-converter"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${OF_PRODUCT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Прервать установку ${OF_PRODUCT}?"
!define MUI_UNABORTWARNING
!define MUI_UNABORTWARNING_TEXT "Прервать удаление ${OF_PRODUCT}?"
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TITLE "Установка ${OF_PRODUCT}"
!define MUI_WELCOMEPAGE_TEXT "Программа «${PRODUCT}» ${VERSION} будет установлена для вас, \
  без прав администратора.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME

!define MUI_PAGE_HEADER_TEXT "Что установить"
!define MUI_PAGE_HEADER_SUBTEXT "Программа и её ярлыки."
!define MUI_COMPONENTSPAGE_TEXT_TOP "Отметьте то, что нужно. $_CLICK"
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Установить:"
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_HEADER_SUBTEXT "Куда установить программу."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Программа будет установлена в эту папку. Чтобы выбрать \
  другую, нажмите «Обзор...». $_CLICK"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Папка установки"
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_SUBTEXT "Подождите, файлы ${OF_PRODUCT} копируются..."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Установка завершена"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Файлы ${OF_PRODUCT} скопированы."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Установка прервана"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Программа установлена не полностью."
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "Программа «${PRODUCT}» установлена"
!define MUI_FINISHPAGE_TEXT "Её можно запустить из меню «Пуск». Программа для командной \
  строки, picon-converter-cli.exe, открывается там же, пунктом «${CONSOLE_ENTRY}»."
!define MUI_FINISHPAGE_RUN "$INSTDIR\picon-converter.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить программу"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-ru.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Показать README-ru.txt"
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_TEXT "Удаление ${OF_PRODUCT}"
!define MUI_PAGE_HEADER_SUBTEXT "Программа будет удалена с компьютера."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Программа «${PRODUCT}» будет удалена из этой папки. $_CLICK"
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Папка программы:"
!insertmacro MUI_UNPAGE_CONFIRM

!define MUI_PAGE_HEADER_TEXT "Что удалить"
!define MUI_PAGE_HEADER_SUBTEXT "Вместе с программой можно удалить и её данные."
!define MUI_COMPONENTSPAGE_TEXT_TOP "Настройки программы и записи её экспортов (что она \
  записала в папки to_Korvex) остаются, если не отметить их. $_CLICK"
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Удалить:"
!insertmacro MUI_UNPAGE_COMPONENTS

!define MUI_PAGE_HEADER_SUBTEXT "Подождите, файлы ${OF_PRODUCT} удаляются..."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Удаление завершено"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Программа «${PRODUCT}» удалена."
; MUI2 keeps these two of the page before defined.
!undef MUI_INSTFILESPAGE_ABORTHEADER_TEXT
!undef MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Удаление прервано"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Программа удалена не полностью."
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

Section "Программа" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; The zip's files, with the read-me written for the installer in place of the zip's.
  File /r /x README-ru.txt "${STAGE}\*"
  File "/oname=README-ru.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Started from the menu, the program opens in the Documents folder (or in the working folder
  ; chosen last time), as on Linux in the home folder.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\picon-converter.exe" "" \
    "$INSTDIR\picon-converter.exe" 0
  ; The console program is typed by its name, so its console opens in the program's folder,
  ; with the program's usage on it.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${CONSOLE_ENTRY}.lnk" "$SYSDIR\cmd.exe" \
    '/k picon-converter-cli.exe' "$SYSDIR\cmd.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\picon-converter.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Ярлык на рабочем столе" SecDesktop
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\picon-converter.exe" "" \
    "$INSTDIR\picon-converter.exe" 0
SectionEnd

Section "un.Программа" SecUnProgram
  SectionIn RO
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${CONSOLE_ENTRY}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a folder the user chose may hold files of their own.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Unticked: the working folder chosen last and the records of earlier exports, which let the
; next export tidy to_Korvex, outlive a reinstall unless the user asks otherwise.
Section /o "un.Настройки и записи экспортов" SecUnData
  DeleteRegKey HKCU "Software\picon-converter"
  RMDir /r "$LOCALAPPDATA\picon-converter"
SectionEnd
