; the stage of the test game: characters made of a body and parts stand in layouts of one to
; five, enter, move, leave and are placed by hand; then fixed slots fade and zoom, and the
; face beside the text changes, over and over
:TOP
@BG BG_SKY,0
@SPR #GIRLA1X,4
@SLEEP 500
@SPR #GIRLA2Y,#BOYA,4
@IN_SPR 1,320,-200,0
@SLEEP 500
@MOV_SPR 0,320,60,-40
@SLEEP 500
@SPR ST_BOY,#GIRLA1Y,#BOYB,4
@SLEEP 500
@SPR #GIRLA1X,ST_BOY,#GIRLA2X,#BOYA,4
@SLEEP 500
@SPR #GIRLA2X,ST_BOY,#GIRLA1Y,#BOYA,#GIRLA2Y
@POS_SPR 2,672,-30,0
@OUT_SPR 4,320,0,0
@SLEEP 500
@DEL_CHAR -1
@SPR #GIRLA1X,ST_BOY,4
@CHAR 3,ST_GIRL_BODY,960,-20
@TRANS_SPR 3,128
; the frame ends here, so that the wait is not passed over with the commands run at once
@VSYNC
@SLEEP 500
@ZOOM_SPR 3,50,0
@BRING 2
@SLEEP 500
@DEL_CHAR -1
@FACE FC_GIRL1,4
>少女
「顔が出ました」
@FACE FC_GIRL2,4
「別の顔に変わりました」
@FACE #FCGIRL,4
「部品つきの顔です」
; a face whose picture does not exist takes the face away and gives the text its whole width
@FACE #NOFACE
@CLS
@JMP MENU
