; the gallery chapter: a background and GRA_ENTRY mark pictures seen, then the picture page,
; the recollection page (its scene below returns to it) and the music room open in turn; then
; the chapter menu
!E100=1
@BG GAL_CG01,0
@GRA_ENTRY GAL_CG03
@VIEWER 1
@VIEWER 2
@VIEWER 3
:END
@JMP MENU
:SCENE
@BG GAL_CG02,0
@RETURN
