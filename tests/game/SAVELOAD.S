; the save/load chapter: a scene and a variable to save, then both changed; the load through
; the save/load screen brings them back
!S1=1
!V10=5
@BG BG_SKY,0
ここでセーブしてください。
!V10=9
@BG BG_GRID,0
ここでロードしてください。
:END
=
@GO END
