; the saves chapter: a few variables, a background, a character and an object, then a page that
; waits for a click; a quick save there and a quick load after a restart give the same scene
!S1=1
!V10=1234
!D3=-77
@BG BG_SKY,0
@SPR 0,SV_GIRL
@OBJ_SET 0,OB_STAR,100,80,0
>アオイ
右クリックのメニューの「Ｑセーブ」で保存し、次のページで「Ｑロード」を選ぶと、ここへ戻ります。
!V10=5678
丘の上の風は、まだ止みません。
; the star and the girl leave with the chapter
:END
@OBJ_DEL 255
@DEL_CHAR -1
@JMP MENU
