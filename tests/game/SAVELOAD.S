; the save/load chapter: a scene and a variable to save, then both changed; the load through
; the save/load screen brings them back (SAVECTRL 0 lets the window menu save and load)
!S1=1
@SAVECTRL 0
!V10=5
@BG BG_SKY,0
ウィンドウの上のメニューの「セーブ」を選び、場所をクリックしてセーブしてください。
!V10=9
@BG BG_GRID,0
背景が変わりました。メニューの「ロード」で、さっきのデータをロードしてください。
:END
@JMP MENU
