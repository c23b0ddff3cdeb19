; the gallery chapter: a background and GRA_ENTRY mark pictures seen, then the picture page,
; the recollection page (its scene below returns to it), the music room and the character
; viewer open in turn; then the chapter menu
!E100=1
@BG GAL_CG01,0
@GRA_ENTRY GAL_CG03
@VIEWER 1
@VIEWER 2
@VIEWER 3
@VIEWER 4
:END
@JMP MENU
:SCENE
; a short scene: its lines show that it plays, its end brings the gallery back
@BG BG_SKY,0
>少女
「ここは回想の場面です。夕焼けの丘を思い出しています」
「回想はここで終わり、ギャラリーへ戻ります」
@CLS
@WIN_CLOSE 300
@RETURN
