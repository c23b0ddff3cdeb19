; script objects of the test game: a star and a box are set, moved, faded out and in, then a
; tall picture scrolls down to its top and stays as the background, over and over
:TOP
@BG BG_SKY,0
@OBJ_SET 0,OB_STAR,100,80,0
@OBJ_SET 1,OB_BOX,300,200,0
@OBJ 1,300,200,160
@SLEEP 500
@OBJ_MOV 0,320,400,80,0
@OBJ_OUT 1,160,300,260,0
@OBJ_IN 1,160,200,200,0
@SLEEP 500
@SCROLL BG_TALL,0,3
@SLEEP 500
@OBJ_DEL 255
; the closing page says where the player goes
>
オブジェクトの章はここまでです。クリックで章の一覧へ戻ります。
@CLS
@JMP MENU
